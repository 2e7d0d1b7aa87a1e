#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Backs up and restores the parameters of every sensor in a list of ports, one parameter file
per sensor in a directory.

    python3 backup_parameters.py backup  backups/ /dev/ttyUSB0 /dev/ttyUSB1
    python3 backup_parameters.py restore backups/ /dev/ttyUSB0 /dev/ttyUSB1

Each sensor's file is named after its port, e.g. backups/_dev_ttyUSB0.ini. A sensor that fails
is reported and the others go on; the exit status is 1 when any failed.
"""
import argparse
import os
import re
import sys

import kvor


def file_of(directory, port):
    # Only letters, digits, '.', '-' and '_' from the port text, so that it names a file in the
    # directory and nothing else.
    return os.path.join(directory, re.sub(r"[^A-Za-z0-9._-]", "_", port) + ".ini")


def backup(sensor, path, memory):
    sensor.read_parameters(memory).save(path)


def restore(sensor, path, memory):
    sensor.write_parameters(memory, kvor.Parameters.load(path))


def main():
    parser = argparse.ArgumentParser(description="Back up or restore the parameters of sensors.")
    parser.add_argument("action", choices=["backup", "restore"])
    parser.add_argument("directory", help="where the parameter files are")
    parser.add_argument("ports", nargs="+", help='"COM3", "3", a device path, tcp://HOST:PORT ...')
    parser.add_argument("--baud", type=int, default=115200)
    parser.add_argument("--memory", choices=["ram", "eeprom"], default="eeprom")
    args = parser.parse_args()

    if args.action == "backup":
        os.makedirs(args.directory, exist_ok=True)
    act = backup if args.action == "backup" else restore
    failed = 0
    for port in args.ports:
        path = file_of(args.directory, port)
        try:
            with kvor.Sensor(port, baud=args.baud) as s:
                act(s, path, args.memory)
            print(f"{port}: {args.action} {args.memory} {path}")
        except kvor.Error as e:
            print(f"{port}: {e}", file=sys.stderr)
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
