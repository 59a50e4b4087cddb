switch (2) {
  case 2:
    print("switch exit");
    exit;
}
print("never");
