#!/usr/bin/env python3
"""Times msgcomp on a message source of 4096 messages (about 1 MB, help
pages with continuation lines) against GNU msgfmt on the same texts written
as a .po file. Usage: bench_msgcomp.py [MSGCOMP] [--runs N]"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MESSAGES = 4096
WORDS = ("channel frequency group tone selcall address squelch power scan "
         "priority timer memory radio program read template field step band "
         "offset reference divider display digit code carrier busy lockout").split()


def help_page(rng, number):
    """Source lines of one message and its plain text for the .po file."""
    if number % 4 == 0:  # a short resident text: title, label, status line
        text = " ".join(rng.choice(WORDS) for _ in range(rng.randint(2, 6))).capitalize()
        return "@%d:%s\\" % (number, text), text
    lines, plain = ["&%d:" % number + " ".join(rng.choice(WORDS) for _ in range(4)).upper()], []
    plain.append(lines[0].split(":", 1)[1])
    for _ in range(rng.randint(3, 6)):
        # Room is left for the marks below within the 80-character lines.
        words, width = [rng.choice(WORDS), rng.choice(WORDS)], rng.randint(52, 68)
        while True:
            word = rng.choice(WORDS)
            if len(" ".join(words + [word])) > width:
                break
            words.append(word)
        line = " ".join(words)
        plain_line = line
        if rng.random() < 0.5:
            line = line.replace(words[1], "^" + words[1] + "^", 1)
        if rng.random() < 0.3:
            line += " %%%d%%" % rng.randint(1, 2047)
        if rng.random() < 0.4:  # continued on the next line without a line end
            line += "\\"
        lines.append(line)
        plain.append(plain_line)
    return "\n".join(lines), "\n".join(plain)


def po_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"')
    parts = escaped.split("\n")
    return "\n".join('"%s\\n"' % p for p in parts[:-1]) + ('\n' if len(parts) > 1 else "") + '"%s"' % parts[-1]


def write_inputs(directory):
    rng = random.Random(4096)
    source, po = [], ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', ""]
    for number in range(MESSAGES):
        lines, plain = help_page(rng, number)
        source.append(". message %d" % number)
        source.append(lines)
        po.append('msgid "%d"' % number)
        po.append("msgstr " + po_string(plain))
        po.append("")
    with open(os.path.join(directory, "BENCH.HLP"), "w", newline="\r\n") as f:
        f.write("\n".join(source) + "\n")
    with open(os.path.join(directory, "bench.po"), "w") as f:
        f.write("\n".join(po) + "\n")


def best_time(command, directory, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        result = subprocess.run(command, cwd=directory, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        times.append(time.perf_counter() - start)
        if result.returncode != 0:
            sys.exit("%s failed (%d): %s" % (command[0], result.returncode, result.stderr.decode()))
    return min(times), statistics.median(times)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("msgcomp", nargs="?", default=os.path.join(here, "..", "..", "build", "bin", "msgcomp"))
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    msgcomp = os.path.abspath(args.msgcomp)
    msgfmt = shutil.which("msgfmt")
    if not os.access(msgcomp, os.X_OK):
        sys.exit("no msgcomp at %s: build it first (cmake --build build --target msgcomp)" % msgcomp)
    if msgfmt is None:
        sys.exit("msgfmt not found: apt-get install gettext")
    with tempfile.TemporaryDirectory() as directory:
        write_inputs(directory)
        size = os.path.getsize(os.path.join(directory, "BENCH.HLP"))
        ours = best_time([msgcomp, "BENCH.HLP"], directory, args.runs)
        theirs = best_time([msgfmt, "-o", "bench.mo", "bench.po"], directory, args.runs)
        output = os.path.getsize(os.path.join(directory, "BENCH.MSG"))
    print("source: %d messages, %d bytes; message file %d bytes; best and median of %d runs"
          % (MESSAGES, size, output, args.runs))
    print("msgcomp: %7.2f ms  (median %7.2f ms)" % (ours[0] * 1000, ours[1] * 1000))
    print("msgfmt:  %7.2f ms  (median %7.2f ms)" % (theirs[0] * 1000, theirs[1] * 1000))
    print("msgfmt / msgcomp: %.1f" % (theirs[0] / ours[0]))


if __name__ == "__main__":
    main()
