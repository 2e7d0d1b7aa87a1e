// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the receive path through a real pseudo-terminal: the input's first byte sets the size
// of the portions the far end sends the rest in. Every frame the receive callback takes must be
// 36 consecutive bytes of what was sent, the first one from the start and each later one past
// the one before, decoded into pp and rx_flag by its answer code.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "device/link/com232.h"
#include "device/model/parameter_model.h"
#include "event_pump.h"
#include "fuzz_check.h"
#include "platform/gui/ui.h"
#include "platform/services/com_port_map.h"
#include "platform/services/rs232.h"
#include "program_start.h"
#include "protocol/commands.h"
#include "pty_pair.h"

namespace {

constexpr int PORT = 2;
constexpr int MAX_PORTION = 72;
constexpr double ARRIVAL_SECONDS = 5.0;

using Frame = std::array<unsigned char, kvor::FRAME_SIZE>;

struct Taken {
    Frame frame;
    int flag;
    std::array<unsigned short, PP_WORDS> ppBefore, ppAfter;
    int graphFlag;
};

PtyPair* pty = nullptr;
std::vector<Taken> taken;

// The program's receive callback, watched: what it read, and the model before and after.
void watchedReceive(int port, int eventBits, void* callbackData) {
    SensorModel& model = sensorModel();
    SensorLink& line = sensorLink();

    Taken t{};
    std::memcpy(t.ppBefore.data(), model.pp, sizeof model.pp);
    line.graph_flag = 0;
    line.rx_flag = 0;
    RX_Receive_Function(port, eventBits, callbackData);
    if (line.graph_flag == 0)
        return; // nothing taken
    std::memcpy(t.frame.data(), line.szReadBuf, t.frame.size());
    std::memcpy(t.ppAfter.data(), model.pp, sizeof model.pp);
    t.flag = line.rx_flag;
    t.graphFlag = line.graph_flag;
    taken.push_back(t);
}

unsigned short wordAt(const Frame& frame, int offset) {
    return static_cast<unsigned short>(frame[offset] << 8 | frame[offset + 1]);
}

void checkDecoded(const Taken& t) {
    fuzzCheck(t.graphFlag == 1, "a frame taken raises graph_flag");
    const short code = static_cast<short>(wordAt(t.frame, 2));
    const bool wide = code == 16 || code == 18 || code == 19 || code == 8;
    const int expectedFlag = code == 8 ? 8 : wide ? 18 : 1;
    fuzzCheck(t.flag == expectedFlag, "rx_flag follows the answer code");
    const int first = wide ? 4 : 6;
    const int count = wide ? PP_WORDS : PP_WORDS - 1;
    for (int i = 0; i < count; ++i)
        fuzzCheck(t.ppAfter[i] == wordAt(t.frame, first + 2 * i), "pp holds the frame's words");
    if (!wide)
        fuzzCheck(t.ppAfter[PP_WORDS - 1] == t.ppBefore[PP_WORDS - 1],
                  "an ordinary answer keeps pp word 15");
}

// Everything sent has left the pty and no full frame waits in the port's queue.
bool settled() {
    return pty->unreadAtSlave() == 0 && GetInQLen(PORT) < kvor::FRAME_SIZE;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startProgramForFuzzing(argc, argv);
    static PtyPair pair;
    pty = &pair;
    fuzzCheck(pty->ok(), "a pseudo-terminal opens");
    fuzzCheck(SetComPortDevice(PORT, pty->slavePath().c_str()) == 0, "the pty is mapped");
    fuzzCheck(OpenSensorPort(PORT, 4) == 0, "the pty opens as the sensor port");
    fuzzCheck(
        InstallComCallback(PORT, eventMask, kvor::FRAME_SIZE, 0x55, watchedReceive, nullptr) == 0,
        "the watched callback installs");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t portion = 1 + data[0] % MAX_PORTION;
    const std::string sent(reinterpret_cast<const char*>(data + 1), size - 1);

    // What the previous input left in the queue, under a frame, must not join this one.
    pumpEventsUntil(settled, ARRIVAL_SECONDS);
    FlushInQ(PORT);
    taken.clear();
    for (std::size_t at = 0; at < sent.size(); at += portion) {
        fuzzCheck(pty->send(sent.substr(at, portion)), "the far end sends");
        ProcessSystemEvents();
    }
    const bool oneFrameDue = sent.size() >= kvor::FRAME_SIZE;
    pumpEventsUntil([&] { return settled() && (!oneFrameDue || !taken.empty()); }, ARRIVAL_SECONDS);
    fuzzCheck(oneFrameDue || taken.empty(), "no frame is taken from fewer than 36 bytes");
    fuzzCheck(!oneFrameDue || !taken.empty(), "36 bytes sent yield a frame");

    std::size_t next = 0;
    for (const Taken& t : taken) {
        std::size_t at = next;
        while (at + kvor::FRAME_SIZE <= sent.size() &&
               std::memcmp(sent.data() + at, t.frame.data(), t.frame.size()) != 0)
            ++at;
        fuzzCheck(at + kvor::FRAME_SIZE <= sent.size(), "a frame is 36 consecutive bytes sent");
        fuzzCheck(next > 0 || at == 0, "the first frame is the first 36 bytes");
        next = at + kvor::FRAME_SIZE;
        checkDecoded(t);
    }
    return 0;
}
