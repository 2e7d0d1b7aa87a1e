// SPDX-License-Identifier: GPL-3.0-or-later
// One thread per port. The device layer's waits block on the port and process no events, so
// any thread would do; a QThread tells when it ends, which deletes the port's line object made
// on it. The port's line object and its receive callback live on that thread.
#include "app/ctl/port_threads.h"

#include <algorithm>
#include <future>
#include <memory>
#include <set>
#include <vector>

#include <QThread>

#include "app/ctl/exit_status.h"
#include "app/ctl/sensor_session.h"
#include "app/port_argument.h"

namespace {

struct PortJob {
    CommandLine line;
    // The port's exit status, handed over once its command has ended: all the thread did
    // before happens before the status is read.
    std::promise<int> status;
};

// The COM numbers given as such; a device path is opened under a number none of them takes.
std::set<int> namedNumbers(const std::vector<std::string>& ports) {
    std::set<int> numbers;
    for (const std::string& text : ports) {
        PortArgument port;
        if (ParsePortArgument(text, port) && port.number != 0)
            numbers.insert(port.number);
    }
    return numbers;
}

std::vector<PortJob> portJobs(const CommandLine& line) {
    const std::set<int> taken = namedNumbers(line.ports);
    std::vector<PortJob> jobs;
    int next = PATH_PORT;
    for (const std::string& port : line.ports) {
        while (taken.count(next) != 0)
            --next;
        PortJob job;
        job.line = line;
        job.line.port = port;
        job.line.ports = {port};
        job.line.portLabel = port;
        job.line.pathPort = static_cast<unsigned short>(next--);
        jobs.push_back(std::move(job));
    }
    return jobs;
}

} // namespace

int RunOnEveryPort(const CommandLine& line, const std::function<int(const CommandLine&)>& command) {
    std::vector<PortJob> jobs = portJobs(line);
    std::vector<std::unique_ptr<QThread>> threads;
    for (PortJob& job : jobs) {
        threads.emplace_back(
            QThread::create([&job, &command] { job.status.set_value(command(job.line)); }));
        threads.back()->start();
    }
    int worst = EXIT_DONE;
    for (PortJob& job : jobs)
        worst = std::max(worst, job.status.get_future().get());
    for (const auto& thread : threads)
        thread->wait();
    return worst;
}
