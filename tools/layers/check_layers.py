#!/usr/bin/env python3
"""Checks the project's #include lines against the floors of tools/layers/floors.txt, and the system
headers each folder may not include (REFUSED_HEADERS).

Usage: check_layers.py [ROOT]   (exit 0 when every include is allowed, 1 with a line per fault)
       check_layers.py --counts [ROOT]   (also prints the area edges and files per area)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Either bracket: a service's header found through the include path is the same header.
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')

# System headers a folder may not include, each pattern with its reason: the services behind them are
# reached through platform/ alone. A folder's rules hold for every file below it.
REFUSED_HEADERS = {
    'runner': [
        (r'AL/.+', 'the audio device is reached through platform/audio/Device.h'),
        (r'sys/socket\.h|netinet/.+|arpa/.+|netdb\.h|poll\.h|sys/select\.h|sys/epoll\.h',
         'sockets are reached through platform/Sockets.h'),
    ],
    'runner/Network': [
        (r'unistd\.h|fcntl\.h|sys/ioctl\.h', 'socket handles are reached through platform/Sockets.h'),
    ],
}


def refused(rel, header):
    """The reason a file at `rel` may not include <header>, or None."""
    for folder, rules in REFUSED_HEADERS.items():
        if rel == folder or rel.startswith(folder + '/'):
            for pattern, reason in rules:
                if re.fullmatch(pattern, header):
                    return reason
    return None


def load_table(path):
    floors, allowed = {}, {}
    for number, line in enumerate(open(path, encoding='utf-8'), 1):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        edge = re.match(r'^(\w+)\s*->\s*(\w+)\s*:\s*(\S.*)$', line)
        if edge:
            allowed[(edge.group(1), edge.group(2))] = edge.group(3)
            continue
        floor = re.match(r'^(\d+)\s+(\w+)\b', line)
        if not floor:
            sys.exit(f'{path}:{number}: cannot read "{line}"')
        floors[floor.group(2)] = int(floor.group(1))
    return floors, allowed


def sources(root, top):
    for folder, _, names in os.walk(os.path.join(root, top)):
        for name in sorted(names):
            if name.endswith(('.h', '.cpp', '.hpp', '.cc')):
                yield os.path.join(folder, name)


def main(argv):
    counts = '--counts' in argv
    args = [a for a in argv if a != '--counts']
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), '..', '..'))
    floors, allowed = load_table(os.path.join(root, 'tools', 'layers', 'floors.txt'))
    faults, edges = [], {}

    for (a, b), reason in allowed.items():
        for area in (a, b):
            if area not in floors:
                faults.append(f'floors.txt: the edge {a} -> {b} names an area without a floor')
        if a in floors and b in floors and floors[a] != floors[b]:
            faults.append(f'floors.txt: {a} -> {b} is not within one floor; only such edges are listed')
        if (b, a) in allowed:
            faults.append(f'floors.txt: {a} and {b} may not include each other')

    def area_of(path):
        parts = os.path.relpath(path, root).split(os.sep)
        return parts[1] if parts[0] == 'runner' and len(parts) > 2 else parts[0]

    for top in ('runner', 'platform'):
        for path in sources(root, top):
            here = area_of(path)
            rel = os.path.relpath(path, root)
            if top == 'runner' and here not in floors:
                faults.append(f'{rel}: runner/{here} has no floor in tools/layers/floors.txt')
                continue
            for number, line in enumerate(open(path, encoding='utf-8', errors='replace'), 1):
                system = SYSTEM_INCLUDE.match(line)
                reason = refused(rel.replace(os.sep, '/'), system.group(1)) if system else None
                if reason:
                    faults.append(f'{rel}:{number}: includes <{system.group(1)}>: {reason}')
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1).split('/')
                where = f'{rel}:{number}: includes {m.group(1)}'
                if target[0] in ('game', 'tools', 'tests', 'app', 'bench', 'fuzz'):
                    faults.append(f'{where}, which the {top} may not see')
                    continue
                if top == 'platform':
                    if target[0] == 'runner':
                        faults.append(f'{where}: platform/ never includes runner/')
                    continue
                if target[0] == 'platform':
                    there = 'platform'
                elif target[0] == 'runner' and len(target) > 2:
                    there = target[1]
                else:
                    continue  # a header of the same folder or of a library
                if there == here:
                    continue
                edges.setdefault((here, there), 0)
                edges[(here, there)] += 1
                if there not in floors:
                    faults.append(f'{where}: runner/{there} has no floor')
                elif floors[there] > floors[here]:
                    faults.append(f'{where}: {here} (floor {floors[here]}) may not include {there} '
                                  f'(floor {floors[there]})')
                elif floors[there] == floors[here] and (here, there) not in allowed:
                    faults.append(f'{where}: {here} -> {there} is within floor {floors[here]} and not listed')

    # The game layer sees the runner only through the link record and the entry points compiled code
    # calls (runner/Code); never the platform, the tools or the app.
    for path in sources(root, 'game'):
        rel = os.path.relpath(path, root)
        for number, line in enumerate(open(path, encoding='utf-8', errors='replace'), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1).split('/')
            if len(target) < 2 or target[0] == 'game':
                continue
            if target[0] == 'runner' and len(target) > 2 and target[1] == 'Code':
                continue
            if target[0] in ('runner', 'platform', 'tools', 'tests', 'app', 'bench', 'fuzz'):
                faults.append(f'{rel}:{number}: includes {m.group(1)}; game/ reaches only runner/Code')

    mutual = sorted({tuple(sorted(e)) for e in edges if (e[1], e[0]) in edges})
    for a, b in mutual:
        faults.append(f'{a} and {b} include each other')
    for fault in faults:
        print(fault)
    if counts or faults:
        areas = {a for a, _ in edges} | {b for _, b in edges if b != 'platform'}
        print(f'{len(areas)} areas, {len(edges)} area edges, {len(mutual)} pairs that include each other')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
