#!/usr/bin/env python3
"""Exact answers of the geometry tests, with fractions, for the cases read from stdin.

Each input line is a test name and its integer arguments; each output line is the answer, or "skip"
when a point lies exactly on a triangle's edge (where single precision decides) or the triangle is
degenerate.
"""
import sys
from fractions import Fraction as F


def bary(px, py, t):
    x1, y1, x2, y2, x3, y3 = t
    ax, ay, bx, by = x2 - x1, y2 - y1, x3 - x1, y3 - y1
    qx, qy = px - x1, py - y1
    den = ax * by - ay * bx
    if den == 0:
        return None
    u = F(qx * by - qy * bx, den)
    v = F(ax * qy - ay * qx, den)
    return u, v


def in_triangle(px, py, t):
    uv = bary(px, py, t)
    if uv is None:
        return None
    u, v = uv
    if u == 0 or v == 0 or u + v == 1:
        return None
    return u > 0 and v > 0 and u + v < 1


def answer(name, a):
    if name == "point_in_circle":
        px, py, cx, cy, r = a
        return int((px - cx) ** 2 + (py - cy) ** 2 <= r * r)
    if name == "point_in_triangle":
        r = in_triangle(a[0], a[1], a[2:])
        return "skip" if r is None else int(r)
    if name == "rectangle_in_rectangle":
        sx1, sy1, sx2, sy2, dx1, dy1, dx2, dy2 = a
        s = (min(sx1, sx2), min(sy1, sy2), max(sx1, sx2), max(sy1, sy2))
        d = (min(dx1, dx2), min(dy1, dy2), max(dx1, dx2), max(dy1, dy2))
        if s[0] >= d[0] and s[2] <= d[2] and s[1] >= d[1] and s[3] <= d[3]:
            return 1
        apart = s[2] < d[0] or d[2] < s[0] or s[3] < d[1] or d[3] < s[1]
        return 0 if apart else 2
    if name == "rectangle_in_circle":
        x1, y1, x2, y2, cx, cy, r = a
        nx, ny = min(max(x1, cx), x2), min(max(y1, cy), y2)
        if (nx - cx) ** 2 + (ny - cy) ** 2 > r * r:
            return 0
        corners = [(x1, y1), (x2, y1), (x2, y2), (x1, y2)]
        return 1 if all((x - cx) ** 2 + (y - cy) ** 2 <= r * r for x, y in corners) else 2
    if name == "rectangle_in_triangle":
        x1, y1, x2, y2 = a[:4]
        inside = [in_triangle(x, y, a[4:]) for x, y in [(x1, y1), (x2, y1), (x2, y2), (x1, y2)]]
        if any(r is None for r in inside):
            return "skip"
        n = sum(inside)
        return 1 if n == 4 else 2 if n else 0
    raise SystemExit("unknown test " + name)


for line in sys.stdin:
    parts = line.split()
    if parts:
        print(answer(parts[0], [int(p) for p in parts[1:]]))
