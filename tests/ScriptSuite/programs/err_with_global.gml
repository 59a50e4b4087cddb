with (global) print("never");
