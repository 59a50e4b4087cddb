c = 0.5;
d = 0.51;
if (c) print("if 0.5 runs") else print("if 0.5 skips");
if (d) print("if 0.51 runs") else print("if 0.51 skips");
n = 0;
while (c) {
  n += 1;
  c = 0;
}
print("while 0.5 rounds", n);
c = 0.5;
print(c && 1, c || 0, !c, d && 1, c ^^ 1);
n = 0;
do {
  n += 1;
  if (n == 3) c = 1;
} until (c);
print("do rounds", n);
c = 0.5;
n = 0;
for (i = 0; c; i += 1) {
  n += 1;
  c = 0;
}
print("for rounds", n);
r = 2.6;
k = 0;
repeat (r) k += 1;
print("repeat 2.6 rounds", k);
