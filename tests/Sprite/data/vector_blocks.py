"""Writes vector sprite blocks for the tests into the folder given, one file per case.

All values are 32-bit little-endian words; coordinates are in twentieths of a pixel.
"""
import os
import struct
import sys

IDENTITY = (1.0, 0.0, 0.0, 0.0, 1.0, 0.0)


def words(*values):
    out = b""
    for v in values:
        out += struct.pack("<f", v) if isinstance(v, float) else struct.pack("<i", v)
    return out


def rgba(r, g, b, a=255):
    return bytes((r, g, b, a))


def pad(data):
    return data + b"\0" * (-len(data) % 4)


def header(version, tables=b""):
    if version == 4 and not tables:
        return words(0)
    return struct.pack("<I", 0x80000000 | len(tables)) + words(version) + pad(tables)


def rect_mesh(version, x0, y0, x1, y1, fill=0, line=-1, fringe=False, tri=None):
    """A rectangle in pixels as two fill triangles; with fringe, its four edges pushed outwards."""
    verts = [(x0 * 20.0, y0 * 20.0), (x1 * 20.0, y0 * 20.0), (x1 * 20.0, y1 * 20.0), (x0 * 20.0, y1 * 20.0)]
    tris = tri if tri is not None else [(0, 1, 2), (0, 2, 3)]
    edges = [(0, 1), (1, 2), (2, 3), (3, 0)] if fringe else []
    offsets = [(-20.0, -20.0), (20.0, -20.0), (20.0, 20.0), (-20.0, 20.0)] if fringe else []
    line_verts = verts if line >= 0 else []
    line_tris = [(0, 1, 2)] if line >= 0 else []
    counts = [0, fill, line, len(verts), 1, len(tris), len(line_verts), len(line_tris)]
    if version >= 5:
        counts += [len(edges), len(offsets)]
    if version >= 6:
        counts += [0, 0]
    out = words(*counts)
    out += b"".join(words(x, y) for x, y in verts)
    out += words(0, 1)  # one pair, stored only
    out += b"".join(words(*t) for t in tris)
    out += b"".join(words(x, y) for x, y in line_verts)
    out += b"".join(words(*t) for t in line_tris)
    if version >= 5:
        out += b"".join(words(*e) for e in edges)
        out += b"".join(words(x, y) for x, y in offsets)
    return out


def shape(item_id, fills, colours, meshes):
    out = words(1, item_id, 0, 0, 0, 0, 1, len(fills), len(colours), len(meshes))
    out += b"".join(fills) + b"".join(colours) + b"".join(meshes)
    return out


def solid(r, g, b, a=255):
    return words(1) + rgba(r, g, b, a)


def gradient(kind, records, matrix=IDENTITY):
    out = words(2, kind) + words(*matrix) + words(0, 0, 0, len(records))
    for ratio, colour in records:
        out += words(ratio) + colour
    return out


def bitmap_fill(kind, bitmap_id, matrix=IDENTITY):
    return words(3, kind, bitmap_id) + words(*matrix) + words(0, 0, 0)


def bitmap_item(item_id, kind, width, height, a=b"", b=b"", c=b""):
    return words(2, item_id, kind, width, height, len(a), len(b), len(c)) + pad(a + b + c)


def instance(item, depth, clip=0, mul=(256, 256, 256, 256), add=(0, 0, 0, 0), matrix=IDENTITY):
    return words(0, item, depth, clip, *mul, *add, 0.0, 0.0, 0.0, 0.0) + words(*matrix) + words(0, 0, 0)


def timeline(frames, bounds, masks=(), mask_size=(0, 0)):
    out = words(0, len(frames)) + words(*[b * 20.0 for b in bounds]) + words(len(masks), *mask_size)
    for frame_bounds, instances in frames:
        out += words(len(instances)) + words(*[b * 20.0 for b in frame_bounds]) + b"".join(instances)
    for runs in masks:
        out += words(len(runs)) + pad(runs)
    return out


def block(version, items, tl, tables=b""):
    return header(version, tables) + words(len(items)) + b"".join(items) + tl


def versions(out):
    """The same shape in each version: version 5 adds fill fringes, version 6 line fringes."""
    for v in (4, 5, 6):
        items = [
            shape(7, [solid(255, 0, 0), gradient(0, [(0, rgba(0, 0, 0)), (255, rgba(255, 255, 255))])],
                  [rgba(0, 0, 255)],
                  [rect_mesh(v, 2, 2, 10, 8, fill=0, line=0, fringe=v >= 5)]),
            words(9, 3),  # an item of an unknown type: nothing more
        ]
        tl = timeline([((2, 10, 2, 8), [instance(0, 1)]), ((0, 0, 0, 0), [])], (0, 12.5, 0, 9.75))
        write(out, "v%d.qvs" % v, block(v, items, tl))


def clip(out):
    """A clip-depth-5 square over two full-size squares at depths 2 and 6."""
    items = [
        shape(1, [solid(255, 255, 255)], [], [rect_mesh(6, 10, 10, 20, 20)]),
        shape(2, [solid(255, 0, 0)], [], [rect_mesh(6, 0, 0, 40, 40)]),
        shape(3, [solid(0, 255, 0)], [], [rect_mesh(6, 30, 0, 50, 40)]),
    ]
    frame = [instance(0, 1, clip=5), instance(1, 2), instance(2, 6)]
    write(out, "clip.qvs", block(6, items, timeline([((0, 50, 0, 40), frame)], (0, 50, 0, 40))))


def fringe(out):
    """A square with fill fringes, drawn with and without anti-aliasing."""
    items = [shape(1, [solid(0, 0, 255)], [], [rect_mesh(6, 4, 4, 12, 12, fringe=True)])]
    write(out, "fringe.qvs", block(6, items, timeline([((4, 12, 4, 12), [instance(0, 1)])], (0, 16, 0, 16))))


