#!/usr/bin/env python3
"""Times the Windows program under Wine on 1,000,000 numbers, against the
same program built to take the portable path (no view of the C library's
stream buffer: every byte through its calls). Builds both (the windows
preset, and the same with SQUARES_PORTABLE_STDIO in build/windows-portable),
checks that their tables are byte-identical, and reports the median of
interleaved runs on the numbers and on an empty input, and the difference:
the time the numbers themselves take."""

import argparse
import filecmp
import os
import random
import statistics
import subprocess
import tempfile
import time

COUNT = 1_000_000


def build(root):
    subprocess.run(["cmake", "--preset", "windows"], cwd=root, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "windows", "--target", "squares"], cwd=root, check=True,
                   stdout=subprocess.DEVNULL)
    portable = os.path.join(root, "build", "windows-portable")
    subprocess.run(["cmake", "--preset", "windows", "-B", portable, "-DSQUARES_PORTABLE_STDIO=ON",
                    "-DBUILD_TESTING=OFF"], cwd=root, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", portable, "--target", "squares"], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(root, "build", "windows", "squares.exe"), os.path.join(portable, "squares.exe")


def run(program, answers, env):
    with open(answers, "rb") as stdin:
        start = time.monotonic()
        subprocess.run(["wine", program], stdin=stdin, stdout=subprocess.DEVNULL, env=env, check=True)
        return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    programs = dict(zip(("view", "portable"), build(root)))
    env = dict(os.environ, WINEDEBUG="-all")
    # Wine's server kept up between runs, and gone 30 seconds after the last.
    subprocess.run(["wineserver", "-p30"], env=env, check=False)
    rng = random.Random(20261215)
    with tempfile.TemporaryDirectory(prefix="squares-windows-", dir=os.getcwd()) as work:
        numbers = os.path.join(work, "numbers.txt")
        with open(numbers, "w") as f:
            f.write("".join(f"{rng.randint(-46340, 46340)}\n" for _ in range(COUNT)))
        open(os.path.join(work, "empty.txt"), "w").close()
        answers = {}
        for name in programs:
            for input_name in ("numbers.txt", "empty.txt"):
                path = os.path.join(work, f"{name}-{input_name}.answers")
                with open(path, "wb") as f:
                    f.write(f"{input_name}\r\n{name}-{input_name}.out\r\n".encode())
                answers[name, input_name] = path
        os.chdir(work)
        times = {key: [] for key in answers}
        for _ in range(args.runs):
            for (name, input_name), path in answers.items():
                times[name, input_name].append(run(programs[name], path, env))
        if not filecmp.cmp("view-numbers.txt.out", "portable-numbers.txt.out", shallow=False):
            raise SystemExit("the two programs wrote different tables")
        net = {}
        for name in programs:
            full = statistics.median(times[name, "numbers.txt"])
            empty = statistics.median(times[name, "empty.txt"])
            net[name] = full - empty
            print(f"{name:<9} {COUNT:,} numbers {full:.3f} s, empty input {empty:.3f} s, numbers alone {net[name]:.3f} s")
        print(f"portable / view: {net['portable'] / net['view']:.2f}")


if __name__ == "__main__":
    main()
