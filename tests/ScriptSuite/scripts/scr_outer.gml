x = scr_args(7);
print("outer still", argument0, argument_count, "inner gave", x);
return argument[1];
