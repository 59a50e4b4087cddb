#!/usr/bin/env python3
"""Checks the runner's layout against tools/layers/floors.txt.

  - every #include against the floors, and the headers of services refused under runner/
    (REFUSED_HEADERS);
  - every file name: runner/<Area>/<Area>[_<Role>].{h,cpp}, and tests/<Area>/<Area>[_<Role>].{h,cpp};
  - every free function a runner header declares: its prefix (the text before its first "_", or the
    namespace it is declared in) begins with its area's name, compared without case, unless the
    table lists it among the names its area keeps; and at least the share of them the table holds carry
    their area's prefix, so that kept names stay the exception;
  - README.md's floor table lists exactly the floors and areas of the table;
  - the upward hooks: each area keeps its hooks in one struct <Area>_Hooks of runner/<Area>, whose every
    function-pointer field (or pointer to an interface, I<Name>*) the table lists under "Upward hooks"
    (and nothing else); runner/Runner installs every one by name; the struct is set (<Area>_SetHooks)
    only from runner/Runner, and no area writes another area's <Other>_State().hooks.
  - a function a runner/ or platform/ header declares that only tests, fuzzers and benchmarks use is
    declared in its area's test header (runner/<Area>/<Area>_Testing.h) instead, and only those
    include a test header (test_only_decls.py).

Usage: check_layers.py [ROOT]   (exit 0 when all holds, 1 with a line per fault)
       check_layers.py --counts [ROOT]   (also prints the area edges and how many names follow the rules)
"""
import fnmatch
import os
import re
import sys

import test_only_decls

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
        (r'curl/.+', 'HTTP is reached through platform/Http.h'),
        (r'systemd/.+', 'the machine id is reached through platform/MachineId.h'),
        (r'platform/(posix|sdl|http|null)/.+|platform/audio/(openal|recording)/.+|platform/graphics/(gl|recording)/.+',
         'a backend is reached through its platform/ interface and installed by the app or a test'),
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
SOURCE_EXT = ('.h', '.cpp')
# The runner's areas game/ may include.
GAME_REACHES = ('Code', 'GameLink')


def read_lines(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read().splitlines()


def load_table(path):
    """Floors by area, the listed edges within a floor, the names each area keeps, the upward hooks
    ({(area, field): line number}) and the least share of header functions that carry their area's
    prefix (a percentage, or None)."""
    floors, allowed, keeps, hooks = {}, {}, {}, {}
    least = None
    keeping = None  # the area of an open "Area keeps: reason" block, whose names follow indented
    for number, raw in enumerate(read_lines(path), 1):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        if keeping and raw[:1].isspace():
            for pattern in line.split():
                keeps.setdefault(keeping, []).append((pattern, number))
            continue
        keeping = None
        share = re.match(r'^At least (\d+) % of header functions carry their area\'s prefix$', line)
        if share:
            least = int(share.group(1))
            continue
        hook = re.match(r'^(\w+)\.(\w+)\s*:\s*(\S.*)$', line)
        if hook:
            hooks[(hook.group(1), hook.group(2))] = number
            continue
        edge = re.match(r'^(\w+)\s*->\s*(\w+)\s*:\s*(\S.*)$', line)
        if edge:
            allowed[(edge.group(1), edge.group(2))] = edge.group(3)
            continue
        block = re.match(r'^(\w+)\s+keeps:\s+(\S.*)$', line)
        if block:
            keeping = block.group(1)
            continue
        kept = re.match(r'^(\w+)\s+keeps\s+(.+?):\s+(\S.*)$', line)
        if kept:
            for pattern in kept.group(2).split():
                keeps.setdefault(kept.group(1), []).append((pattern, number))
            continue
        floor = re.match(r'^(\d+)\s+(\w+)\b', line)
        if not floor:
            sys.exit(f'{path}:{number}: cannot read "{line}"')
        floors[floor.group(2)] = int(floor.group(1))
    return floors, allowed, keeps, hooks, least


def sources(root, top):
    for folder, _, names in os.walk(os.path.join(root, top)):
        for name in sorted(names):
            if name.endswith(('.h', '.cpp', '.hpp', '.cc')):
                yield os.path.join(folder, name)


# ---- declarations in a header --------------------------------------------------------------------------

KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'alignof', 'decltype', 'static_assert',
            'void', 'int', 'char', 'bool', 'float', 'double', 'long', 'short', 'unsigned', 'signed', 'auto',
            'noexcept', 'alignas', 'operator', 'requires', 'typeid', 'new', 'delete', 'throw'}


