return scr_native(argument0, 1) + 1;
