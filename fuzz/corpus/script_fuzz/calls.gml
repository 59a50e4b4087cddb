r = scr_rec(5, "s");
q = scr_arr(7, make_int64(9));
n = make_int32(3) * "ab";
u = make_undefined();
if (u == u) exit;
