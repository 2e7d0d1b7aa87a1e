#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a recorder data file the way a user's own script would, with nothing of the program:
nine Latin-1 header lines, then rows of six tab-separated integers, CR LF line ends.
Usage: read_recorder_file.py FILE EXPECTED_ROWS. Exits non-zero with the reason on any fault."""
import sys
from datetime import datetime

LABELS = ["Date:", "Time:", "Time-Increment[s]:", "Number of Samples:", "Range Master [µm]:",
          "Range Slave [µm]:", "Offset Master [µm]:", "Offset Slave [µm]:"]


def fail(reason):
    sys.exit(f"recorder file: {reason}")


def read(path):
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    if not text.endswith("\r\n"):
        fail("does not end with CR LF")
    lines = text[:-2].split("\r\n")
    if any("\r" in line or "\n" in line for line in lines):
        fail("a line end other than CR LF")
    if len(lines) < 9:
        fail(f"{len(lines)} lines, the header alone has 9")
    values = {}
    for label, line in zip(LABELS, lines):
        name, _, value = line.partition("\t")
        if name != label:
            fail(f"header line {line!r} where {label!r} belongs")
        values[label] = value
    datetime.strptime(values["Date:"] + " " + values["Time:"], "%m-%d-%Y %H:%M:%S")
    increment = float(values["Time-Increment[s]:"])
    samples = int(values["Number of Samples:"])
    calibration = [int(values[label]) for label in LABELS[4:]]
    columns = lines[8].split("\t")
    rows = [[int(v) for v in line.split("\t")] for line in lines[9:]]
    if any(len(row) != 6 for row in rows):
        fail("a row without six values")
    return increment, samples, calibration, columns, rows


def main():
    increment, samples, calibration, columns, rows = read(sys.argv[1])
    if len(rows) != int(sys.argv[2]):
        fail(f"{len(rows)} rows, expected {sys.argv[2]}")
    if len(rows) > samples:
        fail(f"{len(rows)} rows but {samples} samples planned")
    print(f"{samples} samples every {increment} s, calibration {calibration}, "
          f"columns {columns}, {len(rows)} rows, first {rows[:1]}")


if __name__ == "__main__":
    main()
