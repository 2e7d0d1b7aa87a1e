// SPDX-License-Identifier: GPL-3.0-or-later
// The bare loops of the line floors. POSIX only: no Qt, no event loop, one blocking read per
// answer. A serial line sets the tty's minimum count to the answer's length, so a paced answer
// wakes the loop once; a socket reads with MSG_WAITALL, which does the same.
#include "line_floor.h"

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "protocol/commands.h"
#include "protocol/frame_codec.h"

namespace bench::floor {

namespace {

constexpr int BLOCKS_PER_CYCLE = 4;
// Sent as the argument of the data requests in videoLoop, in this order.
constexpr int BLOCK_STARTS[BLOCKS_PER_CYCLE] = {0, 64, 128, 192};
// The MASTER table: four pages of 32 chunks of eight words.
constexpr unsigned short MASTER_PAGES[] = {0x1200, 0x1300, 0x1400, 0x1500};
// 32 chunks of 8 words are 256 words, so page 0x1200 is filled up to 0x12FF, just short of the
// next page at 0x1300.
constexpr int CHUNKS_PER_PAGE = 32;
constexpr int CHUNK_WORDS = 8;
// In seconds, once per page: four pauses make the 0.8 s that bench_xflash.cpp adds to its line
// time, so the two must change together.
constexpr double PAUSE_AFTER_CLEAR = 0.2;
// A loop whose controller stops answering ends this long after it should have.
constexpr unsigned WATCHDOG_SPARE_SECONDS = 5;

struct Baud {
    long rate;
    speed_t code;
};
// openSerial looks the rate up here, because termios takes speed codes; a rate that is not listed
// leaves the tty's speed as it was.
constexpr Baud kBauds[] = {
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Asking for a socket option fails on a tty, so success alone gives the answer and the type itself
// is not used.
bool isSocket(int fd) {
    int type = 0;
    socklen_t size = sizeof type;
    return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0;
}

// The line's reads wake the loop once `count` bytes are in.
void setWakeCount(int fd, int count) {
    if (isSocket(fd))
        return;
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0 || settings.c_cc[VMIN] == count)
        return;
    // The count has to fit cc_t, a single byte on common systems.
    settings.c_cc[VMIN] = static_cast<cc_t>(count);
    // Without a timer a read waits for its bytes with no time limit; on a silent line the Watchdog
    // has to end it.
    settings.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &settings);
}

bool writeAll(int fd, const unsigned char* bytes, int count) {
    int done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, bytes + done, static_cast<std::size_t>(count - done));
        if (n <= 0)
            return false;
        done += static_cast<int>(n);
    }
    return true;
}

// One blocking read of `count` bytes (more reads only if the line hands them over in parts).
bool readAll(int fd, unsigned char* bytes, int count, bool socket) {
    int done = 0;
    while (done < count) {
        const auto want = static_cast<std::size_t>(count - done);
        const ssize_t n =
            socket ? ::recv(fd, bytes + done, want, MSG_WAITALL) : ::read(fd, bytes + done, want);
        // End of file, an error and the Watchdog's EINTR all end the exchange here; retrying on
        // EINTR would bring the hang back.
        if (n <= 0)
            return false;
        done += static_cast<int>(n);
    }
    return true;
}

// An exchange: the frame out, `answerBytes` back.
bool exchange(int fd, const unsigned char* frame, int answerBytes, bool socket) {
    // The answer is only counted, not checked, and `answerBytes` must not exceed this buffer.
    unsigned char answer[kvor::DATA_BLOCK_BYTES];
    return writeAll(fd, frame, kvor::FRAME_SIZE) && readAll(fd, answer, answerBytes, socket);
}

// An empty handler is needed: SIGALRM's default action would end the process, and an ignored
// signal would not interrupt a read.
void ignoreAlarm(int) {}

// Ends a blocked read with EINTR when the controller went silent, instead of hanging.
class Watchdog {
  public:
    explicit Watchdog(double seconds) {
        struct sigaction action {};
        // The flags stay zero, without SA_RESTART, so that a blocked read returns instead of being
        // resumed.
        action.sa_handler = ignoreAlarm;
        ::sigaction(SIGALRM, &action, &previous_);
        ::alarm(static_cast<unsigned>(seconds) + WATCHDOG_SPARE_SECONDS);
    }
    // The alarm is cancelled before the old handler comes back, so that a late SIGALRM cannot
    // reach that one.
    ~Watchdog() {
        ::alarm(0);
        ::sigaction(SIGALRM, &previous_, nullptr);
    }
    // A copy would cancel the alarm and restore the handler a second time.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    struct sigaction previous_ {};
};

// Runs `cycle` until `duration` has passed; counts the cycles and the thread's CPU.
template <typename Cycle> LoopFigures timedLoop(double duration, Cycle cycle) {
    const Watchdog watchdog(duration);
    const double cpu0 = seconds(CLOCK_THREAD_CPUTIME_ID);
    const double begin = seconds(CLOCK_MONOTONIC);
    long cycles = 0;
    double now = begin;
    // The clock is read after each cycle, so the last one may run past `duration`; the rates below
    // divide by the time really taken.
    while (now - begin < duration) {
        if (!cycle())
            return {};
        ++cycles;
        now = seconds(CLOCK_MONOTONIC);
    }
    const double wall = now - begin;
    return {static_cast<double>(cycles) / wall, (seconds(CLOCK_THREAD_CPUTIME_ID) - cpu0) / wall};
}

