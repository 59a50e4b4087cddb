#!/usr/bin/env python3
"""Runs a test program with a filter that selects none of its tests: the run must fail (status 1) with
"No test matches the filter" as its one verdict, no pass line before it.

Usage: empty_filter_check.py PROGRAM
"""
import subprocess
import sys

run = subprocess.run([sys.argv[1], '--gtest_filter=NoSuchSuite.NoSuchTest'], capture_output=True, text=True,
                     timeout=600)
out = run.stdout + run.stderr
print(out)
problems = []
if run.returncode != 1:
    problems.append('status %d, not 1' % run.returncode)
if 'No test matches the filter "NoSuchSuite.NoSuchTest"' not in out:
    problems.append('no line naming the filter')
if 'PASSED' in out:
    problems.append('a pass line is printed')
for p in problems:
    print('FAILED:', p)
sys.exit(1 if problems else 0)
