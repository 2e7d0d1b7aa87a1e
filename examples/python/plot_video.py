#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plots the MASTER and SLAVE CCD profiles of one VIDEO cycle with matplotlib
(Debian: python3-matplotlib).

    python3 plot_video.py /dev/ttyUSB0 --baud 115200            # a window
    python3 plot_video.py /dev/ttyUSB0 -o profile.png           # a picture file
"""
import argparse
import sys

import kvor


def main():
    parser = argparse.ArgumentParser(description="Plot one VIDEO profile pair.")
    parser.add_argument("port", help='"COM3", "3", a device path, tcp://HOST:PORT ...')
    parser.add_argument("--baud", type=int, default=115200)
    parser.add_argument("-o", "--output", help="save the plot to this file instead of showing it")
    args = parser.parse_args()

    try:
        with kvor.Sensor(args.port, baud=args.baud) as s:
            adc_max = s.identify().adc_max
            x, master, slave = s.video(x=True)
    except kvor.Error as e:
        print(f"plot_video: {e}", file=sys.stderr)
        return 1

    import matplotlib

    if args.output:
        matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots()
    ax.plot(x, master, label="MASTER")
    ax.plot(x, slave, label="SLAVE")
    ax.set_xlabel("position on the line")
    ax.set_ylabel("intensity")
    ax.set_ylim(0, adc_max)
    ax.legend()
    if args.output:
        fig.savefig(args.output)
    else:
        plt.show()
    return 0


if __name__ == "__main__":
    sys.exit(main())
