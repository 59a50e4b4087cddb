with (other) {
  print("in with", tag);
  exit;
}
return 1;
