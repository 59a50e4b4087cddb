noone.q = 1;
print("never");
