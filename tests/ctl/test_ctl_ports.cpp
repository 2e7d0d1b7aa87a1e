// SPDX-License-Identifier: GPL-3.0-or-later
// kvor-ctl given several ports: two virtual controllers with different laser lines (seeds) and
// firmware texts, one process working on both at once. Each line of output must name its port
// and carry that controller's values, which a replay of the bytes the port received through a
// controller of the same seed gives; a silent controller must not hold up the other one.
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine.h"
#include "pty_simulator.h"

namespace {

// What one finished run of the program left behind, so that a test can check the exit code and
// both streams together.
struct Result {
    // Stays distinct from the codes the tests expect (0, 2 and 3); ctl() also returns -1 when the
    // process crashed.
    int status = -1;
    QByteArray out, err;
};

// master and slave of one frame
using Values = std::pair<unsigned, unsigned>;

// Index i means the same controller throughout: options_[i] holds the settings sims_[i] was built
// from, and port(i) is its device path. SetUp() must push to both vectors in step, or
// answeredValues() would replay with the wrong seed.
class CtlPorts : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (int i = 0; i < 2; ++i) {
            kvorsim::Options o;
            o.pace = false;
            // Gives seeds 1 and 8.
            o.seed = 1 + static_cast<std::uint64_t>(i) * 7;
            o.variant.firmwareText = i == 0 ? "K-VOR-QX-55-DU  V3.11  first controller"
                                            : "K-VOR-QX-55-DU  V3.11  second controller";
            options_.push_back(o);
            sims_.push_back(std::make_unique<kvorsim::PtySimulator>(o));
            // A fatal failure here keeps the test body from running, but TearDown() still runs and
            // also stops the simulator whose start failed, since it is already in sims_.
            ASSERT_TRUE(sims_.back()->start()) << sims_.back()->errorText();
        }
    }
    void TearDown() override {
        for (auto& sim : sims_)
            sim->stop();
    }

    QString port(int i) const { return QString::fromStdString(sims_[i]->devicePath()); }
    // Both simulator ports always come first, so args only adds to them: a case that passes --port
    // itself ends up with more than two.
    Result ctl(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(KVOR_CTL_PATH),
                QStringList{"--settings-dir", dir_.path(), "--port", port(0), "--port", port(1)} +
                    args);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The limit is two minutes.
        EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                p.readAllStandardOutput(), p.readAllStandardError()};
    }
    // The values of the measurement frames controller `i` answered, from a controller of the
    // same settings given the same bytes.
    std::vector<Values> answeredValues(int i) const {
        // A fresh engine begins from the seed again, so each call replays the whole exchange from
        // its start and leaves the running simulator alone.
        kvorsim::Engine replay(options_[i]);
        std::vector<Values> values;
        // Feeding single bytes lets the measurement be read right after the byte that completed
        // its request. With larger chunks several replies could come back at once, and
        // currentMeasurement() would be read only after the last of them.
        for (const std::uint8_t byte : sims_[i]->receivedBytes()) {
            for (const kvorsim::Reply& reply : replay.receive(std::span(&byte, 1))) {
                if (reply.command == 8) {
                    const kvorsim::Measurement m = replay.currentMeasurement();
                    values.emplace_back(m.aval, m.bval);
                }
            }
        }
        return values;
    }

    QTemporaryDir dir_;
    std::vector<kvorsim::Options> options_;
    std::vector<std::unique_ptr<kvorsim::PtySimulator>> sims_;
};

// Frame lines of `run --format csv` by the port they name: master and slave.
std::map<QByteArray, std::vector<Values>> valuesByPort(const QByteArray& out) {
    std::map<QByteArray, std::vector<Values>> byPort;
    const QList<QByteArray> lines = out.trimmed().split('\n');
    // Starts at 1 to skip the header. Empty output splits into one empty element, so the loop does
    // not run and the map stays empty.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(',');
        EXPECT_EQ(fields.size(), 7) << lines[i].toStdString();
        // The check above does not stop the function, so this guard keeps a short line from being
        // indexed out of range.
        if (fields.size() == 7)
            byPort[fields[0]].emplace_back(fields[2].toUInt(), fields[3].toUInt());
    }
    return byPort;
}

