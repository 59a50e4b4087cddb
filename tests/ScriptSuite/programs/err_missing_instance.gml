print("read", (999999).y);
print("after");
