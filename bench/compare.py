#!/usr/bin/env python3
"""Times squares against two baselines (a mawk one-liner and a plain C++
iostreams program) on the same inputs: checks that the outputs are
byte-identical, and reports the median wall time of interleaved runs,
numbers per second, the ratio to squares, the peak resident memory, and the
instructions per number counted by callgrind on a small input."""

import argparse
import filecmp
import os
import re
import shutil
import statistics
import subprocess
import tempfile
import time

MAWK = r'BEGIN { print " Number      Square" } { for (i = 1; i <= NF; i++) printf "%6d%12d\n", $i, $i * $i }'


def programs(build):
    squares = os.path.join(build, "squares")
    iostreams = os.path.join(build, "bench", "iostreams_squares")
    return [
        ("squares", lambda i, o: ([squares], f"{i}\n{o}\n", None)),
        ("iostreams", lambda i, o: ([iostreams], f"{i}\n{o}\n", None)),
        ("mawk", lambda i, o: (["mawk", MAWK, i], "", o)),
    ]


def run_once(command, stdin_text, stdout_path, output_path):
    """Runs one command; returns (seconds, peak RSS in KiB). The output file
    is removed first, so no program pays for emptying the last one. The peak
    memory comes from GNU time, whose child is small before it execs, so
    the figure is the program's own."""
    if os.path.exists(output_path):
        os.remove(output_path)
    out = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
    with tempfile.NamedTemporaryFile() as peak_file:
        start = time.perf_counter()
        process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak_file.name] + command,
                                   stdin=subprocess.PIPE, stdout=out, stderr=subprocess.PIPE)
        process.stdin.write(stdin_text.encode())
        process.stdin.close()
        status = process.wait()
        elapsed = time.perf_counter() - start
        peak = int(open(peak_file.name).read().split()[-1])
    if stdout_path:
        out.close()
    if status != 0:
        raise SystemExit(f"{command[0]} failed: {process.stderr.read().decode()}")
    return elapsed, peak


def instructions(command, stdin_text, stdout_path):
    with tempfile.NamedTemporaryFile() as log:
        out = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", f"--log-file={log.name}"]
                       + command, input=stdin_text.encode(), stdout=out, check=True)
        if stdout_path:
            out.close()
        text = open(log.name).read()
    return int(re.search(r"Collected : (\d+)", text).group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="1000000,10000000")
    # The inputs and outputs live in memory (tmpfs) when the machine has it:
    # each output at 10 million numbers is 190 MB, and on a disk the
    # kernel's throttling of whichever program writes fastest, rather than
    # the programs themselves, would decide the figures.
    parser.add_argument("--dir", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    args = parser.parse_args()
    generator = os.path.join(args.build, "bench", "generate_numbers")
    work = tempfile.mkdtemp(prefix="squares-bench-", dir=args.dir)

    def make_input(count):
        path = os.path.join(work, f"numbers-{count}.txt")
        with open(path, "wb") as f:
            subprocess.run([generator, str(count)], stdout=f, check=True)
        return path

    print(f"{'numbers':>10} {'program':>10} {'median s':>9} {'numbers/s':>12} {'x squares':>9} {'peak RSS':>10}")
    for count in [int(s) for s in args.sizes.split(",")]:
        input_path = make_input(count)
        times = {name: [] for name, _ in programs(args.build)}
        rss = {}
        outputs = {}
        for _ in range(args.runs):
            for name, make in programs(args.build):
                out = os.path.join(work, f"out-{name}.txt")
                command, stdin_text, stdout_path = make(input_path, out)
                elapsed, peak = run_once(command, stdin_text, stdout_path, out)
                times[name].append(elapsed)
                rss[name] = max(rss.get(name, 0), peak)
                outputs[name] = out
        for name in outputs:
            if not filecmp.cmp(outputs["squares"], outputs[name], shallow=False):
                raise SystemExit(f"output of {name} differs from squares at {count} numbers")
        base = statistics.median(times["squares"])
        for name, samples in times.items():
            median = statistics.median(samples)
            print(f"{count:>10} {name:>10} {median:>9.3f} {count / median:>12,.0f} {median / base:>9.2f} "
                  f"{rss[name] / 1024:>8.1f} MiB")
        os.remove(input_path)
    print("outputs byte-identical: yes")

    small = 100000
    small_path = make_input(small)
    empty_path = make_input(0)
    print(f"\ninstructions per number (callgrind, {small:,} numbers less an empty input):")
    for name, make in programs(args.build):
        out = os.path.join(work, f"out-{name}.txt")
        full = instructions(*make(small_path, out))
        none = instructions(*make(empty_path, out))
        print(f"{name:>10} {(full - none) / small:>8.0f}")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
