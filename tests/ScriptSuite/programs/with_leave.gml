// scripts: scr_return_from_with scr_exit_all
print("returned", scr_return_from_with(), "self", tag);
print("exited", scr_exit_all(), "self", tag);
with (obj_base) {
  print("first", tag);
  break;
}
print("after break", tag);
