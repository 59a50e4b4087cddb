print("before");
obj_empty.q = 1;
