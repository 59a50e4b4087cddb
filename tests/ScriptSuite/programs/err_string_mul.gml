s = "a";
n = 2;
x = s * n;
