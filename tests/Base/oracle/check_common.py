#!/usr/bin/env python3
"""Checks the runner's random generator and UTF-8 routines against independent references.

The random numbers are compared with a port of the widely published compact WELL512 C code, seeded
by the runner's rule (16 words, each the 15-bit output of the classic rand() step fed back). The
UTF-8 forms are compared with Python's own codec for every BMP code point except the surrogates.

Usage: check_common.py <path of common_oracle_dump>
Standard library only.
"""

import subprocess
import sys

MASK = 0xFFFFFFFF
DRAWS = 10000
SEEDS = {"start": 0, "0": 0, "1": 1, "12345": 12345, "-7": -7}


def seeded_state(seed):
    state = []
    x = seed & MASK
    for _ in range(16):
        x = (x * 214013 + 2531011) & MASK
        x = (x >> 16) & 0x7FFF
        state.append(x)
    return state


class Well512:
    """The published form: d = a ^ ((a << 5) & 0xDA442D24)."""

    def __init__(self, seed):
        self.state = seeded_state(seed)
        self.index = 0

    def next(self):
        s = self.state
        i = self.index
        a = s[i]
        c = s[(i + 13) & 15]
        b = (a ^ c ^ (a << 16) ^ (c << 15)) & MASK
        c = s[(i + 9) & 15]
        c ^= c >> 11
        a = s[i] = (b ^ c) & MASK
        d = (a ^ ((a << 5) & 0xDA442D24)) & MASK
        i = (i + 15) & 15
        a = s[i]
        s[i] = (a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28)) & MASK
        self.index = i
        return s[i]


class Report:
    def __init__(self):
        self.count = 0

    def mismatch(self, text):
        self.count += 1
        if self.count <= 20:
            print("MISMATCH: " + text)


def check_reference_itself():
    # Known first words of the seeding rule: the classic rand() gives 38 and 41 first.
    assert seeded_state(0)[:2] == [38, 162], seeded_state(0)[:2]
    assert seeded_state(1)[:2] == [41, 172], seeded_state(1)[:2]


def main():
    if len(sys.argv) != 2:
        print("usage: check_common.py <common_oracle_dump>")
        return 2
    check_reference_itself()
    run = subprocess.run([sys.argv[1]], capture_output=True, text=True)
    if run.returncode != 0:
        print("MISMATCH: the dump program failed with status %d\n%s" % (run.returncode, run.stderr))
        return 1
    output = run.stdout
    report = Report()

    random_seen = {label: [] for label in SEEDS}
    utf8_seen = {}
    total_length = None
    for number, line in enumerate(output.splitlines(), 1):
        parts = line.split()
        if parts and parts[0] == "R" and len(parts) == 4 and parts[1] in SEEDS:
            random_seen[parts[1]].append((int(parts[2]), int(parts[3])))
        elif parts and parts[0] == "U" and len(parts) == 6:
            cp = int(parts[1], 16)
            if cp in utf8_seen:
                report.mismatch("code point %04x printed twice" % cp)
            utf8_seen[cp] = (parts[2], int(parts[3]), int(parts[4], 16), int(parts[5]))
        elif parts and parts[0] == "L" and len(parts) == 2:
            total_length = int(parts[1])
        else:
            report.mismatch("line %d not understood: %r" % (number, line))

    for label, seed in SEEDS.items():
        reference = Well512(seed)
        got = random_seen[label]
        if len(got) != DRAWS:
            report.mismatch("seed %s: %d numbers instead of %d" % (label, len(got), DRAWS))
        for i, (index, value) in enumerate(got):
            expected = reference.next()
            if index != i or value != expected:
                report.mismatch("seed %s number %d: runner %d (index %d), reference %d"
                                % (label, i, value, index, expected))

    expected_text = ""
    for cp in range(0x10000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        encoded = chr(cp).encode("utf-8")
        if cp != 0:
            expected_text += chr(cp)
        if cp not in utf8_seen:
            report.mismatch("code point %04x missing" % cp)
            continue
        hex_bytes, length, decoded, advance = utf8_seen.pop(cp)
        # A text stops at its NUL, so U+0000 alone is an empty text.
        expected_length = len(encoded.split(b"\0", 1)[0].decode("utf-8"))
        if hex_bytes != encoded.hex():
            report.mismatch("U+%04X encoded %s, codec %s" % (cp, hex_bytes, encoded.hex()))
        if length != expected_length:
            report.mismatch("U+%04X length %d, codec %d" % (cp, length, expected_length))
        if decoded != cp or advance != len(encoded):
            report.mismatch("U+%04X decoded as %04X advancing %d, codec %04X advancing %d"
                            % (cp, decoded, advance, cp, len(encoded)))
    for cp in sorted(utf8_seen):
        report.mismatch("unexpected code point %04x" % cp)
    if total_length != len(expected_text):
        report.mismatch("length of all characters joined: runner %s, codec %d"
                        % (total_length, len(expected_text)))

    if report.count:
        print("%d mismatches" % report.count)
        return 1
    print("random: %d seeds x %d numbers, UTF-8: %d code points: all match"
          % (len(SEEDS), DRAWS, len(expected_text) + 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
