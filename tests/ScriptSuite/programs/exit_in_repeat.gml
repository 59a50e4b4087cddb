k = 0;
repeat (4) {
  k += 1;
  if (k == 2) {
    print("leaving at", k);
    exit;
  }
}
print("never");
