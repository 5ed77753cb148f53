#!/usr/bin/env python3
"""Times squares against the copy floor: reading the input and writing the
table's bytes without computing anything (`cat IN >/dev/null; cat EXPECTED
>OUT`), on the same files, in interleaved runs. Prints each side's median
wall time and CPU time (user + kernel, the floor's two cats included), the
ratios squares / floor of both with their spread over the pairs,
and for each program its share of time in the kernel, its read and write
calls (from /proc/PID/io, taken before the process is reaped) and its peak
resident memory (from GNU time in one more run: a child forked from this
script would count the script's own memory). The call counts and the memory do not move with the
machine; the times do, so they are one machine's on one day.

  python3 bench/copy_floor.py --squares build/release/squares [--numbers N]
      [--runs R] [--emulator 'wine' | 'qemu-aarch64 -L /usr/aarch64-linux-gnu']
      [--crlf] [--baseline OTHER_SQUARES] [--windows-floor]

Files live in /dev/shm when it exists, so that the disk's write throttling
does not decide the figures. With --emulator the program (and only it) runs
under that command: the ratio then includes the emulator's cost. With --crlf
both files end their lines with CR LF, as the Windows program reads and
writes them. With --baseline another build of squares (an earlier version,
say) runs in each round too, and the ratio squares / baseline is printed
the same way. With --windows-floor (for squares.exe under Wine) the floor is
a Windows program, bench/windows_copy_floor.cpp, built here with the same
cross compiler and run under the same emulator: it reads the input and
writes the expected table in 128 KiB blocks, so the ratio compares two
Windows programs rather than Wine with a native cat; Wine's server is kept
up between runs (and for 30 seconds after the last), so that no run pays
its start. Under an emulator each
program's host write calls to the output are counted too, from one more run
under strace (what the emulator's processes hand the kernel)."""

import argparse
import collections
import os
import random
import shlex
import statistics
import subprocess
import tempfile
import time


def make_files(work, count, line_end):
    """One number per line, -46340 .. 46340, and the table squares writes."""
    rng = random.Random(20261215)
    numbers = [rng.randint(-46340, 46340) for _ in range(count)]
    path_in = os.path.join(work, "in.txt")
    path_expected = os.path.join(work, "expected.txt")
    with open(path_in, "w", newline=line_end) as f:
        f.write("".join(f"{n}\n" for n in numbers))
    with open(path_expected, "w", newline=line_end) as f:
        f.write(" Number      Square\n")
        f.write("".join(f"{n:6d}{n * n:12d}\n" for n in numbers))
    return path_in, path_expected


class Run:
    """One run of squares: wall, user and kernel seconds, read and write
    calls."""

    def __init__(self, wall, user, system, reads, writes):
        self.wall, self.user, self.system = wall, user, system
        self.reads, self.writes = reads, writes


def io_counts(pid):
    """syscr and syscw of a process that has ended but is not yet reaped."""
    counts = {}
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            key, _, value = line.partition(":")
            counts[key] = int(value)
    return counts["syscr"], counts["syscw"]


def run_squares(command, work, path_in, path_out):
    if os.path.exists(path_out):
        os.remove(path_out)
    answers = tempfile.TemporaryFile()
    answers.write(f"{path_in}\n{path_out}\n".encode())
    answers.seek(0)
    start = time.perf_counter()
    child = subprocess.Popen(command, stdin=answers, stdout=subprocess.DEVNULL, cwd=work)
    os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOWAIT)
    wall = time.perf_counter() - start
    reads, writes = io_counts(child.pid)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit(f"{command[-1]} ended with status {child.returncode}")
    return Run(wall, usage.ru_utime, usage.ru_stime, reads, writes)


def peak_kib(command, work, path_in, path_out):
    """The peak resident memory of one run, in KiB, or None without GNU time."""
    if not os.path.exists("/usr/bin/time"):
        return None
    with tempfile.NamedTemporaryFile() as peak_file:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file.name] + command,
                       input=f"{path_in}\n{path_out}\n".encode(), stdout=subprocess.DEVNULL, cwd=work, check=True)
        return int(open(peak_file.name).read().split()[-1])


def time_squares(command, work, path_in, path_out):
    return run_squares(command, work, path_in, path_out).wall


