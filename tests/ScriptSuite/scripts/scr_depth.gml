if (argument0 <= 0) return 0;
var here;
here = argument0;
with (other) {
  if (here mod 100 == 0) print("depth", here, tag);
}
return scr_depth(argument0 - 1) + 1;
