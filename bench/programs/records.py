#!/usr/bin/env python3
"""Where a callgrind profile of a program spends its run loop: self instructions summed by the run loop's
record label (the `L_`/`A_` label of runner/VM/VM_Interpreter.cpp a line falls under) or, for the helpers
inlined into the loop from runner/VM and runner/Code headers, by the function a line falls in.

    records.py FILE.cg [--top N] [--lines N] [--root DIR]

FILE.cg is a callgrind output (valgrind --tool=callgrind --callgrind-out-file=FILE.cg ...). --lines N also
lists the N costliest source lines. Sources are read from DIR (default: this checkout); the build's
debug paths may name another checkout of the project (a shared compiler cache), so only the part from
runner/ on is kept.
"""
import argparse
import collections
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "static_assert", "alignas"}


def self_costs(path):
    """Self Ir per (source file, line): the cost lines of a callgrind file, less the calls' inclusive ones."""
    names, cost = {}, collections.Counter()

    def name(kind, text):
        m = re.match(r"\((\d+)\)(?: (.*))?", text)
        if not m:
            return text
        if m.group(2) is not None:
            names[(kind, m.group(1))] = m.group(2)
        return names[(kind, m.group(1))]

    file = inlined = None
    line, after_call = 0, False
    with open(path, errors="replace") as f:
        for raw in f:
            if raw.startswith("fl="):
                file, inlined = name("f", raw[3:].rstrip("\n")), None
            elif raw.startswith(("fi=", "fe=")):
                inlined = name("f", raw[3:].rstrip("\n"))
            elif raw.startswith("fn="):
                name("n", raw[3:].rstrip("\n"))
                inlined = None
            elif raw.startswith(("cfi=", "cfl=")):
                name("f", raw[4:].rstrip("\n"))
            elif raw.startswith("cfn="):
                name("n", raw[4:].rstrip("\n"))
            elif raw.startswith("calls="):
                after_call = True
            else:
                m = re.match(r"^([+-]\d+|\*|\d+)\s+(\d+)", raw)
                if not m:
                    continue
                at = m.group(1)
                if at[0] in "+-":
                    line += int(at)
                elif at != "*":
                    line = int(at)
                if after_call:
                    after_call = False
                else:
                    cost[(inlined or file, line)] += int(m.group(2))
    return cost


def project_path(path):
    m = re.search(r"(runner|tools)/.*", path.replace("build/../", ""))
    return m.group(0) if m else path


class Sources:
    def __init__(self, root):
        self.root, self.texts = root, {}

    def lines(self, path):
        if path not in self.texts:
            full = os.path.join(self.root, path)
            self.texts[path] = open(full, errors="replace").read().split("\n") if os.path.exists(full) else None
        return self.texts[path]

    def place(self, path, line):
        """The record label or function a source line falls under."""
        text = self.lines(path)
        if text is None:
            return "?"
        loop = os.path.basename(path) == "VM_Interpreter.cpp"
        for i in range(min(line, len(text)) - 1, -1, -1):
            t = text[i]
            if loop:
                m = re.match(r"^([LA]_[A-Z0-9_]+):", t)
                if m:
                    return m.group(1)
            if t and t[0] not in " \t#/}" and "(" in t and not t.rstrip().endswith(";"):
                m = re.search(r"([\w:~]+)\s*\(", re.sub(r"\[\[.*?\]\]", "", t))
                if m and m.group(1) not in KEYWORDS:
                    return m.group(1) + "()"
        return "?"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("profile")
    parser.add_argument("--top", type=int, default=30)
    parser.add_argument("--lines", type=int, default=0)
    parser.add_argument("--root", default=os.path.join(HERE, "..", ".."))
    args = parser.parse_args()
    cost = self_costs(args.profile)
    sources = Sources(args.root)
    total = sum(cost.values())
    groups = collections.Counter()
    for (path, line), c in cost.items():
        p = project_path(path)
        if p.startswith(("runner/VM/", "runner/Code/")):
            groups[(os.path.basename(p), sources.place(p, line))] += c
    print("total %.1f M instructions" % (total / 1e6))
    for (file, place), c in groups.most_common(args.top):
        print("%8.1f M %5.1f%%  %s: %s" % (c / 1e6, 100 * c / total, file, place))
    if args.lines:
        print("-- costliest lines")
        for (path, line), c in cost.most_common(args.lines):
            p = project_path(path)
            text = sources.lines(p)
            src = text[line - 1].strip() if text and 0 < line <= len(text) else ""
            print("%8.1f M %5.1f%%  %s:%d [%s] %s" % (c / 1e6, 100 * c / total, os.path.basename(p), line,
                                                     sources.place(p, line), src[:80]))


if __name__ == "__main__":
    main()
