// scripts: scr_exit_repeat scr_exit_with
r = scr_exit_repeat();
print("repeat script gave", r, tag);
r = scr_exit_with();
print("with script gave", r, tag);
repeat (3) {
  with (other) {
    print("top level", tag);
    exit;
  }
}
print("never");
