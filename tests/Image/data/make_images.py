#!/usr/bin/env python3
"""Writes the small decoder fixtures of this folder and their reference pixels.

PNG and GIF files are written here with the standard library (zlib, struct), so every colour type, bit
depth, palette, tRNS chunk, colour map and transparency index is exactly the one named. JPEG and BMP
files are written by ImageMagick from pixels made here. Each <name>.rgba beside an image holds the
reference decode, 8-bit R, G, B, A rows top first: ImageMagick's for PNG and JPEG, the generator's own
pixels for GIF (ImageMagick does not compose a frame onto its screen).

Run from this folder: python3 make_images.py (needs ImageMagick's convert).
"""
import struct
import subprocess
import zlib

W, H = 7, 5


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def pack_row(samples, depth):
    if depth >= 8:
        fmt = ">" + ("B" if depth == 8 else "H") * len(samples)
        return struct.pack(fmt, *samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def write_png(name, colour, depth, rows, palette=None, trns=None):
    raw = b"".join(b"\0" + pack_row(r, depth) for r in rows)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, colour, 0, 0, 0))
    if palette:
        data += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        data += chunk(b"tRNS", trns)
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(name + ".png", "wb").write(data)
    reference(name + ".png", name)


def reference(image, name):
    rgba = subprocess.run(["convert", image, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    assert len(rgba) == W * H * 4, (image, len(rgba))
    open(name + ".rgba", "wb").write(rgba)


def grid(channels, depth, seed):
    top = (1 << depth) - 1
    return [[(x * 37 + y * 91 + c * 53 + seed) * 2654435761 % (top + 1)
             for x in range(W) for c in range(channels)] for y in range(H)]


def pngs():
    for depth in (1, 2, 4, 8, 16):
        write_png(f"png_grey{depth}", 0, depth, grid(1, depth, depth))
    write_png("png_grey8_trns", 0, 8, [[(x * 40) % 256 for x in range(W)] for y in range(H)],
              trns=struct.pack(">H", 80))
    write_png("png_grey2_trns", 0, 2, grid(1, 2, 7), trns=struct.pack(">H", 1))
    for depth in (8, 16):
        write_png(f"png_greyalpha{depth}", 4, depth, grid(2, depth, 3))
        write_png(f"png_rgb{depth}", 2, depth, grid(3, depth, 5))
        write_png(f"png_rgba{depth}", 6, depth, grid(4, depth, 9))
    write_png("png_rgb8_trns", 2, 8,
              [[v for x in range(W) for v in ((x * 40) % 256, 10, 20)] for y in range(H)],
              trns=struct.pack(">HHH", 80, 10, 20))
    write_png("png_rgb16_trns", 2, 16, [[v for x in range(W) for v in (x * 0x1111, 0x0A0A, 0x1414)]
                                        for y in range(H)], trns=struct.pack(">HHH", 0x3333, 0x0A0A, 0x1414))
    for depth in (1, 2, 4, 8):
        n = 1 << depth
        palette = [((i * 73) % 256, (i * 151) % 256, (i * 29 + 7) % 256) for i in range(min(n, 20))]
        indices = [[v % len(palette) for v in r] for r in grid(1, depth, 11)]
        write_png(f"png_palette{depth}", 3, depth, indices, palette=palette)
    palette = [((i * 73) % 256, (i * 151) % 256, (i * 29 + 7) % 256) for i in range(16)]
    write_png("png_palette4_trns", 3, 4, grid(1, 4, 13), palette=palette, trns=bytes([0, 128, 255, 7]))
    # Adam7, written by ImageMagick from the RGBA fixture.
    subprocess.run(["convert", "png_rgba8.png", "-strip", "-define", "png:color-type=6", "-interlace", "PNG",
                    "png_rgba8_interlaced.png"], check=True)
    reference("png_rgba8_interlaced.png", "png_rgba8_interlaced")


def jpegs():
    rgb = bytes((x * 36 + c * 60 + y * 20) % 256 for y in range(H) for x in range(W) for c in range(3))
    open("source.ppm", "wb").write(b"P6 %d %d 255\n" % (W, H) + rgb)
    grey = bytes((x * 36 + y * 50) % 256 for y in range(H) for x in range(W))
    open("source.pgm", "wb").write(b"P5 %d %d 255\n" % (W, H) + grey)
    jobs = {
        "jpeg_colour": ["source.ppm", "-quality", "90", "-sampling-factor", "2x2"],
        "jpeg_colour444": ["source.ppm", "-quality", "95", "-sampling-factor", "1x1"],
        "jpeg_progressive": ["source.ppm", "-quality", "90", "-interlace", "JPEG"],
        "jpeg_grey": ["source.pgm", "-quality", "90"],
    }
    for name, args in jobs.items():
        subprocess.run(["convert", *args, name + ".jpg"], check=True)
        reference(name + ".jpg", name)
    subprocess.run(["rm", "source.ppm", "source.pgm"], check=True)


def lzw_uncompressed(indices, min_code):
    """LZW data that never grows its table: a clear code before every code table would add."""
    clear, end = 1 << min_code, (1 << min_code) + 1
    width, limit = min_code + 1, (1 << min_code) - 2
    codes = []
    for i, v in enumerate(indices):
        if i % limit == 0:
            codes.append(clear)
        codes.append(v)
    codes.append(end)
    acc = bits = 0
    out = bytearray()
    for c in codes:
        acc |= c << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255]) for i in range(0, len(out), 255))
    return bytes([min_code]) + blocks + b"\0"


