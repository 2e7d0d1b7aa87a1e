# SPDX-License-Identifier: GPL-3.0-or-later
"""The Python module kvor against the virtual controller (kvor-sim on a pty, no pacing)."""
import os
import subprocess

import pytest

import kvor

SIM = os.environ.get("KVOR_SIM", "kvor-sim")


@pytest.fixture
def controller(request):
    """kvor-sim with the test's extra options; yields its device path."""
    options = getattr(request, "param", [])
    sim = subprocess.Popen([SIM, "--baud-pace", "off", *options], stdout=subprocess.PIPE, text=True)
    try:
        yield sim.stdout.readline().strip()
    finally:
        sim.terminate()
        sim.wait(timeout=10)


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
