# SPDX-License-Identifier: GPL-3.0-or-later
"""The Python module kvor against the virtual controller (kvor-sim on a pty, no pacing)."""
import numpy
import pytest

import kvor


def test_identify_names_the_firmware(controller):
    with kvor.Sensor(controller, baud=19200) as s:
        identification = s.identify()
    assert identification.firmware.startswith("K-VOR-QX-55-DU  V3.11  virtual controller")
    assert identification["firmware"] == identification.firmware
    assert identification.software_version == 311
    assert identification.served


@pytest.mark.parametrize("count", [1, 5])
def test_run_count_gives_that_many_frames_in_time_order(controller, count):
    with kvor.Sensor(controller, baud=19200) as s:
        frames = list(s.run(count=count))
    assert len(frames) == count
    times = [f.time_s for f in frames]
    assert times == sorted(times)
    # The virtual line lies well inside the 4096 virtual pixels.
    assert all(0 < f.value < 4096 for f in frames)


def test_run_seconds_ends_with_frames(controller):
    seen = []
    with kvor.Sensor(controller, baud=19200) as s:
        frames = s.run(seconds=0.3, callback=seen.append)
    assert frames and len(seen) == len(frames)
    assert frames[0].time_s < 0.3


def test_video_gives_two_profiles_of_128_samples(controller):
    with kvor.Sensor(controller, baud=19200) as s:
        adc_max = s.identify().adc_max
        master, slave = s.video()
        x, master_again, slave_again = s.video(x=True)
    for profile in (master, slave, master_again, slave_again):
        assert isinstance(profile, numpy.ndarray)
        assert profile.shape == (128,) and profile.dtype == numpy.uint16
        assert profile.max() <= adc_max and profile.max() > 0
    assert not numpy.array_equal(master, slave)
    assert x.shape == (128,) and x.dtype == numpy.float64
    assert x[0] == 0 and numpy.all(numpy.diff(x) > 0)


def test_data_gives_the_256_scan_buffers(controller):
    with kvor.Sensor(controller, baud=19200) as s:
        values = s.data()
        master, slave = s.data(raw=True)
    assert isinstance(values, numpy.ndarray)
    for buffer in (values, master, slave):
        assert buffer.shape == (256,) and buffer.dtype == numpy.uint16
        # Every scan has a line inside the 4096 virtual pixels: no buffer left unfilled.
        assert numpy.all(buffer > 0) and numpy.all(buffer < 4096)
    assert not numpy.array_equal(master, slave)


def test_teach_takes_the_line_positions_as_teach_values(controller):
    """Word 3 of the MASTER (1) and SLAVE (2) blocks is the teach value: cleared first, the
    teach fills both with positions on the line."""
    with kvor.Sensor(controller, baud=19200) as s:
        cleared = s.read_parameters("ram")
        cleared[1, 3] = cleared[2, 3] = 0
        s.write_parameters("ram", cleared)
        assert s.read_parameters("ram")[1, 3] == 0
        s.teach()
        taught = s.read_parameters("ram")
    assert 0 < taught[1, 3] < 4096 and 0 < taught[2, 3] < 4096


def test_reset_max_min_starts_the_extremes_again(controller):
    with kvor.Sensor(controller, baud=19200) as s:
        before = list(s.run(count=20))[-1]
        s.reset_max_min()
        after = next(s.run(count=1))
    assert before.min < before.max
    assert after.max == after.min == after.value


def test_parameters_round_trip_through_the_file_and_the_controller(controller, tmp_path):
    path = str(tmp_path / "K-VOR-PARA.ini")
    with kvor.Sensor(controller, baud=19200) as s:
        read = s.read_parameters("ram")
        assert len(read) == 45 and (0, 0) in read and (3, 0) not in read
        assert all(isinstance(v, int) for v in read.values())
        read.save(path)
        loaded = kvor.Parameters.load(path)
        assert dict(loaded.items()) == dict(read.items())
        loaded[1, 3] = read[1, 3] + 1
        s.write_parameters("ram", loaded)
        again = s.read_parameters("ram")
        eeprom = s.read_parameters("eeprom")
    assert again[1, 3] == read[1, 3] + 1
    assert dict(eeprom.items()).keys() == dict(read.items()).keys()


@pytest.mark.parametrize(
    "call, kind",
    [
        (lambda p: p[0, 15], KeyError),
        (lambda p: p.__setitem__((0, 0), 65536), kvor.UsageError),
        (lambda p: p.save("/nonexistent-dir/K-VOR-PARA.ini"), kvor.FileError),
    ],
)
def test_parameters_refuse_what_is_no_word(call, kind):
    parameters = kvor.Parameters()
    for k in range(15):
        parameters[0, k] = k
    with pytest.raises(kind):
        call(parameters)


def test_broken_parameter_file_is_a_file_error(tmp_path):
    path = tmp_path / "broken.ini"
    path.write_text("no parameters here\n")
    with pytest.raises(kvor.FileError):
        kvor.Parameters.load(str(path))


def test_unknown_memory_is_a_usage_error(controller):
    with kvor.Sensor(controller, baud=19200) as s:
        with pytest.raises(kvor.UsageError):
            s.read_parameters("flash")


def test_closed_sensor_refuses_calls(controller):
    with kvor.Sensor(controller, baud=19200) as s:
        pass
    with pytest.raises(kvor.UsageError):
        s.identify()


@pytest.mark.parametrize(
    "controller, port, baud, kind",
    [
        (["--fault", "silence"], None, 19200, kvor.NoAnswerError),
        (["--fault", "wrong-code"], None, 19200, kvor.WrongAnswerError),
        ([], "/dev/kvor-no-such-port", 19200, kvor.PortError),
        ([], "foo", 19200, kvor.UsageError),
        ([], None, 12345, kvor.UsageError),
    ],
    indirect=["controller"],
)
def test_failures_raise_their_kind(controller, port, baud, kind):
    with pytest.raises(kind) as raised:
        kvor.Sensor(port or controller, baud=baud)
    assert isinstance(raised.value, kvor.Error)
    assert str(raised.value)


def test_type_stubs_name_what_the_module_has():
    """The editors' stubs and the module name the same classes, members and methods."""
    import ast
    import pathlib

    stubs = pathlib.Path(__file__).resolve().parents[3] / "src/app/lib/python/kvor.pyi"
    tree = ast.parse(stubs.read_text())
    classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}
    module_classes = {name for name in dir(kvor) if isinstance(getattr(kvor, name), type)}
    assert set(classes) == module_classes
    for name, node in classes.items():
        stubbed = {
            item.name if isinstance(item, ast.FunctionDef) else item.target.id
            for item in node.body
            if isinstance(item, (ast.FunctionDef, ast.AnnAssign))
        }
        for member in stubbed:
            assert hasattr(getattr(kvor, name), member), f"{name}.{member}"
        if not issubclass(getattr(kvor, name), Exception):
            own = {m for m in vars(getattr(kvor, name)) if not m.startswith("_")}
            assert own <= stubbed, f"{name}: {own - stubbed} lack stubs"
