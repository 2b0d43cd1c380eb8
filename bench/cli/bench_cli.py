#!/usr/bin/env python3
"""The file verbs as a scripting user runs them: whole processes, start to
exit, each paired in one run with cmp of the same two data files, the floor a
process start sets on this machine. Goal: each at most 2 x cmp.

    bench/cli/bench_cli.py build/bin [RUNS]

The image is the 120-channel, 16-group one of the fuzz corpus. import's
time includes the flush of its atomic save.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMAGE = os.path.join(TOP, "fuzz", "corpus", "data_file", "full.dat")


def timed(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def median(command, cwd, runs):
    return statistics.median(timed(command, cwd) for _ in range(runs))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    pelkova = os.path.abspath(os.path.join(sys.argv[1], "pelkova"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    work = tempfile.mkdtemp(prefix="bench_cli_")
    try:
        shutil.copy(IMAGE, os.path.join(work, "A.DAT"))
        shutil.copy(IMAGE, os.path.join(work, "B.DAT"))
        subprocess.run([pelkova, "export", "A.DAT", "-o", "A.TXT"], cwd=work, check=True)
        cmp = median(["cmp", "A.DAT", "B.DAT"], work, runs)
        verbs = {
            "show": [pelkova, "show", "A.DAT"],
            "export": [pelkova, "export", "A.DAT", "-o", "OUT.TXT"],
            "import": [pelkova, "import", "--quiet", "A.TXT", "-o", "OUT.DAT"],
            "diff": [pelkova, "diff", "A.DAT", "B.DAT"],
        }
        print(f"{'cmp':8} {cmp * 1000:7.2f} ms")
        for name, command in verbs.items():
            seconds = median(command, work, runs)
            print(f"{name:8} {seconds * 1000:7.2f} ms  {seconds / cmp:5.2f} x cmp  (goal 2)")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
