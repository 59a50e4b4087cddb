"""Writes the skeleton test files into a folder: hero.json (through the json module), hero.atlas and
hero.png, a 64 x 32 page whose left half is red and right half green (PNG chunks through zlib)."""
import json
import struct
import sys
import zlib

out = sys.argv[1]

skeleton = {
    "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 10, "x": 10, "y": 0}],
    "slots": [
        {"name": "body", "bone": "root", "attachment": "body"},
        {"name": "arm", "bone": "arm", "attachment": "arm", "color": [1, 0.5, 0.25, 1]},
        {"name": "hit", "bone": "root", "attachment": "hit"},
    ],
    "skins": [
        {"name": "default", "attachments": {
            "body": {"body": {"width": 32, "height": 32}},
            "arm": {"arm": {"type": "mesh", "vertices": [0, -4, 8, -4, 8, 4], "uvs": [0, 1, 1, 1, 1, 0],
                            "triangles": [0, 1, 2]}},
            "hit": {"hit": {"type": "boundingbox", "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}},
        }},
        {"name": "red", "attachments": {"body": {"body": {"path": "arm", "width": 16, "height": 8}}}},
    ],
    "animations": [
        {"name": "wave", "timelines": [{"type": "rotate", "bone": "arm", "keys": [[0, 0], [1, 90]]}]},
        {"name": "walk", "timelines": [
            {"type": "translate", "bone": "root", "keys": [[0, 0, 0], [2, 20, 0]]},
            {"type": "attachment", "slot": "body", "keys": [[0, "body"], [1, None]]},
            {"type": "color", "slot": "arm", "keys": [[0, 1, 1, 1, 1], [2, 0, 0, 0, 0]]},
        ]},
    ],
}
page = sys.argv[2] if len(sys.argv) > 2 else "hero.png"
with open(out + "/hero.json", "w") as f:
    json.dump(skeleton, f)
with open(out + "/hero.atlas", "w") as f:
    f.write("page %s 64 32\nregion body 0 0 32 32\nregion arm 32 0 32 16\n" % page)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


rows = b"".join(b"\x00" + (b"\xff\x00\x00\xff" * 32) + (b"\x00\xff\x00\xff" * 32) for _ in range(32))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 32, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
with open(out + "/hero.png", "wb") as f:
    f.write(png)
