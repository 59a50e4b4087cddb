print("before");
fail("boom");
