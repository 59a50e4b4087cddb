with (all) {
  seen = 1;
  exit;
}
return 1;
