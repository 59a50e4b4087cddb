print("argc", argument_count, "a0", argument0, "a1", argument1, "a2", argument2);
return argument_count * 10;
