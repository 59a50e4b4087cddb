argument0[0] = 99;
return argument0[0];
