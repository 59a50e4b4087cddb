// scripts: scr_poke scr_identity scr_make
a[0] = 1;
a[1] = 2;
r = scr_poke(a);
print("script saw", r, "caller keeps", a[0]);
b = scr_identity(a);
a[1] = 60;
print("b sees the owner's write", b[1]);
b[0] = 50;
print("a", a[0], "b", b[0]);
m = scr_make(3);
n = m;
m[0] = 7;
print("n follows m", n[0], n[1]);
n[1] = 1;
print("m keeps", m[1], "n has", n[1]);
