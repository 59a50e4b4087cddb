#!/usr/bin/env python3
"""Writes the room sources of the large invented layouts (the deep and the evil forest, the town and the
evil town) under game/content/rooms from plans on a grid of 64-unit cells.

A plan names the walkable cells (rectangles of floor tiles, less cut-outs), houses standing on the
floor, exits, and the story placements with their stated positions. The walls follow from the plan:
house walls and doors round each house, fences on the stretches a town plan names, and forest walls
on every other edge between a walkable cell and one that is not, 256 long where a run of four edges
allows and the room's stated number of long pieces is not reached, else 64 long. Wall pieces the
edge does not use stand as small thickets (four pieces round one cell) or single panels inside the
open floor, away from every story placement. The script stops when a plan cannot meet its room's
counts or leaves a story point, portal or arrival point out of reach; the content build and its
validator check the written rooms again.

Usage: make_rooms.py [ROOMS_DIR]   (default: the game's rooms folder beside this tool)
"""
import os
import sys

CELL = 64


class Plan:
    def __init__(self, name, width, height):
        self.name, self.width, self.height = name, width, height
        self.walk = set()
        self.floors = []  # (object, x, y)
        self.exits = set()  # edges left open: ('v'|'h', cx, cy)
        self.houses = []  # (x0, y0, x1, y1) in cells, inclusive
        self.inside = set()  # the cells under houses
        self.open_edges = set()  # house edges one can pass: doors that let one through, open doorways
        self.keep = []  # story points (room units) that thickets keep clear of

    def area(self, x0, y0, x1, y1, floor='Gloamwood_Grass_Object_X256', size=4):
        """Walkable cells x0..x1, y0..y1 (inclusive) laid with floor pieces of `size` cells."""
        assert (x1 - x0 + 1) % size == 0 and (y1 - y0 + 1) % size == 0, (self.name, x0, y0, x1, y1)
        for ty in range(y0, y1 + 1, size):
            for tx in range(x0, x1 + 1, size):
                self.floors.append((floor, tx * CELL, ty * CELL))
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                assert (x, y) not in self.walk, (self.name, 'floor laid twice', x, y)
                self.walk.add((x, y))

    def cut(self, x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.walk.discard((x, y))

    def house(self, x0, y0, x1, y1):
        """A house on the floor: its cells leave the walkable area and house walls stand round it."""
        self.houses.append((x0, y0, x1, y1))
        self.cut(x0, y0, x1, y1)
        self.inside |= {(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}

    def edges(self):
        """Every edge between a walkable cell and a cell that is not, less the exits."""
        out = set()
        for (x, y) in self.walk:
            if (x - 1, y) not in self.walk:
                out.add(('v', x, y))
            if (x + 1, y) not in self.walk:
                out.add(('v', x + 1, y))
            if (x, y - 1) not in self.walk:
                out.add(('h', x, y))
            if (x, y + 1) not in self.walk:
                out.add(('h', x, y + 1))
        return out - self.exits

    def house_edges(self):
        out = set()
        for (x0, y0, x1, y1) in self.houses:
            for y in range(y0, y1 + 1):
                out.add(('v', x0, y))
                out.add(('v', x1 + 1, y))
            for x in range(x0, x1 + 1):
                out.add(('h', x, y0))
                out.add(('h', x, y1 + 1))
        return out


def runs(edges, kind):
    """Straight runs of edges of one kind, as lists in order along the run."""
    cells = sorted((e[1], e[2]) if kind == 'v' else (e[2], e[1]) for e in edges if e[0] == kind)
    out, cur = [], []
    for line, pos in cells:
        if cur and cur[-1][0] == line and cur[-1][1] == pos - 1:
            cur.append((line, pos))
        else:
            if cur:
                out.append(cur)
            cur = [(line, pos)]
    if cur:
        out.append(cur)
    return [[('v', l, p) if kind == 'v' else ('h', p, l) for l, p in r] for r in out]


def cover(plan, edges, kind, long_obj, long_count, short_obj, short_count, where):
    """Wall pieces over `edges` of one kind: `long_count` pieces 256 long, the rest 64 long. Returns the
    placements and the number of short pieces left over."""
    placed, left_long = [], long_count
    for run in sorted(runs(edges, kind), key=lambda r: (-len(r), r[0])):
        i = 0
        while i < len(run):
            if left_long and long_obj and len(run) - i >= 4:
                e = run[i]
                placed.append((long_obj, e[1] * CELL, e[2] * CELL))
                left_long -= 1
                i += 4
            else:
                e = run[i]
                placed.append((short_obj, e[1] * CELL, e[2] * CELL))
                i += 1
    if left_long:
        sys.exit('%s: only %d of %d long %s pieces fit the %s' % (plan.name, long_count - left_long, long_count, kind, where))
    used_short = sum(1 for p in placed if p[0] == short_obj)
    if used_short > short_count:
        sys.exit('%s: the %s needs %d %s, the room holds %d' % (plan.name, where, used_short, short_obj, short_count))
    return placed, short_count - used_short


def thickets(plan, spare_v, spare_h, obj_v, obj_h, avoid_cells=()):
    """Places spare wall pieces inside the open floor: boxes of four round one cell while both kinds
    last, then single panels. Each stands on a cell whose neighbours are all walkable, two cells clear of
    story points, other thickets and `avoid_cells`."""
    taken = set(avoid_cells)
    for (px, py) in plan.keep:
        cx, cy = px // CELL, py // CELL
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                taken.add((cx + dx, cy + dy))
    placed = []
    for (x, y) in sorted(plan.walk, key=lambda c: (c[1] * 7919 + c[0] * 104729) % 1009):
        if spare_v <= 0 and spare_h <= 0:
            break
        near = [(x + dx, y + dy) for dy in range(-1, 2) for dx in range(-1, 2)]
        around = [(x + dx, y + dy) for dy in range(-2, 3) for dx in range(-2, 3)]
        if any(c not in plan.walk or c in taken for c in near) or any(c in taken for c in around):
            continue
        if spare_v >= 2 and spare_h >= 2:
            placed += [(obj_v, x * CELL, y * CELL), (obj_v, (x + 1) * CELL, y * CELL),
                       (obj_h, x * CELL, y * CELL), (obj_h, x * CELL, (y + 1) * CELL)]
            spare_v -= 2
            spare_h -= 2
        elif spare_v > 0:
            placed.append((obj_v, x * CELL, y * CELL))
            spare_v -= 1
        else:
            placed.append((obj_h, x * CELL, y * CELL))
            spare_h -= 1
        taken.update(around)
    if spare_v > 0 or spare_h > 0:
        sys.exit('%s: no room for %d + %d spare wall pieces' % (plan.name, spare_v, spare_h))
    return placed


def place_line(p):
    obj, x, y = p[0], p[1], p[2]
    extra = p[3] if len(p) > 3 else ''
    return 'place %s %d %d%s' % (obj, x, y, (' ' + extra) if extra else '')


def with_places(items, fixed):
    """Puts each of `fixed` {1-based place: placement} at its place in `items`."""
    out = list(items)
    for at in sorted(fixed):
        assert at - 1 <= len(out), at
        out.insert(at - 1, fixed[at])
    return out


def check_on_floor(plan, points):
    for (obj, x, y) in points:
        if (x // CELL, y // CELL) not in plan.walk:
            sys.exit('%s: %s at (%d, %d) is off the walkable floor' % (plan.name, obj, x, y))


def write(path, header, lines):
    with open(path, 'w') as f:
        for h in header:
            f.write('# ' + h + '\n' if h else '#\n')
        for line in lines:
            f.write(line + '\n')


# --- the deep forest and the evil forest -------------------------------------------------------------------
NIGHTMARES_FIRST = [  # ids 103003-103018
    (480, 768), (704, 832), (1344, 832), (1984, 896), (2304, 1216), (2912, 1440), (2752, 2144), (3488, 2080),
    (3456, 1664), (3776, 1056), (4416, 1216), (4160, 1664), (4320, 2112), (4896, 2464), (5472, 2720), (5536, 2304)]
GRIMWARDENS = [(5216, 1568), (5440, 1568), (5216, 1792), (5440, 1792)]  # ids 103024-103027
NIGHTMARES_LATER = [  # ids 103031-103053
    (544, 928), (896, 1024), (1152, 864), (1536, 1024), (1728, 960), (2208, 1024), (2528, 960), (2784, 1152),
    (2816, 1696), (2848, 1984), (3040, 2144), (3648, 1728), (3552, 1408), (3680, 1184), (3968, 928), (4160, 1120),
    (4256, 1376), (4352, 1792), (4480, 2304), (4736, 2272), (5056, 2560), (5248, 2688), (5600, 2528)]


def forest_plan(name):
    """One forest for both rooms (the evil one is the deep one turned): from a gap in the north edge a
    way runs south into a long western glade, from there a path leads down to a gap in the south edge
    and the way on winds east, down, up and over to a clearing in the east; an eastern way in meets the
    clearing, and a wide glade lies south of it. All ways are 256 or 512 wide."""
    p = Plan(name, 5760, 2816)
    p.area(8, 0, 11, 11)      # the north way in
    p.area(4, 12, 47, 19)     # the western glade
    p.area(28, 20, 31, 43)    # the path to the south edge
    p.area(40, 20, 47, 35)    # down
    p.area(48, 28, 51, 35)    # across
    p.area(52, 12, 59, 35)    # up
    p.area(60, 12, 63, 19)    # over
    p.area(64, 12, 71, 31)    # the way down to the southern glade
    p.area(66, 32, 89, 43)    # the southern glade
    p.area(78, 20, 85, 31)    # the clearing
    p.area(86, 22, 89, 29)    # the eastern way in ...
    p.area(86, 30, 89, 30, floor='Gloamwood_Grass_Object', size=1)  # ... and its last strip
    # The markers at x 5440 (y 1408-1983) and y 1984 (x 4096-4543) must span their ways.
    p.cut(85, 20, 85, 21)
    p.cut(85, 31, 85, 31)
    p.cut(71, 28, 71, 31)
    # Fingers of forest reaching into the glades.
    for x0, y0, x1, y1 in [(4, 15, 7, 15), (86, 41, 89, 41), (66, 40, 69, 40), (52, 24, 55, 24),
                           (16, 16, 16, 19), (36, 12, 36, 15), (74, 40, 74, 43), (44, 24, 47, 24)]:
        p.cut(x0, y0, x1, y1)
    return p


def make_forest(rooms_dir, evil):
    name = 'Evil_Gloamwood' if evil else 'Deep_Gloamwood_Forest'
    p = forest_plan(name)
    exit_edge = ('h', 29, 44)  # x 1856-1919 on the south edge
    p.exits.add(exit_edge)  # the deep forest's way out; the evil forest closes it with an invisible wall
    story = []
    if evil:
        story += [('obj_player', 608, 32), ('Carmody_3', 5312, 1696), ('Trigger_Carmody_3', 5344, 1664)]
        story += [('Generic_Nightmare', x, y) for x, y in NIGHTMARES_FIRST + NIGHTMARES_LATER]
        story += [('Nightmare_Grimwarden', x, y) for x, y in GRIMWARDENS]
        freezes = [(5056, 1984), (5184, 1984), (5312, 1984)]  # the clearing's south mouth
        story += [('Nightmare_Freeze', x, y) for x, y in freezes]
    else:
        story += [('obj_player', 5728, 1728)]
        story += [('Trigger_Gloamwood_1', 5440, y) for y in range(1408, 1921, 64)]
        story += [('Trigger_Gloamwood_2', x, 1984) for x in range(4096, 4481, 64)]
    check_on_floor(p, story)
    start = (608 // CELL, 32 // CELL) if evil else (5728 // CELL, 1728 // CELL)
    seen = reachable_cells(p, start)
    lost = [s for s in story if (s[1] // CELL, s[2] // CELL) not in seen] + ([] if (29, 43) in seen else [('exit', 1856, 2752)])
    if lost:
        sys.exit('%s: cannot reach %s' % (name, lost))
    # Where the rooms lead in: the deep forest from the post-Ombrisa path (5728, 1728), the evil forest
    # from the evil town (608, 32).
    p.keep = [(x, y) for _, x, y in story] + [(1856, 2752), (1888, 2752), (608, 32), (5728, 1728)]

    edges = p.edges()
    if evil:
        counts = dict(v64=116, h64=123, v256=33, h256=26)
    else:
        counts = dict(v64=113, h64=125, v256=34, h256=25)
    walls_v, spare_v = cover(p, edges, 'v', 'Gloamwood_Wall_Side_Object_X256', counts['v256'],
                             'Gloamwood_Wall_Side_Object', counts['v64'], 'forest edge')
    walls_h, spare_h = cover(p, edges, 'h', 'Gloamwood_Wall_UpDown_Object_X256', counts['h256'],
                             'Gloamwood_Wall_UpDown_Object', counts['h64'], 'forest edge')
    extra = thickets(p, spare_v, spare_h, 'Gloamwood_Wall_Side_Object', 'Gloamwood_Wall_UpDown_Object')
    walls = walls_v + walls_h + extra
    order = {'Gloamwood_Wall_Side_Object': 0, 'Gloamwood_Wall_UpDown_Object': 1,
             'Gloamwood_Wall_Side_Object_X256': 2, 'Gloamwood_Wall_UpDown_Object_X256': 3}
    walls.sort(key=lambda w: (order[w[0]], w[2], w[1]))
    floors = sorted(p.floors, key=lambda f: (f[0] != 'Gloamwood_Grass_Object_X256', f[2], f[1]))

    header = ['%s: %d x %d. Placements in creation order; "code" marks an instance with creation code.' % (name, p.width, p.height),
              'Written by tools/content/make_rooms.py; change the plan there, not this file.',
              'Invented: the whole layout but the stated positions and ids. One forest for the deep and the evil',
              'room: a gap in the north edge (x 512-767) opens onto a long western glade; a path leads from it to',
              'a gap in the south edge (x 1856-1919), and the way winds east, down, up and over to a clearing in',
              'the east (x 4992-5503), which an eastern way in (y 1408-1983) meets, with a wide glade south of it.',
              'Ways are 256 or 512 wide on grass; forest walls fence every edge; spare wall pieces stand as',
              'thickets and single trunks in the open.']
    if evil:
        header += ['The evil forest: nobody leaves it on foot (the south gap is closed by an invisible wall); the',
                   "player comes in at the north gap; the freeze markers lie in the clearing's south mouth; the pieces",
                   'the conversion turns stand before it, which stands 421st; ids run from 102608 in list order.']
        lines = ['layout complete', 'ids from 102608', place_line(('CONTROL', -32, 0))]
        converted = [place_line(f) for f in floors] + [place_line(w) for w in walls]
        assert len(converted) == 393, len(converted)
        first = with_places(converted, {240: place_line(('Carmody_3', 5312, 1696, 'id=102848'))})
        lines += first  # places 2-395
        lines += [place_line(('Generic_Nightmare', x, y, 'id=%d' % (103003 + i))) for i, (x, y) in enumerate(NIGHTMARES_FIRST)]
        lines += [place_line(('Wall_Invisible_Horizontal_Object', exit_edge[1] * CELL, exit_edge[2] * CELL))]
        lines += [place_line(('Nightmare_Freeze', x, y)) for x, y in freezes]
        lines += [place_line(('obj_camera', 608, 64))]
        lines += [place_line(('Nightmare_Grimwarden', x, y, 'id=%d' % (103024 + i))) for i, (x, y) in enumerate(GRIMWARDENS)]
        lines += [place_line(('Evil_Gloamwood_Conversion', 64, 0, 'id=103028'))]
        lines += [place_line(('obj_player', 608, 32, 'code')), place_line(('Trigger_Carmody_3', 5344, 1664, 'code'))]
        lines += [place_line(('Generic_Nightmare', x, y, 'id=%d' % (103031 + i))) for i, (x, y) in enumerate(NIGHTMARES_LATER)]
        assert len(lines) - 2 == 446, len(lines)
    else:
        header += ['The deep forest: the player comes in from the east, crosses the first markers (x 5440) and the',
                   'second (y 1984) on the way west and leaves through the south gap, lit by the light panel.']
        lines = ['layout complete', place_line(('CONTROL', -32, 0, 'code'))]
        lines += [place_line(f) for f in floors] + [place_line(w) for w in walls]
        lines += [place_line(('Light_Wall_Object', exit_edge[1] * CELL, exit_edge[2] * CELL))]
        lines += [place_line(('Portal', 1856, 2816, 'code')), place_line(('Portal', 1888, 2816, 'code'))]
        lines += [place_line(('obj_camera', 5728, 1760)), place_line(('obj_player', 5728, 1728, 'code'))]
        lines += [place_line(('Trigger_Gloamwood_1', 5440, y)) for y in range(1408, 1921, 64)]
        lines += [place_line(('Trigger_Gloamwood_2', x, 1984)) for x in range(4096, 4481, 64)]
    write(os.path.join(rooms_dir, name + '.room'), header, lines)


# --- the town and the evil town --------------------------------------------------------------------------
# Houses on the town's floor (cells x0, y0, x1, y1, door column in the south wall). In the evil town the
# first three keep pasta doors, the next two stand closed and the shed's doorway is open.
TOWN_HOUSES = [(8, 14, 10, 16, 9), (3, 34, 5, 36, 4), (23, 34, 25, 36, 24), (3, 19, 5, 21, 4), (14, 23, 16, 25, 15),
               (32, 3, 33, 4, 32)]
ABANDONED_HOUSE = (36, 1, 39, 1, 37)  # its door at (2368, 128), the portals behind it
CASTREL_HOUSE = (4, 8, 7, 11, 5)      # its door at (320, 768); in the evil town the way to the secret house
# Fenced stretches of the edge: the street's east side and the west quarter's, the washing garden's top.
TOWN_FENCES = ([('v', 33, y) for y in list(range(9, 16)) + list(range(20, 24)) + list(range(28, 33))] +
               [('v', 1, y) for y in range(12, 22)] + [('h', x, 20) for x in range(14, 29)])
EVIL_EXIT = ('h', 32, 1)  # the way to the evil forest, north of the plaza (portals at x 2048 and 2080)


def reachable_cells(plan, start, blocked_cells=frozenset(), open_edges=frozenset()):
    """Cells reached from `start`: over walkable cells, within a house, and between the two only through
    `open_edges` (doors that let one through, open doorways)."""
    inside = plan.inside
    seen, todo = {start}, [start]
    while todo:
        c = todo.pop()
        x, y = c
        for n, edge in (((x + 1, y), ('v', x + 1, y)), ((x - 1, y), ('v', x, y)), ((x, y + 1), ('h', x, y + 1)),
                        ((x, y - 1), ('h', x, y))):
            if n in seen or n in blocked_cells:
                continue
            same = (c in plan.walk and n in plan.walk) or (c in inside and n in inside)
            through = edge in open_edges and (c in inside or n in inside) and (c in plan.walk or n in plan.walk)
            if same or through:
                seen.add(n)
                todo.append(n)
    return seen


def town_plan(name, evil):
    """The town: a plaza at the north edge before the abandoned house and the well, a street south to the
    square, a lane from the square south to the edge, a west street to the west quarter with Castrel's
    house at its north end, and gardens."""
    p = Plan(name, 2816, 3392)
    grass = 'Gloamwood_Grass_Object_X256' if evil else 'Grass_Object'
    p.area(31, 1, 42, 8, grass)     # the plaza
    p.area(29, 9, 32, 32, grass)    # the street
    if not evil:
        p.area(33, 16, 40, 19, grass)  # the east garden
        p.area(33, 24, 36, 27, grass)  # a garden by the street; both grown over in the evil town ...
    else:
        p.area(33, 16, 36, 19, grass)  # ... but for the east garden's first stretch
    p.area(13, 20, 28, 27, grass)   # the washing garden
    p.area(21, 33, 32, 44, grass)   # the square
    p.area(23, 45, 34, 48, grass)   # the lane's upper end ...
    if not evil:
        p.area(27, 49, 30, 52, grass)  # ... and its lower end at the south edge
    else:
        p.area(27, 49, 34, 52, grass)  # ... and its lower end, as wide as the row of markers across it
        p.cut(32, 49, 34, 52)
    p.area(13, 32, 20, 35, grass)   # the west street
    p.area(13, 36, 20, 39, grass)   # a yard off it
    p.area(1, 12, 12, 43, grass)    # the west quarter
    p.area(4, 8, 7, 11, grass)      # under Castrel's house
    p.cut(23, 45, 23, 48)  # the lane's upper end is as wide as the row of markers across it
    if evil:
        p.cut(39, 6, 42, 6)  # the forest reaches into the plaza
        p.exits.add(EVIL_EXIT)
    for h in [ABANDONED_HOUSE, CASTREL_HOUSE] + TOWN_HOUSES:
        p.house(*h[:4])
    return p


def town_walls(p, evil):
    """The house walls and doors, the fences and the forest edge of the town; the spare forest walls."""
    placed, doors, open_doorways = [], {}, set()
    doors[('h', ABANDONED_HOUSE[4], ABANDONED_HOUSE[3] + 1)] = (
        'House_Door_Outside_Brightmere_Object' if evil else 'Abandoned_House_Door_Outside_Brightmere_Object')
    doors[('h', CASTREL_HOUSE[4], CASTREL_HOUSE[3] + 1)] = 'House_Door_Outside_Brightmere_Object'
    for i, h in enumerate(TOWN_HOUSES):
        edge = ('h', h[4], h[3] + 1)
        if not evil:
            doors[edge] = 'Regular_House_Door_Outside_Brightmere_Object'
        elif i < 3:
            doors[edge] = 'Pasta_House_Door_Outside_Brightmere_Object'
        elif i == 5:
            open_doorways.add(edge)
    house_edges = p.house_edges()
    for e in sorted(house_edges):
        if e in doors:
            placed.append((doors[e], e[1] * CELL, e[2] * CELL))
        elif e not in open_doorways:
            obj = 'House_Wall_Ver_Outside_Brightmere_Object' if e[0] == 'v' else 'House_Wall_Hor_Outside_Brightmere_Object'
            placed.append((obj, e[1] * CELL, e[2] * CELL))
    if not evil:
        placed.append(('House_Wall_Ver_Outside_Brightmere_Object', 9 * CELL, 15 * CELL))  # a room parted in the first house
    outer = p.edges() - house_edges
    missing = [e for e in TOWN_FENCES if e not in outer]
    if missing:
        sys.exit('%s: fences off the edge: %s' % (p.name, missing))
    for e in TOWN_FENCES:
        placed.append(('Fence_Vertical_Object' if e[0] == 'v' else 'Fence_Horizontal_Object', e[1] * CELL, e[2] * CELL))
    forest_v, spare_v = cover(p, outer - set(TOWN_FENCES), 'v', None, 0, 'Gloamwood_Wall_Side_Object', 119, 'town edge')
    forest_h, spare_h = cover(p, outer - set(TOWN_FENCES), 'h', None, 0, 'Gloamwood_Wall_UpDown_Object',
                              123 if evil else 124, 'town edge')
    groves = thickets(p, spare_v, spare_h, 'Gloamwood_Wall_Side_Object', 'Gloamwood_Wall_UpDown_Object',
                      avoid_cells={(x + dx, y + dy) for (x, y) in p.inside for dx in (-1, 0, 1) for dy in (-1, 0, 1, 2)})
    return placed + forest_v + forest_h + groves, doors, open_doorways


def town_rocks(p, story, keep_open):
    """The evil town's rocks: four across the street below the washing garden (the one on the west can
    be pushed), the rest as rubble along the forest edge, each kept where every story point, portal and
    arrival stays reachable from the plaza (the pushable rock counted as passable)."""
    rocks = [(30, 28), (31, 28), (32, 28)]
    pushable = (29, 28)
    start = (37, 2)
    targets = {(x // CELL, y // CELL) for _, x, y in story} | set(keep_open)

    def all_reached(blocked):
        seen = reachable_cells(p, start, frozenset(blocked), frozenset(p.open_edges))
        return targets <= seen

    assert all_reached(rocks), 'the barricade cuts the town'
    near_story = {(cx + dx, cy + dy) for (cx, cy) in targets for dx in range(-2, 3) for dy in range(-2, 3)}
    near_house = {(x + dx, y + dy) for (x, y) in p.inside for dx in range(-2, 3) for dy in range(-2, 4)}
    candidates = []
    for (x, y) in sorted(p.walk, key=lambda c: (c[1], c[0])):
        edge_cell = any(n not in p.walk for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))
        if edge_cell and (x, y) not in near_story and (x, y) not in near_house and (x, y) != pushable:
            candidates.append((x, y))
    candidates.sort(key=lambda c: (c[0] * 31 + c[1] * 17) % 53)
    for c in candidates:
        if len(rocks) == 51:
            break
        if c in rocks:
            continue
        if all_reached(rocks + [c]):
            rocks.append(c)
    if len(rocks) != 51:
        sys.exit('%s: only %d rocks fit' % (p.name, len(rocks)))
    return [('Evil_Rock_Object', x * CELL, y * CELL) for x, y in rocks], ('Evil_Brightmere_Pushable_Rock', pushable[0] * CELL,
                                                                          pushable[1] * CELL)


TOWN_KIND_ORDER = ['Gloamwood_Wall_Side_Object', 'Gloamwood_Wall_UpDown_Object', 'Fence_Vertical_Object',
                   'Fence_Horizontal_Object', 'House_Wall_Ver_Outside_Brightmere_Object',
                   'House_Wall_Hor_Outside_Brightmere_Object', 'House_Door_Outside_Brightmere_Object',
                   'Regular_House_Door_Outside_Brightmere_Object', 'Pasta_House_Door_Outside_Brightmere_Object',
                   'Abandoned_House_Door_Outside_Brightmere_Object']


def make_town(rooms_dir, evil):
    name = 'Evil_Brightmere' if evil else 'Brightmere'
    p = town_plan(name, evil)
    walls, doors, open_doorways = town_walls(p, evil)
    p.open_edges = set(open_doorways) | {e for e, o in doors.items() if o != 'Pasta_House_Door_Outside_Brightmere_Object' and
                                         o != 'Regular_House_Door_Outside_Brightmere_Object'}
    walls.sort(key=lambda w: (TOWN_KIND_ORDER.index(w[0]), w[2], w[1]))
    converted = [w for w in walls if 'Door' not in w[0]]
    door_list = [w for w in walls if 'Door' in w[0]]
    floors = sorted(p.floors, key=lambda f: (f[2], f[1]))
    tables = [(2048, 2848), (2048, 2752), (672, 2080), (384, 1824), (544, 1824), (352, 2080)]
    lines_ = [(1664, 2816), (1664, 2944), (672, 1984), (736, 1984), (1248, 1440), (1312, 1440), (1600, 2816),
              (1600, 2944), (608, 2528), (672, 2528)]
    header = ['%s: %d x %d. Placements in creation order; "code" marks an instance with creation code.' % (name, p.width, p.height),
              'Written by tools/content/make_rooms.py; change the plan there, not this file.',
              'Invented: the whole layout but the stated positions and ids. One town for both rooms: a plaza at',
              'the north edge before the abandoned house (door at x 2368) and the well, a street south to the',
              'square, a lane from the square to the south edge, a west street to the west quarter with',
              "Castrel's house (door at x 320, its portals behind it) at its north end, a washing garden, an east",
              'garden and a yard. Houses of town walls stand on the grass; the forest fences the town, with',
              'fences along the street, the west quarter and the washing garden; spare forest walls stand as',
              'groves. The tables and washing lines stand where stated; the houses keep clear of them.']
    if not evil:
        header += ['The town: six houses with closed doors (one parted inside by a wall); the player comes in at the',
                   'south end of the lane.']
        story = [('obj_player', 1888, 3360), ('Player_Enter_Brightmere', 1856, 3328), ('Castrel_1_Object', 1888, 2368),
                 ('Wrenna_1_Object', 2080, 2688), ('Carmody_2', 2496, 1216), ('Fernwick_1', 384, 1536),
                 ('Tamberlin_1_Object', 576, 2112), ('Ashmane_1', 1824, 3104), ('Red_Gem', 96, 2528),
                 ('Quillamine_NPC_Right', 1856, 2496), ('Quillamine_NPC_Down', 2080, 2464), ('Quillamine_NPC_Up', 2048, 2720),
                 ('Trigger_Ashmane_Chat', 1824, 3072)] + [('Table', x, y) for x, y in tables] + \
                [('Clothesline_Decor', x, y) for x, y in lines_]
        check_on_floor(p, story + [('arrival', 1888, 2400), ('arrival', 2400, 160)])
        keep = {(x // CELL, y // CELL) for _, x, y in story} | {(29, 37), (37, 2), (37, 1), (5, 11)}
        seen = reachable_cells(p, (29, 52), frozenset(), frozenset(p.open_edges))
        if not keep <= seen:
            sys.exit('%s: cannot reach %s' % (name, sorted(keep - seen)))
        lines = ['layout complete', place_line(('CONTROL', -32, 0))]
        lines += [place_line(f) for f in floors] + [place_line(w) for w in converted + door_list]
        lines += [place_line(('Table', x, y)) for x, y in tables]
        lines += [place_line(('Clothesline_Decor', x, y)) for x, y in lines_]
        lines += [place_line(('Portal', 320, 704, 'code')), place_line(('Portal', 352, 704, 'code')),
                  place_line(('Portal', 2368, 96, 'code')), place_line(('Portal', 2400, 96, 'code')),
                  place_line(('obj_camera', 1888, 3380)), place_line(('obj_player', 1888, 3360, 'code')),
                  place_line(('Player_Enter_Brightmere', 1856, 3328, 'code')),
                  place_line(('Trigger_Ashmane_Chat', 1824, 3072, 'scale=4,1 code')), place_line(('Red_Gem', 96, 2528, 'code')),
                  place_line(('Castrel_1_Object', 1888, 2368, 'id=102048 scale=2,1')),
                  place_line(('Wrenna_1_Object', 2080, 2688, 'id=102060')),
                  place_line(('Quillamine_NPC_Right', 1856, 2496, 'id=102067')),
                  place_line(('Quillamine_NPC_Down', 2080, 2464, 'id=102068')),
                  place_line(('Quillamine_NPC_Up', 2048, 2720, 'id=102069')),
                  place_line(('Carmody_2', 2496, 1216)), place_line(('Fernwick_1', 384, 1536)),
                  place_line(('Tamberlin_1_Object', 576, 2112)), place_line(('Ashmane_1', 1824, 3104)),
                  place_line(('Well_Object', 2688, 64))]
    else:
        header += ['The evil town: three houses keep pasta doors, two stand closed, the shed stands open; the portals',
                   'to the evil forest lie north of the plaza (x 2048-2111), those to the secret house behind',
                   "Castrel's door. Rocks lie across the street below the washing garden (the west one can be",
                   'pushed) and as rubble along the edge, leaving every story point reachable. The well stands as in',
                   'the town (the one instance the stated counts leave open). The pieces the conversion turns stand',
                   'before it, which stands 518th; ids run from 102083 in list order.']
        freezes = [(1408, 2432), (1408, 2496)]
        castrel = [(x, 2944) for x in range(1536, 2177, 64)]
        lissel = [(x, 3200) for x in range(1728, 1985, 64)]
        late = [('Nightmare_Wrenna', 800, 2176), ('Tamberlin_Enable_Follow', 256, 1856),
                ('Tamberlin_Disable_Follow', 448, 2048), ('Trigger_Briarbud_Access_Denied', 2368, 64),
                ('Trigger_Nightmare_Ashmane_Chat', 1792, 3072)] + [('Nightmare_Freeze', x, y) for x, y in freezes]
        story = [('obj_player', 2400, 160), ('Nightmare_Tamberlin', 192, 2560)] + \
                [(o, x, y) for o, x, y in late if o != 'Trigger_Briarbud_Access_Denied'] + \
                [('Trigger_Nightmare_Castrel', x, y) for x, y in castrel] + [('Trigger_Nightmare_Lissel', x, y) for x, y in lissel]
        check_on_floor(p, story + [('arrival', 1888, 2400), ('Nightmare_Lissel', 1856, 3296)])
        keep_open = [(29, 37), (5, 11), (37, 1), (32, 1), (29, 51)]
        rocks, pushable = town_rocks(p, story, keep_open)
        before = [place_line(f) for f in floors] + [place_line(w) for w in converted]
        before += [place_line(d) for d in door_list] + [place_line(r) for r in rocks] + [place_line(pushable)]
        before += [place_line(('Portal', 2048, 32, 'code')), place_line(('Portal', 2080, 32, 'code')),
                   place_line(('obj_camera', 2400, 192)), place_line(('obj_player', 2400, 160, 'code')),
                   place_line(('Portal', 320, 704, 'code')), place_line(('Portal', 352, 704, 'code'))]
        before += [place_line(('Trigger_Nightmare_Castrel', x, y)) for x, y in castrel]
        before += [place_line(('Trigger_Nightmare_Lissel', x, y)) for x, y in lissel]
        before += [place_line(('Well_Object', 2688, 64))]
        lines = ['layout complete', 'ids from 102083', place_line(('CONTROL', -32, 0))]
        lines += with_places(before, {424: place_line(('Nightmare_Tamberlin', 192, 2560, 'id=102507'))})
        assert len(lines) - 2 == 517, len(lines) - 2
        lines += [place_line(('Evil_Brightmere_Conversion', 64, 0, 'id=102600'))]
        lines += [place_line(o) for o in late]
        assert len(lines) - 2 == 525, len(lines) - 2
    write(os.path.join(rooms_dir, name + '.room'), header, lines)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    rooms_dir = argv[1] if len(argv) > 1 else os.path.join(here, '..', '..', 'game', 'content', 'rooms')
    make_forest(rooms_dir, evil=True)
    make_forest(rooms_dir, evil=False)
    make_town(rooms_dir, evil=True)
    make_town(rooms_dir, evil=False)


if __name__ == '__main__':
    main(sys.argv)
