a[0] = 1;
print("read", a[-1]);
print("after");
