a = 1;
b = 0;
print("before");
c = a / b;
print("never");
