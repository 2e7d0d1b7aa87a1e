#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a parameter file with Python's own .ini reader, as a user's script or another tool
would, and checks it holds the 45 words of the fixture model under their names.
Usage: read_parameter_file.py FILE. Exits non-zero with the reason on any fault."""
import configparser
import sys

SPARE = ["Para%d" % k for k in range(6, 15)]
NAMES = {
    "PARA0": ["Eval-Mode", "Trigger-Mode", "Analog-Out-Mode", "Analog-Zoom-Mode",
              "Hardware-Mode", "Average", "Polarity", "Lower-Tolerance", "Upper-Tolerance",
              "RS-232-Mode", "RS-232-Baudrate"] + SPARE[5:],
    "PARA1": ["Power-A", "Power-Mode-A", "Video-Thd-A", "Teach-Value-A", "Eval-Begin-A",
              "Eval-End-A"] + SPARE,
    "PARA2": ["Power-B", "Power-Mode-B", "Video-Thd-Auto-B", "Teach-Value-B", "Eval-Begin-B",
              "Eval-End-B"] + SPARE,
}
# The model the test fills before SEND: shown words with values each display rule lets through,
# spare words 60000 + 100 x block + word.
SHOWN = {
    "PARA0": [2, 3, 4, 6, 0, 1999, 0, 302, 301, 2, 3],
    "PARA1": [901, 0, 201, 1701, 11, 3901],
    "PARA2": [902, 0, 202, 1702, 12, 3902],
}


def fail(reason):
    sys.exit(f"parameter file: {reason}")


def expected(section):
    block = int(section[-1])
    first = len(SHOWN[section])
    spare = [60000 + 100 * block + k for k in range(first, 15)]
    return dict(zip(NAMES[section], SHOWN[section] + spare))


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        raw = f.read()
    if raw.count(b"\n") != raw.count(b"\r\n"):
        fail("a line end other than CR LF")
    parser = configparser.ConfigParser(strict=True, interpolation=None)
    parser.optionxform = str  # keep the names as written
    try:
        parser.read_string(raw.decode("latin-1"), source=path)
    except configparser.Error as error:
        fail(f"not a valid .ini file: {error}")
    if parser.sections() != list(NAMES):
        fail(f"sections {parser.sections()}, expected {list(NAMES)}")
    for section in NAMES:
        found = {key: parser.getint(section, key) for key in parser.options(section)}
        if list(found) != NAMES[section]:
            fail(f"[{section}] names {list(found)}, expected {NAMES[section]}")
        if found != expected(section):
            fail(f"[{section}] values {found}, expected {expected(section)}")
    print(f"{sum(len(parser.options(s)) for s in NAMES)} words in {len(NAMES)} sections")


if __name__ == "__main__":
    main()
