#!/usr/bin/env python3
"""Expected answers of the string built-ins, from Python's own str, codec and number formatting.

Prints one case a line, every text as hex bytes ("-" for the empty text, "x" where Python has no
one-character answer) and every real as the hex of its 64-bit pattern:
  chr CP BYTES                          chr(CP), and ord of BYTES is CP again
  case CP UPPER LOWER                   string_upper / string_lower of the character CP
  string BITS TEXT                      string(x): "%lld" when x is a 64-bit integer, else "%.2f"
  format BITS TOTAL DECIMALS TEXT       string_format(x, total, decimals): "%*.*f", width total+decimals
  real TEXT BITS                        real(TEXT)
  replace TEXT SUB WITH ALL FIRST       string_replace_all and string_replace
  pos SUB TEXT N                        string_pos, 1-based by characters
  count SUB TEXT N                      string_count, bytes, overlapping
Standard library only; a fixed seed makes the cases the same on every run.
"""

import math
import random
import struct

rng = random.Random(20240516)


def hx(b):
    return b.hex() if b else "-"


def bits(x):
    return struct.pack(">d", x).hex()


def utf8(s):
    return hx(s.encode("utf-8"))


def bmp():
    for cp in range(1, 0x10000):
        if not 0xD800 <= cp <= 0xDFFF:
            yield cp


def one_char(s):
    return utf8(s) if len(s) == 1 else "x"


def doubles(n):
    out = [0.125, 0.375, 2.675, 1e15 + 0.5, -0.001, 0.005, 1e20, -1e300, 2.0**63, -2.0**63, 2.0**53 + 2]
    for _ in range(n):
        kind = rng.randrange(5)
        if kind == 0:
            out.append(float(rng.randint(-10**6, 10**6)))
        elif kind == 1:
            out.append(rng.randint(-10**6, 10**6) / rng.choice([2, 4, 8, 100, 1000, 3]))
        elif kind == 2:
            out.append(rng.uniform(-1, 1) * 10.0 ** rng.randint(-8, 30))
        else:
            while True:
                x = struct.unpack(">d", rng.getrandbits(64).to_bytes(8, "big"))[0]
                if math.isfinite(x):
                    break
            out.append(x)
    return out


def string_of(x):
    if x == math.trunc(x) and -2.0**63 <= x < 2.0**63:
        return "%d" % int(x)
    return "%.2f" % x


def number_texts(x):
    return ["%e" % x, "%.17g" % x, repr(x), "%.3f" % x, "%E" % x, "%.0f" % x]


BLANKS = [" ", "\t", "\n", "\r", "\x01", "\x1f"]
JUNK = ["", "kg", " 5", "x1", "e", "e+", "E-x", ",5", "\x01", "..", " \u00e9"]
WIDE = ["\u00e9", "\u20ac", "\u00df", "\uffff"]


def decorated(text):
    if rng.random() < 0.3:
        at = rng.randrange(len(text) + 1)
        text = text[:at] + rng.choice(WIDE) + text[at:]
    lead = "".join(rng.choice(BLANKS) for _ in range(rng.randrange(3)))
    trail = "".join(rng.choice(BLANKS) for _ in range(rng.randrange(3)))
    return lead + text + rng.choice(JUNK) + trail


def overlapping(sub, text):
    n, at = 0, text.find(sub)
    while at >= 0:
        n += 1
        at = text.find(sub, at + 1)
    return n


def main():
    for cp in bmp():
        print("chr", cp, utf8(chr(cp)))
    for cp in bmp():
        c = chr(cp)
        print("case", cp, one_char(c.upper()), one_char(c.lower()))
    for x in doubles(3000):
        print("string", bits(x), utf8(string_of(x)))
    for x in doubles(2000):
        total, decimals = rng.randint(-30, 300), rng.choice([0, 1, 2, 3, 6, rng.randint(0, 60)])
        print("format", bits(x), total, decimals, utf8("%*.*f" % (total + decimals, decimals, x)))
    for x in doubles(1500):
        for text in number_texts(x):
            print("real", utf8(decorated(text)), bits(float(text)))
    alphabet = ["a", "b", "ab", "\u00e9", "\u20ac", "\u00e9a", " "]
    for _ in range(3000):
        text = "".join(rng.choice(alphabet) for _ in range(rng.randrange(0, 40)))
        sub = "".join(rng.choice(alphabet) for _ in range(rng.randrange(1, 3)))
        with_ = "".join(rng.choice(alphabet + [sub]) for _ in range(rng.randrange(0, 3)))
        print("replace", utf8(text), utf8(sub), utf8(with_), utf8(text.replace(sub, with_)),
              utf8(text.replace(sub, with_, 1)))
        print("pos", utf8(sub), utf8(text), text.find(sub) + 1 if text else 0)
        print("count", utf8(sub), utf8(text), overlapping(sub.encode(), text.encode()))


main()
