// scripts: scr_fib scr_args scr_outer scr_sixteen scr_calls_native scr_locals scr_empty
print("fib", scr_fib(15));
r = scr_args(1, "two", 3);
print("returned", r, "count here", argument_count);
print("nested", scr_args(scr_args(1), 2));
print("outer gave", scr_outer("keep", 5));
print("sixteen", scr_sixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
print("native", scr_native(2, 3));
print("text calls native", scr_calls_native(4));
var t;
t = "caller's local";
r = scr_locals(41);
print("locals", r, t, x);
print("empty script gives", scr_empty(1));
