# SPDX-License-Identifier: GPL-3.0-or-later
"""Recording into the recorder's file and programming X-FLASH from Python, against kvor-sim."""
import pytest

import kvor

TABLE_WORDS = 1024


def recorder_lines(path):
    """The lines of a recorder file (Latin-1, CR LF): nine header lines, then the rows."""
    text = path.read_bytes().decode("latin-1")
    assert text.endswith("\r\n")
    return text[:-2].split("\r\n")


def calibration_file(path, value_17=52):
    lines = ["[HEADER]", "HW-Type\t40550", "Header-Value\t300", "Range\t70000", "Offset\t24800",
             "Mode\t1", "Count\t1024", "[XFLASH]"]
    lines += [str(value_17 if i == 16 else i * 3 + 1) for i in range(TABLE_WORDS)]
    path.write_text("\n".join(lines) + "\n")
    return str(path)


@pytest.mark.parametrize(
    "plan, rows, increment",
    [({"samples": 3}, 3, "0.1"), ({"seconds": 0.6, "interval_ms": 200}, 3, "0.2")],
)
def test_record_writes_the_recorder_file(controller, tmp_path, plan, rows, increment):
    path = tmp_path / "run.dat"
    seen = []
    with kvor.Sensor(controller, baud=19200) as s:
        written = s.record(str(path), progress=lambda *row: seen.append(row), **plan)
    assert written == rows
    assert seen == [(n, rows) for n in range(1, rows + 1)]
    lines = recorder_lines(path)
    assert lines[2] == "Time-Increment[s]:\t" + increment
    assert lines[3] == f"Number of Samples:\t{rows}"
    assert lines[8] == "MASTER\tSLAVE\tMVAL\tMVAL[um]\tMA[\xb5m]\tSL[\xb5m]"
    table = [[int(v) for v in row.split("\t")] for row in lines[9:]]
    assert len(table) == rows and all(len(row) == 6 for row in table)


def test_record_exception_in_progress_stops_after_its_row(controller, tmp_path):
    path = tmp_path / "run.dat"

    def progress(done, total):
        if done == 2:
            raise RuntimeError("enough")

    with kvor.Sensor(controller, baud=19200) as s:
        with pytest.raises(RuntimeError, match="enough"):
            s.record(str(path), samples=20, progress=progress)
        assert s.identify().served
    lines = recorder_lines(path)
    assert lines[3] == "Number of Samples:\t2"
    assert len(lines) == 9 + 2


@pytest.mark.parametrize(
    "plan", [{}, {"samples": 3, "seconds": 1.0}, {"samples": 0}, {"samples": 3, "interval_ms": 150}]
)
def test_record_refuses_a_bad_plan(controller, tmp_path, plan):
    path = tmp_path / "run.dat"
    with kvor.Sensor(controller, baud=19200) as s:
        with pytest.raises(kvor.UsageError):
            s.record(str(path), **plan)
    assert not path.exists()


def test_flash_calibration_programs_the_table(controller, tmp_path):
    words = []
    with kvor.Sensor(controller, baud=19200) as s:
        s.flash_calibration(calibration_file(tmp_path / "XF.DAT"), "slave",
                            progress=lambda done, total: words.append((done, total)))
        assert s.identify().served
    assert words and words[-1] == (TABLE_WORDS, TABLE_WORDS)
    assert [w for w, _ in words] == sorted(w for w, _ in words)


@pytest.mark.parametrize(
    "make, kind",
    [
        (lambda d: str(d / "missing.dat"), kvor.FileError),
        (lambda d: calibration_file(d / "BIG.DAT", value_17=70000), kvor.FileError),
        (lambda d: (d / "EMPTY.DAT").write_text("") or str(d / "EMPTY.DAT"), kvor.FileError),
    ],
)
def test_flash_calibration_refuses_a_bad_file(controller, tmp_path, make, kind):
    with kvor.Sensor(controller, baud=19200) as s:
        with pytest.raises(kind) as raised:
            s.flash_calibration(make(tmp_path), "master")
        assert isinstance(raised.value, kvor.Error)


def test_flash_calibration_refuses_an_unknown_channel(controller, tmp_path):
    with kvor.Sensor(controller, baud=19200) as s:
        with pytest.raises(kvor.UsageError):
            s.flash_calibration(calibration_file(tmp_path / "XF.DAT"), "both")
