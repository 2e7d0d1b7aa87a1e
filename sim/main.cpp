// SPDX-License-Identifier: GPL-3.0-or-later
// kvor-sim: serves the virtual controller on a pseudo-terminal, or over TCP as a serial device
// server does, until SIGINT, SIGTERM or SIGHUP, for people without hardware and as the peer of
// integration tests and benchmarks.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

#include "command_line.h"
#include "port_map.h"
#include "pty_simulator.h"
#include "tcp_simulator.h"

namespace {

std::string programDirectory(const char* argv0) {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        self = std::filesystem::absolute(argv0, error);
    return self.parent_path().string();
}

} // namespace

int main(int argc, char** argv) {
    kvorsim::ProgramSettings settings;
    std::string error;
    if (!kvorsim::parseCommandLine({argv + 1, argv + argc}, settings, error)) {
        std::cerr << "kvor-sim: " << error << "\nTry 'kvor-sim --help'.\n";
        return 2;
    }
    if (settings.help) {
        std::cout << kvorsim::helpText();
        return 0;
    }
    if (settings.version) {
        // The project's version, given by the build.
        std::cout << "kvor-sim " KVOR_VERSION "\n";
        return 0;
    }
    // Whoever starts us reads the device path from a pipe: flush line by line.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Block the stop signals before the serving thread exists so only sigwait sees them. A
    // closed terminal (SIGHUP) ends the simulator as Ctrl-C does, its map entry removed.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int stop : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopSignals, stop);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<kvorsim::LineSimulator> simulator;
    if (settings.tcp)
        simulator = std::make_unique<kvorsim::TcpSimulator>(settings.options, settings.network);
    else
        simulator = std::make_unique<kvorsim::PtySimulator>(settings.options);
    if (!simulator->start()) {
        std::cerr << "kvor-sim: " << simulator->errorText() << "\n";
        return 1;
    }
    const std::string device = simulator->portName();

    // Registered before the device is printed: whoever waits for the first line finds the
    // entry in the map.
    std::string portMap;
    int com = 0;
    if (settings.com != 0) {
        portMap = settings.portMap.empty() ? kvorsim::defaultPortMapPath(programDirectory(argv[0]))
                                           : settings.portMap;
        com = kvorsim::registerPort(portMap, settings.com, device, error);
        if (com == 0) {
            std::cerr << "kvor-sim: " << error << "\n";
            simulator->stop();
            return 1;
        }
    }
    std::printf("%s\n", device.c_str());
    if (com != 0)
        std::printf("COM%d = %s registered in %s\n", com, device.c_str(), portMap.c_str());

    int signal = 0;
    sigwait(&stopSignals, &signal);

    if (com != 0)
        kvorsim::unregisterPort(portMap, com, device);
    simulator->stop();
    return 0;
}
