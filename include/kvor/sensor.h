// SPDX-License-Identifier: GPL-3.0-or-later
// kvor::Sensor: a K-VOR-QX-DU controller on a serial line, from a program of your own. The
// library runs the same exchanges as the window and kvor-ctl: opening the port, the
// identification, RUN, the parameter blocks, recording, X-FLASH programming and the baud-rate
// change.
//
//     #include <kvor/sensor.h>
//     kvor::Sensor sensor("COM3", 115200);
//     std::cout << sensor.identify().firmware << '\n';
//     sensor.run(100, [](const kvor::Frame& f) { std::cout << f.value << '\n'; });
//
// Failures are thrown as kvor::Error (see <kvor/error.h>).
//
// Threads: each Sensor has a thread of its own, on which its port is opened, used and closed;
// every call hands its exchanges to that thread and waits for them, so a call returns (or
// throws) when they are done, as if they ran on the calling thread. Callbacks (frames,
// progress) are called on the calling thread. A Sensor may be used from any thread, by one
// thread at a time; several Sensor objects may be used at once from different threads, each on
// its own port. While a run's frames are being taken (Frames), the Sensor's other calls throw
// UsageError; stop() may be called from any thread at any time. The library creates a
// QCoreApplication when the program has none; a Qt program creates its own first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <kvor/error.h>

namespace kvor {

// What the controller said about itself at the identification.
struct Identification {
    std::string firmware;         // the firmware text, e.g. "K-VOR-QX-55 ..."
    unsigned softwareVersion = 0; // the firmware version, e.g. 312 for 3.12
    unsigned ccdType = 0;         // the CCD type
    unsigned ccdMaxPixel = 0;     // the CCD's pixels
    unsigned ccdVirtualPixel = 0; // the line length the positions are counted in
    unsigned ccdSubPixel = 0;     // the sub-pixel steps of a pixel
    unsigned hardwareType = 0;    // the hardware type
    unsigned adcMax = 0;          // the analog-to-digital converter's full scale
    bool served = false;          // true when this library serves the model and version
};

// One measurement frame of RUN, with the values the window's main panel shows.
struct Frame {
    unsigned master = 0; // the MASTER (channel A) position, in the line's units
    unsigned slave = 0;  // the SLAVE (channel B) position
    unsigned value = 0;  // the measured value, in pixels
    double valueMm = 0;  // the measured value in mm (the controller's µm value / 1000)
    unsigned max = 0;    // the analog maximum since the last reset
    unsigned min = 0;    // the analog minimum since the last reset
    double time_s = 0;   // seconds since the run began
};

using FrameCallback = std::function<void(const Frame&)>;

class Frames;

// The two CCD video profiles of one VIDEO cycle: the intensity at 128 points spread evenly
// over the line, in the converter's units (0..Identification::adcMax).
struct VideoProfiles {
    std::vector<double> x;             // each point's place on the line, in the line's units
    std::vector<std::uint16_t> master; // MASTER (channel A)
    std::vector<std::uint16_t> slave;  // SLAVE (channel B)
};

// The 256-scan buffers of DATA: one entry per scan of the last 256, oldest first.
struct ScanBuffers {
    bool raw = false;
    std::vector<std::uint16_t> master; // raw: the MASTER positions; empty otherwise
    std::vector<std::uint16_t> slave;  // raw: the SLAVE positions; empty otherwise
    std::vector<std::uint16_t> value;  // normalised: the measured values; empty when raw
};

// Where the parameter blocks are read from and written to.
enum class Memory { Ram, Eeprom };

// A head of the pair: MASTER (channel A) or SLAVE (channel B).
enum class Channel { Master, Slave };

// A recording as kvor-ctl's `record` takes it: the controller is asked for a sample every
// `intervalMs` and each goes into the recorder's data file as a row (the file the window's
// recorder and kvor-ctl write: nine header lines, then one row per sample).
struct RecordPlan {
    std::string path;      // the data file; a file already there is replaced
    long intervalMs = 100; // 100 to 3600000 ms, in steps of 100 (the file states tenths of a s)
    long samples = 0;      // 1 to 32000 samples; or 0, and `seconds` says how long
    double seconds = 0;    // with `samples` 0: as many samples as `seconds` holds intervals
};

// Called after each row a recording wrote: the rows so far and the rows planned.
using RecordProgress = std::function<void(int rows, int samples)>;
// Called as a table goes into X-FLASH: the words written so far and the table's words.
using FlashProgress = std::function<void(int words, int total)>;

// The parameter words of a controller: three blocks of 15 words, in the layout of the
// window's parameter file (K-VOR-PARA.ini). A set read from a sensor holds every word; one
// loaded from a file holds the words the file has, and writing it leaves the others as the
// sensor has them.
class Parameters {
  public:
    static constexpr int BLOCKS = 3;
    static constexpr int BLOCK_WORDS = 15;

    // Word `k` (0..14) of block `block` (0..2); UsageError outside them.
    std::uint16_t word(int block, int k) const;
    void setWord(int block, int k, std::uint16_t value);
    // Whether the set holds word `k` of block `block`.
    bool has(int block, int k) const;

    // Writes the set to a parameter file at `path`, replacing it whole; FileError when it
    // cannot be written or the set lacks a word.
    void save(const std::string& path) const;
    // Reads a parameter file; FileError when it cannot be read, holds no word, or holds a value
    // that is not a word (0..65535), which is named with its line.
    static Parameters load(const std::string& path);

