#!/usr/bin/env python3
"""Independent checker of game data files ("FORM" containers) made by our writer.

  check_gamedata.py [--dump GAMEDATA_DUMP] [--selftest] DIR

For every DIR/*.win it parses the file from the format's own rules (not from the C++ code), checks the
structure (container length, chunk order, every offset inside the file, string fields pointing at STRG
texts, GEN8 words, OBJT rows with descending subtypes, action records, the FONT trailer, STRG records),
builds a model of the records and compares it with DIR/<name>.expect.json when that exists. With --dump
it also runs the dump tool and compares its chunk table. --selftest damages the first file in a few ways
and requires each damage to be caught. Exit code 0 when everything agrees.
"""
import json
import math
import os
import struct
import subprocess
import sys

FILE_ORDER = ['GEN8', 'OPTN', 'EXTN', 'SOND', 'AGRP', 'SPRT', 'BGND', 'PATH', 'SCPT', 'SHDR', 'FONT', 'TMLN',
              'OBJT', 'ROOM', 'DAFL', 'TPAG', 'CODE', 'VARI', 'FUNC', 'STRG', 'TXTR', 'AUDO']
ACTION_WORDS = [1, 603, 7, 0, 0, 1, 2, None, None, 1, 0xFFFFFFFF, 0, 0, 0]  # words 0-13; 7 and 8 vary


class Bad(Exception):
    pass


