#!/usr/bin/env python3
"""Where a program's run loop spends its instructions, by the loop's records, from a callgrind profile.

    valgrind --tool=callgrind --dump-instr=yes --callgrind-out-file=FILE.cg \\
        build/bin/corvalen_script -steps 0 bench/programs/X.cvl <scripts, as run.sh names them>
    records.py FILE.cg [--binary PATH] [--top N] [--callees N] [--root DIR]

Each instruction of the run loop is charged to the record it belongs to: its chain of inlined calls
(addr2line -i) ends at a line of runner/VM/VM_Interpreter.cpp, and the `L_`/`A_` label above that line
names the record. A record's calls out of the loop (a built-in, an out-of-line helper) are charged to it
too and shown apart. --callees N lists the costliest of those calls by record and callee. The binary must
be the one profiled (default: build/bin/corvalen_script of this checkout), not rebuilt since.
"""
import argparse
import collections
import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def read_profile(path):
    """Self cost by address of the run loop's instructions, the inclusive cost of the calls it makes by
    (address, callee), and the program's total."""
    names = {}

    def name(kind, text):
        m = re.match(r"\((\d+)\)(?: (.*))?", text)
        if not m:
            return text
        if m.group(2) is not None:
            names[(kind, m.group(1))] = m.group(2)
        return names[(kind, m.group(1))]

    own, calls = collections.Counter(), collections.Counter()
    total = 0
    obj = fn = callee = None
    addr, after_call, by_instr = 0, False, False
    with open(path, errors="replace") as f:
        for raw in f:
            raw = raw.rstrip("\n")
            key, _, value = raw.partition("=")
            if key in ("ob", "cob"):
                o = name("o", value)
                obj = o if key == "ob" else obj
                continue
            if key in ("fl", "fi", "fe", "cfi", "cfl"):
                name("f", value)
                continue
            if key == "fn":
                fn = name("n", value)
                continue
            if key == "cfn":
                callee = name("n", value)
                continue
            if key == "calls":
                after_call = True
                continue
            if raw.startswith("positions:"):
                by_instr = "instr" in raw
                continue
            fields = raw.split()
            if len(fields) < 3 or not re.match(r"^(0x[0-9a-f]+|[+-]\d+|\*)$", fields[0]):
                continue
            at = fields[0]
            if at.startswith("0x"):
                addr = int(at, 16)
            elif at[0] == "+":
                addr += int(at[1:])
            elif at[0] == "-":
                addr -= int(at[1:])
            cost = int(fields[-1])
            in_loop = obj is not None and obj.endswith("corvalen_script") and fn is not None and "RunLoop" in fn
            if after_call:
                after_call = False
                if in_loop:
                    calls[(addr, callee)] += cost
                continue
            total += cost
            if in_loop:
                own[addr] += cost
    if not by_instr:
        raise SystemExit("%s was not recorded with --dump-instr=yes" % path)
    return own, calls, total


def outer_lines(binary, addrs):
    """The outermost source line of each address's chain of inlined calls."""
    text = "\n".join("0x%x" % a for a in addrs) + "\n"
    out = subprocess.run(["addr2line", "-i", "-a", "-e", binary], input=text, capture_output=True, text=True,
                         check=True).stdout
    outer, at = {}, None
    for line in out.split("\n"):
        if re.match(r"^0x[0-9a-f]+$", line):
            at = int(line, 16)
        elif line and at is not None:
            outer[at] = line  # the last line of a chain is the outermost
    return outer


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("profile")
    parser.add_argument("--binary", default=os.path.join(HERE, "..", "..", "build", "bin", "corvalen_script"))
    parser.add_argument("--root", default=os.path.join(HERE, "..", ".."))
    parser.add_argument("--top", type=int, default=20)
    parser.add_argument("--callees", type=int, default=0)
    args = parser.parse_args()
    own, calls, total = read_profile(args.profile)
    outer = outer_lines(args.binary, sorted(set(own) | {a for a, _ in calls}))
    with open(os.path.join(args.root, "runner", "VM", "VM_Interpreter.cpp"), encoding="utf-8") as f:
        source = f.read().split("\n")

    def record(addr):
        m = re.search(r"VM_Interpreter\.cpp:(\d+)", outer.get(addr, ""))
        if not m:
            return "(elsewhere)"
        for i in range(min(int(m.group(1)), len(source)) - 1, -1, -1):
            label = re.match(r"^([LA]_[A-Z0-9_]+):", source[i])
            if label:
                return label.group(1)
        return "(loop entry)"

    mine, theirs = collections.Counter(), collections.Counter()
    by_callee = collections.Counter()
    for a, c in own.items():
        mine[record(a)] += c
    for (a, callee), c in calls.items():
        theirs[record(a)] += c
        short = re.sub(r"\(.*", "", (callee or "?").replace("(anonymous namespace)::", ""))
        by_callee[(record(a), short)] += c
    both = collections.Counter({k: mine[k] + theirs[k] for k in set(mine) | set(theirs)})
    print("total %.1f M instructions; the run loop's own %.1f M (%.1f %%)" %
          (total / 1e6, sum(own.values()) / 1e6, 100 * sum(own.values()) / total))
    print("%-26s %10s %14s %8s" % ("record", "own (M)", "its calls (M)", "share"))
    for label, c in both.most_common(args.top):
        print("%-26s %10.1f %14.1f %7.1f%%" % (label, mine[label] / 1e6, theirs[label] / 1e6, 100 * c / total))
    if args.callees:
        print("-- calls out of the loop, by record and callee")
        for (label, callee), c in by_callee.most_common(args.callees):
            print("%-26s %-44s %8.1f M" % (label, callee[:44], c / 1e6))


if __name__ == "__main__":
    main()