  private:
    std::vector<std::uint16_t> words_ = std::vector<std::uint16_t>(BLOCKS * BLOCK_WORDS, 0);
    std::vector<bool> present_ = std::vector<bool>(BLOCKS * BLOCK_WORDS, false);
};

class Sensor {
  public:
    // Opens `port` at `baud` bits/s and identifies the controller as the window does at start.
    // `port`: "COM3" or "3" (a COM number, through the port map), a device path such as
    // "/dev/ttyUSB0", or "tcp://HOST:PORT" / "rfc2217://HOST:PORT". `baud`: 9600, 19200,
    // 38400, 57600 or 115200. Throws UsageError for a bad port text or rate, PortError when
    // the port does not open, NoAnswerError or WrongAnswerError when the identification fails.
    Sensor(const std::string& port, int baud = 115200);
    // Leaves the line idle and closes the port.
    ~Sensor();
    // A moved-from Sensor may only be destroyed or assigned to.
    Sensor(Sensor&&) noexcept;
    Sensor& operator=(Sensor&&) noexcept;
    Sensor(const Sensor&) = delete;
    Sensor& operator=(const Sensor&) = delete;

    // Identifies the controller again and returns what it said.
    Identification identify();

    // Starts RUN for `count` frames (1 or more), or for `seconds` (above 0), and hands the
    // frames out one at a time as they come (Frames::next). UsageError for a bad count or
    // time, or while another call or run is in progress; the run's own failures are thrown by
    // Frames::next. The Frames must not outlive the Sensor.
    Frames frames(long count);
    Frames framesFor(double seconds);

    // RUN until `count` measurement frames were taken; `callback` is called once per frame.
    // The callback may call stop() to end the run early; an exception it throws ends the run
    // and is rethrown here once the line is idle again.
    void run(long count, const FrameCallback& callback);
    // RUN for `seconds` (above 0), with the callback as above.
    void runFor(double seconds, const FrameCallback& callback);
    // Ends a run or a recording at its next safe point: from a frame or recording progress
    // callback, or from another thread.
    void stop();

    // Runs VIDEO for one cycle and returns the profiles it stored. NoAnswerError or
    // WrongAnswerError when no profile came.
    VideoProfiles video();
    // Runs DATA once: the raw buffers (MASTER and SLAVE positions) when `raw`, else the
    // normalised one (the measured values). NoAnswerError or WrongAnswerError when they did not
    // come.
    ScanBuffers data(bool raw = false);

    // Teaches the new set-point with the PARA0 block as the sensor holds it, then reads the three
    // blocks back from RAM, as the window's TEACH button does. NoAnswerError when the teach
    // command was not answered, NoAnswerError or WrongAnswerError when a block did not come back.
    void teach();
    // Resets the sensor's analog maxima and minima (the window's RESET button); NoAnswerError
    // or WrongAnswerError when the controller did not confirm it.
    void resetMaxMin();

    // Reads the three parameter blocks (and both calibration headers) from RAM or EEPROM.
    Parameters readParameters(Memory from);
    // Writes the blocks to RAM or EEPROM; the words `parameters` lacks keep the sensor's own.
    void writeParameters(Memory to, const Parameters& parameters);

    // Records as the window's recorder does with RS-232 mode 0 and returns the rows written.
    // `progress` (may be empty) is called after each row and may call stop() to end the
    // recording after that row; the file then states the rows it holds. UsageError for a plan
    // outside the limits above, FileError when the file cannot be replaced or written,
    // NoAnswerError or WrongAnswerError when the controller stopped answering (the rows
    // written so far stay, and the file states them). An exception `progress` throws ends the
    // recording after its row and is rethrown here.
    int record(const RecordPlan& plan, const RecordProgress& progress = {});

    // Programs the linearisation table of the calibration file at `path` into the X-FLASH pages
    // of `channel`, then sends the file's calibration header to that head, as kvor-ctl's
    // `flash` does. The file is read first: one the window would refuse raises FileError
    // before anything goes on the wire. NoAnswerError or WrongAnswerError names the pages that
    // were not programmed (the header is then not sent), or says the header was not confirmed.
    // `progress` (may be empty) is called as the table's words go out; an exception it throws
    // is rethrown once the programming has ended (a table is not left half-written).
    void flashCalibration(const std::string& path, Channel channel,
                          const FlashProgress& progress = {});

    // Changes the controller's baud rate, then the port follows. UsageError for another rate
    // than those above, NoAnswerError when the controller did not answer (the port stays at the
    // old rate), PortError when the port could not be opened again.
    void setBaud(int baud);

    // The port as the library opened it, e.g. "COM3 (/dev/ttyUSB0)" or "/dev/pts/4".
    std::string portName() const;

  private:
    friend class Frames;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The frames of one RUN as they come, from Sensor::frames or Sensor::framesFor:
//
//     kvor::Frames frames = sensor.framesFor(5.0);
//     for (kvor::Frame f; frames.next(f);)
//         std::cout << f.value << '\n';
//
// The Sensor's thread takes the frames into a queue of its own; a caller slower than the line
// holds the run up rather than losing frames.
class Frames {
  public:
    // Ends the run if it still runs (as close()).
    ~Frames();
    Frames(Frames&& other) noexcept;
    Frames& operator=(Frames&&) = delete;
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    // Waits for the next frame and returns true with it; false once the run has ended (the
    // count or time reached, stop() or close()) and the line is idle. Throws what ended the
    // run otherwise (NoAnswerError, WrongAnswerError), also once the line is idle.
    bool next(Frame& frame);
    // Ends the run at its next safe point and waits until the line is idle; the Sensor takes
    // calls again. The frames not yet taken are dropped, and what ended the run is not thrown.
    void close() noexcept;

  private:
    friend class Sensor;
    explicit Frames(Sensor::Impl* impl);
    Sensor::Impl* impl_;
};

} // namespace kvor
