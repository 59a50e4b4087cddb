#!/usr/bin/env python3
"""Checks the math built-ins and compiled code's direct entries against Python's own arithmetic.

Single precision is staged with struct (a float rounded through '<f'), the functions are Python's math
module, rounding is Python's round() (halves to even), and the random numbers come from the port of the
published WELL512 in tests/Base/oracle, seeded by the runner's rule. The random calls run in one
sequence from the state a fresh program starts with, so every draw and its order are checked.

Usage: check_math.py <path of math_oracle_dump>
Standard library only. Results must match bit for bit (any NaN matches any NaN).
"""

import math
import os
import random
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Base", "oracle"))
from check_common import Well512  # noqa: E402

INT64_MIN = -(2 ** 63)
INT32_MIN = -(2 ** 31)
NAN = float("nan")
INF = float("inf")


def f32(x):
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(INF, x)


PI = f32(math.pi)
TRIG_SNAP = f32(0.00001)
LENGTHDIR_SNAP = f32(0.0001)
assert PI == 3.1415927410125732
assert TRIG_SNAP == 9.999999747378752e-06 and LENGTHDIR_SNAP == 9.999999747378752e-05


def c_call(fn, *args):
    """A math function with C's answers where Python raises instead."""
    try:
        return fn(*args)
    except OverflowError:
        return INF
    except ValueError:
        return NAN


def trunc64(x):
    """Truncation toward zero; NaN and out-of-range reals give the x86 indefinite integer."""
    if math.isnan(x) or math.isinf(x):
        return INT64_MIN
    t = math.trunc(x)
    return t if INT64_MIN <= t < 2 ** 63 else INT64_MIN


def round32(x):
    if math.isnan(x) or math.isinf(x):
        return INT32_MIN
    r = round(x)
    return r if INT32_MIN <= r < 2 ** 31 else INT32_MIN


def wrap64(n):
    n &= 2 ** 64 - 1
    return n - 2 ** 64 if n >= 2 ** 63 else n


def snap(r):
    return 0.0 if abs(r) < TRIG_SNAP else r


def single_trig(fn):
    return lambda x: snap(f32(c_call(fn, f32(x))))


def degree_trig(fn):
    return lambda x: snap(f32(c_call(fn, f32(f32(x) * PI / 180))))


def degrees(r):
    return f32(r * 180 / PI)


def arc(fn, to_degrees):
    def run(x):
        if not abs(f32(x)) <= 1:
            return 0.0  # reported, and 0
        r = f32(fn(f32(x)))
        return snap(degrees(r) if to_degrees else r)
    return run


def divide(a, b):
    """C's division: a zero divisor gives an infinity or NaN rather than an exception."""
    if b != 0:
        return a / b
    if a == 0 or math.isnan(a):
        return NAN
    return math.copysign(INF, a) * math.copysign(1.0, b)


def odd_integer(y):
    return math.isfinite(y) and y == math.floor(y) and int(y) % 2 == 1


def power(x, y):
    if x == 0 and y < 0:
        return math.copysign(INF, x) if odd_integer(y) else INF
    try:
        return math.pow(x, y)
    except OverflowError:
        return -INF if x < 0 and odd_integer(y) else INF
    except ValueError:
        return NAN


def whole(fn, x):
    """floor and ceil as reals: a zero result keeps the sign C gives it."""
    if not math.isfinite(x):
        return x
    r = float(fn(x))
    return math.copysign(0.0, x) if r == 0 else r


def ln(x):
    if x == 0:
        return -INF
    return c_call(math.log, x)


def sign(x):
    if x > 0:
        return 1.0
    if x == 0:
        return 0.0
    return -1.0


def point_distance(*c):
    c = [f32(v) for v in c]
    half = len(c) // 2
    s = 0.0
    for a, b in zip(c[:half], c[half:]):
        s += (b - a) * (b - a)
    return f32(math.sqrt(f32(s)))


