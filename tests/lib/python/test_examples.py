# SPDX-License-Identifier: GPL-3.0-or-later
"""The Python examples as a user runs them, against kvor-sim on a pty."""
import csv
import os
import pathlib
import subprocess
import sys

import kvor
from conftest import simulator

EXAMPLES = pathlib.Path(__file__).resolve().parents[3] / "examples/python"
NO_PORT = "/dev/kvor-no-such-port"


def example(name, *args):
    return subprocess.run(
        [sys.executable, str(EXAMPLES / name), *args],
        capture_output=True,
        text=True,
        timeout=60,
        env=os.environ,
    )


def test_log_run_writes_each_frame_as_a_csv_row(controller, tmp_path):
    out = tmp_path / "run.csv"
    done = example("log_run.py", controller, "--baud", "19200", "--count", "5", "-o", str(out))
    assert done.returncode == 0, done.stderr
    rows = list(csv.DictReader(out.open()))
    assert list(rows[0]) == ["time_s", "master", "slave", "value", "value_mm", "max", "min"]
    assert len(rows) == 5
    times = [float(r["time_s"]) for r in rows]
    assert times == sorted(times)
    assert all(0 < int(r["value"]) < 4096 and int(r["min"]) <= int(r["max"]) for r in rows)


def test_log_run_reports_a_port_that_does_not_open(tmp_path):
    done = example("log_run.py", NO_PORT, "--count", "1", "-o", str(tmp_path / "run.csv"))
    assert done.returncode == 1
    assert "log_run:" in done.stderr


def set_teach_value(port, value):
    with kvor.Sensor(port, baud=19200) as s:
        parameters = s.read_parameters("eeprom")
        parameters[1, 3] = value
        s.write_parameters("eeprom", parameters)


def teach_value(port):
    with kvor.Sensor(port, baud=19200) as s:
        return s.read_parameters("eeprom")[1, 3]


def test_backup_and_restore_bring_each_sensor_its_own_parameters(tmp_path):
    """Two sensors with different EEPROM words and a port that does not open: the other two
    are backed up, changed, restored from their own files, and the run says one failed."""
    with simulator() as a, simulator() as b:
        set_teach_value(a, 1111)
        set_teach_value(b, 2222)
        ports = [a, NO_PORT, b]
        done = example("backup_parameters.py", "backup", str(tmp_path), *ports, "--baud", "19200")
        assert done.returncode == 1, done.stderr
        assert NO_PORT in done.stderr
        files = sorted(p.name for p in tmp_path.iterdir())
        assert len(files) == 2 and all(f.endswith(".ini") and "/" not in f for f in files)
        set_teach_value(a, 0)
        set_teach_value(b, 0)
        done = example("backup_parameters.py", "restore", str(tmp_path), a, b, "--baud", "19200")
        assert done.returncode == 0, done.stderr
        assert (teach_value(a), teach_value(b)) == (1111, 2222)
