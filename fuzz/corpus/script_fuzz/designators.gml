with (0) { other.t += 1; with (other) exit; }
globalvar g;
g = -make_int32(2147483647) - 2;
v = g div -1;
w = ~2.7 ^^ !0.5;
