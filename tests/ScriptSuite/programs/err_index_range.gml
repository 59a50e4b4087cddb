a[0] = 1;
print("read", a[5]);
print("after");