TEST_F(CtlPorts, Run_EachPortsFramesNamedByTheirPort_WithThatControllersValues) {
    const Result r = ctl({"--quiet", "run", "--count", "50", "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("port,time_s,master,slave,value,max,min\n"))
        << r.out.left(200).toStdString();
    const auto byPort = valuesByPort(r.out);
    ASSERT_EQ(byPort.size(), 2u) << r.out.toStdString();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(port(i).toStdString());
        const auto found = byPort.find(port(i).toUtf8());
        ASSERT_NE(found, byPort.end());
        ASSERT_EQ(found->second.size(), 50u);
        std::vector<Values> answered = answeredValues(i);
        // The controller may have answered more frames than the 50 printed, so the surplus is cut
        // off below. This must be checked first: resize() on a shorter vector would pad it with
        // zero pairs.
        ASSERT_GE(answered.size(), 50u);
        answered.resize(50);
        EXPECT_EQ(found->second, answered);
    }
    // Different laser lines: a frame shown under the other port would have shown above.
    EXPECT_NE(answeredValues(0), answeredValues(1));
}

TEST_F(CtlPorts, Run_Json_EachObjectNamesItsPortFirst) {
    const Result r = ctl({"--quiet", "run", "--count", "3", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    std::map<QByteArray, int> objects;
    for (const QByteArray& line : r.out.trimmed().split('\n')) {
        const qsizetype end = line.indexOf(",\"time_s\":");
        ASSERT_TRUE(line.startsWith("{\"port\":\"") && end > 0) << line.toStdString();
        // The prefix {"port":" is 9 characters long and the closing quote sits at end - 1, leaving
        // end - 10 characters for the name. For /dev/pts/3, end is 20 and mid(9, 10) returns the
        // path.
        ++objects[line.mid(9, end - 10)];
    }
    // Comparing whole maps also rejects an object under an unexpected port name. How the two
    // ports' lines interleave is left open.
    EXPECT_EQ(objects, (std::map<QByteArray, int>{{port(0).toUtf8(), 3}, {port(1).toUtf8(), 3}}));
}

TEST_F(CtlPorts, Identify_EachPortsRecordNamesItsPortAndItsController) {
    const Result r = ctl({"--quiet", "identify"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    std::map<QByteArray, QByteArray> firmware;
    std::map<QByteArray, int> lines;
    for (const QByteArray& line : r.out.trimmed().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        ++lines[fields[0]];
        if (fields[1] == "firmware")
            firmware[fields[0]] = fields[2];
    }
    // Ten records for each port, in whatever order the ports' lines arrive.
    EXPECT_EQ(lines, (std::map<QByteArray, int>{{port(0).toUtf8(), 10}, {port(1).toUtf8(), 10}}));
    // If the firmware record was absent, operator[] yields an empty array and the comparison
    // fails.
    EXPECT_EQ(firmware[port(0).toUtf8()], "K-VOR-QX-55-DU  V3.11  first controller");
    EXPECT_EQ(firmware[port(1).toUtf8()], "K-VOR-QX-55-DU  V3.11  second controller");
}

TEST_F(CtlPorts, OnePortSilent_TheOtherCompletes_AndTheStatusSaysTheFailure) {
    kvorsim::FaultSettings silent;
    silent.kind = kvorsim::Fault::Silence;
    // Set after SetUp() has started the simulator but before the program runs, so the fault is in
    // place from the first request.
    sims_[1]->setFault(silent);
    const Result r = ctl({"--quiet", "run", "--count", "50", "--format", "csv"});
    EXPECT_EQ(r.status, 3) << "no answer on one port: " << r.err.toStdString();
    const auto byPort = valuesByPort(r.out);
    // Must be fatal, since at() below throws when the port has no entry.
    ASSERT_EQ(byPort.count(port(0).toUtf8()), 1u) << r.out.toStdString();
    EXPECT_EQ(byPort.at(port(0).toUtf8()).size(), 50u);
    EXPECT_EQ(byPort.count(port(1).toUtf8()), 0u);
    EXPECT_TRUE(r.err.contains(("kvor-ctl: " + port(1) + ": identification failed").toUtf8()))
        << r.err.toStdString();
}

TEST_F(CtlPorts, SeveralPortsWhereOneIsMeant_AreBadUsage_AndTouchNoLine) {
    struct Case {
        QStringList args;
        // Text that must occur somewhere in the error output; the rest of the message is not
        // fixed.
        const char* why;
    };
    // The first three cases fail on the two ports ctl() supplies. The last adds COM7 twice, making
    // four --port options, and expects the complaint about the repeated name.
    const Case cases[] = {
        {{"get"}, "get takes one --port"},
        {{"video"}, "video takes one --port"},
        {{"record", "--samples", "2", "--interval", "100", "-o", "rec.dat"}, "no -o"},
        {{"--port", "COM7", "--port", "COM7", "run"}, "--port COM7 is given twice"},
    };
    for (const Case& c : cases) {
        const Result r = ctl(c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.why)) << r.err.toStdString();
    }
    // The simulators live through all the cases, so one check after the loop covers every run: a
    // single byte sent by any of them would show here.
    for (auto& sim : sims_)
        EXPECT_TRUE(sim->receivedBytes().empty());
}

} // namespace