def strip_code(text):
    """The text without comments, preprocessor lines or what literals hold (line breaks kept)."""
    out, i, n = [], 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == '#':
            while i < n and text[i] != '\n':
                if text[i] == '\\' and i + 1 < n and text[i + 1] == '\n':
                    out.append('\n')
                    i += 1
                i += 1
            continue
        if text.startswith('//', i):
            while i < n and text[i] != '\n':
                i += 1
            continue
        if text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            out.append('\n' * text.count('\n', i, end))
            i = end
            continue
        raw = re.match(r'R"([^(\s]*)\(', text[i:i + 20]) if c == 'R' and (i == 0 or not (
            text[i - 1].isalnum() or text[i - 1] == '_')) else None
        if raw:
            end = text.find(')' + raw.group(1) + '"', i)
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append('""' + '\n' * text.count('\n', i, end))
            i = end
            continue
        if c in '"\'':
            if c == "'" and i > 0 and text[i - 1].isalnum():  # a digit separator
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
            continue
        if c == '\n':
            line_start = True
        elif not c.isspace():
            line_start = False
        out.append(c)
        i += 1
    return ''.join(out)


def without_templates(s):
    while True:
        m = re.search(r'\btemplate\s*<', s)
        if not m:
            return s
        j, depth = m.end(), 1
        while j < len(s) and depth:
            depth += {'<': 1, '>': -1}.get(s[j], 0)
            j += 1
        s = s[:m.start()] + ' ' + s[j:]


def declared_name(statement):
    """The name a statement at namespace scope declares as a function with external linkage, or None."""
    s = ' '.join(statement.split())
    s = without_templates(re.sub(r'\[\[[^\]]*\]\]', ' ', s)).strip()
    builtin = re.fullmatch(r'BUILTIN\s*\(\s*(\w+)\s*\)', s)
    if builtin:
        return builtin.group(1)
    if '(' not in s or re.match(r'^(typedef|using|friend|static|static_assert|extern\s+template)\b', s):
        return None
    head = s[:s.index('(')]
    if '=' in head:
        return None
    m = re.search(r'([A-Za-z_]\w*)\s*$', head)
    if not m or m.group(1) in KEYWORDS:
        return None  # a pointer to a function, or no name
    before = head[:m.start()].rstrip()
    if not before or before.endswith(('::', 'operator', '~', '.', '->', ',')):
        return None  # a member defined out of its class, a macro or an expression
    if re.search(r'\b(class|struct|union|enum)\s*$', before):
        return None
    return m.group(1)


def skip_block(s, i):
    depth = 0
    while i < len(s):
        depth += {'{': 1, '}': -1}.get(s[i], 0)
        if depth == 0 and s[i] == '}':
            return i + 1
        i += 1
    return len(s)


