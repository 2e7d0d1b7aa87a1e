#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Logs the measurement frames of one RUN to a CSV file.

    python3 log_run.py /dev/ttyUSB0 --baud 115200 --seconds 10 -o run.csv
"""
import argparse
import csv
import sys

import kvor

COLUMNS = ["time_s", "master", "slave", "value", "value_mm", "max", "min"]


def main():
    parser = argparse.ArgumentParser(description="Log RUN frames to CSV.")
    parser.add_argument("port", help='"COM3", "3", a device path, tcp://HOST:PORT ...')
    parser.add_argument("--baud", type=int, default=115200)
    limit = parser.add_mutually_exclusive_group(required=True)
    limit.add_argument("--count", type=int, help="frames to take")
    limit.add_argument("--seconds", type=float, help="seconds to run")
    parser.add_argument("-o", "--output", required=True, help="the CSV file to write")
    args = parser.parse_args()

    try:
        with open(args.output, "w", newline="") as out, kvor.Sensor(args.port, baud=args.baud) as s:
            writer = csv.writer(out)
            writer.writerow(COLUMNS)
            # Each frame is written as it comes, so a long run is on disk while it runs.
            frames = 0
            for f in s.run(count=args.count, seconds=args.seconds):
                writer.writerow([getattr(f, c) for c in COLUMNS])
                frames += 1
    except (kvor.Error, OSError) as e:
        print(f"log_run: {e}", file=sys.stderr)
        return 1
    print(f"{frames} frames written to {args.output}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
