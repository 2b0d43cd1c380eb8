#!/usr/bin/env python3
"""The file verbs as a scripting user runs them: whole processes, start to
exit, each paired with cmp of the same two data files, the floor a process
start sets on this machine. Goal: each at most 2 x cmp, import not counting
the flush of its atomic save.

    bench/cli/bench_cli.py BIN_DIR [RUNS] [--tmpfs DIR]

The image is the 120-channel, 16-group one of the fuzz corpus; the files are
in a temporary folder on the disk, as a user's are. Each of RUNS rounds runs
every verb once, each right after a run of cmp, so that the machine's load
changing while the bench runs weighs on cmp as on the verbs; the times are
the medians of all the runs.

import writes a data file, which the program flushes to the disk before it
renames it over the old one (and flushes the folder after). That flush is
the disk's time, not the program's. So the rounds import to a folder on
tmpfs (DIR, else /dev/shm), where a flush returns at once; the data file it
reads is on the disk as the other verbs' are. The flush is then measured
apart, after those rounds (its journal commits would otherwise slow the
next verb's file operations): RUNS more rounds import once to the disk and
once to tmpfs, and the difference of the medians is the flush. An import to
tmpfs also leaves out what the disk takes to create and rename a file
without a flush, which export to the disk pays (0.1-0.3 ms here). Without a
tmpfs folder the rounds import to the disk, flush and all.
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


def timed(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def is_tmpfs(folder):
    """Whether folder lies on a tmpfs: the file system of its nearest mount point."""
    folder = os.path.realpath(folder)
    best, kind = "", ""
    with open("/proc/self/mounts") as mounts:
        for line in mounts:
            point, fs_type = line.split()[1:3]
            if (folder == point or folder.startswith(point.rstrip("/") + "/")) and len(point) > len(best):
                best, kind = point, fs_type
    return kind == "tmpfs"


def rounds(count, commands, cwd):
    """The times of each command (a list of name and command), the list run count times."""
    times = {name: [] for name, _ in commands}
    for _ in range(count):
        for name, command in commands:
            times[name].append(timed(command, cwd))
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bin_dir")
    parser.add_argument("runs", nargs="?", type=int, default=30)
    parser.add_argument("--tmpfs", default="/dev/shm", help="a folder on tmpfs for the import without the flush")
    args = parser.parse_args()
    pelkova = os.path.abspath(os.path.join(args.bin_dir, "pelkova"))
    work = tempfile.mkdtemp(prefix="bench_cli_")
    fast = tempfile.mkdtemp(prefix="bench_cli_", dir=args.tmpfs) if is_tmpfs(args.tmpfs) else None
    try:
        shutil.copy(IMAGE, os.path.join(work, "A.DAT"))
        shutil.copy(IMAGE, os.path.join(work, "B.DAT"))
        subprocess.run([pelkova, "export", "A.DAT", "-o", "A.TXT"], cwd=work, check=True)
        cmp = ["cmp", "A.DAT", "B.DAT"]
        import_to = lambda folder: [pelkova, "import", "--quiet", "A.TXT", "-o", os.path.join(folder, "OUT.DAT")]
        verbs = {
            "show": [pelkova, "show", "A.DAT"],
            "export": [pelkova, "export", "A.DAT", "-o", "OUT.TXT"],
            "import": import_to(fast or work),
            "diff": [pelkova, "diff", "A.DAT", "B.DAT"],
        }
        times = rounds(args.runs, [pair for name, command in verbs.items() for pair in (("cmp", cmp), (name, command))],
                       work)
        median = {name: statistics.median(values) for name, values in times.items()}
        floor = median["cmp"]
        print(f"{'cmp':8} {floor * 1000:7.2f} ms  (load average {os.getloadavg()[0]:.1f}, {args.runs} rounds)")
        for name in verbs:
            note = ""
            if name == "import":
                note = "  to tmpfs, without the flush" if fast else "  to the disk, with the flush (no tmpfs folder)"
            print(f"{name:8} {median[name] * 1000:7.2f} ms  {median[name] / floor:5.2f} x cmp  (goal 2){note}")
        if fast:
            flush = rounds(args.runs, [("disk", import_to(work)), ("tmpfs", import_to(fast))], work)
            flush = {name: statistics.median(values) for name, values in flush.items()}
            print(f"{'':8} {flush['disk'] * 1000:7.2f} ms  import to the disk, "
                  f"of which the flush {(flush['disk'] - flush['tmpfs']) * 1000:.2f} ms")
    finally:
        shutil.rmtree(work)
        if fast:
            shutil.rmtree(fast)


if __name__ == "__main__":
    main()
