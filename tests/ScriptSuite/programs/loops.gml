for (i = 0; i < 5; i += 1) {
  switch (i) {
    case 1: continue;
    case 3: break;
    default: print("default", i);
  }
  print("after", i);
}
n = 0;
while (true) {
  n += 1;
  if (n > 4) break;
  if (n mod 2 == 0) continue;
  print("odd", n);
}
k = 0;
repeat (3) {
  k += 1;
  continue;
  print("never");
}
print("repeat", k);
k = 0;
do {
  k += 1;
  continue;
} until (true);
print("do", k);
var m;
m = 0;
while (m < 3) {
  m += 1;
  with (other) {
    if (m == 2) break;
    print("in", tag, m);
  }
  print("out", tag, m);
}
with (obj_pair) {
  if (tag == "X") continue;
  print("pair", tag);
}
with (obj_pair) {
  switch (tag) {
    case "X": continue;
    default: print("switch in with", tag);
  }
  print("end of body", tag);
}
with (obj_pair) {
  switch (tag) {
    case "X": break;
  }
  print("break left only the switch", tag);
}
for (i = 0; i < 3; i += 1) {
  for (j = 0; j < 3; j += 1) {
    if (j == 1) break;
    print("inner", i, j);
  }
  if (i == 1) break;
}
repeat (2) {
  with (obj_pair) {
    if (tag == "Y") break;
    print("repeat with", tag);
  }
}
print("done", tag);