void measurementRequest(unsigned char* frame) {
    EncodeCommandFrame(frame, kvor::CMD_MEASURE, 0, nullptr);
}

} // namespace

int openSerial(const std::string& device, long baud) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    for (const Baud& b : kBauds) {
        if (b.rate == baud)
            ::cfsetspeed(&settings, b.code);
    }
    // Ignores the modem control lines and turns the receiver on.
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
        ::close(fd);
        return -1;
    }
    ::tcflush(fd, TCIOFLUSH);
    // The caller owns the descriptor and ends it with closeLine.
    return fd;
}

int connectTcp(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // Small requests go out at once instead of waiting for earlier data to be acknowledged.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

void closeLine(int fd) {
    // Takes the -1 of a failed open, so callers can close without testing first.
    if (fd >= 0)
        ::close(fd);
}

LoopFigures runLoop(int fd, double duration) {
    const bool socket = isSocket(fd);
    unsigned char request[kvor::FRAME_SIZE];
    measurementRequest(request);
    setWakeCount(fd, kvor::FRAME_SIZE);
    return timedLoop(duration, [&] { return exchange(fd, request, kvor::FRAME_SIZE, socket); });
}

LoopFigures videoLoop(int fd, double duration) {
    const bool socket = isSocket(fd);
    unsigned char measurement[kvor::FRAME_SIZE];
    measurementRequest(measurement);
    unsigned char blocks[BLOCKS_PER_CYCLE][kvor::FRAME_SIZE];
    for (int i = 0; i < BLOCKS_PER_CYCLE; ++i) {
        // Blocks 0 and 64 are the MASTER's profile (selector 0), 128 and 192 the SLAVE's (1).
        const unsigned short selector[1] = {static_cast<unsigned short>(i < 2 ? 0 : 1)};
        EncodeCommandFrame(blocks[i], kvor::CMD_DATA64,
                           static_cast<unsigned short>(BLOCK_STARTS[i]), selector);
    }
    return timedLoop(duration, [&] {
        // The two answer lengths need their own wake counts: the frame's count would wake the loop
        // early within a block, and the block's could keep it waiting for bytes a measurement
        // answer does not have.
        setWakeCount(fd, kvor::FRAME_SIZE);
        if (!exchange(fd, measurement, kvor::FRAME_SIZE, socket))
            return false;
        setWakeCount(fd, kvor::DATA_BLOCK_BYTES);
        for (const auto& block : blocks) {
            if (!exchange(fd, block, kvor::DATA_BLOCK_BYTES, socket))
                return false;
        }
        return true;
    });
}

double xflashProgramming(int fd) {
    const bool socket = isSocket(fd);
    setWakeCount(fd, kvor::FRAME_SIZE);
    // One alarm covers the whole programming, 65 s with the spare; at 115200 baud the answers and
    // pauses take about 1.2 s.
    const Watchdog watchdog(60);
    const double begin = seconds(CLOCK_MONOTONIC);
    unsigned char frame[kvor::FRAME_SIZE];
    for (unsigned short page : MASTER_PAGES) {
        PutFrameWord(frame, 0, kvor::SYNC_OUT);
        PutFrameWord(frame, kvor::CODE_OFFSET, kvor::CMD_XFLASH_CLEAR);
        PutFrameWord(frame, kvor::ARGUMENT_OFFSET, page);
        for (int offset = kvor::DATA_OFFSET; offset < kvor::FRAME_SIZE; offset += 2)
            PutFrameWord(frame, offset, 0x00AA);
        if (!exchange(fd, frame, kvor::FRAME_SIZE, socket))
            return -1;
        // The pause is given in nanoseconds alone, so it must stay below one second.
        const timespec pause{0, static_cast<long>(PAUSE_AFTER_CLEAR * 1e9)};
        ::nanosleep(&pause, nullptr);
    }
    // Writing starts only after all four pages are cleared.
    for (unsigned short page : MASTER_PAGES) {
        for (int chunk = 0; chunk < CHUNKS_PER_PAGE; ++chunk) {
            // The first word is the count of data words, 8, and the data follows in words 1 to 8;
            // the rest stay zero.
            unsigned short words[kvor::SENT_WORDS] = {CHUNK_WORDS};
            // Each value is the word's index in its page times 7: chunk 2, word 3 is index 19 and
            // gives 133. The index restarts with each page, so all four get the same values.
            for (int i = 0; i < CHUNK_WORDS; ++i)
                words[1 + i] = static_cast<unsigned short>((chunk * CHUNK_WORDS + i) * 7);
            // The argument is the chunk's first word address: chunk 3 of page 0x1300 goes to
            // 0x1318.
            EncodeCommandFrame(frame, kvor::CMD_XFLASH_WRITE,
                               static_cast<unsigned short>(page + chunk * CHUNK_WORDS), words);
            if (!exchange(fd, frame, kvor::FRAME_SIZE, socket))
                return -1;
        }
    }
    return seconds(CLOCK_MONOTONIC) - begin;
}

} // namespace bench::floor
