#!/usr/bin/env python3
"""Instructions per number, counted by callgrind, for the input shapes the
per-number path must be fast on, and the instructions of a run on an empty
input (the start-up). Each figure is a run on 100,000 numbers less a run
on an empty input, so start-up and the dialogue do not count in it. With
--floor, the same figures for the floor program beside them (the table by
hand, without the text layer's rules; plain decimals only, so it has no
figure for the based and underscored shape)."""

import argparse
import os
import random
import re
import subprocess
import tempfile

COUNT = 100_000


def one_per_line(rng):
    return "".join(f"{rng.randint(-46340, 46340)}\n" for _ in range(COUNT))


def ten_per_line(rng):
    lines = []
    for start in range(0, COUNT, 10):
        lines.append(" ".join(str(rng.randint(-46340, 46340)) for _ in range(10)) + "\n")
    return "".join(lines)


def runs_of_blanks(rng):
    parts = []
    for k in range(COUNT):
        parts.append(str(rng.randint(-46340, 46340)))
        if k == COUNT - 1:
            parts.append("\n")
            break
        separator = "".join(rng.choice(" \t") for _ in range(rng.randint(1, 6)))
        if rng.random() < 0.3:
            separator += "\n" * rng.randint(1, 2) + "".join(rng.choice(" \t") for _ in range(rng.randint(0, 3)))
        parts.append(separator)
    return "".join(parts)


def based_and_underscored(rng):
    lines = []
    for _ in range(COUNT):
        n = rng.randint(-46340, 46340)
        kind = rng.random()
        if kind < 0.1:
            lines.append(("-" if n < 0 else "") + f"16#{abs(n):X}#")
        elif kind < 0.2 and abs(n) >= 1000:
            text = str(abs(n))
            lines.append(("-" if n < 0 else "") + text[:-3] + "_" + text[-3:])
        else:
            lines.append(str(n))
    return "\n".join(lines) + "\n"


SHAPES = [
    ("one per line", one_per_line, True),
    ("ten per line, single blanks", ten_per_line, True),
    ("runs of blanks and tabs, line ends mixed in", runs_of_blanks, True),
    ("one per line, 10% based, 10% underscored", based_and_underscored, False),
]


def instructions(squares, input_path, output_path):
    with tempfile.NamedTemporaryFile() as log:
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", f"--log-file={log.name}",
                        squares], input=f"{input_path}\n{output_path}\n".encode(), stdout=subprocess.DEVNULL,
                       check=True)
        return int(re.search(r"Collected : (\d+)", open(log.name).read()).group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--squares", required=True)
    parser.add_argument("--only", default=None, help="measure only the shapes whose name holds this text")
    parser.add_argument("--floor", default=None, help="the floor program, measured beside squares")
    args = parser.parse_args()
    rng = random.Random(20261215)
    with tempfile.TemporaryDirectory(prefix="squares-shapes-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None) as work:
        empty = os.path.join(work, "empty.txt")
        open(empty, "w").close()
        output = os.path.join(work, "out.txt")
        programs = [args.squares] + ([args.floor] if args.floor else [])
        start_ups = [instructions(program, empty, output) for program in programs]
        heading = "squares" + ("        floor" if args.floor else "")
        print(f"{'':<48} {heading:>10}")
        print(f"{'start-up: a run on an empty input (total instructions)':<48} " +
              "  ".join(f"{figure:>10,}" for figure in start_ups))
        for name, make, plain in SHAPES:
            text = make(rng)
            if args.only and args.only not in name:
                continue
            path = os.path.join(work, "input.txt")
            with open(path, "w") as f:
                f.write(text)
            figures = []
            for program, start_up in zip(programs, start_ups):
                if program != args.squares and not plain:
                    figures.append(f"{'-':>10}")
                    continue
                full = instructions(program, path, output)
                figures.append(f"{(full - start_up) / COUNT:>10.0f}")
            print(f"{name:<48} " + "  ".join(figures))

if __name__ == "__main__":
    main()
