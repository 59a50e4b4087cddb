a[0] = 1;
b = a;
b[1, 2] = "x" + "y";
show_debug_message(b);