def point_direction(x1, y1, x2, y2):
    x1, y1, x2, y2 = f32(x1), f32(y1), f32(x2), f32(y2)
    dx = f32(x2 - x1)
    dy = f32(y2 - y1)
    if dx == 0:
        return 270.0 if dy > 0 else 90.0 if dy < 0 else 0.0
    d = degrees(f32(math.atan2(dy, dx)))
    return f32(360 - d) if d > 0 else -d


def lengthdir(component):
    def run(length, direction):
        length, direction = f32(length), f32(direction)
        t = f32(direction * PI / 180)
        r = f32(component(t) * length)
        fraction, whole = math.modf(r)
        return whole if abs(fraction) < LENGTHDIR_SNAP else r
    return run


lengthdir_x = lengthdir(lambda t: f32(math.cos(t)))
lengthdir_y = lengthdir(lambda t: -f32(math.sin(t)))


def dot_normalised(*c):
    c = [f32(v) for v in c]
    half = len(c) // 2
    a, b = c[:half], c[half:]

    def length(v):
        s = 0.0
        for x in v:
            s += x * x
        return f32(math.sqrt(f32(s)))

    dot = 0.0
    for x, y in zip(a, b):
        dot += x * y
    lengths = length(a) * length(b)
    if lengths == 0:
        return NAN if dot == 0 else math.copysign(INF, dot)
    return dot / lengths


def angle_difference(a, b):
    d = f32(f32(a) - f32(b))
    d = f32(math.fmod(d, 360))
    d = f32(d + 540)
    d = f32(math.fmod(d, 360))
    return f32(d - 180)


def mean(*v):
    s = 0.0
    for x in v:
        s += x
    return s / len(v) if v else 0.0


