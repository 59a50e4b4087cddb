#!/usr/bin/env python3
"""Times Python's json.loads on the skeleton text of Skeleton_ReadLargeJson (bench/Skeleton_bench.cpp)."""

import json
import timeit


def chain(bones, keys):
    s = '{"bones": [{"name": "b0"}'
    for i in range(1, bones):
        s += ', {"name": "b%d", "parent": "b%d", "x": 12, "rotation": 3}' % (i, i - 1)
    s += '], "slots": ['
    s += ', '.join('{"name": "s%d", "bone": "b%d", "attachment": "r"}' % (i, i) for i in range(bones))
    s += '], "skins": [{"name": "default", "attachments": {'
    s += ', '.join('"s%d": {"r": {"width": 16, "height": 16}}' % i for i in range(bones))
    s += '}}], "animations": [{"name": "move", "timelines": ['
    lines = []
    for i in range(bones):
        rot = '{"type": "rotate", "bone": "b%d", "keys": [' % i
        tr = '{"type": "translate", "bone": "b%d", "keys": [' % i
        rot += ', '.join('[%d.25, %d]' % (k, (k * 7) % 90) for k in range(keys))
        tr += ', '.join('[%d.25, %d, %d]' % (k, k % 5, k % 3) for k in range(keys))
        lines.append(rot + ']}, ' + tr + ']}')
    s += ', '.join(lines)
    s += ']}]}'
    return s


text = chain(500, 200)
runs = 5
best = min(timeit.repeat(lambda: json.loads(text), number=runs, repeat=5)) / runs
print("json.loads: %.2f ms (%d bytes)" % (best * 1000, len(text)))
