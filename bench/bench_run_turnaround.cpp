// SPDX-License-Identifier: GPL-3.0-or-later
// Where RUN's frames lose time against the line at 115200 baud: the gap between two requests
// as the controller takes them, less the answer's own line time, i.e. the turnaround from the
// answer's last byte to the next request. Prints its percentiles and the share of the lost time
// that gaps over 1 ms make up (the tail: waits for a core, long repaints), so that a change can
// be told apart as one that shortens every exchange or one that removes stalls. The program's
// own share, from taking an answer to writing the next request, is timed through the port's
// tap and printed the same way, and so are the two trips through the operating system around
// it: the request's (written to taken by the controller) and the answer's (due at the end of
// its line time to read by the program).
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"

namespace {

constexpr int BAUD_INDEX_115200 = 4;
constexpr double TAIL_US = 1000.0;

using Clock = std::chrono::steady_clock;

// The time from each answer read to the request written after it.
struct ProgramShare final : ComTap {
    std::vector<double> us;
    std::optional<Clock::time_point> answered;
    std::vector<Clock::time_point> reads;
    std::vector<Clock::time_point> writes;

    void comOpened(int, const char*) override {}
    void comClosed(int, bool) override {}
    void comInputFlushed(int, const char*, int, int) override {}
    void comRead(int, const char*, int count) override {
        if (count == kvor::FRAME_SIZE) {
            answered = Clock::now();
            reads.push_back(*answered);
        }
    }
    void comWritten(int, const char*, int) override {
        writes.push_back(Clock::now());
        if (answered)
            us.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - *answered).count());
        answered.reset();
    }
};

double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty())
        return 0;
    const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

void printPercentiles(const std::string& name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    for (auto [suffix, share] :
         {std::pair{"p10", 0.10}, {"p50", 0.50}, {"p90", 0.90}, {"p99", 0.99}})
        bench::figure((name + "_us_" + suffix).c_str(), percentile(values, share), "us");
    bench::figure((name + "_us_max").c_str(), values.empty() ? 0 : values.back(), "us");
}

double microseconds(Clock::duration span) {
    return std::chrono::duration<double, std::micro>(span).count();
}

// The two trips through the operating system: a request from its write to the controller taking
// it, and an answer from the end of its line time to the program reading it.
void printTrips(const std::vector<Clock::time_point>& taken, const ProgramShare& program,
                double lineUs) {
    const auto line = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::micro>(lineUs));
    std::vector<double> requests;
    std::vector<double> answers;
    for (Clock::time_point at : taken) {
        auto write = std::upper_bound(program.writes.begin(), program.writes.end(), at);
        if (write != program.writes.begin())
            requests.push_back(microseconds(at - *std::prev(write)));
        auto read = std::lower_bound(program.reads.begin(), program.reads.end(), at + line);
        if (read != program.reads.end())
            answers.push_back(microseconds(*read - (at + line)));
    }
    printPercentiles("run_request_trip", requests);
    printPercentiles("run_answer_trip", answers);
}

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    auto sim = session.startProgram(BAUD_INDEX_115200, true);
    if (!sim)
        return 1;
    // Only RUN's own exchanges count, not the start-up's with their pauses.
    sim->clearReceived();
    ProgramShare program;
    SetComTap(&program);
    bench::runModeFor(PushRUN, session.quick() ? 3.0 : 10.0);
    SetComTap(nullptr);
    const auto times = sim->receivedFrameTimes();
    bench::Session::endProgram(sim);

    const double lineUs = kvor::FRAME_SIZE * 10.0 * 1e6 / kvor::baudForIndex(BAUD_INDEX_115200);
    std::vector<double> gaps;
    for (std::size_t i = 2; i < times.size(); ++i) {
        const double periodUs =
            std::chrono::duration<double, std::micro>(times[i] - times[i - 1]).count();
        gaps.push_back(periodUs - lineUs);
    }
    double lost = 0;
    double lostInTail = 0;
    for (double gap : gaps) {
        lost += std::max(gap, 0.0);
        if (gap > TAIL_US)
            lostInTail += gap;
    }
    printPercentiles("run_turnaround", gaps);
    printPercentiles("run_program_share", program.us);
    printTrips(times, program, lineUs);
    double total = 0;
    for (double gap : gaps)
        total += gap;
    bench::figure("run_turnaround_us_mean",
                  gaps.empty() ? 0 : total / static_cast<double>(gaps.size()), "us");
    bench::figure("run_turnaround_tail_share", lost > 0 ? lostInTail / lost : 0, "share");
    return 0;
}
