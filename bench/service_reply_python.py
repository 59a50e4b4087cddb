#!/usr/bin/env python3
"""Times the game service's reply reading (BM_ServiceParseRows64K, bench/Service_bench.cpp) done with
Python's own strings: the same steps (quotes unescaped, then each line cut off the front by find,
slice and delete, rows split on a repeated key, the first value under a key kept). Prints
milliseconds per reply."""

import timeit

LIMIT = 64 * 1024


def rows_reply():
    body = 'success:"true"\r\n'
    i = 0
    while True:
        row = 'id:"%d"\r\nname:"player %d"\r\nscore:"%d points"\r\n' % (i, i, i * 7)
        if len(body) + len(row) > LIMIT:
            return body
        body += row
        i += 1


def read_line(text):
    p = text.find(':"') + 1
    key = text[:p - 1] if p > 0 else ""
    text = text[p + 1:]
    q = text.find('"') + 1
    value = text[:q - 1] if q > 0 else ""
    return key, value, text[q + 2:]


def parse(body):
    text = body.replace('\\"', "''")
    info = {}
    _, value, text = read_line(text)
    if value != "true":
        _, value, text = read_line(text)
        info.setdefault("error", value)
        return 0, info
    row = 0
    while text:
        key, value, text = read_line(text)
        if str(row) + key in info:
            row += 1
        info.setdefault(str(row) + key, value)
    info.setdefault("fieldnum", row)
    return 1, info


body = rows_reply()
runs = 20
best = min(timeit.repeat(lambda: parse(body), number=runs, repeat=5)) / runs
print("rows reply: %.3f ms (%d bytes, %d fields)" % (best * 1000, len(body), len(parse(body)[1])))
