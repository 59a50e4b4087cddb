with (obj_base) return tag;
return "none";
