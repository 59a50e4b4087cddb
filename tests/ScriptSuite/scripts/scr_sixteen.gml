return argument15 + argument_count;
