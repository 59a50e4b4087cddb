u = make_undefined();
x = u + 1;
