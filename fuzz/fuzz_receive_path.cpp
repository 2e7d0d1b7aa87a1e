// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the receive path through a real pseudo-terminal: the input's first byte sets the size
// of the portions the far end sends the rest in, its second the request whose answer is awaited
// (bits 0-6, an entry of kRequests) and whether the line has carried bytes nobody asked for
// (bit 7). Every frame the receive callback takes must be 36 consecutive bytes of what was
// sent, each past the one before, decoded into frameWords and answerKind by its answer code; a
// frame with the sync word that nobody awaits is never taken, and the bytes behind it are kept: the
// awaited answer behind whole frames of other codes is the first frame taken. On a line that
// has carried nothing but answers, the first 36 bytes are taken as they stand unless they are
// such a frame.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "device/link/answer_match.h"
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
constexpr int HEADER_BYTES = 2;
constexpr std::uint8_t UNASKED_BYTES_BIT = 0x80;

// The requests whose answers are awaited: any frame (echo), no frame (firmware text, data
// block), and the codes of the command table.
const unsigned short kRequests[] = {
    kvor::CMD_ECHO,     kvor::CMD_FIRMWARE,    kvor::CMD_DATA64,     kvor::CMD_WRITE_RAM,
    kvor::CMD_READ_RAM, kvor::CMD_TEACH,       kvor::CMD_MEASURE,    kvor::CMD_HARDWARE,
    kvor::CMD_UM_TEACH, kvor::CMD_RECORD,      kvor::CMD_READ_CALIB, kvor::CMD_XFLASH_WRITE,
    kvor::CMD_BAUDRATE, kvor::CMD_RESET_MAXMIN};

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
    std::memcpy(t.ppBefore.data(), model.frameWords, sizeof model.frameWords);
    line.frameUndrawn = 0;
    line.answerKind = ANSWER_NONE;
    RX_Receive_Function(port, eventBits, callbackData);
    if (line.frameUndrawn == 0)
        return; // nothing taken
    std::memcpy(t.frame.data(), line.answerFrame, t.frame.size());
    std::memcpy(t.ppAfter.data(), model.frameWords, sizeof model.frameWords);
    t.flag = line.answerKind;
    t.graphFlag = line.frameUndrawn;
    taken.push_back(t);
}

unsigned short wordAt(const Frame& frame, int offset) {
    return static_cast<unsigned short>(frame[offset] << 8 | frame[offset + 1]);
}

bool wideCode(int code) {
    return code == 16 || code == 18 || code == 19;
}

// Whether a frame that starts with the sync word answers `request`: its own code; for the
// recorder, any frame of the recorder kind; for the echo check any frame but those, which a
// sensor sends on its own.
bool answers(const Frame& frame, unsigned short request) {
    const int code = wordAt(frame, 2);
    switch (request) {
    case kvor::CMD_ECHO:
        return !wideCode(code);
    case kvor::CMD_FIRMWARE:
    case kvor::CMD_DATA64:
        return false;
    case kvor::CMD_RECORD:
        return wideCode(code);
    default:
        return code == request;
    }
}

bool startsWithSync(const Frame& frame) {
    return wordAt(frame, 0) == kvor::SYNC_IN;
}

Frame frameAt(const std::string& sent, std::size_t at) {
    Frame frame{};
    std::memcpy(frame.data(), sent.data() + at, frame.size());
    return frame;
}

// Where the awaited answer starts behind whole frames with the sync word that answer nothing
// awaited; npos when the bytes sent do not begin that way.
std::size_t answerBehindStrayFrames(const std::string& sent, unsigned short request) {
    for (std::size_t at = 0; at + kvor::FRAME_SIZE <= sent.size(); at += kvor::FRAME_SIZE) {
        const Frame frame = frameAt(sent, at);
        if (!startsWithSync(frame))
            return std::string::npos;
        if (answers(frame, request))
            return at;
    }
    return std::string::npos;
}