# name -> (expected function, arity)
FUNCTIONS = {
    "abs": (lambda x: f32(abs(f32(x))), 1),
    "round": (lambda x: float(round32(x)), 1),
    "floor": (lambda x: whole(math.floor, x), 1),
    "ceil": (lambda x: whole(math.ceil, x), 1),
    "sign": (sign, 1),
    "frac": (lambda x: x - math.copysign(float(math.trunc(x)), x) if math.isfinite(x) else NAN, 1),
    "sqr": (lambda x: x * x, 1),
    "exp": (lambda x: c_call(math.exp, x), 1),
    "ln": (ln, 1),
    "log2": (lambda x: divide(ln(x), math.log(2)), 1),
    "log10": (lambda x: -INF if x == 0 else c_call(math.log10, x), 1),
    "power": (power, 2),
    "logn": (lambda n, x: divide(ln(x), ln(n)), 2),
    "sin": (single_trig(math.sin), 1),
    "cos": (single_trig(math.cos), 1),
    "tan": (single_trig(math.tan), 1),
    "arcsin": (arc(math.asin, False), 1),
    "arccos": (arc(math.acos, False), 1),
    "arctan": (single_trig(math.atan), 1),
    "arctan2": (lambda y, x: snap(f32(math.atan2(f32(y), f32(x)))), 2),
    "dsin": (degree_trig(math.sin), 1),
    "dcos": (degree_trig(math.cos), 1),
    "dtan": (degree_trig(math.tan), 1),
    "darcsin": (arc(math.asin, True), 1),
    "darccos": (arc(math.acos, True), 1),
    "darctan": (lambda x: snap(degrees(f32(math.atan(f32(x))))), 1),
    "darctan2": (lambda y, x: snap(degrees(f32(math.atan2(f32(y), f32(x))))), 2),
    "degtorad": (lambda x: x * PI / 180, 1),
    "radtodeg": (lambda x: x * 180 / PI, 1),
    "point_distance": (point_distance, 4),
    "point_distance_3d": (point_distance, 6),
    "point_direction": (point_direction, 4),
    "lengthdir_x": (lengthdir_x, 2),
    "lengthdir_y": (lengthdir_y, 2),
    "dot_product": (lambda x1, y1, x2, y2: x1 * x2 + y1 * y2, 4),
    "dot_product_3d": (lambda x1, y1, z1, x2, y2, z2: x1 * x2 + y1 * y2 + z1 * z2, 6),
    "dot_product_normalised": (dot_normalised, 4),
    "dot_product_3d_normalised": (dot_normalised, 6),
    "angle_difference": (angle_difference, 2),
    "min": (lambda *v: min(v) if v else 0.0, -1),
    "max": (lambda *v: max(v) if v else 0.0, -1),
    "mean": (mean, -1),
    "median": (lambda *v: sorted(v)[len(v) // 2] if v else 0.0, -1),
    "clamp": (lambda x, lo, hi: min(max(x, lo), hi), 3),
    "lerp": (lambda a, b, t: (b - a) * t + a, 3),
    "@Math_Abs": (abs, 1),
    "@Math_PointDirection": (point_direction, 4),
    "@Math_LengthdirX": (lengthdir_x, 2),
    "@Math_LengthdirY": (lengthdir_y, 2),
}

# Values around the thresholds and roundings each function is known for, beside random ones.
EDGES = {
    "abs": [16777217, -16777217, -0.0, 1e39, -2.5],
    "round": [2.5, 3.5, -2.5, -3.5, 0.5, -0.5, 2147483647.4, 2147483647.5, -2147483648.5, -2147483649, 3e9,
              NAN, INF, 1e300],
    "floor": [-0.5, 2 ** 53 + 1.0, -1e300, 4503599627370495.5],
    "ceil": [-0.5, 0.5, 4503599627370495.5],
    "sign": [NAN, -0.0, 1e-300, -INF],
    "frac": [-2.75, 2.75, -0.0, 1e20],
    "exp": [710, -750],
    "ln": [0, -1, 1e-320],
    "log10": [0, 1000],
    "power": [(2, 0.5), (-8, 1 / 3), (10, 308), (10, 309)],
    "logn": [(2, 1024), (10, 0.001), (1, 5)],
    "sin": [math.pi, -math.pi, 2 * math.pi, 1e-5, 1.0000001e-5, 9.99999e-6, 3.0e38],
    "cos": [math.pi / 2, 3 * math.pi / 2, 0],
    "tan": [math.pi, math.pi / 2],
    "arcsin": [1.00000001, 1.1, -1.0000001, 1e-6, 0.5],
    "arccos": [1.00000001, -1, 1.1],
    "arctan": [1e-6, 1e30],
    "arctan2": [(0, -1), (-0.0, -1), (1e-6, 1), (0, 0)],
    "dsin": [30, 180, 360, 1e-4, 90],
    "dcos": [90, 270, 60],
    "dtan": [45, 90, 180],
    "darcsin": [1, 0.5, 1.1, 1e-7],
    "darccos": [0, -1, 1.00000001],
    "darctan": [1, 1e-7],
    "darctan2": [(1, 0), (0, -1), (1e-7, 1)],
    "degtorad": [180, 1],
    "radtodeg": [math.pi],
    "point_distance": [(0, 0, 3, 4), (0, 0, 0, 0), (1e20, 0, -1e20, 0), (0.1, 0.2, 0.3, 0.4)],
    "point_distance_3d": [(0, 0, 0, 1, 2, 2), (1, 1, 1, 1, 1, 1)],
    "point_direction": [(0, 0, 0, 0), (0, 0, 0, 10), (0, 0, 0, -10), (0, 0, -10, 0), (0, 0, 10, 0),
                        (0, 0, 1, 1), (0, 0, 1, -1), (0, 0, -1, 1e-9), (5, 5, 5.0000001, 5)],
    "lengthdir_x": [(10, 90), (10, 0), (10, 180), (3, 60), (1, 270), (100, 45), (-10, 90)],
    "lengthdir_y": [(10, 90), (10, 270), (10, 0), (2, 30), (1, 180)],
    "dot_product": [(1, 2, 3, 4), (0.1, 0.2, 0.3, 0.4)],
    "dot_product_3d": [(0.1, 0.2, 0.3, 0.4, 0.5, 0.6)],
    "dot_product_normalised": [(1, 0, 0, 1), (3, 4, 6, 8), (0.1, 0.2, 0.3, 0.4), (0, 0, 1, 1)],
    "dot_product_3d_normalised": [(1, 2, 3, 4, 5, 6), (1, 0, 0, -1, 0, 0)],
    "angle_difference": [(0, 180), (180, 0), (10, 350), (350, 10), (720, -720), (-0.0, 0), (1e9, 3), (179.9, -180)],
    "min": [(), (3, 1, 2), (-0.0, 0.0), (0.0, -0.0), (5,)],
    "max": [(), (3, 1, 2), (-0.0, 0.0), (0.0, -0.0)],
    "mean": [(), (1, 2, 4), (0.1, 0.2, 0.3), (1e308, 1e308, -1e308)],
    "median": [(), (1, 2, 3, 4), (5,), (3000000000, 4000000000, 1), (2, 2, 1, 1, 3)],
    "clamp": [(5, 0, 3), (-1, 0, 3), (2, 0, 3), (1, 3, 0)],
    "lerp": [(0, 10, 0.5), (10, 0, 1.5), (1e308, -1e308, 0.5)],
    "@Math_Abs": [16777217, -16777217.5, -0.0],
    "@Math_PointDirection": [(0, 0, 1, 1), (0, 0, 0, 10), (3, 4, -3, -4)],
    "@Math_LengthdirX": [(10, 90), (5, 123.4)],
    "@Math_LengthdirY": [(10, 90), (5, 123.4)],
}


def random_value(rng):
    kind = rng.random()
    if kind < 0.35:
        return rng.uniform(-10, 10)
    if kind < 0.6:
        return rng.uniform(-1000, 1000)
    if kind < 0.75:
        return float(rng.randint(-720, 720))
    if kind < 0.85:
        return rng.uniform(-1, 1)
    if kind < 0.95:
        return rng.uniform(-1e6, 1e6)
    return rng.choice([0.0, -0.0, 1e-6, 1.5, 2.5, -0.5, 90.0, 180.0, 360.0])


def positive_domain(name):
    return name in ("ln", "log2", "log10", "logn")


class Calls:
    def __init__(self):
        self.lines = []
        self.expected = []
        self.labels = []

    def add(self, name, args, expected):
        self.lines.append(" ".join([name] + ["%016x" % struct.unpack("<Q", struct.pack("<d", float(a)))[0]
                                             for a in args]))
        self.expected.append(float(expected))
        self.labels.append("%s%r" % (name, tuple(args)))


def add_function_cases(calls):
    rng = random.Random(20240611)
    for name, (fn, arity) in FUNCTIONS.items():
        cases = []
        for edge in EDGES.get(name, []):
            cases.append(edge if isinstance(edge, tuple) else (edge,))
        for _ in range(400):
            n = arity if arity >= 0 else rng.randint(1, 7)
            args = tuple(random_value(rng) for _ in range(n))
            if positive_domain(name):
                args = tuple(abs(a) for a in args)
            cases.append(args)
        for args in cases:
            calls.add(name, args, fn(*args))


# ---- Random numbers: one sequence, every draw in order --------------------------------------------------

class RandomModel:
    def __init__(self):
        self.rng = Well512(0)  # the state of a fresh program
        self.seed = 0

    def unit(self):
        return self.rng.next() * 2.0 ** -32

    def below64(self, n):
        low = self.rng.next()
        high = self.rng.next() & 0x7FFFFFFF
        r = (high << 32) | low
        s = -1 if n < 0 else 1
        return s * (r % (s * n))

    def set_seed(self, x):
        self.seed = trunc64(x) & 0xFFFFFFFF
        self.rng = Well512(self.seed - 2 ** 32 if self.seed >= 2 ** 31 else self.seed)


def add_random_cases(calls):
    model = RandomModel()
    rng = random.Random(7)

    def irandom(x):
        return float(model.below64(trunc64(x + 1 if x >= 0 else x - 1)))

    def irandom_range(a, b):
        lo, span = (trunc64(a), b - a) if a < b else (trunc64(b), a - b)
        return float(wrap64(lo + model.below64(trunc64(span + 1))))

    def random_range(a, b):
        lo, span = (a, b - a) if b > a else (b, a - b)
        return model.unit() * 1.0 * span + lo

    def choose(count):
        return float(min(math.floor(f32(model.rng.next() % count)), count - 1))

    def iterate(count):
        for _ in range(count):
            yield rng.choice([rng.uniform(-100, 100), float(rng.randint(-20, 20)), rng.uniform(-1e12, 1e12)])

    # From the start state: the game's own calls, irandom through its direct entry and irandom_range.
    for n in [7, 7, 7, 0, 1, 2147483647, -2147483648, -1, 100]:
        calls.add("@Math_IRandom", [n], model.below64(n + 1 if n >= 0 else n - 1))
    for a, b in [(8, 18), (8, 18), (18, 8), (1, 4), (1.5, 4), (5, 5), (4, 1), (-3.5, 2.25)]:
        calls.add("irandom_range", [a, b], irandom_range(a, b))
    for x in [0, -0.5, -0.0, -1, -3, 2.5, 1e300, NAN, INF, -INF, 2 ** 62, -(2 ** 62)]:
        calls.add("irandom", [x], irandom(x))
    for x in [1, 1, 10, -5, 0, 1e300]:
        calls.add("random", [x], model.unit() * x)
    for a, b in [(0, 1), (1, 0), (-5, 5), (3, 3), (1e10, -1e10)]:
        calls.add("random_range", [a, b], random_range(a, b))
    for count in [1, 2, 3, 16, 17]:
        calls.add("choose", list(range(count)), choose(count))

    # Seeding: truncated toward zero to 64 bits, then its low 32 bits.
    for seed in [7.9, -1, 4294967296 + 5, -7.5, 0, 1e300]:
        calls.add("random_set_seed", [seed], 0)
        model.set_seed(seed)
        calls.add("random_get_seed", [], model.seed)
        calls.add("random", [1], model.unit())
        calls.add("irandom", [1000], irandom(1000))

    # A long mixed run.
    calls.add("random_set_seed", [12345], 0)
    model.set_seed(12345)
    for x in iterate(1500):
        which = rng.randrange(6)
        if which == 0:
            calls.add("irandom", [x], irandom(x))
        elif which == 1:
            y = next(iterate(1))
            calls.add("irandom_range", [x, y], irandom_range(x, y))
        elif which == 2:
            calls.add("random", [x], model.unit() * x)
        elif which == 3:
            y = next(iterate(1))
            calls.add("random_range", [x, y], random_range(x, y))
        elif which == 4:
            count = rng.randint(1, 12)
            calls.add("choose", list(range(count)), choose(count))
        else:
            n = rng.randint(-(2 ** 31), 2 ** 31 - 1)
            calls.add("@Math_IRandom", [n], model.below64(n + 1 if n >= 0 else n - 1))


def same(a, b):
    if math.isnan(a) and math.isnan(b):
        return True
    return struct.pack("<d", a) == struct.pack("<d", b)


def main():
    if len(sys.argv) != 2:
        print("usage: check_math.py <math_oracle_dump>")
        return 2
    calls = Calls()
    add_random_cases(calls)  # first, from the state a fresh program starts with
    add_function_cases(calls)
    run = subprocess.run([sys.argv[1]], input="\n".join(calls.lines) + "\n", capture_output=True, text=True)
    if run.returncode != 0:
        print("MISMATCH: the dump program failed with status %d\n%s" % (run.returncode, run.stderr))
        return 1
    results = run.stdout.splitlines()
    mismatches = 0
    if len(results) != len(calls.lines):
        print("MISMATCH: %d results for %d calls" % (len(results), len(calls.lines)))
        mismatches += 1
    for label, expected, line in zip(calls.labels, calls.expected, results):
        parts = line.split()
        got = None
        if len(parts) == 2 and parts[0] == "0" and parts[1] != "-":
            got = struct.unpack("<d", struct.pack("<Q", int(parts[1], 16)))[0]
        if got is None or not same(got, expected):
            mismatches += 1
            if mismatches <= 25:
                print("MISMATCH: %s: runner %s, expected %r" % (label, line, expected))
    if mismatches:
        print("%d mismatches" % mismatches)
        return 1
    print("math: %d calls, all match" % len(calls.lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
