x = 1;
y = nosuch(x);
