# SPDX-License-Identifier: GPL-3.0-or-later
"""run() as a generator: frames while RUN runs, and a loop left early ends the run cleanly."""
import threading

import pytest

import kvor

# Far longer than the tests' time-out: a run that handed its frames out only at its end would
# never get to the first one.
LONG_RUN = 3600.0


def test_frames_come_while_the_run_runs(controller):
    with kvor.Sensor(controller, baud=19200) as s:
        run = s.run(seconds=LONG_RUN)
        first, second = next(run), next(run)
        assert first.time_s <= second.time_s < LONG_RUN
        # The line is RUN's while its frames are taken.
        with pytest.raises(kvor.UsageError):
            s.identify()
        run.close()
        assert s.identify().served


def leave_by_break(s):
    for taken, _ in enumerate(s.run(seconds=LONG_RUN), start=1):
        if taken == 3:
            break


def leave_by_exception(s):
    with pytest.raises(RuntimeError):
        for _ in s.run(seconds=LONG_RUN):
            raise RuntimeError("mine")


def leave_by_close(s):
    run = s.run(count=1000)
    next(run)
    run.close()
    with pytest.raises(StopIteration):
        next(run)


@pytest.mark.parametrize("leave", [leave_by_break, leave_by_exception, leave_by_close])
def test_leaving_the_loop_ends_the_run_and_the_sensor_goes_on(controller, leave):
    with kvor.Sensor(controller, baud=19200) as s:
        leave(s)
        assert s.identify().served
        assert len(list(s.run(count=3))) == 3


def test_closing_the_sensor_ends_its_run(controller):
    s = kvor.Sensor(controller, baud=19200)
    run = s.run(seconds=LONG_RUN)
    next(run)
    s.close()
    assert list(run) == []


def test_two_sensors_run_at_once_on_two_threads():
    from conftest import simulator

    with simulator() as first, simulator() as second:
        results = {}

        def take(path):
            with kvor.Sensor(path, baud=19200) as s:
                results[path] = [f.time_s for f in s.run(count=20)]

        threads = [threading.Thread(target=take, args=(p,)) for p in (first, second)]
        for t in threads:
            t.start()
        for t in threads:
            t.join(timeout=60)
        assert {p: len(times) for p, times in results.items()} == {first: 20, second: 20}
