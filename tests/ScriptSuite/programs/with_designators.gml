print("self", tag);
with (self) print("self:", tag, other.tag);
with (other) print("other:", tag, other.tag);
with (noone) print("never noone");
with (obj_empty) print("never obj_empty");
with (obj_pair) print("pair:", tag, other.tag);
with (100007) print("id:", tag);
k = 100008;
with (k) print("id from a variable:", tag);
with (999999) print("never missing id");
with (100006) print("never destroyed");
with (obj_lone) {
  print("lone:", tag);
  with (other) print("nested:", tag, other.tag);
}
var lv;
lv = "local";
with (obj_lone) print(tag, "own k", k, "other k", other.k, lv);
print("after", tag);
