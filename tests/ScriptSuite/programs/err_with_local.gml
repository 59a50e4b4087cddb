with (local) print("never");
