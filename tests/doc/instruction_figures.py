#!/usr/bin/env python3
"""The instructions per number that doc/speed.md states are this build's:
runs bench/shapes.py on the program given and compares each input shape's
figure with the first column of that page's table, row by row in the same
order.
The inputs are seeded, so the figures repeat exactly for one compiler and
one architecture; the start-up, which moves with the environment, is left
out.

  python3 tests/doc/instruction_figures.py SOURCE_DIR SQUARES"""

import re
import subprocess
import sys


def main():
    source, squares = sys.argv[1], sys.argv[2]
    measured = subprocess.run([sys.executable, f"{source}/bench/shapes.py", "--squares", squares], check=True,
                              capture_output=True, text=True).stdout
    figures = [int(line.split()[-1]) for line in measured.splitlines()[2:] if line.split()]
    page = open(f"{source}/doc/speed.md").read()
    table = page[page.index("| squares, by input shape |"):]
    rows = [line for line in table.splitlines()[2:] if line.startswith("| ") and "start-up" not in line]
    stated = [int(re.split(r"\s*\|\s*", row)[2]) for row in rows[:len(figures)]]
    if stated != figures:
        sys.exit(f"doc/speed.md states {stated} instructions per number; this build gives {figures}")
    print(f"doc/speed.md's instructions per number hold: {figures}")


if __name__ == "__main__":
    main()
