repeat (5) {
  print("in repeat");
  exit;
}
return 1;
