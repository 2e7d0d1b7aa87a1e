// SPDX-License-Identifier: GPL-3.0-or-later
// The Python module kvor: kvor.Sensor on the C++ library, usable with `with`, its frames and
// identification as objects, and the exception family under kvor.Error.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/functional.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "kvor/sensor.h"

namespace py = pybind11;

namespace {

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
    void close() { sensor_.reset(); }

    // The frames of one run, handed back when it ended (the run cannot pause for a generator).
    std::vector<kvor::Frame> run(std::optional<long> count, std::optional<double> seconds,
                                 const std::optional<py::function>& callback) {
        if (count.has_value() == seconds.has_value())
            throw kvor::UsageError("run needs count=N or seconds=S");
        std::vector<kvor::Frame> frames;
        auto take = [&](const kvor::Frame& f) {
            frames.push_back(f);
            if (callback)
                (*callback)(f);
        };
        if (count)
            sensor().run(*count, take);
        else
            sensor().runFor(*seconds, take);
        return frames;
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

void bindErrors(py::module_& m) {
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
    py::register_exception<kvor::UsageError>(m, "UsageError", error.ptr());
    py::register_exception<kvor::NoAnswerError>(m, "NoAnswerError", error.ptr());
    py::register_exception<kvor::WrongAnswerError>(m, "WrongAnswerError", error.ptr());
    py::register_exception<kvor::FileError>(m, "FileError", error.ptr());
    py::register_exception<kvor::PortError>(m, "PortError", error.ptr());
}

} // namespace

PYBIND11_MODULE(kvor, m) {
    m.doc() = "The K-VOR-QX-DU laser line-sensor pair (libkvor)";
    bindValues(m);
    bindErrors(m);
    py::class_<PySensor>(m, "Sensor")
        .def(py::init<const std::string&, int>(), py::arg("port"), py::arg("baud") = 115200)
        .def(
            "__enter__", [](PySensor& s) -> PySensor& { return s; },
            py::return_value_policy::reference)
        .def("__exit__", [](PySensor& s, const py::args&) { s.close(); })
        .def("close", &PySensor::close)
        .def("identify", [](PySensor& s) { return s.sensor().identify(); })
        .def("run", &PySensor::run, py::kw_only(), py::arg("count") = py::none(),
             py::arg("seconds") = py::none(), py::arg("callback") = py::none())
        .def("set_baud", [](PySensor& s, int baud) { s.sensor().setBaud(baud); })
        .def_property_readonly("port_name", [](PySensor& s) { return s.sensor().portName(); });
}
