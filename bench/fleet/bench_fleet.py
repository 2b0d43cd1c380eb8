#!/usr/bin/env python3
"""Times pelkova fleet against paced simulated radios at 10473 baud: 32 units
over 4 ports against 8 units on one port (the ports work in parallel when the
two take the same time), and the time per unit against the bytes on the wire
plus the radio's absence between two radios. Usage:
bench_fleet.py BIN_DIR [--away MS]"""

import argparse
import csv
import os
import signal
import subprocess
import sys
import tempfile
import time

BYTE_SECONDS = 10.0 / 10473.0
ACCESS = "0123456789AB"


def run_fleet(bin_dir, work, ports, units, away_ms):
    """Wall time of one fleet run, and the bytes its trace counts."""
    per_port = units // ports
    table = os.path.join(work, "units-%d-%d.csv" % (ports, units))
    with open(table, "w", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(["unit", "radio_id_number"])
        for n in range(units):
            writer.writerow(["U%02d" % n, 100 + n])
    radios, links = [], []
    for p in range(ports):
        link = os.path.join(work, "port-%d-%d" % (ports, p))
        links.append(link)
        radios.append(subprocess.Popen(
            [os.path.join(bin_dir, "radio_simulator"), "--pace", "--access", ACCESS, "--link", link,
             "--radios", str(per_port), "--away", str(away_ms)],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL))
    for radio in radios:
        radio.stdout.readline()
    trace = os.path.join(work, "trace-%d-%d.txt" % (ports, units))
    env = dict(os.environ, PELKOVA_ACCESS=ACCESS, PELKOVA_BACKUPS=os.path.join(work, "backups"),
               PELKOVA_TRACE=trace)
    command = [os.path.join(bin_dir, "pelkova"), "fleet", table, "--template", os.path.join(work, "TAXI.DAT"),
               "--quiet"]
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
    wire_bytes = 0
    with open(trace) as f:
        for line in f:
            fields = line.split()
            # A frame or a reply: milliseconds, direction, then its bytes in hex.
            if len(fields) > 2 and fields[1] in ("->", "<-", ">", "<", "sent", "received"):
                wire_bytes += len(fields) - 2
    return elapsed, wire_bytes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("--away", type=int, default=500)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        text = os.path.join(work, "t.txt")
        with open(text, "w") as f:
            f.write("[channels]\nch | tx_frequency | rx_frequency\n1 | 146.5250 | 146.5250\n2 | 146.5500 | 146.5500\n")
        subprocess.run([os.path.join(args.bin_dir, "pelkova"), "import", text, "-o", os.path.join(work, "TAXI.DAT"),
                        "--quiet"], check=True)
        one, one_bytes = run_fleet(args.bin_dir, work, 1, 8, args.away)
        four, four_bytes = run_fleet(args.bin_dir, work, 4, 32, args.away)
    print("8 units on 1 port:   %.2f s" % one)
    print("32 units on 4 ports: %.2f s  (%.3f x; goal at most 1.05 x)" % (four, four / one))
    if one_bytes:
        floor = one_bytes * BYTE_SECONDS + 7 * args.away / 1000.0
        print("per unit on 1 port: %.3f s against %.3f s of wire and absence (%.3f x; goal at most 1.03 x)"
              % (one / 8, floor / 8, one / floor))
    else:
        print("the trace counted no bytes: the per-unit figure is left out")


if __name__ == "__main__":
    main()
