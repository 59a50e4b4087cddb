#!/usr/bin/env python3
"""Lists the functions a runner/ or platform/ header declares that only tests reach.

A function counts as used where its name appears as a word in a source file's code (comments and
literals aside), other than the header that declares it and a file that defines a function of that name. Files under
tests/, fuzz/ and bench/ are tests; runner/, platform/, game/, tools/ and app/ are real users. A name a
test header (<Area>_Testing.h) declares belongs there and is not listed; built-ins (BUILTIN(F_Name)) are
reached through their family's table by name and are not listed either.

Usage: test_only_decls.py [ROOT]   (prints "header:line: name  (used by: files)" for each, exit 0)
"""
import os
import re
import sys

import check_layers

TEST_TOPS = ('tests', 'fuzz', 'bench')
ALL_TOPS = ('runner', 'platform', 'game', 'tools', 'app') + TEST_TOPS
DECLARING_TOPS = ('runner', 'platform')
TESTING_SUFFIX = '_Testing.h'
WORD = re.compile(r'[A-Za-z_]\w*')
# Comments, literals, numbers (with their digit separators) and words, left to right. Preprocessor lines
# stay: a macro's body can be a function's only caller.
TOKEN = re.compile(r"""(?P<comment>//[^\n]*|/\*.*?\*/)"""
                   r"""|(?P<text>R"(?P<delim>[^(\s]{0,16})\(.*?\)(?P=delim)"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')"""
                   r"""|\d[\w'.]*|[A-Za-z_]\w*""", re.S)


def code_of(text):
    """The text with comments and what literals hold taken out."""
    def keep(m):
        return ' ' if m.group('comment') else '""' if m.group('text') else m.group(0)
    return TOKEN.sub(keep, text)
# What may stand between a function's parameter list and its body.
AFTER_PARAMETERS = re.compile(r'\s*(?:(?:const|noexcept|override|final|&&?)\b\s*|noexcept\s*\([^)]*\)\s*|'
                              r'->\s*[\w:<>,*&\s]+?)*\{')


def is_testing_header(rel):
    return rel.endswith(TESTING_SUFFIX)


def testing_header_for(header):
    """Where a header's test-only declarations belong: runner/<Area>/<Area>_Testing.h, or beside a
    platform header, <Name>_Testing.h."""
    parts = header.split('/')
    if parts[0] == 'runner' and len(parts) > 2:
        return f'runner/{parts[1]}/{parts[1]}{TESTING_SUFFIX}'
    return '/'.join(parts[:-1] + [os.path.splitext(parts[-1])[0] + TESTING_SUFFIX])


def top_of(rel):
    return rel.split('/', 1)[0]


class Tree:
    """The stripped code of every source file and a word index over it."""

    def __init__(self, root):
        self.root = root
        self.code = {}
        self.files_with = {}
        for top in ALL_TOPS:
            for path in check_layers.sources(root, top):
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                with open(path, encoding='utf-8', errors='replace') as f:
                    text = f.read()
                self.code[rel] = code_of(text)
                for word in set(WORD.findall(self.code[rel])):
                    self.files_with.setdefault(word, set()).add(rel)

    def defines(self, rel, name):
        """Whether the file holds the body of a function called `name`."""
        s = self.code[rel]
        at = s.find(name)
        while at >= 0:
            before, after = s[:at].rstrip(), at + len(name)
            if (at == 0 or not (s[at - 1].isalnum() or s[at - 1] in '_.>')) and \
                    (after == len(s) or not (s[after].isalnum() or s[after] == '_')):
                if before.endswith('(') and before[:-1].rstrip().endswith('BUILTIN'):
                    close = s.find(')', after)
                    if close >= 0 and s[close + 1:].lstrip().startswith('{'):
                        return True
                rest = s[after:after + 64].lstrip()
                if rest.startswith('('):
                    depth, i = 1, s.index('(', after) + 1
                    while i < len(s) and depth:
                        depth += {'(': 1, ')': -1}.get(s[i], 0)
                        i += 1
                    if AFTER_PARAMETERS.match(s, i):
                        return True
            at = s.find(name, at + 1)
        return False

    def declarations(self):
        """(name, header, line, declared by BUILTIN) for each free function a runner/platform header declares."""
        for rel in sorted(self.code):
            if top_of(rel) not in DECLARING_TOPS or not rel.endswith('.h'):
                continue
            path = os.path.join(self.root, rel)
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            builtins = set(re.findall(r'\bBUILTIN\s*\(\s*(\w+)\s*\)', self.code[rel]))
            for name, line in check_layers.free_functions(text):
                yield name, rel, line, name.split('::')[-1] in builtins

    def users(self, name, header):
        """The files that use `name` besides its declaring header and the files that define a function of
        that name (its own definition, or a test's helper that shares the name)."""
        word = name.split('::')[-1]
        files = self.files_with.get(word, set())
        if len(re.findall(r'\b' + word + r'\b', self.code[header])) < 2:
            files = files - {header}  # the header only declares it; more mentions are its own uses
        return {f for f in files if f.endswith('.h') or not self.defines(f, word)}


def test_only(tree):
    """(name, header, line, test files) for each function of a non-test header only tests use."""
    found = []
    for name, header, line, builtin in tree.declarations():
        if builtin or is_testing_header(header):
            continue
        users = tree.users(name, header)
        tests = sorted(f for f in users if top_of(f) in TEST_TOPS)
        if tests and len(tests) == len(users):
            found.append((name, header, line, tests))
    return found


def used_outside_tests(tree):
    """(name, header, line, real users) for each function a test header declares that real code uses."""
    found = []
    for name, header, line, _ in tree.declarations():
        if not is_testing_header(header):
            continue
        real = sorted(f for f in tree.users(name, header) if top_of(f) not in TEST_TOPS)
        if real:
            found.append((name, header, line, real))
    return found


def main(argv):
    root = os.path.abspath(argv[0] if argv else os.path.join(os.path.dirname(__file__), '..', '..'))
    for name, header, line, tests in test_only(Tree(root)):
        shown = ', '.join(tests[:3]) + (f' and {len(tests) - 3} more' if len(tests) > 3 else '')
        print(f'{header}:{line}: {name}  (used by: {shown})')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
