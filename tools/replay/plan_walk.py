#!/usr/bin/env python3
"""Prints `walk` lines for the replay's route: waypoints through a room that keep the player clear of
its walls, rocks and standing props and characters.

Usage: plan_walk.py ROOM START POINT...
  e.g.  plan_walk.py Brightmere 1888,3104 @2048,2848 2400,180
  (in the town: from the lane in the south to a table by the square, then north up the street)

Each point is "x,y" (walk there) or "@x,y" (a talker standing there: come to 34 units of it, within the
talk key's reach of 48, from the nearest free side). The room is read from game/content/rooms/ROOM.room.
The search runs on a 16-unit grid with the player kept 26 units from every wall and 44 from every
standing talker, then drops the waypoints a straight walk can skip. It knows the wall pieces of the
forests and the towns and their rocks; the houses' block maps (Castrel_House) are walked by hand.
"""
import heapq
import math
import os
import sys

ROOMS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'game', 'content', 'rooms')
ALONG_Y = {'Gloamwood_Wall_Side_Object': 64, 'Gloamwood_Wall_Side_Object_X256': 256, 'Fence_Vertical_Object': 64,
           'House_Wall_Ver_Outside_Brightmere_Object': 64}
ALONG_X = {'Gloamwood_Wall_UpDown_Object': 64, 'Gloamwood_Wall_UpDown_Object_X256': 256, 'Fence_Horizontal_Object': 64,
           'House_Wall_Hor_Outside_Brightmere_Object': 64, 'House_Door_Outside_Brightmere_Object': 64,
           'Regular_House_Door_Outside_Brightmere_Object': 64, 'Abandoned_House_Door_Outside_Brightmere_Object': 64,
           'Pasta_House_Door_Outside_Brightmere_Object': 64, 'Light_Wall_Object': 64}
BLOCKS = {'Evil_Rock_Object': 64, 'Evil_Brightmere_Pushable_Rock': 64}
STANDING = {'Table', 'Clothesline_Decor', 'Wrenna_1_Object', 'Fernwick_1', 'Tamberlin_1_Object', 'Ashmane_1',
            'Well_Object', 'Red_Gem', 'Carmody_2', 'Nightmare_Tamberlin', 'Nightmare_Wrenna'}
CLEAR_WALL, CLEAR_TALKER, GRID, REACH = 26.0, 44.0, 16, 34.0


class Room:
    def __init__(self, name):
        self.walls, self.talkers = [], []
        self.width = self.height = 0
        with open(os.path.join(ROOMS, name + '.room')) as f:
            for line in f:
                if line.startswith('# ') and ' x ' in line and self.width == 0:
                    dims = line.split(':')[1].split('.')[0].split(' x ')
                    self.width, self.height = int(dims[0]), int(dims[1])
                if not line.startswith('place'):
                    continue
                w = line.split()
                kind, x, y = w[1], int(w[2]), int(w[3])
                if kind in ALONG_Y:
                    self.walls.append((x, y, x, y + ALONG_Y[kind]))
                elif kind in ALONG_X:
                    self.walls.append((x, y, x + ALONG_X[kind], y))
                elif kind in BLOCKS:
                    s = BLOCKS[kind]
                    self.walls += [(x, y, x + s, y), (x, y + s, x + s, y + s), (x, y, x, y + s), (x + s, y, x + s, y + s)]
                elif kind in STANDING:
                    self.talkers.append((x, y))
        self.cache = {}

    def near_walls(self, x, y):
        return [w for w in self.walls if abs(w[0] - x) < 300 and abs(w[1] - y) < 300]

    def free(self, x, y, clear=CLEAR_WALL):
        if x < 8 or y < 8 or x > self.width - 8 or y > self.height - 8:
            return False
        if any(distance_to_segment(x, y, w) < clear for w in self.near_walls(x, y)):
            return False
        return all(math.hypot(x - tx, y - ty) >= CLEAR_TALKER for tx, ty in self.talkers)

    def free_cell(self, c):
        if c not in self.cache:
            self.cache[c] = self.free(c[0] * GRID, c[1] * GRID)
        return self.cache[c]

    def straight(self, a, b):
        n = int(math.hypot(b[0] - a[0], b[1] - a[1]) / 8) + 1
        return all(self.free(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n, CLEAR_WALL + 4)
                   for i in range(n + 1))

    def path(self, a, b):
        start, goal = (round(a[0] / GRID), round(a[1] / GRID)), (round(b[0] / GRID), round(b[1] / GRID))
        dist, prev, todo = {start: 0}, {}, [(0, start)]
        while todo:
            d, c = heapq.heappop(todo)
            if c == goal:
                break
            if d > dist[c]:
                continue
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    n = (c[0] + dx, c[1] + dy)
                    if n == c or (n != goal and not self.free_cell(n)):
                        continue
                    p, q = (c[0] * GRID, c[1] * GRID), (n[0] * GRID, n[1] * GRID)
                    if any(crosses(p, q, w) for w in self.near_walls(*p)):
                        continue
                    nd = d + math.hypot(dx, dy)
                    if nd < dist.get(n, float('inf')):
                        dist[n], prev[n] = nd, c
                        heapq.heappush(todo, (nd, n))
        if goal not in dist:
            sys.exit('no way from %s to %s' % (a, b))
        cells = [goal]
        while cells[-1] != start:
            cells.append(prev[cells[-1]])
        points = [(c[0] * GRID, c[1] * GRID) for c in reversed(cells)]
        points[0], points[-1] = a, b
        out, i = [points[0]], 0
        while i < len(points) - 1:
            j = len(points) - 1
            while j > i + 1 and not self.straight(points[i], points[j]):
                j -= 1
            out.append(points[j])
            i = j
        return out


def distance_to_segment(px, py, w):
    ax, ay, bx, by = w
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def crosses(a, b, w):
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    c, d = (w[0], w[1]), (w[2], w[3])
    return side(a, b, c) * side(a, b, d) < 0 and side(c, d, a) * side(c, d, b) < 0


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    room = Room(argv[1])
    here = tuple(map(float, argv[2].split(',')))
    for arg in argv[3:]:
        talker = arg.startswith('@')
        x, y = map(float, arg.lstrip('@').split(','))
        if talker:
            # The talker itself stands in the way of the last step only.
            room.talkers = [t for t in room.talkers if t != (x, y)]
            sides = [(x + 56 * math.cos(k * math.pi / 8), y + 56 * math.sin(k * math.pi / 8)) for k in range(16)]
            sides = [s for s in sides if room.free(*s)]
            if not sides:
                sys.exit('no free side by %s' % arg)
            side = min(sides, key=lambda s: math.hypot(s[0] - here[0], s[1] - here[1]))
            points = room.path(here, side)
            points.append((x + (side[0] - x) * REACH / 56, y + (side[1] - y) * REACH / 56))
            room.talkers.append((x, y))
            room.cache.clear()
        else:
            points = room.path(here, (x, y))
        for p in points[1:]:
            print('walk %d %d' % (round(p[0]), round(p[1])))
        print('# -- %s' % arg)
        here = points[-1]


if __name__ == '__main__':
    main(sys.argv)
