for (i = 0; i < 10; i += 1) {
  switch (i mod 3) {
    case 0: continue;
    case 1: break;
    default: x += i;
  }
}
repeat (3) with (all) { if (id == 100001) break; y = i div 2 << 1 | 1; }
