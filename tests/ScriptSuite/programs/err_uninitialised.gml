// options: uninitialised-errors
print("start");
x = nothere + 1;
