#!/usr/bin/env python3
"""Times pelkova fleet against paced simulated radios at 10473 baud: 32 units
over 4 ports against 8 units on one port (the ports work in parallel when the
two take the same time), and the time per unit against the wire time of
every byte the lines carried, the breaks the link sent and the radio's
absence between two radios. Usage:
bench_fleet.py BIN_DIR [--away MS] [--runs N]"""

import argparse
import csv
import glob
import os
import signal
import subprocess
import sys
import tempfile
import time

BYTE_SECONDS = 10.0 / 10473.0
# A break: 50 ms of silence, the line held in break for three character times, 50 ms again.
BREAK_SECONDS = 0.1 + 3 * BYTE_SECONDS
ACCESS = "0123456789AB"


def read_bytes(path):
    """The bytes a simulator's line carried, both ways."""
    with open(path) as f:
        return sum(int(line.split()[1]) for line in f if line.strip())


def count_trace(prefix):
    """Breaks, retries and time-outs in the traces of every port."""
    counts = {"break": 0, "retry:": 0, "time-out": 0}
    for path in glob.glob(prefix + "*"):
        with open(path) as f:
            for line in f:
                fields = line.split()
                if len(fields) > 1 and fields[1] in counts:
                    counts[fields[1]] += 1
    return counts


def run_fleet(bin_dir, work, template, ports, units, away_ms):
    """Wall time of one fleet run in a folder of its own, the bytes its lines carried, and what its traces count."""
    os.mkdir(work)
    per_port = units // ports
    name = "%d-%d" % (ports, units)
    table = os.path.join(work, "units-%s.csv" % name)
    with open(table, "w", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(["unit", "radio_id_number"])
        for n in range(units):
            writer.writerow(["U%02d" % n, 100 + n])
    radios, links, counts = [], [], []
    for p in range(ports):
        link = os.path.join(work, "port-%s-%d" % (name, p))
        links.append(link)
        counts.append(os.path.join(work, "bytes-%s-%d" % (name, p)))
        radios.append(subprocess.Popen(
            [os.path.join(bin_dir, "radio_simulator"), "--pace", "--access", ACCESS, "--link", link,
             "--radios", str(per_port), "--away", str(away_ms), "--bytes", counts[-1]],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL))
    for radio in radios:
        radio.stdout.readline()
    # Each port traces to a file of its own: trace-NAME-PORT.txt.
    trace = os.path.join(work, "trace-%s.txt" % name)
    env = dict(os.environ, PELKOVA_ACCESS=ACCESS, PELKOVA_BACKUPS=os.path.join(work, "backups"), PELKOVA_TRACE=trace)
    command = [os.path.join(bin_dir, "pelkova"), "fleet", table, "--template", template, "--quiet"]
    for link in links:
        command += ["--port", link]
    start = time.monotonic()
    result = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = time.monotonic() - start
    for radio in radios:
        radio.send_signal(signal.SIGTERM)
        radio.wait()
    if result.returncode != 0:
        sys.exit("pelkova fleet ended with %d: %s" % (result.returncode, result.stderr))
    wire_bytes = sum(read_bytes(path) for path in counts)
    return elapsed, wire_bytes, count_trace(os.path.join(work, "trace-%s-" % name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("--away", type=int, default=500)
    parser.add_argument("--runs", type=int, default=1, help="the best of so many rounds")
    args = parser.parse_args()
    ones, fours = [], []
    with tempfile.TemporaryDirectory() as work:
        text = os.path.join(work, "t.txt")
        template = os.path.join(work, "TAXI.DAT")
        with open(text, "w") as f:
            f.write("[channels]\nch | tx_frequency | rx_frequency\n1 | 146.5250 | 146.5250\n2 | 146.5500 | 146.5500\n")
        subprocess.run([os.path.join(args.bin_dir, "pelkova"), "import", text, "-o", template, "--quiet"], check=True)
        for n in range(args.runs):
            ones.append(run_fleet(args.bin_dir, os.path.join(work, "one-%d" % n), template, 1, 8, args.away))
            fours.append(run_fleet(args.bin_dir, os.path.join(work, "four-%d" % n), template, 4, 32, args.away))
    one, one_bytes, one_trace = min(ones, key=lambda run: run[0])
    four, _, four_trace = min(fours, key=lambda run: run[0])
    print("8 units on 1 port:   %.2f s" % one)
    print("32 units on 4 ports: %.2f s  (%.3f x; goal at most 1.05 x)" % (four, four / one))
    wire = one_bytes * BYTE_SECONDS + one_trace["break"] * BREAK_SECONDS
    absence = 7 * args.away / 1000.0
    floor = wire + absence
    print("per unit on 1 port: %.3f s against %.3f s of wire and absence (%.3f x; goal at most 1.03 x)"
          % (one / 8, floor / 8, one / floor))
    print("  a unit's wire: %.3f s (%d bytes; breaks in all: %d); its share of the absences: %.3f s (7 x %d ms)"
          % (wire / 8, one_bytes / 8, one_trace["break"], absence / 8, args.away))
    for label, counts in (("1 port", one_trace), ("4 ports", four_trace)):
        if counts["retry:"] or counts["time-out"]:
            print("%s: %d retries and %d time-outs in the traces: the line was not clean"
                  % (label, counts["retry:"], counts["time-out"]))


if __name__ == "__main__":
    main()
