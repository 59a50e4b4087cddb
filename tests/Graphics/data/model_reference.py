#!/usr/bin/env python3
"""Writes data/model_reference.txt: the text a model of these commands saves as, formatted here with
Python's own printf-style operator, independently of the runner. Run it again after changing the list."""
import os

# (kind, ten values); colours, closed flags and step counts are whole numbers.
COMMANDS = [
    (0, [4, 0, 0, 0, 0, 0, 0, 0, 0, 0]),
    (3, [1.5, -2.25, 3, 16777215, 0.5, 0, 0, 0, 0, 0]),
    (9, [-1000.125, 0.0001, 12345.5, 0, 0, 1, 0.25, 0.75, 255, 1]),
    (1, [0] * 10),
    (11, [0, 0, 0, 32, 32, 64, 1, 2, 1, 24]),
    (13, [-5, -5, -5, 5, 5, 5, 1, 1, 16, 0]),
]

def main():
    lines = ["100", "%d" % len(COMMANDS)]
    for kind, values in COMMANDS:
        lines.append("%d" % kind + "".join(" %10.4f" % v for v in values))
    text = "".join(line + "\r\n" for line in lines)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "model_reference.txt"), "wb") as f:
        f.write(text.encode("ascii"))

if __name__ == "__main__":
    main()
