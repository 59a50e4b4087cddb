return argument0 / 0;
