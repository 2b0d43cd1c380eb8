#!/usr/bin/env python3
"""The file verbs as a scripting user runs them: whole processes, start to
exit, each paired with cmp of the same two data files, the floor a process
start sets on this machine. Goal: each at most 2 x cmp, import not counting
the flush of its atomic save.

    bench/cli/bench_cli.py BIN_DIR [RUNS] [--tmpfs DIR]

The image is the 120-channel, 16-group one of the fuzz corpus; the files are
in a temporary folder on the disk, as a user's are. Each of RUNS rounds runs
every verb once, each right after a run of cmp, so that the machine's load
changing while the bench runs (and the disk's work a write leaves behind)
weighs on cmp as on the verbs; the times are the medians of all the runs.

import writes a data file, which the program flushes to the disk before it
renames it over the old one (and flushes the folder after). That flush is
the disk's time, not the program's: each round imports once to the disk and
once to a folder on tmpfs (DIR, else /dev/shm), where a flush returns at
once. The tmpfs import is the one held to the goal; the difference between
the two is reported as the flush. The tmpfs import also leaves out what the
disk takes to create and rename a file without a flush, which export to the
disk still pays (a few tenths of a millisecond here). Without a tmpfs folder
only the import to the disk is reported.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMAGE = os.path.join(TOP, "fuzz", "corpus", "data_file", "full.dat")
GOAL = 2.0


def timed(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def is_tmpfs(folder):
    """Whether folder is the mount point of a tmpfs, or lies below one."""
    folder = os.path.realpath(folder)
    best, kind = "", ""
    with open("/proc/self/mounts") as mounts:
        for line in mounts:
            fields = line.split()
            point = fields[1]
            if (folder == point or folder.startswith(point.rstrip("/") + "/")) and len(point) > len(best):
                best, kind = point, fields[2]
    return kind == "tmpfs"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bin_dir")
    parser.add_argument("runs", nargs="?", type=int, default=30)
    parser.add_argument("--tmpfs", default="/dev/shm", help="a folder on tmpfs for the import without the flush")
    args = parser.parse_args()
    pelkova = os.path.abspath(os.path.join(args.bin_dir, "pelkova"))
    work = tempfile.mkdtemp(prefix="bench_cli_")
    fast = None
    if os.path.isdir(args.tmpfs) and is_tmpfs(args.tmpfs):
        fast = tempfile.mkdtemp(prefix="bench_cli_", dir=args.tmpfs)
    try:
        shutil.copy(IMAGE, os.path.join(work, "A.DAT"))
        shutil.copy(IMAGE, os.path.join(work, "B.DAT"))
        subprocess.run([pelkova, "export", "A.DAT", "-o", "A.TXT"], cwd=work, check=True)
        floor = ["cmp", "A.DAT", "B.DAT"]
        commands = {
            "show": [pelkova, "show", "A.DAT"],
            "export": [pelkova, "export", "A.DAT", "-o", "OUT.TXT"],
            "import": [pelkova, "import", "--quiet", "A.TXT", "-o", "OUT.DAT"],
            "diff": [pelkova, "diff", "A.DAT", "B.DAT"],
        }
        if fast:
            commands["import_fast"] = [pelkova, "import", "--quiet", "A.TXT", "-o", os.path.join(fast, "OUT.DAT")]
        times = {name: [] for name in ["cmp", *commands]}
        for _ in range(args.runs):
            for name, command in commands.items():
                times["cmp"].append(timed(floor, work))
                times[name].append(timed(command, work))
        median = {name: statistics.median(values) for name, values in times.items()}
        cmp = median["cmp"]

        def line(name, seconds, note="", goal=True):
            ratio = f"{seconds / cmp:5.2f} x cmp" + ("  (goal 2)" if goal else "")
            print(f"{name:8} {seconds * 1000:7.2f} ms  {ratio}{note}")

        print(f"{'cmp':8} {cmp * 1000:7.2f} ms  (load average {os.getloadavg()[0]:.1f}, {args.runs} rounds)")
        line("show", median["show"])
        line("export", median["export"])
        if fast:
            line("import", median["import_fast"], "  to tmpfs, without the flush")
            line("", median["import"], "  to the disk, with the flush: "
                 f"{(median['import'] - median['import_fast']) * 1000:.2f} ms", goal=False)
        else:
            line("import", median["import"], "  to the disk, with the flush (no tmpfs folder)", goal=False)
        line("diff", median["diff"])
    finally:
        shutil.rmtree(work)
        if fast:
            shutil.rmtree(fast)


if __name__ == "__main__":
    main()
