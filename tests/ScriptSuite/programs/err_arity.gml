x = kind_of(1, 2);
