a = 1;
b = 0;
c = a mod b;
