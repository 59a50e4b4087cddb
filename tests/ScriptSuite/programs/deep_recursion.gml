// scripts: scr_depth
print("total", scr_depth(300));
