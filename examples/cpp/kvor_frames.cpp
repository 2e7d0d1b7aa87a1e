// SPDX-License-Identifier: GPL-3.0-or-later
// Identifies the sensor on a port and writes a number of measurement frames as CSV:
//   kvor-frames PORT [COUNT] [BAUD]     e.g. kvor-frames COM3 100 115200
// Exit status: 0 when done, else the kind of the failure (as kvor-ctl's exit statuses).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <kvor/sensor.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvor-frames PORT [COUNT] [BAUD]\n");
        return 2;
    }
    const long count = argc > 2 ? std::atol(argv[2]) : 10;
    const int baud = argc > 3 ? std::atoi(argv[3]) : 115200;
    try {
        kvor::Sensor sensor(argv[1], baud);
        const kvor::Identification id = sensor.identify();
        std::fprintf(stderr, "%s: %s\n", sensor.portName().c_str(), id.firmware.c_str());
        std::printf("time_s,master,slave,value,value_mm,max,min\n");
        sensor.run(count, [](const kvor::Frame& f) {
            std::printf("%.6f,%u,%u,%u,%.3f,%u,%u\n", f.time_s, f.master, f.slave, f.value,
                        f.valueMm, f.max, f.min);
        });
    } catch (const kvor::Error& e) {
        std::fprintf(stderr, "kvor-frames: %s\n", e.what());
        return static_cast<int>(e.kind());
    }
    return 0;
}
