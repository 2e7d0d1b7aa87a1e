// SPDX-License-Identifier: GPL-3.0-or-later
// The Python module kvor: kvor.Sensor on the C++ library, usable with `with`, its frames and
// identification as objects, the profiles and scan buffers as numpy arrays, the parameter
// words as a mapping, and the exception family under kvor.Error.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "kvor/sensor.h"

namespace py = pybind11;

namespace {

using Key = std::pair<int, int>; // (block, word)

// Wraps the C++ sensor for Python: values are converted on the way in and out, and C++ exceptions
// become Python ones. PySensor owns the sensor and refuses calls once it is closed; a run without
// a callback yields a PyRun, which holds the Python sensor object so that the sensor's owner
// outlives the run. The GIL is released only where PyRun waits for a frame or for the run's end.
// The bind functions register the value types, the mapping, the run and the errors before the
// module adds Sensor itself.
py::array_t<std::uint16_t> arrayOf(const std::vector<std::uint16_t>& values) {
    // No base object is passed, so numpy gets its own copy and the array stays valid after the
    // vector is gone.
    return py::array_t<std::uint16_t>(static_cast<py::ssize_t>(values.size()), values.data());
}

kvor::Memory memoryNamed(const std::string& name) {
    if (name == "ram")
        return kvor::Memory::Ram;
    if (name == "eeprom")
        return kvor::Memory::Eeprom;
    throw kvor::UsageError("memory must be \"ram\" or \"eeprom\", not \"" + name + "\"");
}

kvor::Channel channelNamed(const std::string& name) {
    if (name == "master")
        return kvor::Channel::Master;
    if (name == "slave")
        return kvor::Channel::Slave;
    throw kvor::UsageError("channel must be \"master\" or \"slave\", not \"" + name + "\"");
}

// The (block, word) keys a parameter set holds, block by block.
std::vector<Key> keysOf(const kvor::Parameters& p) {
    std::vector<Key> keys;
    for (int block = 0; block < kvor::Parameters::BLOCKS; ++block) {
        for (int k = 0; k < kvor::Parameters::BLOCK_WORDS; ++k) {
            // Words that were never set are left out, so the length and the iteration of the
            // mapping count only the words present.
            if (p.has(block, k))
                keys.emplace_back(block, k);
        }
    }
    return keys;
}

// A key outside the blocks is no member, as in a dict; the C++ word() refuses it.
bool holds(const kvor::Parameters& p, const Key& key) {
    // The ranges are tested first because has() throws UsageError for a pair outside the blocks;
    // the short circuit turns that into a plain false.
    return key.first >= 0 && key.first < kvor::Parameters::BLOCKS && key.second >= 0 &&
           key.second < kvor::Parameters::BLOCK_WORDS && p.has(key.first, key.second);
}

std::uint16_t wordAt(const kvor::Parameters& p, const Key& key) {
    // Both an unset word and a key outside the blocks end as KeyError, as Python expects of a
    // mapping.
    if (!holds(p, key))
        throw py::key_error("no parameter word (" + std::to_string(key.first) + ", " +
                            std::to_string(key.second) + ")");
    return p.word(key.first, key.second);
}

void setWordAt(kvor::Parameters& p, const Key& key, long value) {
    // The value arrives as a long so that it can be checked before it is narrowed: 65536 cast to
    // 16 bits would be stored as 0. A key outside the blocks is refused by setWord() with
    // UsageError, not KeyError.
    if (value < 0 || value > 65535)
        throw kvor::UsageError("a parameter word is 0..65535, not " + std::to_string(value));
    p.setWord(key.first, key.second, static_cast<std::uint16_t>(value));
}

// One RUN as a Python iterator: each __next__ waits for the next frame with the GIL released,
// so the frames come as the line delivers them. Leaving a loop over it early (break, an
// exception, close(), or the object collected) ends the run at its next safe point and waits
// until the line is idle.
class PyRun {
  public:
    // `sensor`: the Python object of the run's sensor, kept alive while the run may run.
    PyRun(kvor::Frames frames, py::object sensor)
        : frames_(std::move(frames)), sensor_(std::move(sensor)) {}
    // Closing in the destructor's body comes before the members are destroyed. sensor_ is declared
    // last and so goes first; by then frames_ no longer points into the sensor.
    ~PyRun() { close(); }