def clips(out):
    """A clip ending after its own depth, two nested clips, and a mask that carries a fringe."""
    items = [
        shape(1, [solid(255, 255, 255)], [], [rect_mesh(6, 10, 10, 20, 20)]),
        shape(2, [solid(255, 0, 0)], [], [rect_mesh(6, 0, 0, 40, 40)]),
        shape(3, [solid(0, 255, 0)], [], [rect_mesh(6, 30, 0, 50, 40)]),
    ]
    frame = [instance(0, 1, clip=5), instance(1, 5), instance(2, 6)]
    write(out, "clip_edge.qvs", block(6, items, timeline([((0, 50, 0, 40), frame)], (0, 50, 0, 40))))
    items = [
        shape(1, [solid(255, 255, 255)], [], [rect_mesh(6, 0, 0, 30, 40)]),
        shape(2, [solid(255, 255, 255)], [], [rect_mesh(6, 20, 0, 50, 40)]),
        shape(3, [solid(255, 0, 0)], [], [rect_mesh(6, 0, 0, 60, 40)]),
    ]
    frame = [instance(0, 1, clip=10), instance(1, 2, clip=10), instance(2, 3)]
    write(out, "nested.qvs", block(6, items, timeline([((0, 60, 0, 40), frame)], (0, 60, 0, 40))))
    items = [
        shape(1, [solid(255, 255, 255)], [], [rect_mesh(6, 10, 10, 20, 20, fringe=True)]),
        shape(2, [solid(255, 0, 0)], [], [rect_mesh(6, 0, 0, 40, 40)]),
    ]
    frame = [instance(0, 1, clip=5), instance(1, 2)]
    write(out, "clip_fringe.qvs", block(6, items, timeline([((0, 40, 0, 40), frame)], (0, 40, 0, 40))))


def fills(out):
    """A gradient square and a raw-pixel bitmap square."""
    texels = rgba(255, 0, 0) + rgba(0, 255, 0) + rgba(0, 0, 255) + rgba(255, 255, 255)
    # The bitmap's 2 x 2 texels stretched over 20 x 20 pixels: 20 pixels are 400 units.
    scale = (2.0 / 400.0, 0.0, 0.0, 0.0, 2.0 / 400.0, 0.0)
    # The square's 400 units spread over gradient space -16384..16384.
    g = (32768.0 / 400.0, 0.0, -16384.0, 0.0, 32768.0 / 400.0, -16384.0)
    items = [
        bitmap_item(5, 6, 2, 2, a=texels),
        shape(1, [bitmap_fill(1, 5, scale)], [], [rect_mesh(6, 0, 0, 20, 20)]),
        shape(2, [gradient(0, [(0, rgba(0, 0, 0)), (255, rgba(255, 255, 255))], g)], [],
              [rect_mesh(6, 0, 0, 20, 20)]),
    ]
    frame = [instance(1, 1), instance(2, 2, matrix=(1.0, 0.0, 600.0, 0.0, 1.0, 0.0))]
    write(out, "fills.qvs", block(6, items, timeline([((0, 50, 0, 20), frame)], (0, 50, 0, 20))))


def masks(out):
    """Two masks of 4 x 2 from runs: the second run of the second mask runs past its end."""
    tl = timeline([((0, 4, 0, 2), [])], (0, 4, 0, 2), masks=[bytes((0x02, 0x82, 0x81)), bytes((0x83, 0x8F))],
                  mask_size=(4, 2))
    write(out, "masks.qvs", block(6, [], tl))


def hostile(out):
    """Blocks each with one index or size past what it names."""
    good_tl = timeline([((0, 1, 0, 1), [instance(0, 1)])], (0, 1, 0, 1))
    cases = {
        "bad_triangle": block(6, [shape(1, [solid(1, 1, 1)], [], [rect_mesh(6, 0, 0, 1, 1, tri=[(0, 1, 4)])])],
                              good_tl),
        "bad_fill_style": block(6, [shape(1, [solid(1, 1, 1)], [], [rect_mesh(6, 0, 0, 1, 1, fill=1)])], good_tl),
        "bad_line_style": block(6, [shape(1, [solid(1, 1, 1)], [], [rect_mesh(6, 0, 0, 1, 1, line=0)])], good_tl),
        "bad_item": block(6, [shape(1, [], [], [])], timeline([((0, 1, 0, 1), [instance(1, 1)])], (0, 1, 0, 1))),
        "bad_palette": block(6, [bitmap_item(1, 5, 2, 1, a=bytes((0, 2, 0, 0)), c=rgba(1, 2, 3) + rgba(4, 5, 6))],
                             good_tl),
        "bad_raw_size": block(6, [bitmap_item(1, 6, 2, 2, a=rgba(1, 2, 3) * 3)], good_tl),
        "bad_count": header(6) + words(0x10000000),
        "bad_mask_size": block(6, [], timeline([((0, 1, 0, 1), [])], (0, 1, 0, 1), masks=[b"\x00"],
                                               mask_size=(70000, 70000))),
    }
    for name, data in cases.items():
        write(out, name + ".qvs", data)
    # A palette bitmap that is sound, for contrast: row padded to 4 bytes.
    write(out, "palette.qvs", block(6, [bitmap_item(1, 5, 2, 1, a=bytes((0, 1, 0, 0)),
                                                    c=rgba(1, 2, 3) + rgba(4, 5, 6, 7))], good_tl))


def write(out, name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    folder = sys.argv[1]
    for make in (versions, clip, fringe, fills, masks, hostile, clips):
        make(folder)
