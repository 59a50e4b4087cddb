s = "a";
x = -s;