    kvor::Frame next() {
        kvor::Frame frame;
        bool got = false;
        {
            // The inner scope takes the GIL back before the code below touches Python, also when
            // next() throws what the run threw.
            py::gil_scoped_release released;
            got = frames_.next(frame);
        }
        // A run that reached its end, was stopped or was closed arrives here alike, and further
        // calls keep raising StopIteration.
        if (!got)
            throw py::stop_iteration();
        return frame;
    }
    void close() {
        // The wait for the line may be long, so other Python threads go on meanwhile. A second
        // close is harmless, since Frames::close() returns at once when its run is over.
        py::gil_scoped_release released;
        frames_.close();
    }

  private:
    kvor::Frames frames_;
    py::object sensor_;
};

// A Sensor that `with` or close() can close before Python collects the object.
class PySensor {
  public:
    PySensor(const std::string& port, int baud)
        : sensor_(std::make_unique<kvor::Sensor>(port, baud)) {}

    kvor::Sensor& sensor() {
        if (!sensor_)
            throw kvor::UsageError("the sensor is closed");
        return *sensor_;
    }
    // Destroying the sensor also closes a run still open, whose Python object then simply has no
    // more frames. Closing twice does nothing more; later calls get UsageError from sensor().
    void close() { sensor_.reset(); }

    // With a callback: the run to its end, each frame to the callback, and the frames handed
    // back as a list (the form before runs became generators).
    std::vector<kvor::Frame> runWithCallback(std::optional<long> count,
                                             std::optional<double> seconds,
                                             const py::function& callback) {
        std::vector<kvor::Frame> frames;
        // The frame is kept before the callback sees it. If the callback raises, the exception
        // ends the run and reaches the Python caller, and the list is lost.
        auto take = [&](const kvor::Frame& f) {
            frames.push_back(f);
            callback(f);
        };
        // The GIL stays held here, unlike in PyRun::next(), and the callback runs on this same
        // thread, so it may call into Python directly. run() has made sure that seconds is set
        // when count is not.
        if (count)
            sensor().run(*count, take);
        else
            sensor().runFor(*seconds, take);
        return frames;
    }

    // run(count=N) or run(seconds=S): the frames as they come; with callback=, the list.
    // `self` is this object on the Python side.
    py::object run(const py::object& self, std::optional<long> count, std::optional<double> seconds,
                   const std::optional<py::function>& callback) {
        // Equal means both given or both missing; past this line exactly one of them holds a
        // value, which the dereferences below rely on.
        if (count.has_value() == seconds.has_value())
            throw kvor::UsageError("run needs count=N or seconds=S");
        if (callback)
            return py::cast(runWithCallback(count, seconds, *callback));
        kvor::Sensor& s = sensor();
        // The run starts now, not at the first __next__, so a bad count or a busy sensor is
        // reported by run() itself. The sensor stays busy until the run ends or is closed. Python
        // takes over ownership of the PyRun, and self inside it keeps the sensor's object alive.
        return py::cast(
            std::make_unique<PyRun>(count ? s.frames(*count) : s.framesFor(*seconds), self));
    }

    py::object video(bool withX) {
        const kvor::VideoProfiles profiles = sensor().video();
        py::array_t<std::uint16_t> master = arrayOf(profiles.master);
        py::array_t<std::uint16_t> slave = arrayOf(profiles.slave);
        // The shape of the tuple depends on the flag: (master, slave) without x, (x, master,
        // slave) with it.
        if (!withX)
            return py::make_tuple(master, slave);
        py::array_t<double> x(static_cast<py::ssize_t>(profiles.x.size()), profiles.x.data());
        return py::make_tuple(x, master, slave);
    }

    // A recording into the recorder's file at `path`: `samples` of them, or as many as
    // `seconds` holds, one every `intervalMs`; the rows written.
    int record(const std::string& path, long intervalMs, std::optional<long> samples,
               std::optional<double> seconds, const kvor::RecordProgress& progress) {
        // As in run(), both or neither is refused, so exactly one limit is given.
        if (samples.has_value() == seconds.has_value())
            throw kvor::UsageError("record needs samples=N or seconds=S");
        kvor::RecordPlan plan;
        plan.path = path;
        plan.intervalMs = intervalMs;
        // In the plan 0 stands for the limit that was not given: samples=50 makes samples 50 and
        // seconds 0.
        plan.samples = samples.value_or(0);
        plan.seconds = seconds.value_or(0);
        // An explicit samples=0 would look in the plan like a missing limit, so it is refused
        // here, where the two can still be told apart.
        if (samples && *samples == 0)
            throw kvor::UsageError("a recording takes 1 to 32000 samples, not 0");
        return sensor().record(plan, progress);
    }

