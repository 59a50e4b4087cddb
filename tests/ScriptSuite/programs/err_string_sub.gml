s = "a";
t = "b";
x = s - t;