class GameFile:
    def __init__(self, data):
        self.d = data
        self.chunks = []  # (tag, data offset, length)
        self.strings = {}  # text offset -> text, from STRG
        self.version = None
        self.tpag_offsets = {}

    # --- raw reads, each refusing anything outside the file -------------------------------------------
    def need(self, off, n, what):
        if off < 0 or off + n > len(self.d):
            raise Bad('%s: bytes %d..%d lie outside the file (%d bytes)' % (what, off, off + n, len(self.d)))

    def u32(self, off, what='word'):
        self.need(off, 4, what)
        return struct.unpack_from('<I', self.d, off)[0]

    def s32(self, off, what='word'):
        self.need(off, 4, what)
        return struct.unpack_from('<i', self.d, off)[0]

    def f32(self, off, what='float'):
        self.need(off, 4, what)
        return struct.unpack_from('<f', self.d, off)[0]

    def s16(self, off, what='short'):
        self.need(off, 2, what)
        return struct.unpack_from('<h', self.d, off)[0]

    def aligned(self, off, what):
        if off % 4:
            raise Bad('%s at %d is not 4-byte aligned' % (what, off))

    def in_chunk(self, off, tag, what):
        for t, start, length in self.chunks:
            if t == tag and start <= off < start + length:
                return
        raise Bad('%s: offset %d does not lie inside the %s chunk' % (what, off, tag))

    def string(self, off, what):
        """A string field: must point at the text of a STRG record."""
        if off not in self.strings:
            raise Bad('%s: offset %d is not the text of a STRG record' % (what, off))
        return self.strings[off]

    def list_(self, off, tag, what):
        """A list {count, offsets}; each non-zero offset must lie inside the chunk."""
        self.in_chunk(off, tag, what)
        self.aligned(off, what)
        n = self.u32(off, what)
        self.need(off + 4, 4 * n, what + ' offsets')
        entries = [self.u32(off + 4 + 4 * i) for i in range(n)]
        for e in entries:
            if e:
                self.in_chunk(e, tag, what + ' record')
                self.aligned(e, what + ' record')
        return entries

    # --- container --------------------------------------------------------------------------------------
    def walk(self):
        if len(self.d) < 8 or self.d[:4] != b'FORM':
            raise Bad('the file does not start with FORM')
        if self.u32(4) != len(self.d) - 8:
            raise Bad('FORM length %d is not the file size %d less 8' % (self.u32(4), len(self.d)))
        at = 8
        while at < len(self.d):
            self.need(at, 8, 'chunk header')
            tag = self.d[at:at + 4].decode('ascii', 'replace')
            length = self.u32(at + 4)
            self.need(at + 8, length, 'chunk %s' % tag)
            self.chunks.append((tag, at + 8, length))
            at += 8 + length
        if at != len(self.d):
            raise Bad('chunks end at %d, not at the end of the file' % at)
        known = [c[0] for c in self.chunks if c[0] in FILE_ORDER]
        if known != sorted(known, key=FILE_ORDER.index) or len(set(known)) != len(known):
            raise Bad('chunk order %s breaks the file order' % known)
        for tag, start, length in self.chunks:
            if tag in FILE_ORDER:
                self.aligned(start, 'chunk %s' % tag)

    def chunk(self, tag):
        for t, start, length in self.chunks:
            if t == tag:
                return start, length
        return None

    def read_strg(self):
        c = self.chunk('STRG')
        if c is None:
            return []
        start, length = c
        out = []
        for rec in self.list_(start, 'STRG', 'STRG'):
            if rec == 0:
                raise Bad('STRG has an empty slot')
            n = self.u32(rec, 'STRG length')
            self.need(rec + 4, n + 1, 'STRG text')
            raw = self.d[rec + 4:rec + 4 + n]
            if self.d[rec + 4 + n] != 0 or 0 in raw:
                raise Bad('STRG record at %d: length word %d does not end at its NUL' % (rec, n))
            if rec + 5 + n > start + length:
                raise Bad('STRG record at %d runs past the chunk' % rec)
            text = raw.decode('utf-8')
            self.strings[rec + 4] = text
            out.append(text)
        if len(set(out)) != len(out):
            raise Bad('STRG holds a string twice; strings are interned once')
        return out

    # --- records ----------------------------------------------------------------------------------------
    def action_list(self, off, tag, what):
        acts = self.list_(off, tag, what)
        if len(acts) != 1 or acts[0] == 0:
            raise Bad('%s: expected one action, found %d' % (what, len(acts)))
        a = acts[0]
        self.need(a, 17 * 4, what + ' action')
        words = [self.u32(a + 4 * i) for i in range(17)]
        for i, w in enumerate(ACTION_WORDS):
            if w is not None and words[i] != w:
                raise Bad('%s: action word %d is %d, the files hold %d' % (what, i, words[i], w))
        if self.string(words[7], what + ' action word 7') != '':
            raise Bad('%s: action word 7 does not point at an empty string' % what)
        if words[14] == 0 and words[15] != 0:
            raise Bad('%s: action word 15 is set while its flag is 0' % what)
        return struct.unpack('<i', struct.pack('<I', words[8]))[0]

    def gen8(self):
        start, length = self.chunk('GEN8')
        w = lambda i: self.u32(start + 4 * i)
        s = lambda i: self.string(w(i), 'GEN8 word %d' % i)
        version = (w(0) >> 8) & 0xFF
        if version != 14:
            raise Bad('GEN8 version %d; the writer writes 14' % version)
        self.version = version
        count = w(32)
        if length != 4 * (33 + count):
            raise Bad('GEN8 length %d does not end with the room order of %d rooms' % (length, count))
        for i in list(range(11, 15)) + list(range(18, 25)):
            if w(i) != 0:
                raise Bad('GEN8 unused word %d is %d' % (i, w(i)))
        return {
            'version': version, 'debug': w(0) & 0xFF, 'fileName': s(1), 'configName': s(2),
            'lastInstanceId': w(3), 'lastTileId': w(4), 'gameId': w(5),
            'keptWords': [w(i) for i in range(6, 10)],
            'projectName': s(10), 'windowWidth': w(15), 'windowHeight': w(16), 'windowFlags': w(17),
            'displayName': s(25), 'value64': w(26) | w(27) << 32, 'optionBits': w(28) | w(29) << 32,
            'steamAppId': w(30), 'word31': w(31),
            'roomOrder': [self.s32(start + 4 * (33 + i)) for i in range(count)],
        }

    def optn(self):
        start, length = self.chunk('OPTN')
        w = lambda i: self.u32(start + 4 * i)
        if self.s32(start) >= 0:
            raise Bad('OPTN is not in the new layout (word 0 must be negative)')
        n = w(15)
        if length != 4 * (16 + 2 * n):
            raise Bad('OPTN length %d does not match %d constants' % (length, n))
        for i in (3, 11, 12, 13):
            if w(i) != 0:
                raise Bad('OPTN word %d is %d; the writer writes 0' % (i, w(i)))
        return {
            'layoutVersion': w(1), 'flags': w(2), 'scale': self.s32(start + 16), 'windowColour': w(5),
            'colourDepth': self.s32(start + 24), 'resolution': self.s32(start + 28),
            'frequency': self.s32(start + 32),
            'valueWord': self.s32(start + 36), 'priority': self.s32(start + 40), 'secondValue': w(14),
            'constants': [[self.string(w(16 + 2 * i), 'OPTN name'), self.string(w(17 + 2 * i), 'OPTN value')]
                          for i in range(n)],
        }

    def walk_list(self, tag, read):
        c = self.chunk(tag)
        if c is None:
            return None
        return [read(r) if r else None for r in self.list_(c[0], tag, tag)]

    def script(self, r):
        return {'name': self.string(self.u32(r), 'SCPT name'), 'codeIndex': self.s32(r + 4)}

    def obj(self, r):
        w = lambda i: self.u32(r + 4 * i)
        s = lambda i: self.s32(r + 4 * i)
        f = lambda i: self.f32(r + 4 * i)
        npoints = w(16)
        self.need(r + 80, 8 * npoints, 'OBJT points')
        points = [[self.f32(r + 80 + 8 * i), self.f32(r + 84 + 8 * i)] for i in range(npoints)]
        rows_at = r + 80 + 8 * npoints
        if self.u32(rows_at) != 12:
            raise Bad('OBJT record at %d has %d event rows, not 12' % (r, self.u32(rows_at)))
        events = []
        for row, lst in enumerate(self.list_(rows_at, 'OBJT', 'OBJT rows')):
            if lst == 0:
                raise Bad('OBJT row %d has no event list' % row)
            subtypes = []
            for ev in self.list_(lst, 'OBJT', 'OBJT row %d' % row):
                if ev == 0:
                    raise Bad('OBJT row %d has an empty event slot' % row)
                sub = self.s32(ev)
                code = self.action_list(ev + 4, 'OBJT', 'OBJT event %d/%d' % (row, sub))
                subtypes.append(sub)
                events.append([row, sub, code])
            if subtypes != sorted(subtypes, reverse=True) or len(set(subtypes)) != len(subtypes):
                raise Bad('OBJT row %d subtypes %s are not strictly descending' % (row, subtypes))
        return {
            'name': self.string(w(0), 'OBJT name'), 'sprite': s(1), 'visible': w(2), 'solid': w(3),
            'depth': s(4),
            'persistent': w(5), 'parent': s(6), 'mask': s(7),
            'physics': {'enabled': w(8), 'sensor': w(9), 'shape': s(10), 'density': f(11),
                        'restitution': f(12),
                        'group': s(13), 'linearDamping': f(14), 'angularDamping': f(15), 'friction': f(17),
                        'awake': w(18), 'kinematic': w(19), 'points': points},
            'events': events,
        }

    def timeline(self, r):
        n = self.u32(r + 4)
        self.need(r + 8, 8 * n, 'TMLN moments')
        moments = []
        for i in range(n):
            off = self.u32(r + 12 + 8 * i)
            code = -1 if off == 0 else self.action_list(off, 'TMLN', 'TMLN moment %d' % i)
            moments.append([self.s32(r + 8 + 8 * i), code])
        times = [m[0] for m in moments]
        if times != sorted(times) or len(set(times)) != len(times):
            raise Bad('TMLN moments %s are not strictly ascending' % times)
        return {'name': self.string(self.u32(r), 'TMLN name'), 'moments': moments}

    def room(self, r):
        w = lambda i: self.u32(r + 4 * i)
        s = lambda i: self.s32(r + 4 * i)

        def sub(word, size, what):
            recs = self.list_(w(word), 'ROOM', what)
            for rec in recs:
                if rec == 0:
                    raise Bad('%s has an empty slot' % what)
            return [[self.u32(rec + 4 * k) for k in range(size)] for rec in recs]

        bgs = sub(10, 10, 'ROOM backgrounds')
        views = sub(11, 14, 'ROOM views')
        if len(bgs) != 8 or len(views) != 8:
            raise Bad('ROOM record at %d has %d backgrounds and %d views, not 8 each'
                      % (r, len(bgs), len(views)))
        for k in range(15, 19):
            if w(k) != 0:
                raise Bad('ROOM word %d is %d; the writer writes 0' % (k, w(k)))
        i32 = lambda v: struct.unpack('<i', struct.pack('<I', v))[0]
        f = lambda v: struct.unpack('<f', struct.pack('<I', v))[0]
        return {
            'name': self.string(w(0), 'ROOM name'), 'caption': self.string(w(1), 'ROOM caption'),
            'width': s(2),
            'height': s(3), 'speed': s(4), 'persistent': w(5), 'colour': w(6), 'showColour': w(7),
            'creationCode': s(8), 'flags': w(9), 'physicsWorld': w(14), 'gravityX': self.f32(r + 76),
            'gravityY': self.f32(r + 80), 'pixelsToMetres': self.f32(r + 84),
            'backgrounds': [[i32(v) for v in b] for b in bgs],
            'views': [[i32(v) for v in v_] for v_ in views],
            'instances': [[i32(v) for v in x[:5]] + [f(x[5]), f(x[6]), x[7], f(x[8])]
                          for x in sub(12, 9, 'ROOM instances')],
            'tiles': [[i32(v) for v in t[:9]] + [f(t[9]), f(t[10]), t[11]]
                      for t in sub(13, 12, 'ROOM tiles')],
        }

    def tpag_index(self, off, what):
        if off == 0:
            return -1
        if off not in self.tpag_offsets:
            raise Bad('%s: offset %d is not a TPAG entry' % (what, off))
        return self.tpag_offsets[off]

    def sprite(self, r):
        w = lambda i: self.u32(r + 4 * i)
        s = lambda i: self.s32(r + 4 * i)
        out = {'name': self.string(w(0), 'SPRT name'), 'width': s(1), 'height': s(2), 'bboxLeft': s(3),
               'bboxRight': s(4), 'bboxBottom': s(5), 'bboxTop': s(6), 'transparent': w(7), 'smooth': w(8),
               'preload': w(9), 'bboxMode': s(10), 'precise': w(11), 'xOrigin': s(12), 'yOrigin': s(13)}
        n = s(14)
        if n == -1:
            out.update({'kind': s(16), 'extendedWord60': w(15), 'extendedWord68': w(17)})
            return out
        self.need(r + 60, 4 * n + 4, 'SPRT frames')
        out['kind'] = 0
        out['frames'] = [self.tpag_index(self.u32(r + 60 + 4 * i), 'SPRT frame') for i in range(n)]
        m = self.s32(r + 60 + 4 * n)
        width, height = out['width'], out['height']
        row = (width + 7) // 8
        at = r + 64 + 4 * n
        masks = []
        for _ in range(max(m, 0)):
            self.need(at, row * height, 'SPRT mask')
            bits = ''
            for y in range(height):
                for x in range(width):
                    bits += '1' if self.d[at + y * row + x // 8] & (0x80 >> (x % 8)) else '0'
                # Padding bits past the row's width must be clear.
                for x in range(width, row * 8):
                    if self.d[at + y * row + x // 8] & (0x80 >> (x % 8)):
                        raise Bad('SPRT mask row has a bit set past the width')
            masks.append(bits)
            at += row * height
        out['masks'] = masks
        return out

    def background(self, r):
        return {'name': self.string(self.u32(r), 'BGND name'), 'transparent': self.u32(r + 4),
                'smooth': self.u32(r + 8), 'preload': self.u32(r + 12),
                'texturePageEntry': self.tpag_index(self.u32(r + 16), 'BGND entry')}

    def path(self, r):
        n = self.u32(r + 16)
        self.need(r + 20, 12 * n, 'PATH points')
        return {'name': self.string(self.u32(r), 'PATH name'), 'kind': self.s32(r + 4),
                'closed': self.u32(r + 8),
                'precision': self.s32(r + 12),
                'points': [[self.f32(r + 20 + 12 * i + 4 * k) for k in range(3)] for i in range(n)]}

    def font(self, r):
        start, length = self.chunk('FONT')
        table_at = start + length - 512
        packed = self.u32(r + 20)
        glyphs = []
        for g in self.list_(r + 40, 'FONT', 'FONT glyphs'):
            if g == 0:
                raise Bad('FONT glyph list has an empty slot')
            self.need(g, 16, 'FONT glyph')
            k = self.s16(g + 14)
            if g + 16 + 4 * k > table_at:
                raise Bad('FONT glyph at %d runs into the character table' % g)
            glyphs.append([self.u32(g) & 0xFFFF] + [self.s16(g + 2 * i) for i in range(1, 7)] +
                          [[[self.s16(g + 16 + 4 * i), self.s16(g + 18 + 4 * i)] for i in range(k)]])
        chars = [g[0] for g in glyphs]
        if chars != sorted(chars) or len(set(chars)) != len(chars):
            raise Bad('FONT glyphs are not in strictly ascending character order')
        if r + 44 + 4 * len(glyphs) > table_at:
            raise Bad('FONT record at %d runs into the character table' % r)
        return {'name': self.string(self.u32(r), 'FONT name'),
                'faceName': self.string(self.u32(r + 4), 'FONT face'),
                'size': self.s32(r + 8), 'bold': self.u32(r + 12), 'italic': self.u32(r + 16),
                'first': packed & 0xFFFF, 'charset': (packed >> 16) & 0xFF, 'antialias': (packed >> 24) - 1,
                'last': self.s32(r + 24), 'texturePageEntry': self.tpag_index(self.u32(r + 28), 'FONT entry'),
                'xscale': self.f32(r + 32), 'yscale': self.f32(r + 36), 'glyphs': glyphs}

    def font_table(self):
        c = self.chunk('FONT')
        if c is None:
            return None
        start, length = c
        if length < 516:
            raise Bad('FONT chunk of %d bytes has no room for its 512-byte character table' % length)
        return list(struct.unpack_from('<256H', self.d, start + length - 512))

    def tpag(self):
        self.tpag_offsets = {}
        c = self.chunk('TPAG')
        if c is None:
            return None
        out = []
        for i, r in enumerate(self.list_(c[0], 'TPAG', 'TPAG')):
            if r == 0:
                out.append(None)
                continue
            self.need(r, 22, 'TPAG entry')
            self.tpag_offsets[r] = i
            out.append([self.s16(r + 2 * k) for k in range(11)])
        return out

    def txtr(self, r):
        image = self.u32(r + 4)
        self.in_chunk(image, 'TXTR', 'TXTR image')
        if image % 128:
            raise Bad('TXTR image at %d does not start at a multiple of 128' % image)
        return {'flags': self.u32(r), 'imageAt': image}

    def model(self):
        self.walk()
        strings = self.read_strg()
        m = {'strings': strings}
        if self.chunk('GEN8'):
            m['header'] = self.gen8()
        if self.chunk('OPTN'):
            m['options'] = self.optn()
        m['tpag'] = self.tpag()
        for key, tag, read in (('scripts', 'SCPT', self.script), ('objects', 'OBJT', self.obj),
                               ('timelines', 'TMLN', self.timeline), ('rooms', 'ROOM', self.room),
                               ('sprites', 'SPRT', self.sprite), ('backgrounds', 'BGND', self.background),
                               ('paths', 'PATH', self.path), ('fonts', 'FONT', self.font),
                               ('txtr', 'TXTR', self.txtr)):
            m[key] = self.walk_list(tag, read)
        m['fontTable'] = self.font_table()
        for tag in ('CODE', 'VARI', 'FUNC'):
            c = self.chunk(tag)
            if c is not None and c[1] != 0:
                raise Bad('%s is not empty' % tag)
        return m


# --- comparison with the description the test wrote --------------------------------------------------------
def same(got, want, path, errors):
    if isinstance(want, float) or (isinstance(got, float) and isinstance(want, int)):
        want32 = struct.unpack('<f', struct.pack('<f', want))[0]
        if not (got == want32 or (math.isnan(got) and math.isnan(want32))):
            errors.append('%s: %r, expected %r' % (path, got, want))
    elif isinstance(want, dict):
        if not isinstance(got, dict):
            errors.append('%s: %r, expected a record' % (path, got))
            return
        for k, v in want.items():
            if k not in got:
                errors.append('%s.%s: missing' % (path, k))
            else:
                same(got[k], v, '%s.%s' % (path, k), errors)
    elif isinstance(want, list):
        if not isinstance(got, list) or len(got) != len(want):
            errors.append('%s: %r, expected %r' % (path, got, want))
            return
        for i, (g, v) in enumerate(zip(got, want)):
            same(g, v, '%s[%d]' % (path, i), errors)
    elif got != want:
        errors.append('%s: %r, expected %r' % (path, got, want))


def normalise_expectation(want):
    """The test lists events, moments and glyphs as it gave them; the file holds them ordered."""
    for o in want.get('objects') or []:
        if o and 'events' in o:
            o['events'] = sorted(o['events'], key=lambda e: (e[0], -e[1]))
    for t in want.get('timelines') or []:
        if t and 'moments' in t:
            t['moments'] = sorted(t['moments'], key=lambda m: m[0])
    for f in want.get('fonts') or []:
        if f and 'glyphs' in f:
            f['glyphs'] = sorted(f['glyphs'], key=lambda g: g[0])
    return want


def check_txtr_images(gf, images, errors):
    """Pages carry no length: compare the bytes at each page's image offset with what the test wrote."""
    start, _ = gf.chunk('TXTR')
    for i, page in enumerate(images):
        if page is None:
            continue
        at = gf.u32(gf.u32(start + 4 + 4 * i) + 4)
        data = bytes.fromhex(page)
        if gf.d[at:at + len(data)] != data:
            errors.append('txtr[%d]: image bytes differ' % i)


def dump_chunks(dump, path):
    p = subprocess.run([dump, path], capture_output=True, text=True)
    chunks = []
    for line in p.stdout.splitlines():
        parts = line.split()
        if len(parts) == 6 and parts[0] == 'chunk' and parts[2] == 'at' and parts[4] == 'length':
            chunks.append((parts[1], int(parts[3]) + 8, int(parts[5])))
    return p.returncode, chunks, p.stderr


def check_file(path, dump):
    data = open(path, 'rb').read()
    gf = GameFile(data)
    try:
        model = gf.model()
    except (Bad, UnicodeDecodeError, struct.error) as e:
        return ['%s: %s' % (os.path.basename(path), e)]
    errors = []
    expect = path[:-4] + '.expect.json'
    if os.path.exists(expect):
        want = normalise_expectation(json.load(open(expect, encoding='utf-8')))
        images = want.pop('txtrImages', None)
        same(model, want, os.path.basename(path)[:-4], errors)
        if images:
            check_txtr_images(gf, images, errors)
    if dump:
        rc, chunks, stderr = dump_chunks(dump, path)
        if rc != 0:
            errors.append('%s: the dump tool failed (%d): %s' % (path, rc, stderr.strip()))
        if chunks != gf.chunks:
            errors.append('%s: the dump tool lists chunks %s, the file holds %s' % (path, chunks, gf.chunks))
    return errors


def selftest(path):
    """Each damage must be caught, or the checks above check nothing."""
    good = open(path, 'rb').read()
    gf = GameFile(good)
    gf.model()
    damages = {}
    d = bytearray(good)
    struct.pack_into('<I', d, 4, len(good) - 7)
    damages['FORM length off by one'] = d
    strg = gf.chunk('STRG')
    gen = gf.chunk('GEN8')
    d = bytearray(good)
    struct.pack_into('<I', d, gen[0] + 8, gf.u32(gen[0] + 8) + 1)
    damages['string field one byte into its text'] = d
    d = bytearray(good)
    first = gf.u32(strg[0] + 4)
    struct.pack_into('<I', d, first, gf.u32(first) + 1)
    damages['STRG length word'] = d
    d = bytearray(good)
    d[gen[0] + 1] = 13
    damages['GEN8 version'] = d
    objt = gf.chunk('OBJT')
    if objt:
        # Swap the first two events of the first row holding two or more.
        for r in gf.list_(objt[0], 'OBJT', 'OBJT'):
            if not r:
                continue
            rows_at = r + 80 + 8 * gf.u32(r + 64)
            for lst in gf.list_(rows_at, 'OBJT', 'rows'):
                evs = gf.list_(lst, 'OBJT', 'row')
                if len(evs) >= 2:
                    d = bytearray(good)
                    struct.pack_into('<II', d, lst + 4, evs[1], evs[0])
                    damages['OBJT subtypes ascending'] = d
                    break
            if 'OBJT subtypes ascending' in damages:
                break
    failures = []
    for name, bad in damages.items():
        try:
            GameFile(bytes(bad)).model()
            failures.append('self-test: damage "%s" was not caught' % name)
        except (Bad, UnicodeDecodeError, struct.error):
            pass
    return failures, len(damages)


def main(argv):
    dump = None
    do_selftest = False
    args = argv[1:]
    if '--dump' in args:
        i = args.index('--dump')
        dump = args[i + 1]
        del args[i:i + 2]
    if '--selftest' in args:
        args.remove('--selftest')
        do_selftest = True
    if len(args) != 1:
        print(__doc__)
        return 2
    files = sorted(os.path.join(args[0], f) for f in os.listdir(args[0]) if f.endswith('.win'))
    if not files:
        print('no .win files in %s' % args[0])
        return 1
    errors = []
    for f in files:
        errors += check_file(f, dump)
    if do_selftest:
        failures, n = selftest(files[0])
        errors += failures
        print('self-test: %d damages tried' % n)
    for e in errors:
        print(e)
    print('%d files checked, %d problems' % (len(files), len(errors)))
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