void checkDecoded(const Taken& t) {
    fuzzCheck(t.graphFlag == 1, "a frame taken raises frameUndrawn");
    const short code = static_cast<short>(wordAt(t.frame, 2));
    const bool wide = code == 16 || code == 18 || code == 19 || code == 8;
    const int expectedFlag = code == 8 ? 8 : wide ? 18 : 1;
    fuzzCheck(t.flag == expectedFlag, "answerKind follows the answer code");
    const int first = wide ? 4 : 6;
    const int count = wide ? PP_WORDS : PP_WORDS - 1;
    for (int i = 0; i < count; ++i)
        fuzzCheck(t.ppAfter[i] == wordAt(t.frame, first + 2 * i),
                  "frameWords holds the frame's words");
    if (!wide)
        fuzzCheck(t.ppAfter[PP_WORDS - 1] == t.ppBefore[PP_WORDS - 1],
                  "an ordinary answer keeps frameWords word 15");
}

// No full frame waits, neither in the pty nor in the port's queue: fewer bytes bring no
// callback (the next input's flush drops them).
bool settled() {
    return pty->unreadAtSlave() < kvor::FRAME_SIZE && GetInQLen(PORT) < kvor::FRAME_SIZE;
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
    if (size < HEADER_BYTES)
        return 0;
    const std::size_t portion = 1 + data[0] % MAX_PORTION;
    const unsigned short request = kRequests[(data[1] & ~UNASKED_BYTES_BIT) % std::size(kRequests)];
    const bool unaskedBytes = (data[1] & UNASKED_BYTES_BIT) != 0;
    const std::string sent(reinterpret_cast<const char*>(data + HEADER_BYTES), size - HEADER_BYTES);

    // What the previous input left in the queue, under a frame, must not join this one.
    pumpEventsUntil(settled, ARRIVAL_SECONDS);
    FlushInQ(PORT);
    taken.clear();
    AwaitAnswerTo(request);
    if (unaskedBytes)
        NoteUnaskedBytes();
    else
        ForgetUnaskedBytes();
    for (std::size_t at = 0; at < sent.size(); at += portion) {
        fuzzCheck(pty->send(sent.substr(at, portion)), "the far end sends");
        ProcessSystemEvents();
    }
    const std::size_t answerAt = answerBehindStrayFrames(sent, request);
    const bool firstAsItStands =
        !unaskedBytes && sent.size() >= kvor::FRAME_SIZE && request != kvor::CMD_FIRMWARE &&
        request != kvor::CMD_DATA64 &&
        (!startsWithSync(frameAt(sent, 0)) || answers(frameAt(sent, 0), request));
    const bool frameDue = answerAt != std::string::npos || firstAsItStands;
    pumpEventsUntil([&] { return settled() && (!frameDue || !taken.empty()); }, ARRIVAL_SECONDS);
    fuzzCheck(sent.size() >= kvor::FRAME_SIZE || taken.empty(),
              "no frame is taken from fewer than 36 bytes");
    fuzzCheck(!frameDue || !taken.empty(), "the awaited answer is taken");
    fuzzCheck(taken.empty() || (request != kvor::CMD_FIRMWARE && request != kvor::CMD_DATA64),
              "no frame is taken while an answer without a frame is awaited");

    std::size_t next = 0;
    for (const Taken& t : taken) {
        std::size_t at = next;
        while (at + kvor::FRAME_SIZE <= sent.size() &&
               std::memcmp(sent.data() + at, t.frame.data(), t.frame.size()) != 0)
            ++at;
        fuzzCheck(at + kvor::FRAME_SIZE <= sent.size(), "a frame is 36 consecutive bytes sent");
        if (next == 0 && answerAt != std::string::npos)
            fuzzCheck(at == answerAt, "frames nobody awaits are dropped whole, the answer kept");
        else if (next == 0 && firstAsItStands)
            fuzzCheck(at == 0, "the first 36 bytes are taken as they stand");
        fuzzCheck(!startsWithSync(t.frame) || answers(t.frame, request),
                  "a frame with the sync word is taken only when it is awaited");
        next = at + kvor::FRAME_SIZE;
        checkDecoded(t);
    }
    return 0;
}
