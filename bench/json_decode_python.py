#!/usr/bin/env python3
"""Times Python's json.loads on the 1 MiB text of BM_JsonDecode1MiB (bench/Json_bench.cpp), and json.dumps of
what it read (BM_JsonEncode1MiB)."""

import timeit

parts = []
size = len('{"items": [')
i = 0
while size < (1 << 20):
    part = ('' if i == 0 else ', ') + \
        '{"id": %d, "name": "item_%d", "score": %d.5, "tags": ["red", "blue"], "alive": true}' % (i, i, i)
    parts.append(part)
    size += len(part)
    i += 1
text = '{"items": [' + ''.join(parts) + ']}'

import json
runs = 10
best = min(timeit.repeat(lambda: json.loads(text), number=runs, repeat=5)) / runs
print("json.loads: %.2f ms (%d bytes)" % (best * 1000, len(text)))
data = json.loads(text)
best = min(timeit.repeat(lambda: json.dumps(data), number=runs, repeat=5)) / runs
print("json.dumps: %.2f ms" % (best * 1000))
