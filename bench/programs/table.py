#!/usr/bin/env python3
"""Times every program of this folder as whole processes and prints the table of ours against Lua.

    table.py [--rounds N] [--cpu K] [--tool PATH] [--no-luajit] [NAME ...]

Each round runs, for each program in turn, ours, Lua 5.4 and LuaJIT with its compiler off, one after
the other (interleaved, so that a change of the machine's speed falls on all three alike). A run's
figure is its CPU time (user + system, from the kernel's account of the finished child), so the wait
for a loaded core is not counted. A row gives the median CPU time of each, the range of the
per-round ratios and the ratio of the medians in brackets. The programs are started as run.sh starts
them, without the shell in between, so the empty program is the start-up alone. Every run's output
must match the others' (a program that prints something else is not doing the same work).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_TOOL = os.path.join(HERE, "..", "..", "build", "bin", "corvalen_script")


def programs():
    names = sorted(f[:-4] for f in os.listdir(HERE) if f.endswith(".cvl") and not f.startswith("scr_"))
    return [n for n in names if os.path.exists(os.path.join(HERE, n + ".lua"))]


def scripts(name):
    """The scripts the program names, and those they name in turn: compiling every script of the folder
    at each start would weigh the start-up of a program with scripts it never calls."""
    found = sorted(f[:-4] for f in os.listdir(HERE) if f.startswith("scr_") and f.endswith(".cvl"))
    texts = {}

    def text(n):
        if n not in texts:
            with open(os.path.join(HERE, n + ".cvl"), encoding="utf-8") as f:
                texts[n] = f.read()
        return texts[n]

    named, pending = set(), [name]
    while pending:
        body = text(pending.pop())
        for s in found:
            if s not in named and s in body:
                named.add(s)
                pending.append(s)
    return [s + "=" + os.path.join(HERE, s + ".cvl") for s in sorted(named)]


def command(kind, name, tool):
    if kind == "ours":
        argv = [tool, "-steps", "0", os.path.join(HERE, name + ".cvl")] + scripts(name)
    elif kind == "lua":
        argv = ["lua5.4", os.path.join(HERE, name + ".lua")]
    else:
        argv = ["luajit", "-joff", os.path.join(HERE, name + ".lua")]
    return argv


def run(argv):
    """Runs argv to its end with its output in a file; the output and the CPU time it took."""
    with open(run.out_path, "wb") as out:
        # subprocess starts the child with vfork or posix_spawn, so no copy of this interpreter's pages
        # is charged to the program; wait4 gives the finished child's own CPU time.
        child = subprocess.Popen(argv, stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("%s failed with status %d" % (" ".join(argv), child.returncode))
    with open(run.out_path, encoding="utf-8", errors="replace") as f:
        text = f.read().strip()
    return text, usage.ru_utime + usage.ru_stime


def ms(seconds):
    return "%.1f" % (1000 * seconds) if seconds < 0.1 else "%.0f" % (1000 * seconds)


def ratio_cell(ours, theirs):
    ratios = [a / b for a, b in zip(ours, theirs)]
    return "%.2f-%.2f (%.2f)" % (min(ratios), max(ratios), statistics.median(ours) / statistics.median(theirs))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=None, help="pin every run to this core")
    parser.add_argument("--tool", default=DEFAULT_TOOL)
    parser.add_argument("--no-luajit", action="store_true")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    names = args.names or programs()
    kinds = ["ours", "lua"] + ([] if args.no_luajit else ["luajit"])
    # Said before the first round rather than as a failed run's status.
    if not os.access(args.tool, os.X_OK):
        sys.exit("%s is not built: cmake --build build --target corvalen_script" % args.tool)
    missing = [p for p in ["lua5.4"] + ([] if args.no_luajit else ["luajit"]) if shutil.which(p) is None]
    if missing:
        sys.exit("not installed: %s (./setup.sh deps installs the interpreters, as does apt-get install lua5.4 luajit)" % " and ".join(missing))
    if args.cpu is not None:
        # Pinned here and inherited by each child: a taskset process in front of each would have its own
        # start charged to the program (about a millisecond), pulling every ratio towards 1.
        os.sched_setaffinity(0, {args.cpu})
    run.out_path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "programs-table-%d.out" % os.getpid())
    times = {(n, k): [] for n in names for k in kinds}
    outputs = {}
    warned = set()
    load_before = os.getloadavg()
    for r in range(args.rounds):
        for n in names:
            for k in kinds:
                text, seconds = run(command(k, n, args.tool))
                times[(n, k)].append(seconds)
                if n in outputs and outputs[n] != text and (n, k) not in warned:
                    warned.add((n, k))
                    print("note: %s prints %r under %s, %r under ours" % (n, text, k, outputs[n]), file=sys.stderr)
                outputs.setdefault(n, text)
        print("round %d of %d done" % (r + 1, args.rounds), file=sys.stderr)
    os.unlink(run.out_path)
    load_after = os.getloadavg()

    header = "| program | ours (ms) | Lua 5.4 (ms) | ours / Lua 5.4 |"
    rule = "|---|---|---|---|"
    if not args.no_luajit:
        header += " LuaJIT -joff (ms) | ours / LuaJIT -joff |"
        rule += "---|---|"
    print(header)
    print(rule)
    for n in names:
        ours, lua = times[(n, "ours")], times[(n, "lua")]
        row = "| %s | %s | %s | %s |" % (n, ms(statistics.median(ours)), ms(statistics.median(lua)), ratio_cell(ours, lua))
        if not args.no_luajit:
            jit = times[(n, "luajit")]
            row += " %s | %s |" % (ms(statistics.median(jit)), ratio_cell(ours, jit))
        print(row)
    print("\n%d rounds, CPU time (user + system) of whole processes, median in ms; ratios: min-max of the "
          "rounds' ratios (ratio of the medians); %s; load average %.1f before, %.1f after."
          % (args.rounds, "pinned to core %d" % args.cpu if args.cpu is not None else "not pinned",
             load_before[0], load_after[0]))


if __name__ == "__main__":
    main()
