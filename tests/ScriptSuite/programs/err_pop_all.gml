all.q = 1;
print("all q", q);