def free_functions(text):
    """(qualified name, line) of every free function with external linkage a header declares."""
    s = strip_code(text)
    found = []
    spaces = []  # the open namespaces: a name, or None for an anonymous one
    i, buf, buf_start, chunk = 0, [], 0, 0

    def note(statement, at):
        name = declared_name(statement)
        if name and None not in spaces:
            at += len(statement) - len(statement.lstrip())
            found.append(('::'.join([x for x in spaces if x] + [name]), s.count('\n', 0, at) + 1))

    while i < len(s):
        c = s[i]
        if c == ';':
            note(''.join(buf) + s[chunk:i], buf_start)
            i += 1
            buf, buf_start, chunk = [], i, i
        elif c == '{':
            head = ''.join(buf) + s[chunk:i]
            flat = ' '.join(head.split())
            space = re.fullmatch(r'(?:inline\s+)?namespace(?:\s+([\w:]+))?', flat)
            if space or re.fullmatch(r'extern\s*""', flat):
                # A named namespace qualifies the names in it; an anonymous one makes them internal.
                spaces.append((space.group(1) if space else '') if not space or space.group(1) else None)
                i += 1
                buf, buf_start, chunk = [], i, i
                continue
            end = skip_block(s, i)
            bare = without_templates(flat)
            is_type = re.match(r'^(\w+\s+)*(class|struct|union|enum)\b', bare) and \
                not re.match(r'^(\w+\s+)*(class|struct|union|enum)\s+\w+\s*[*&]*\s*\w+\s*\(', bare)
            if not is_type and '(' in bare and '=' not in bare.split('(')[0]:
                note(head, buf_start)  # a function defined in the header
                i = end
                buf, buf_start, chunk = [], i, i
            else:
                buf.append(head + ' {} ')  # a type or an initialiser: the statement goes on to its ';'
                i = end
                chunk = i
        elif c == '}':
            if spaces:
                spaces.pop()
            i += 1
            buf, buf_start, chunk = [], i, i
        else:
            i += 1
    return found


def prefix_of(name):
    if '::' in name:
        return name.split('::', 1)[0]
    return name.split('_', 1)[0]


# ---- the checks ------------------------------------------------------------------------------------------

def check_includes(root, floors, allowed, faults, edges):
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
            for number, line in enumerate(read_lines(path), 1):
                system = SYSTEM_INCLUDE.match(line)
                reason = refused(rel.replace(os.sep, '/'), system.group(1)) if system else None
                if reason:
                    faults.append(f'{rel}:{number}: includes <{system.group(1)}>: {reason}')
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1).split('/')
                where = f'{rel}:{number}: includes {m.group(1)}'
                if test_only_decls.is_testing_header(m.group(1)):
                    faults.append(f'{where}, a test header: only tests, fuzzers and benchmarks include one')
                    continue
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

    # The game layer sees the runner only through the link record (runner/Code) and the entry points
    # compiled code calls (runner/GameLink); never the platform, the tools or the app.
    for path in sources(root, 'game'):
        rel = os.path.relpath(path, root)
        for number, line in enumerate(read_lines(path), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1).split('/')
            if test_only_decls.is_testing_header(m.group(1)):
                faults.append(f'{rel}:{number}: includes {m.group(1)}, a test header: only tests, fuzzers and '
                              f'benchmarks include one')
                continue
            if len(target) < 2 or target[0] == 'game':
                continue
            if target[0] == 'runner' and len(target) > 2 and target[1] in GAME_REACHES:
                continue
            if target[0] in ('runner', 'platform', 'tools', 'tests', 'app', 'bench', 'fuzz'):
                faults.append(f'{rel}:{number}: includes {m.group(1)}; game/ reaches only runner/Code and '
                              f'runner/GameLink')


def areas_on_disk(root):
    folder = os.path.join(root, 'runner')
    return sorted(a for a in os.listdir(folder) if os.path.isdir(os.path.join(folder, a))) \
        if os.path.isdir(folder) else []


