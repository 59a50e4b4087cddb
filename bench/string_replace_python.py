#!/usr/bin/env python3
"""Times Python's str.replace on the texts of BM_StringReplaceAll_1MB (bench/String_bench.cpp), for
comparison with the runner's string_replace_all. Prints milliseconds per call, case by case."""

import timeit

SIZE = 1 << 20


def repeated(piece):
    n = len(piece.encode("utf-8"))
    return piece * (SIZE // n)


english = repeated("The quick brown fox jumps over the lazy dog. ")
german = repeated("Gr\u00fc\u00dfe aus K\u00f6ln \u2014 ")
cases = [(english, "fox", "cat"), (english, "o", "0"), (english, "quick brown", "slow"),
         (english, "zzz", "y"), (german, "\u00f6", "oe")]
for index, (text, sub, new) in enumerate(cases):
    runs = 40
    best = min(timeit.repeat(lambda: text.replace(sub, new), number=runs, repeat=5)) / runs
    print("case %d: %.3f ms (%d bytes, %d occurrences)" % (index, best * 1000, len(text.encode()), text.count(sub)))
