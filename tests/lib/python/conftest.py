# SPDX-License-Identifier: GPL-3.0-or-later
"""The virtual controller for the tests: kvor-sim on a pty, without pacing."""
import contextlib
import os
import subprocess

import pytest

SIM = os.environ.get("KVOR_SIM", "kvor-sim")


@contextlib.contextmanager
def simulator(options=()):
    """kvor-sim with `options`; yields its device path."""
    sim = subprocess.Popen([SIM, "--baud-pace", "off", *options], stdout=subprocess.PIPE, text=True)
    try:
        yield sim.stdout.readline().strip()
    finally:
        sim.terminate()
        sim.wait(timeout=10)


@pytest.fixture
def controller(request):
    """kvor-sim with the test's extra options; yields its device path."""
    with simulator(getattr(request, "param", [])) as path:
        yield path