def check_file_names(root, faults, counts):
    """A file says its folder: <Area>.ext or <Area>_<Role>.ext, in runner/<Area> and tests/<Area>."""
    for area in areas_on_disk(root):
        for top in ('runner', 'tests'):
            folder = os.path.join(root, top, area)
            if not os.path.isdir(folder):
                continue
            for name in sorted(os.listdir(folder)):
                path = os.path.join(folder, name)
                if os.path.isdir(path):
                    if top == 'runner':
                        faults.append(f'{top}/{area}/{name}: an area holds no folders')
                    continue
                if not name.endswith(SOURCE_EXT):
                    continue
                counts['files'] += 1
                stem = os.path.splitext(name)[0]
                if stem == area or stem.startswith(area + '_'):
                    counts['files named'] += 1
                else:
                    faults.append(f'{top}/{area}/{name}: a file of {top}/{area} is named {area}_<Role> '
                                  f'or {area}')


def check_prefixes(root, keeps, faults, counts):
    """A function's prefix says its area, or the area keeps its given name."""
    used = set()
    for area in areas_on_disk(root):
        folder = os.path.join(root, 'runner', area)
        for name in sorted(os.listdir(folder)):
            if not name.endswith('.h'):
                continue
            rel = f'runner/{area}/{name}'
            text = '\n'.join(read_lines(os.path.join(folder, name)))
            for function, line in free_functions(text):
                counts['functions'] += 1
                if prefix_of(function).lower().startswith(area.lower()):
                    counts['functions prefixed'] += 1
                    continue
                kept = [(p, n) for p, n in keeps.get(area, []) if fnmatch.fnmatchcase(function, p)]
                if kept:
                    used.update(kept)
                    continue
                faults.append(f'{rel}:{line}: {function} is declared in {area}: its prefix begins with '
                              f'{area}, or tools/layers/floors.txt lists it among the names {area} keeps')
    for area, patterns in sorted(keeps.items()):
        if area not in areas_on_disk(root):
            faults.append(f'floors.txt: names kept by {area}, which has no folder')
            continue
        for pattern, number in patterns:
            if (pattern, number) not in used:
                faults.append(f'floors.txt:{number}: {area} keeps {pattern}, which no header of '
                              f'runner/{area} declares')


HOOKS_STRUCT = re.compile(r'\bstruct\s+(\w+)_Hooks\s*\{')
HOOK_FIELD = re.compile(r'\(\s*\*\s*(\w+)\s*\)\s*\(')
# An interface a higher floor implements, held as one pointer: `ICodeEngine* engine = nullptr;`.
HOOK_INTERFACE = re.compile(r'\bI[A-Z]\w*\s*\*\s*(\w+)\s*=\s*nullptr\s*;')
# What runner/Runner installs: a variable of a hooks type (`Code_Hooks code;`, a function returning one),
# its fields assigned by name (`code.compile = X;`), and fields named in a braced initializer
# (`Run_SetHooks({.purchaseEvents = X})`, `Code_Hooks code{.run = X}`). A field set to null is not
# installed, and neither is one given by position: an installer names what it installs.
HOOKS_VARIABLE = re.compile(r'\b(\w+)_Hooks\s+(\w+)\s*[;{=(]')
HOOKS_BRACED = re.compile(r'\b(\w+)_(?:SetHooks\s*\(\s*(?:\w+_Hooks\s*)?|Hooks\s+\w*\s*)\{')
DESIGNATED = re.compile(r'\.\s*(\w+)\s*=(?!=)\s*(\w+)?')
SET_HOOKS = re.compile(r'\b(\w+)_SetHooks\s*\(')
# An assignment to another area's hooks: `X_State().hooks = ...`, `X_State().hooks.field = ...`.
HOOKS_WRITE = re.compile(r'\b(\w+)_State\(\)\s*\.\s*hooks\b(?:\s*\.\s*\w+)?\s*=(?!=)')