    py::object data(bool raw) {
        const kvor::ScanBuffers buffers = sensor().data(raw);
        // Raw gives the two channels as a tuple, otherwise a single array of values comes back;
        // the caller must unpack accordingly.
        if (raw)
            return py::make_tuple(arrayOf(buffers.master), arrayOf(buffers.slave));
        return arrayOf(buffers.value);
    }

  private:
    std::unique_ptr<kvor::Sensor> sensor_;
};

void bindValues(py::module_& m) {
    py::class_<kvor::Identification>(m, "Identification")
        .def_readonly("firmware", &kvor::Identification::firmware)
        .def_readonly("software_version", &kvor::Identification::softwareVersion)
        .def_readonly("ccd_type", &kvor::Identification::ccdType)
        .def_readonly("ccd_max_pixel", &kvor::Identification::ccdMaxPixel)
        .def_readonly("ccd_virtual_pixel", &kvor::Identification::ccdVirtualPixel)
        .def_readonly("ccd_sub_pixel", &kvor::Identification::ccdSubPixel)
        .def_readonly("hardware_type", &kvor::Identification::hardwareType)
        .def_readonly("adc_max", &kvor::Identification::adcMax)
        .def_readonly("served", &kvor::Identification::served)
        .def("__getitem__", [](const py::object& self, const std::string& name) {
            // Item access goes through the attributes, so identification["adc_max"] equals
            // identification.adc_max, and a new read-only field is reachable both ways at once. An
            // unknown name raises AttributeError rather than KeyError.
            return self.attr(name.c_str());
        });
    py::class_<kvor::Frame>(m, "Frame")
        .def_readonly("master", &kvor::Frame::master)
        .def_readonly("slave", &kvor::Frame::slave)
        .def_readonly("value", &kvor::Frame::value)
        .def_readonly("value_mm", &kvor::Frame::valueMm)
        .def_readonly("max", &kvor::Frame::max)
        .def_readonly("min", &kvor::Frame::min)
        .def_readonly("time_s", &kvor::Frame::time_s)
        .def("__repr__", [](const kvor::Frame& f) {
            return "Frame(time_s=" + std::to_string(f.time_s) +
                   ", value=" + std::to_string(f.value) + ")";
        });
}

void bindRun(py::module_& m) {
    // The run is its own iterator, so two loops over it share one stream of frames. Used in a with
    // statement it is closed on leaving even if a variable still holds it, and since __exit__
    // returns None, an exception from the block goes on.
    py::class_<PyRun>(m, "Run")
        .def("__iter__", [](PyRun& r) -> PyRun& { return r; })
        .def("__next__", &PyRun::next)
        .def("close", &PyRun::close)
        .def(
            "__enter__", [](PyRun& r) -> PyRun& { return r; }, py::return_value_policy::reference)
        .def("__exit__", [](PyRun& r, const py::args&) { r.close(); });
}

void bindParameters(py::module_& m) {
    // The mapping methods are all built on keysOf() and holds(), so they agree on which words
    // exist and on their order. Iteration runs over a list of keys made at the start, so setting
    // words inside the loop does not disturb it.
    py::class_<kvor::Parameters>(m, "Parameters")
        .def(py::init<>())
        .def_static("load", &kvor::Parameters::load, py::arg("path"))
        .def("save", &kvor::Parameters::save, py::arg("path"))
        .def("__getitem__", &wordAt)
        .def("__setitem__", &setWordAt)
        .def("__contains__", &holds)
        .def("__len__", [](const kvor::Parameters& p) { return keysOf(p).size(); })
        .def("__iter__", [](const kvor::Parameters& p) { return py::iter(py::cast(keysOf(p))); })
        .def("keys", &keysOf)
        .def("values",
             [](const kvor::Parameters& p) {
                 std::vector<std::uint16_t> values;
                 for (const Key& key : keysOf(p))
                     values.push_back(wordAt(p, key));
                 return values;
             })
        .def("items",
             [](const kvor::Parameters& p) {
                 std::vector<std::pair<Key, std::uint16_t>> items;
                 for (const Key& key : keysOf(p))
                     items.emplace_back(key, wordAt(p, key));
                 return items;
             })
        .def(
            "get",
            [](const kvor::Parameters& p, const Key& key, py::object fallback) {
                // Unlike [], a missing word or a key outside the blocks gives the fallback, None
                // unless the caller names another.
                return holds(p, key) ? py::int_(wordAt(p, key)) : fallback;
            },
            py::arg("key"), py::arg("default") = py::none());
}

void bindErrors(py::module_& m) {
    // Static because the translator below has no captures and is still called long after this
    // function has returned.
    static py::exception<kvor::Error> error(m, "Error");
    // Translators are tried newest first: the base goes in first, so each kind below wins.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p)
                std::rethrow_exception(p);
        } catch (const kvor::Error& e) {
            error(e.what());
        }
    });
    // Passing error as the base makes each kind a Python subclass, so "except kvor.Error" catches
    // all five, and a C++ Error of no special kind still becomes kvor.Error.
    py::register_exception<kvor::UsageError>(m, "UsageError", error.ptr());
    py::register_exception<kvor::NoAnswerError>(m, "NoAnswerError", error.ptr());
    py::register_exception<kvor::WrongAnswerError>(m, "WrongAnswerError", error.ptr());
    py::register_exception<kvor::FileError>(m, "FileError", error.ptr());
    py::register_exception<kvor::PortError>(m, "PortError", error.ptr());
}

} // namespace

