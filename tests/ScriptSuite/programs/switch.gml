x = 2;
switch (x) {
  case 1: print("one");
  case 2: print("two");
  case 3: print("three"); break;
  case 4: print("four");
}
switch (x) {
  default: print("default first");
  case 2: print("two after default");
}
switch (x) {
  case 5: print("never");
}
switch (x) {
  case 1 + 1: print("folded label");
}
y = 1;
switch (x) {
  case y + 1: print("label from a variable");
}
s = "b";
switch (s) {
  case "a": print("a");
  case "b": print("b");
  default: print("falls into default");
}
switch (x) {
  case 1: print("never");
  default: print("default last");
}
switch (x) {
  case 2:
  case 3: print("shared clause");
}
