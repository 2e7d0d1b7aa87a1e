// SPDX-License-Identifier: GPL-3.0-or-later
// Command dispatch and state of the virtual controller.
#include "engine.h"

#include <algorithm>

#include "eeprom_file.h"

namespace kvorsim {

namespace {

// Tolerance the potentiometer on the controller is set to, in virtual pixels.
constexpr std::uint16_t POTI_SETTING = 120;
// Both edges of a line were found.
constexpr std::uint16_t EDGES_FOUND = 2;
// Length of the measurement buffers that command 9 reads.
constexpr int SCAN_BUFFER = 256;
// Data words a command-182 frame can carry.
constexpr int XFLASH_CHUNK_MAX = 8;

// The result has room for 15 words, so a Block must not be longer than that.
Words15 asWords(const Block& block) {
    Words15 words{};
    std::copy(block.begin(), block.end(), words.begin());
    return words;
}

} // namespace

// Members are initialised in the order the class declares them, so options_ has to stay ahead of
// line_ and baudIndex_, and ram_ ahead of eeprom_, which copies it. If the file cannot be loaded,
// eeprom_ is untouched and both stores keep the factory blocks.
Engine::Engine(Options options)
    : options_(std::move(options)), line_(options_.seed), ram_(factoryBlocks()), eeprom_(ram_),
      headerA_(factoryCalibrationHeader(options_.variant.hwType)),
      headerB_(factoryCalibrationHeader(options_.variant.hwType)), baudIndex_(options_.baudIndex) {
    // Like the real controller, RAM starts as a copy of the EEPROM.
    if (!options_.eepromPath.empty() && loadEeprom(options_.eepromPath, eeprom_))
        ram_ = eeprom_;
}

// Only the settings change: the parameter blocks, calibration headers, scan number and baudIndex_
// stay as they are. The path is saved first because the assignment overwrites it, and the line
// model is rebuilt only for a new seed.
void Engine::setOptions(const Options& options) {
    const std::string eepromPath = options_.eepromPath;
    const bool reseed = options.seed != options_.seed;
    options_ = options;
    options_.eepromPath = eepromPath;
    if (reseed)
        line_ = LineModel(options_.seed);
    faults_.reset();
}

// The reset makes an occurrence number count from this moment, and it also revives a line that an
// earlier drop fault had killed.
void Engine::setFault(const FaultSettings& fault) {
    options_.fault = fault;
    faults_.reset();
}

// Any channel other than 1 gets the SLAVE header.
CalibrationHeader Engine::calibrationHeader(int channel) const {
    return channel == 1 ? headerA_ : headerB_;
}

// One call may complete several frames or none; an incomplete frame waits in the splitter for the
// next call. Each frame takes full effect on the state before the next one is answered.
std::vector<Reply> Engine::receive(std::span<const std::uint8_t> bytes) {
    splitter_.push(bytes);
    std::vector<Reply> replies;
    while (auto frame = splitter_.next()) {
        // Logged before it is answered, so dummy and unknown commands appear here too. The list
        // grows until clearReceivedFrames() is called.
        received_.push_back(*frame);
        auto reply = answer(*frame);
        // A reply that a fault has emptied is withheld, unless it carries the drop flag, which the
        // caller still has to see.
        if (reply && (!reply->bytes.empty() || reply->dropLineAfter))
            replies.push_back(std::move(*reply));
    }
    return replies;
}

// Sends at most one recorder frame per call. Leaving modes 1 to 3 clears the schedule, so
// switching the mode on again starts with a full interval of waiting.
std::vector<Reply> Engine::spontaneous(Clock::time_point now) {
    const int mode = rs232Mode();
    if (mode < 1 || mode > 3) {
        nextRecorderFrame_.reset();
        return {};
    }
    // An interval of 0 or less becomes 1 ms, so the due time moves forward after each frame.
    const auto interval = std::chrono::milliseconds(std::max(options_.recorderIntervalMs, 1));
    if (!nextRecorderFrame_) {
        nextRecorderFrame_ = now + interval;
        return {};
    }
    if (now < *nextRecorderFrame_)
        return {};
    // Keep the rhythm, but do not try to catch up after a long stall.
    *nextRecorderFrame_ += interval;
    // With a 100 ms interval and a frame due at 1000, a call at 1030 schedules 1100. A call at
    // 1250 finds 1100 already past and schedules 1350, so the missed frames are not sent in a
    // burst.
    if (*nextRecorderFrame_ <= now)
        *nextRecorderFrame_ = now + interval;
    // Building the frame takes a new scan even if a fault then swallows the answer.
    Reply reply = finish(kvor::CMD_RECORD, recorderAnswer(), true);
    if (reply.bytes.empty() && !reply.dropLineAfter)
        return {};
    return {std::move(reply)};
}

// Completes a reply. The baud index is the one in force at this moment, and the faults come last
// because they change the finished bytes. Each call can count as one occurrence for the fault
// injector.
Reply Engine::finish(std::uint16_t command, Bytes bytes, bool framed) {
    Reply reply;
    reply.bytes = std::move(bytes);
    reply.command = command;
    reply.baudIndex = baudIndex_;
    faults_.apply(options_.fault, reply, framed);
    return reply;
}

// Carries out one command and builds its reply. An empty optional means the command gets no answer
// at all; it then bypasses finish() and does not count towards a fault's occurrence. Changes to
// the state happen even when a fault later suppresses the answer.
std::optional<Reply> Engine::answer(const CommandFrame& frame) {
    const std::uint16_t code = wordAt(frame, 2);
    const std::uint16_t argument = wordAt(frame, 4);
    const Words15 data = dataWords(frame);
    Bytes bytes;
    // Cleared for the raw answers, which have no code word for a fault to alter.
    bool framed = true;
    switch (code) {
    case kvor::CMD_DUMMY:
        return std::nullopt;
    case kvor::CMD_WRITE_RAM:
    case kvor::CMD_READ_RAM:
        bytes = parameterAnswer(code, argument, ram_, frame);
        break;
    case kvor::CMD_WRITE_EEPROM:
    case kvor::CMD_READ_EEPROM:
        bytes = parameterAnswer(code, argument, eeprom_, frame);
        break;
    case kvor::CMD_ECHO:
    case kvor::CMD_RESET_MAXMIN:
        if (code == kvor::CMD_RESET_MAXMIN) {
            // Each extreme starts at the opposite end of the range, so the next scan sets both: a
            // value of 500 gives max 500 and min 500.
            analogMax_ = 0;
            analogMin_ = 0xFFFF;
        }
        bytes = ordinaryAnswer(code, argument, data);
        break;
    case kvor::CMD_TEACH:
        bytes = teachAnswer(frame);
        break;
    case kvor::CMD_FIRMWARE:
        bytes = firmwareAnswer();
        framed = false;
        break;
    case kvor::CMD_MEASURE:
        bytes = measurementAnswer();
        break;
    case kvor::CMD_DATA64:
        // The argument is the index of the first word wanted, and the first data word selects the
        // buffer.
        bytes = dataBlockAnswer(argument, data[0]);
        framed = false;
        break;
    case kvor::CMD_HARDWARE:
        bytes = hardwareAnswer();
        break;
    case kvor::CMD_UM_TEACH:
        bytes = umTeachAnswer();
        break;
    case kvor::CMD_RECORD:
        bytes = recorderAnswer();
        break;
    case kvor::CMD_SET_ROLE:
        role_ = argument == 1 ? 1 : 0;
        bytes = ordinaryAnswer(code, argument, data);
        break;
    case kvor::CMD_WRITE_CALIB:
        (argument == 1 ? headerA_ : headerB_) = data;
        bytes = ordinaryAnswer(code, argument, data);
        break;
    case kvor::CMD_READ_CALIB:
        // Returns the stored header in place of the data words the request carried.
        bytes = ordinaryAnswer(code, argument, calibrationHeader(argument == 1 ? 1 : 0));
        break;
    case kvor::CMD_XFLASH_CLEAR:
        xflash_.clearPage(argument);
        bytes = ordinaryAnswer(code, argument, data);
        break;
    case kvor::CMD_XFLASH_WRITE:
        bytes = xflashWriteAnswer(frame);
        break;
    case kvor::CMD_BAUDRATE: {
        // The answer still goes out at the old rate; only then does the line switch.
        Reply reply = finish(code, ordinaryAnswer(code, argument, data), true);
        baudIndex_ = argument;
        // Mirrored into RAM so that a later read of the common block shows the new rate. The
        // EEPROM copy keeps its old value.
        ram_[BLOCK_COMMON][P0_RS232_BAUDRATE] = argument;
        return reply;
    }
    default:
        // Unknown commands are ignored, as the controller's firmware does.
        return std::nullopt;
    }
    return finish(code, std::move(bytes), framed);
}

// Serves reads and writes of both stores; `store` must be ram_ or eeprom_ itself, not a copy,
// because its address decides whether the file is saved.
Bytes Engine::parameterAnswer(std::uint16_t code, std::uint16_t block, BlockSet& store,
                              const CommandFrame& frame) {
    const bool write = code == kvor::CMD_WRITE_RAM || code == kvor::CMD_WRITE_EEPROM;
    // There are no blocks above 2. A write to one is echoed and a read returns zeros, with the
    // store left alone.
    if (block > 2)
        return ordinaryAnswer(code, block, write ? dataWords(frame) : Words15{});
    Block& target = store[block];
    if (write) {
        const Words15 data = dataWords(frame);
        std::copy(data.begin(), data.end(), target.begin());
        if (&store == &eeprom_)
            saveEepromIfKept();
    }
    // Taken from the store, so the answer to a write shows the words now held there.
    return ordinaryAnswer(code, block, asWords(target));
}

// Without a path the EEPROM lives only as long as the engine.
void Engine::saveEepromIfKept() {
    if (!options_.eepromPath.empty())
        saveEeprom(options_.eepromPath, eeprom_);
}

// Nothing is cached: each call evaluates the scan with the RAM blocks and headers as they are now.
// An EEPROM write alone therefore does not affect the measurement.
Measurement Engine::measureScan(std::int64_t scan) const {
    return measure(line_, SensorSetup{ram_, headerA_, headerB_, options_.variant.ccdVirtPixel},
                   scan);
}

Measurement Engine::currentMeasurement() const {
    return measureScan(scan_);
}

// The counter has to advance first, because currentMeasurement() evaluates scan_ and the extremes
// must include the new scan. The first scan taken this way is number 1.
void Engine::nextScan() {
    ++scan_;
    const std::uint16_t value = currentMeasurement().mvalue;
    analogMax_ = std::max(analogMax_, value);
    analogMin_ = std::min(analogMin_, value);
}

// Measurement and recorder frames both begin with the positions, the evaluated value and that
// value in µm.
Words16 Engine::leadingWordsOfNextScan() {
    nextScan();
    const Measurement m = currentMeasurement();
    Words16 words{};
    words[0] = m.aval;
    words[1] = m.bval;
    words[2] = m.mvalue;
    words[3] = lowHalf(m.umValue);
    words[4] = highHalf(m.umValue);
    return words;
}

// The leading words must come first: fetching them advances the scan and updates the extremes
// reported below. The second measurement then evaluates that same scan, so all words of the frame
// belong together. Word 15 stays zero.
Bytes Engine::measurementAnswer() {
    Words16 words = leadingWordsOfNextScan();
    const Measurement m = currentMeasurement();
    words[5] = POTI_SETTING;
    words[6] = m.dynpowA;
    words[7] = m.dynpowB;
    words[8] = m.peakwA;
    words[9] = m.peakwB;
    words[10] = analogMax_;
    words[11] = analogMin_;
    words[12] = ram_[BLOCK_MASTER][PX_TEACH_VALUE];
    words[13] = ram_[BLOCK_SLAVE][PX_TEACH_VALUE];
    // Only the low 16 bits fit, so scan 65536 is sent as 0.
    words[14] = static_cast<std::uint16_t>(scan_ & 0xFFFF); // a frame counter
    return wideAnswer(kvor::CMD_MEASURE, words);
}

// Takes a new scan like measurementAnswer(), but adds the separate µm value of each channel as a
// low and a high half. Words 11 to 15 stay zero.
Bytes Engine::recorderAnswer() {
    Words16 words = leadingWordsOfNextScan();
    const Measurement m = currentMeasurement();
    words[5] = lowHalf(m.umValueA);
    words[6] = highHalf(m.umValueA);
    words[7] = lowHalf(m.umValueB);
    words[8] = highHalf(m.umValueB);
    words[9] = EDGES_FOUND;
    words[10] = EDGES_FOUND;
    return wideAnswer(kvor::CMD_RECORD, words);
}

// Converts the taught positions and both tolerances to µm without taking a scan. Each taught value
// uses its own channel's header, while the tolerances share one.
Bytes Engine::umTeachAnswer() const {
    const std::uint16_t virtPixel = options_.variant.ccdVirtPixel;
    const Block& common = ram_[BLOCK_COMMON];
    // Tolerances are converted with the scale of the channel the evaluation refers to.
    const CalibrationHeader& reference = common[P0_EVAL_MODE] == 0 ? headerB_ : headerA_;
    const std::int32_t span = static_cast<std::int32_t>(calibrationRange(reference));
    // Keeps the divisions below from dividing by zero when the variant has no virtual pixels.
    const std::int32_t pixels = std::max<std::int32_t>(virtPixel, 1);
    const std::int32_t teachA =
        toMicrometres(headerA_, ram_[BLOCK_MASTER][PX_TEACH_VALUE], virtPixel);
    const std::int32_t teachB =
        toMicrometres(headerB_, ram_[BLOCK_SLAVE][PX_TEACH_VALUE], virtPixel);
    // The product is formed in 64 bits because it can exceed 32: 65535 * 40000 is over 2.6
    // billion. The division drops the fraction, so a tolerance of 100 with a span of 30000 over
    // 4096 pixels gives 732.
    const std::int32_t lower = static_cast<std::int32_t>(
        static_cast<std::int64_t>(common[P0_LOWER_TOLERANCE]) * span / pixels);
    const std::int32_t upper = static_cast<std::int32_t>(
        static_cast<std::int64_t>(common[P0_UPPER_TOLERANCE]) * span / pixels);
    const Words16 words{lowHalf(teachA),
                        highHalf(teachA),
                        lowHalf(teachB),
                        highHalf(teachB),
                        lowHalf(lower),
                        highHalf(lower),
                        lowHalf(upper),
                        highHalf(upper),
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0};
    return wideAnswer(kvor::CMD_UM_TEACH, words);
}

Bytes Engine::hardwareAnswer() const {
    const Variant& v = options_.variant;
    // A type-1 head has 1024 pixels, the others 2048; both are read with 1024 table steps.
    const std::uint16_t pixels = v.ccdType == 1 ? 1024 : 2048;
    // The eighth word follows the pixel count: 1024 - 16 = 1008 for a type-1 head, 2032 for the
    // others.
    const Words16 words{v.ccdType,
                        pixels,
                        5,
                        3,
                        v.ccdVirtPixel,
                        1024,
                        16,
                        static_cast<std::uint16_t>(pixels - 16),
                        v.softversion,
                        v.hwType,
                        v.adcMax,
                        0,
                        0,
                        0,
                        0,
                        0};
    return wideAnswer(kvor::CMD_HARDWARE, words);
}

// The answer has a fixed size: shorter text is padded with zeros, longer text is cut. Text that
// fills the buffer has no terminating zero.
Bytes Engine::firmwareAnswer() const {
    Bytes text(kvor::FIRMWARE_TEXT_SIZE, 0);
    const std::string& firmware = options_.variant.firmwareText;
    std::copy_n(firmware.begin(), std::min<std::size_t>(firmware.size(), text.size()),
                text.begin());
    return text;
}

// Rebuilds the whole 256-word buffer for each request and returns one block of it. No scan is
// taken, so successive blocks fit together as long as no measurement or recorder frame comes
// between them.
Bytes Engine::dataBlockAnswer(std::uint16_t start, std::uint16_t selector) const {
    const std::uint16_t virtPixel = options_.variant.ccdVirtPixel;
    const Measurement now = currentMeasurement();
    std::array<std::uint16_t, SCAN_BUFFER> buffer{};
    switch (selector) {
    case 0:
    case 1: { // both video profiles back to back: MASTER 0..127, SLAVE 128..255
        const VideoProfile a = line_.videoProfile(Channel::Master, scan_, now.aval, virtPixel,
                                                  options_.variant.adcMax);
        const VideoProfile b =
            line_.videoProfile(Channel::Slave, scan_, now.bval, virtPixel, options_.variant.adcMax);
        std::copy(a.begin(), a.end(), buffer.begin());
        std::copy(b.begin(), b.end(), buffer.begin() + VIDEO_SAMPLES);
        break;
    }
    case 2:
    case 3:
    case 4: // the last 256 scans, oldest first
        for (int i = 0; i < SCAN_BUFFER; ++i) {
            // With scan_ at 300 this runs from scan 45 to scan 300. Soon after the start the
            // numbers go below zero, from -255 when scan_ is 0, and are evaluated like any others.
            const Measurement m = measureScan(scan_ - (SCAN_BUFFER - 1) + i);
            buffer[static_cast<std::size_t>(i)] = selector == 2   ? m.aval
                                                  : selector == 3 ? m.bval
                                                                  : m.mvalue;
        }
        break;
    // An unknown selector leaves the buffer at zero, and the block is still sent.
    default:
        break;
    }
    Bytes bytes(kvor::DATA_BLOCK_BYTES, 0);
    for (std::size_t i = 0; i < kvor::DATA_BLOCK_BYTES / 2; ++i) {
        const std::size_t index = start + i;
        // Words past the end of the buffer are sent as zero, so a start of 256 or more gives a
        // block of zeros.
        putWord(bytes, 2 * i, index < buffer.size() ? buffer[index] : 0);
    }
    return bytes;
}

// Stores the positions of the current scan without taking a new one. They go to RAM only; the
// EEPROM and its file keep the old teach values.
Bytes Engine::teachAnswer(const CommandFrame& frame) {
    const Measurement m = currentMeasurement();
    ram_[BLOCK_MASTER][PX_TEACH_VALUE] = m.aval;
    ram_[BLOCK_SLAVE][PX_TEACH_VALUE] = m.bval;
    return ordinaryAnswer(kvor::CMD_TEACH, wordAt(frame, 4), dataWords(frame));
}

Bytes Engine::xflashWriteAnswer(const CommandFrame& frame) {
    const std::uint16_t address = wordAt(frame, 4);
    // The count comes from the PC, so it is capped: a frame that claims 20 words writes 8. The
    // last of these starts at byte 22, well inside the frame.
    const int count = std::min<int>(wordAt(frame, 6), XFLASH_CHUNK_MAX);
    std::vector<std::uint16_t> words;
    for (int i = 0; i < count; ++i)
        words.push_back(wordAt(frame, 8 + 2 * static_cast<std::size_t>(i)));
    xflash_.write(address, words);
    // The answer names the chunk just written in its first data word.
    Words15 data = dataWords(frame);
    // Byte 6 of the request held the word count, so without this the answer would echo the count
    // here.
    data[0] = address;
    return ordinaryAnswer(kvor::CMD_XFLASH_WRITE, address, data);
}

} // namespace kvorsim
