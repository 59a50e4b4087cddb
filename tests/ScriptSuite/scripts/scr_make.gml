var r;
r[0] = argument0;
r[1] = argument0 * 2;
return r;