def hooks_structs(root, faults):
    """{area: {field: (header, line)}} of every <Area>_Hooks struct under runner/."""
    found = {}
    for area in areas_on_disk(root):
        folder = os.path.join(root, 'runner', area)
        for name in sorted(os.listdir(folder)):
            if not name.endswith('.h'):
                continue
            rel = f'runner/{area}/{name}'
            s = strip_code('\n'.join(read_lines(os.path.join(folder, name))))
            for m in HOOKS_STRUCT.finditer(s):
                owner = m.group(1)
                line = s.count('\n', 0, m.start()) + 1
                if owner != area:
                    faults.append(f'{rel}:{line}: {owner}_Hooks is declared in runner/{area}: an area\'s hooks '
                                  f'are {area}_Hooks')
                    continue
                if area in found:
                    faults.append(f'{rel}:{line}: a second {area}_Hooks: an area keeps its hooks in one struct')
                    continue
                body_end = skip_block(s, m.end() - 1)
                fields = {}
                for pattern in (HOOK_FIELD, HOOK_INTERFACE):
                    for f in pattern.finditer(s, m.end(), body_end):
                        fields[f.group(1)] = (rel, s.count('\n', 0, f.start()) + 1)
                found[area] = fields
    return found


def installed_hooks(root):
    """{(area, field)} that runner/Runner installs with a value."""
    installed = set()
    for path in sources(root, os.path.join('runner', 'Runner')):
        s = strip_code('\n'.join(read_lines(path)))
        variables = {m.group(2): m.group(1) for m in HOOKS_VARIABLE.finditer(s)}
        for name, area in variables.items():
            for m in re.finditer(r'\b' + re.escape(name) + r'\s*\.\s*(\w+)\s*=(?!=)\s*(\w+)?', s):
                if m.group(2) != 'nullptr':
                    installed.add((area, m.group(1)))
        for m in HOOKS_BRACED.finditer(s):
            body_end = skip_block(s, m.end() - 1)
            for f in DESIGNATED.finditer(s, m.end(), body_end):
                if f.group(2) != 'nullptr':
                    installed.add((m.group(1), f.group(1)))
    return installed


def check_hooks(root, listed, faults, counts):
    """Every upward hook is listed with its reason, set from runner/Runner alone, and written by no
    other area."""
    structs = hooks_structs(root, faults)
    for area, fields in sorted(structs.items()):
        for field, (rel, line) in sorted(fields.items()):
            counts['hooks'] += 1
            if (area, field) not in listed:
                faults.append(f'{rel}:{line}: {area}.{field} is an upward hook that tools/layers/floors.txt '
                              f'does not list under "Upward hooks" with its reason')
    installed = installed_hooks(root)
    for area, fields in sorted(structs.items()):
        for field, (rel, line) in sorted(fields.items()):
            if (area, field) not in installed:
                faults.append(f'{rel}:{line}: {area}.{field} is never installed: runner/Runner sets no value for '
                              f'it (by name)')
    for (area, field), number in sorted(listed.items()):
        if field not in structs.get(area, {}):
            faults.append(f'floors.txt:{number}: {area}.{field} is listed as an upward hook, but {area}_Hooks '
                          f'has no such field')
    for path in sources(root, 'runner'):
        rel = os.path.relpath(path, root).replace(os.sep, '/')
        parts = rel.split('/')
        here = parts[1] if len(parts) > 2 else None
        s = strip_code('\n'.join(read_lines(path)))
        for m in SET_HOOKS.finditer(s):
            area = m.group(1)
            if area not in structs or here == 'Runner':
                continue
            if re.search(r'\bvoid\s*$', s[max(0, m.start() - 40):m.start()]):
                continue  # its declaration or definition
            line = s.count('\n', 0, m.start()) + 1
            faults.append(f'{rel}:{line}: {area}_SetHooks is called outside runner/Runner: the hooks are '
                          f'installed in one place, Runner_InstallHooks')
        for m in HOOKS_WRITE.finditer(s):
            if m.group(1) != here:
                line = s.count('\n', 0, m.start()) + 1
                faults.append(f'{rel}:{line}: {here} writes {m.group(1)}_State().hooks: an area\'s hooks are '
                              f'set through {m.group(1)}_SetHooks')


