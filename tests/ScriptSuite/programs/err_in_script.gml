// scripts: scr_bad
print("calling");
x = scr_bad(1);
print("never");