PYBIND11_MODULE(kvor, m) {
    m.doc() = "The K-VOR-QX-DU laser line-sensor pair (libkvor)";
    // The value types are registered before Sensor so that the signatures in its generated help
    // show their Python names.
    bindValues(m);
    bindParameters(m);
    bindRun(m);
    bindErrors(m);
    py::class_<PySensor>(m, "Sensor")
        .def(py::init<const std::string&, int>(), py::arg("port"), py::arg("baud") = 115200)
        .def(
            "__enter__", [](PySensor& s) -> PySensor& { return s; },
            py::return_value_policy::reference)
        .def("__exit__", [](PySensor& s, const py::args&) { s.close(); })
        .def("close", &PySensor::close)
        .def("identify", [](PySensor& s) { return s.sensor().identify(); })
        .def(
            "run",
            [](const py::object& self, std::optional<long> count, std::optional<double> seconds,
               const std::optional<py::function>& callback) {
                // The method takes the Python object instead of a PySensor reference because the
                // run has to hold it.
                return self.cast<PySensor&>().run(self, count, seconds, callback);
            },
            py::kw_only(), py::arg("count") = py::none(), py::arg("seconds") = py::none(),
            py::arg("callback") = py::none())
        .def("stop", [](PySensor& s) { s.sensor().stop(); })
        .def("video", &PySensor::video, py::kw_only(), py::arg("x") = false)
        .def("data", &PySensor::data, py::kw_only(), py::arg("raw") = false)
        .def("teach", [](PySensor& s) { s.sensor().teach(); })
        .def("reset_max_min", [](PySensor& s) { s.sensor().resetMaxMin(); })
        .def(
            "read_parameters",
            [](PySensor& s, const std::string& memory) {
                // An unknown memory name throws UsageError before anything is asked of the sensor.
                return s.sensor().readParameters(memoryNamed(memory));
            },
            py::arg("memory") = "ram")
        .def(
            "write_parameters",
            [](PySensor& s, const std::string& memory, const kvor::Parameters& parameters) {
                s.sensor().writeParameters(memoryNamed(memory), parameters);
            },
            py::arg("memory"), py::arg("parameters"))
        .def("record", &PySensor::record, py::arg("path"), py::kw_only(),
             py::arg("interval_ms") = 100, py::arg("samples") = py::none(),
             py::arg("seconds") = py::none(), py::arg("progress") = py::none())
        .def(
            "flash_calibration",
            [](PySensor& s, const std::string& path, const std::string& channel,
               const kvor::FlashProgress& progress) {
                // The channel's name is likewise checked before the programming job starts.
                s.sensor().flashCalibration(path, channelNamed(channel), progress);
            },
            py::arg("path"), py::arg("channel"), py::arg("progress") = py::none())
        .def("set_baud", [](PySensor& s, int baud) { s.sensor().setBaud(baud); })
        .def_property_readonly("port_name", [](PySensor& s) { return s.sensor().portName(); });
}