def check_test_only(root, faults):
    """Declarations only tests reach sit in a test header, and a test header's are reached by tests only."""
    tree = test_only_decls.Tree(root)
    for name, header, line, tests in test_only_decls.test_only(tree):
        faults.append(f'{header}:{line}: {name} is used only by tests ({tests[0]}): declare it in '
                      f'{test_only_decls.testing_header_for(header)}')
    for name, header, line, real in test_only_decls.used_outside_tests(tree):
        faults.append(f'{header}:{line}: {name} is declared for tests, but {real[0]} uses it: declare it in '
                      f'a header of the area')


def readme_floors(root):
    """The floor table of README.md's "Floors of the runner": {area: floor}, or None without one."""
    path = os.path.join(root, 'README.md')
    if not os.path.isfile(path):
        return None
    text = '\n'.join(read_lines(path))
    section = re.search(r'^#+ Floors of the runner\s*$(.*?)(?=^#+ |\Z)', text, re.M | re.S)
    if not section:
        return None
    table = {}
    for line in section.group(1).splitlines():
        row = re.match(r'^\|\s*(\d+)\s*\|([^|]*)\|', line)
        if not row:
            continue
        for area in re.findall(r'[A-Za-z]\w*', row.group(2)):
            table[area] = int(row.group(1))
    return table


def check_readme(root, floors, faults):
    table = readme_floors(root)
    if table is None:
        faults.append('README.md: no floor table under "Floors of the runner" (rows "| floor | areas |")')
        return
    for area in sorted(set(floors) | set(table)):
        if area not in table:
            faults.append(f'README.md: the floor table lacks {area} (floor {floors[area]} in floors.txt)')
        elif area not in floors:
            faults.append(f'README.md: the floor table lists {area}, which floors.txt does not')
        elif table[area] != floors[area]:
            faults.append(f'README.md: the floor table puts {area} on floor {table[area]}, floors.txt on '
                          f'{floors[area]}')


def main(argv):
    show_counts = '--counts' in argv
    args = [a for a in argv if a != '--counts']
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), '..', '..'))
    floors, allowed, keeps, hooks, least = load_table(os.path.join(root, 'tools', 'layers', 'floors.txt'))
    faults, edges = [], {}
    counts = {'files': 0, 'files named': 0, 'functions': 0, 'functions prefixed': 0, 'hooks': 0}

    for (a, b), reason in allowed.items():
        for area in (a, b):
            if area not in floors:
                faults.append(f'floors.txt: the edge {a} -> {b} names an area without a floor')
        if a in floors and b in floors and floors[a] != floors[b]:
            faults.append(f'floors.txt: {a} -> {b} is not within one floor; only such edges are listed')
        if (b, a) in allowed:
            faults.append(f'floors.txt: {a} and {b} may not include each other')

    check_includes(root, floors, allowed, faults, edges)
    check_file_names(root, faults, counts)
    check_prefixes(root, keeps, faults, counts)
    check_readme(root, floors, faults)
    check_hooks(root, hooks, faults, counts)
    check_test_only(root, faults)
    share = 100.0 * counts['functions prefixed'] / counts['functions'] if counts['functions'] else 100.0
    if least is not None and share < least:
        faults.append(f'{share:.1f} % of header functions carry their area\'s prefix; floors.txt holds at least '
                      f'{least} %')

    mutual = sorted({tuple(sorted(e)) for e in edges if (e[1], e[0]) in edges})
    for a, b in mutual:
        faults.append(f'{a} and {b} include each other')
    for fault in faults:
        print(fault)
    if show_counts or faults:
        areas = {a for a, _ in edges} | {b for _, b in edges if b != 'platform'}
        print(f'{len(areas)} areas, {len(edges)} area edges, {len(mutual)} pairs that include each other')
        print(f'{counts["files named"]} of {counts["files"]} files named after their area; '
              f'{counts["functions prefixed"]} of {counts["functions"]} header functions prefixed with it '
              f'({share:.1f} %), the rest kept by name; {counts["hooks"]} upward hooks listed')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
