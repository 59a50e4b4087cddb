// scripts: scr_next
print(scr_next(), scr_next(), scr_next());