def build_windows_floor(work):
    """bench/windows_copy_floor.cpp, built with the Windows cross compiler."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "windows_copy_floor.cpp")
    exe = os.path.join(work, "windows_copy_floor.exe")
    subprocess.run(["x86_64-w64-mingw32-g++-posix", "-O2", "-static", "-o", exe, source], check=True)
    return exe


def host_writes_to(command, work, path_in, path_out):
    """The write calls the process tree of one run hands the kernel for the
    output file, by size, from strace."""
    if os.path.exists(path_out):
        os.remove(path_out)
    with tempfile.NamedTemporaryFile(mode="r") as log:
        subprocess.run(["strace", "-f", "-qq", "-y", "-e", "trace=write,pwrite64,writev", "-o", log.name] + command,
                       input=f"{path_in}\n{path_out}\n".encode(), stdout=subprocess.DEVNULL, cwd=work, check=True)
        sizes = collections.Counter()
        for line in log:
            if f"{path_out}>" in line and " = " in line:
                sizes[int(line.rsplit(" = ", 1)[1].split()[0])] += 1
    return sizes


def time_copy(path_in, path_expected, path_out):
    """Wall and CPU seconds of the copy: the shell's usage, taken when it is
    reaped, holds the two cats' that it reaped."""
    if os.path.exists(path_out):
        os.remove(path_out)
    start = time.perf_counter()
    child = subprocess.Popen(["sh", "-c", 'cat "$1" >/dev/null; cat "$2" >"$3"', "copy", path_in, path_expected,
                              path_out])
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("the copy failed")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--squares", required=True)
    parser.add_argument("--numbers", type=int, default=10_000_000)
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--crlf", action="store_true")
    parser.add_argument("--baseline", default=None)
    parser.add_argument("--windows-floor", action="store_true")
    args = parser.parse_args()
    if args.windows_floor and not args.emulator:
        raise SystemExit("--windows-floor runs under --emulator (wine)")
    base = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(dir=base) as work:
        path_in, path_expected = make_files(work, args.numbers, "\r\n" if args.crlf else "\n")
        path_out = os.path.join(work, "out.txt")
        emulator = shlex.split(args.emulator)
        commands = {"squares": emulator + [os.path.abspath(args.squares)]}
        if args.baseline:
            commands["baseline"] = emulator + [os.path.abspath(args.baseline)]
        floor_command = None
        if args.windows_floor:
            floor_command = emulator + [build_windows_floor(work), path_expected]
            if os.path.basename(emulator[0]).startswith("wine"):
                # Up between the runs, and gone 30 seconds after the last;
                # exit status 2: a server is up already, which is as good.
                subprocess.run(["wineserver", "-p30"], check=False)
        checked = dict(commands)
        if floor_command:
            checked["floor"] = floor_command
        for command in checked.values():
            time_squares(command, work, path_in, path_out)
            with open(path_out, "rb") as got, open(path_expected, "rb") as want:
                if got.read() != want.read():
                    raise SystemExit(f"{command[-1]} did not write the expected table")
        times = {name: [] for name in commands}
        runs = {name: [] for name in commands}
        copy_times, copy_cpu, ratios, cpu_ratios, against_baseline = [], [], [], [], []
        for _ in range(args.runs):
            for name, command in commands.items():
                runs[name].append(run_squares(command, work, path_in, path_out))
                times[name].append(runs[name][-1].wall)
            if floor_command:
                floor_run = run_squares(floor_command, work, path_in, path_out)
                copy_times.append(floor_run.wall)
                copy_cpu.append(floor_run.user + floor_run.system)
            else:
                wall, cpu = time_copy(path_in, path_expected, path_out)
                copy_times.append(wall)
                copy_cpu.append(cpu)
            ratios.append(times["squares"][-1] / copy_times[-1])
            squares_run = runs["squares"][-1]
            cpu_ratios.append((squares_run.user + squares_run.system) / copy_cpu[-1])
            if args.baseline:
                against_baseline.append(times["squares"][-1] / times["baseline"][-1])
        peaks = {name: peak_kib(command, work, path_in, path_out) for name, command in commands.items()}
        host_writes = {}
        if emulator:
            host_writes = {name: host_writes_to(command, work, path_in, path_out) for name, command in checked.items()}
    print(f"{args.numbers:,} numbers, {args.runs} interleaved rounds")
    floor_name = "Windows copy floor" if floor_command else "copy floor"
    print(f"{floor_name}  median {statistics.median(copy_times):.3f} s wall, "
          f"{statistics.median(copy_cpu):.3f} s CPU")
    for name in commands:
        cpu = statistics.median(r.user + r.system for r in runs[name])
        print(f"{name:<11} median {statistics.median(times[name]):.3f} s wall, {cpu:.3f} s CPU")
    for name in commands:
        last = runs[name][-1]
        kernel = statistics.median(r.system / (r.user + r.system) for r in runs[name])
        peak = "unknown" if peaks[name] is None else f"{peaks[name]:,} KiB"
        print(f"{name:<11} {last.reads:,} read calls, {last.writes:,} write calls, peak memory {peak}, "
              f"{kernel:.0%} of its CPU time in the kernel")
    for name, sizes in host_writes.items():
        common = ", ".join(f"{count:,} of {size:,} bytes" for size, count in sizes.most_common(3))
        print(f"{name:<11} {sum(sizes.values()):,} host write calls to the output ({common})")
    print_ratio(f"squares / {floor_name}, wall", ratios)
    print_ratio(f"squares / {floor_name}, CPU", cpu_ratios)
    if args.baseline:
        print_ratio("squares / baseline", against_baseline)


def print_ratio(what, ratios):
    ratios = sorted(ratios)
    print(f"{what:<30} median {statistics.median(ratios):.2f}  (spread {ratios[0]:.2f} .. {ratios[-1]:.2f})")


if __name__ == "__main__":
    main()