def colour_table(colours):
    return b"".join(bytes(c) for c in colours)


def write_gif(name, screen, global_map, frames, expected):
    """frames: (left, top, w, h, indices, local_map or None, transparent index or None, interlaced)."""
    data = b"GIF89a" + struct.pack("<HH", *screen)
    if global_map:
        padded = global_map + [(0, 0, 0)] * (256 - len(global_map))
        data += bytes([0x80 | 0x70 | 7, 0, 0]) + colour_table(padded)
    else:
        data += bytes([0, 0, 0])
    for left, top, w, h, indices, local, transparent, interlaced in frames:
        if transparent is not None:
            data += b"\x21\xF9\x04" + bytes([1, 0, 0, transparent]) + b"\0"
        flags = (0x40 if interlaced else 0)
        if local:
            flags |= 0x80 | 7
        data += b"\x2C" + struct.pack("<HHHH", left, top, w, h) + bytes([flags])
        if local:
            data += colour_table(local + [(0, 0, 0)] * (256 - len(local)))
        rows = [indices[y * w:(y + 1) * w] for y in range(h)]
        if interlaced:
            order = [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(start, h, step)]
            rows = [rows[y] for y in order]
        data += lzw_uncompressed([v for r in rows for v in r], 8)
    data += b"\x3B"
    open(name + ".gif", "wb").write(data)
    open(name + ".rgba", "wb").write(bytes(v for p in expected for v in p))


def gifs():
    colours = [((i * 73) % 256, (i * 151) % 256, (i * 29 + 7) % 256) for i in range(8)]
    idx = [(x + 2 * y) % 8 for y in range(H) for x in range(W)]

    def rgba(i, transparent=None):
        return (*colours[i], 0 if i == transparent else 255)

    # Two frames, the first names index 5 transparent; only the first is the image.
    second = [(x * y) % 8 for y in range(H) for x in range(W)]
    write_gif("gif_frames_transparent5", (W, H), colours,
              [(0, 0, W, H, idx, None, 5, False), (0, 0, W, H, second, None, None, False)],
              [rgba(i, 5) for i in idx])
    # No global map; a 3 x 2 interlaced first image at (2, 1) of a 7 x 5 screen.
    small = [3, 1, 4, 1, 5, 9 % 8]
    canvas = [(0, 0, 0, 0)] * (W * H)
    for y in range(2):
        for x in range(3):
            canvas[(1 + y) * W + 2 + x] = rgba(small[y * 3 + x])
    write_gif("gif_local_offset", (W, H), None, [(2, 1, 3, 2, small, colours, None, True)], canvas)
    # Interlacing with every pass present (an 11-row image).
    tall = [(x + y * 3) % 8 for y in range(11) for x in range(W)]
    write_gif("gif_interlaced", (W, 11), colours, [(0, 0, W, 11, tall, None, None, True)],
              [rgba(i) for i in tall])


def bmps():
    subprocess.run(["convert", "png_rgb8.png", "BMP3:bmp_24.bmp"], check=True)
    subprocess.run(["convert", "png_palette8.png", "-type", "Palette", "-compress", "None", "BMP3:bmp_8.bmp"],
                   check=True)
    reference("bmp_24.bmp", "bmp_24")
    reference("bmp_8.bmp", "bmp_8")


if __name__ == "__main__":
    pngs()
    jpegs()
    gifs()
    bmps()
