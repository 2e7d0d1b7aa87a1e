// SPDX-License-Identifier: GPL-3.0-or-later
// Identification of the controller against the virtual controller: the sequence on the wire,
// which firmware texts are served, the popups for other model lines, the failures of each step
// and what the hardware description sets.
#include <string>
#include <vector>

#include <QComboBox>
#include <gtest/gtest.h>

#include "app/program.h"
#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "protocol/commands.h"
#include "serial_fixtures.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

using kvorsim::Fault;
using kvorsim::FaultSettings;
using kvorsim::Variant;

// These buttons are dimmed as a group when the controller is not served or does not answer, and
// enabled again once a served one is identified.
const int kSensorButtons[] = {MAIN_BTN_SEND, MAIN_BTN_GET,   MAIN_BTN_VIDEO,
                              MAIN_BTN_RUN,  MAIN_BTN_RESET, MAIN_BTN_TEACH};

// What a pixel head takes away (DATA mode, trigger thresholds, trigger mode 3) and a subpixel
// head has.
struct DataModeControls {
    // 1 when the DATA button and the data hold switch are visible, compared directly with
    // ATTR_VISIBLE.
    int dataShown;
    int thresholdsDimmed;
    // Text and value of the entry at index 3 of the trigger mode ring. The two are checked
    // separately, since an entry can be renamed and still carry its old value.
    const char* triggerMode3;
    int triggerMode3Value;
};

// On a pixel head the fourth entry stays in the ring but reads NOT-USED and carries the value 1,
// so choosing it gives mode 1 instead of 3.
const DataModeControls kPixelHeadControls{0, 1, "NOT-USED", 1};
const DataModeControls kSubpixelHeadControls{1, 0, "3 - trigger mode 3", 3};

// The program starts against the served controller; each test then identifies the controller
// again as it pretends to be another one, as after a new connection.
class Identification : public SerialTest {
  protected:
    // Returns the result of InitRS232DataExchange: 1 when the exchange ran, even with a controller
    // that is then refused, 0 when the hardware description could not be read, -1 when the echo
    // stayed out. Calling it without a fault also removes the one set by an earlier call.
    int identifyAs(const Variant& variant, const FaultSettings& fault = {}) {
        // Starts from the current options, so that settings other than variant and fault stay as
        // they are.
        kvorsim::Options options = sim_->options();
        options.variant = variant;
        options.fault = fault;
        sim_->setOptions(options);
        // Popups, status histories and received frames are emptied just before the exchange, so
        // what a test reads afterwards belongs to this identification and not to the start of the
        // program or an earlier case.
        PopupSeam_Clear();
        clearStatusHistories();
        sim_->clearReceived();
        return fromSession([] { return InitRS232DataExchange(sensorLink().port); });
    }

    // The command is the second word of a request, high byte first: a frame starting 00 55 01 02
    // gives 0x0102. Arguments are dropped, so a test that cares about block numbers must look at
    // the frames themselves.
    std::vector<int> commands() const {
        std::vector<int> codes;
        for (const auto& f : sim_->receivedFrames())
            codes.push_back(f[2] << 8 | f[3]);
        return codes;
    }

    std::string wire() const { return hexBytes(receivedFrameBytes()); }

    static int dimmed(int panel, int control) {
        // Starting from -1 means that a read which stores nothing matches neither 0 nor 1 and
        // fails the comparison.
        int value = -1;
        GetCtrlAttribute(panel, control, ATTR_DIMMED, &value);
        return value;
    }

    static int visible(int panel, int control) {
        int value = -1;
        GetCtrlAttribute(panel, control, ATTR_VISIBLE, &value);
        return value;
    }

    // Both parameter panels are checked, because each has its own threshold control. The ASSERT
    // inside requires a void function and, when it fails, leaves this helper but not the calling
    // test.
    static void expectDataModeControls(const DataModeControls& want) {
        PanelHandles& panels = panelHandles();

        EXPECT_EQ(visible(panels.pHandle, MAIN_BTN_DATA), want.dataShown);
        EXPECT_EQ(visible(panels.pHandle, MAIN_BINSW_DATAHOLD), want.dataShown);
        EXPECT_EQ(dimmed(panels.pPara1, PARA_TRIGG_THRESHOLD), want.thresholdsDimmed);
        EXPECT_EQ(dimmed(panels.pPara2, PARA_TRIGG_THRESHOLD), want.thresholdsDimmed);
        auto* ring = qobject_cast<QComboBox*>(Inspect_Control(panels.pPara0, PARA0_TRIGGER_MODE));
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->itemText(3).toStdString(), want.triggerMode3);
        EXPECT_EQ(ring->itemData(3).toInt(), want.triggerMode3Value);
    }

    static void expectSensorButtonsDimmed(int state) {
        for (int button : kSensorButtons)
            EXPECT_EQ(dimmed(panelHandles().pHandle, button), state) << "button " << button;
    }

    // Splits the text of the info box at its newlines and brings the result to four lines, so that
    // it can be compared with a table row as a whole.
    static std::vector<std::string> infoLines() {
        char text[512] = {};
        GetCtrlString(panelHandles().pCalib, CALIB_INFO, text, sizeof text);
        std::vector<std::string> lines;
        std::string line;
        for (const char* c = text; *c; ++c) {
            if (*c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += *c;
            }
        }
        lines.push_back(line);
        // Missing lines become empty ones and anything after the fourth is cut, such as the empty
        // piece behind a final newline: "a\nb" gives "a", "b", "", "".
        lines.resize(4);
        return lines;
    }
};

// Changes the firmware text alone. The hardware description stays that of the default variant, so
// a refusal in these tests comes from the text.
Variant withFirmware(const char* text) {
    Variant v;
    v.firmwareText = text;
    return v;
}

// The order matters: the firmware text decides whether the hardware is asked for, and the hardware
// description whether the settings are read. Behind these four frames come the teach command,
// three RAM blocks and two calibration headers, at indices 4, 5 to 7 and 8 to 9.
const std::vector<int> kFullSequence = {
    kvor::CMD_DUMMY,      kvor::CMD_ECHO,      kvor::CMD_FIRMWARE, kvor::CMD_HARDWARE,
    kvor::CMD_UM_TEACH,   kvor::CMD_READ_RAM,  kvor::CMD_READ_RAM, kvor::CMD_READ_RAM,
    kvor::CMD_READ_CALIB, kvor::CMD_READ_CALIB};

TEST_F(Identification, StartUp_ServedController_ReadsItsSettingsOntoThePanels) {
    SensorModel& model = sensorModel();

    // Settings the controller holds that differ from the program's defaults.
    sim_->engine([](kvorsim::Engine& e) {
        // The block is read, changed in one word and written back whole, which keeps the other
        // settings of the controller.
        kvorsim::Block master = e.ramBlock(1);
        master[3] = 1234; // Teach-Value-A
        e.setRamBlock(1, master);
        return 0;
    });
    // Cleared before the program ends, so a frame sent during the shutdown would also show up in
    // the sequence.
    sim_->clearReceived();
    endProgramNow();
    startProgram();

    EXPECT_EQ(commands(), kFullSequence) << wire();
    const auto f = sim_->receivedFrames();
    // Guards the fixed indices below, which reach up to f[9].
    ASSERT_EQ(f.size(), kFullSequence.size());
    for (int block = 0; block < 3; ++block)
        EXPECT_EQ(f[5 + block][5], block) << wire();
    // Byte 5 is the low byte of the argument. For the calibration headers block 1 is read before
    // block 0, the reverse of the RAM blocks, which come as 0, 1, 2.
    EXPECT_EQ(f[8][5], 1) << "MASTER header first\n" << wire();
    EXPECT_EQ(f[9][5], 0) << wire();

    EXPECT_STREQ(model.szVersion, "K-VOR-QX-55-DU  V3.11  virtual controller");
    EXPECT_EQ(mainStatus(), model.szVersion);
    EXPECT_EQ(connectionStatus(), model.szVersion);
    EXPECT_TRUE(PopupSeam_Records().empty());
    expectSensorButtonsDimmed(0);
    // The 1234 put into word 3 of the master block must pass through the model and arrive on the
    // first parameter panel.
    EXPECT_EQ(model.parameter[PW_TEACH_VALUE_A], 1234);
    int shown = 0;
    GetCtrlVal(panelHandles().pPara1, PARA_TEACH_VALUE, &shown);
    EXPECT_EQ(shown, 1234);
    unsigned int range = 0;
    GetCtrlVal(panelHandles().pCalib, CALIB_RANGE_A, &range);
    const auto header = sim_->engine([](kvorsim::Engine& e) { return e.calibrationHeader(1); });
    // The range is a 32-bit value in two words, the high one second: header[12] = 1 and header[11]
    // = 0x86A0 give 0x186A0 = 100000.
    EXPECT_EQ(range, (header[12] << 16) | header[11]);
}

TEST_F(Identification, ServedPrefix_IsOnlyTheFirstElevenCharacters) {
    // "K-VOR-QX-55" is exactly 11 characters long; what follows does not affect the decision but
    // appears in full in the status line.
    EXPECT_EQ(identifyAs(withFirmware("K-VOR-QX-55 something else entirely")), 1);
    EXPECT_EQ(commands(), kFullSequence) << wire();
    EXPECT_TRUE(PopupSeam_Records().empty());
    expectSensorButtonsDimmed(0);
    EXPECT_EQ(mainStatus(), "K-VOR-QX-55 something else entirely");
}

TEST_F(Identification, OtherModelLines_GetTheirPopupAndTheButtonsStayDimmed) {
    struct Case {
        const char* firmware;
        const char* popup;
    };
    // "K-VOR-QX-33" shares its first nine characters with the served "K-VOR-QX-55" and still gets
    // a popup, so the number at the end counts too.
    const Case cases[] = {
        {"K-VOR-ZD-77 V2.0",
         "Incompatible hardware detected!\nPlease use K-VOR-ZD-Zirir software version!"},
        {"K-VOR-QX-33 V1.0",
         "Incompatible hardware detected!\nPlease use K-VOR-QX-Zirir software version!"},
        {"K-VOR-WN-10",
         "Incompatible hardware detected!\nPlease use K-VOR-WN-Zirir software version!"},
        {"K-VOR-PF-QX-5",
         "Incompatible hardware detected!\nPlease use K-VOR-PF-QX-Zirir  HJ-QX software version!"},
        {"K-VOR-PF-ZD-5",
         "Incompatible hardware detected!\nPlease use K-VOR-PF-ZD-Zirir  HJ-ZD software version!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        // A refused controller still returns 1, because the communication itself worked. The
        // refusal shows in the popup and the dimmed buttons.
        EXPECT_EQ(identifyAs(withFirmware(c.firmware)), 1);
        // Stops here when there is no popup, since the lines below read record 0.
        ASSERT_EQ(PopupSeam_Records().size(), 1u);
        EXPECT_EQ(PopupSeam_Records()[0].kind, PopupRecord::Message);
        EXPECT_EQ(PopupSeam_Records()[0].title, "Attention !!!");
        EXPECT_EQ(PopupSeam_Records()[0].text, c.popup);
        expectSensorButtonsDimmed(1);
        EXPECT_EQ(mainStatus(), c.firmware);
        EXPECT_EQ(connectionStatus(), c.firmware);
        // The hardware of another model line is not asked for.
        EXPECT_EQ(commands(),
                  (std::vector<int>{kvor::CMD_DUMMY, kvor::CMD_ECHO, kvor::CMD_FIRMWARE}))
            << wire();
        // The served controller again, so that the next case starts from enabled buttons.
        ASSERT_EQ(identifyAs(Variant{}), 1);
    }
}

TEST_F(Identification, UnknownFirmwareText_DimsTheButtonsWithoutPopup) {
    EXPECT_EQ(identifyAs(withFirmware("ACME LINE SENSOR 9000")), 1);
    EXPECT_TRUE(PopupSeam_Records().empty());
    expectSensorButtonsDimmed(1);
    EXPECT_EQ(mainStatus(), "ACME LINE SENSOR 9000");
    // Dummy, echo and firmware request; the hardware is not asked for.
    EXPECT_EQ(commands().size(), 3u) << wire();
}

TEST_F(Identification, ShortFirmwareAnswer_ReportsItAndDoesNotReadTheHardware) {
    FaultSettings fault;
    fault.kind = Fault::Short;
    fault.command = kvor::CMD_FIRMWARE;
    // 40 bytes are more than an ordinary 36-byte frame but less than the firmware answer needs.
    // The failure is reported in the status lines while the result stays 1, unlike a failed
    // hardware read, which gives 0.
    fault.shortBytes = 40;
    EXPECT_EQ(identifyAs(Variant{}, fault), 1);
    EXPECT_EQ(mainStatus(), "Error reading firmware-info!");
    EXPECT_EQ(connectionStatus(), "Error reading firmware-info!");
    EXPECT_EQ(commands().size(), 3u) << wire();
    EXPECT_TRUE(PopupSeam_Records().empty());
}

TEST_F(Identification, HardwareAnswerWithWrongCode_FailsAndKeepsTheScales) {
    Variant odd;
    // A length different from the 4096 of the start-up. If the words of the wrong frame were used,
    // ccdvirtpixel would turn to 1024 and the check below would notice.
    odd.ccdVirtPixel = 1024;
    FaultSettings fault;
    fault.kind = Fault::WrongCode;
    fault.command = kvor::CMD_HARDWARE;
    // GetRxBuf decodes code 20 as an ordinary answer with flag 1, so a frame does arrive but not
    // the one awaited.
    fault.wrongCode = 20;
    EXPECT_EQ(identifyAs(odd, fault), 0);
    EXPECT_EQ(mainStatus(), "Error reading HARDWARE-info!");
    EXPECT_EQ(connectionStatus(), "Error reading HARDWARE-info!");
    // The words of a frame with another code are not taken for a description.
    EXPECT_EQ(sensorModel().ccdvirtpixel, 4096);
    EXPECT_EQ(commands().back(), kvor::CMD_HARDWARE) << wire();
}

TEST_F(Identification, SilentHardware_ReportsTheHardwareErrorNotTheTimeout) {
    FaultSettings fault;
    fault.kind = Fault::Silence;
    fault.command = kvor::CMD_HARDWARE;
    // A silent hardware request gives 0 like a wrong code, not the -1 of a missing echo, and the
    // hardware text is the last one in the main status line.
    EXPECT_EQ(identifyAs(Variant{}, fault), 0);
    EXPECT_EQ(mainStatus(), "Error reading HARDWARE-info!");
}

// Tests both sides of the limit. The version number comes with the hardware description, so an old
// controller passes the firmware text check first and is refused after CMD_HARDWARE, before its
// settings are read.
TEST_F(Identification, FirmwareVersion309_IsRefused_310_IsServed) {
    Variant old;
    old.softversion = 309;
    EXPECT_EQ(identifyAs(old), 1);
    ASSERT_EQ(PopupSeam_Records().size(), 1u);
    EXPECT_EQ(PopupSeam_Records()[0].title, "Attention !!!");
    EXPECT_EQ(PopupSeam_Records()[0].text,
              "Incompatible hardware detected!\nPlease use K-VOR-HJ-ZD-Zirir software version "
              "3.0x !");
    EXPECT_EQ(mainStatus(), "Please use K-VOR-HJ-ZD-Zirir Version 3.0x !");
    expectSensorButtonsDimmed(1);
    EXPECT_EQ(commands().back(), kvor::CMD_HARDWARE) << wire();

    // Follows the refusal without a restart, so the buttons are dimmed at this point and the new
    // identification has to enable them again.
    Variant current;
    current.softversion = 310;
    EXPECT_EQ(identifyAs(current), 1);
    EXPECT_TRUE(PopupSeam_Records().empty());
    expectSensorButtonsDimmed(0);
    EXPECT_EQ(commands(), kFullSequence) << wire();
}

TEST_F(Identification, FailedSettingsRead_StopsTheChainAndKeepsItsText) {
    FaultSettings fault;
    fault.kind = Fault::Silence;
    fault.command = kvor::CMD_READ_RAM;
    // The second RAM block stays unanswered. Up to there 4 + 1 + 2 = 7 commands have gone out; the
    // third block and both calibration headers must not follow. The result is still 1, and the
    // failure can be seen only in the status text.
    fault.occurrence = 2;
    EXPECT_EQ(identifyAs(Variant{}, fault), 1);
    EXPECT_EQ(mainStatus(), "Timeout-RS-232...");
    EXPECT_EQ(commands().back(), kvor::CMD_READ_RAM) << wire();
    EXPECT_EQ(commands().size(), 7u) << wire();
}

TEST_F(Identification, NoEcho_OpensTheConnectionPanelAndDimsTheButtons) {
    PanelHandles& panels = panelHandles();

    FaultSettings fault;
    fault.kind = Fault::Silence;
    fault.command = kvor::CMD_ECHO;
    // Without an echo the sequence ends after two commands, dummy and echo. The user is led to the
    // connection panel, whose accept button is dimmed.
    EXPECT_EQ(identifyAs(Variant{}, fault), -1);
    expectSensorButtonsDimmed(1);
    int toggle = 0, shown = 0;
    GetCtrlVal(panels.pHandle, MAIN_TOGGLE_CONNECT, &toggle);
    EXPECT_EQ(toggle, 1);
    EXPECT_EQ(dimmed(panels.pConn, CONN_BTN_ACCEPT), 1);
    GetPanelAttribute(panels.pConn, ATTR_PANEL_VISIBLE, &shown);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(connectionStatus(), "Timeout-RS-232...");
    EXPECT_EQ(commands().size(), 2u) << wire();
}

TEST_F(Identification, UnknownLineLength_FallsBackTo2048WithTheAxisAtTheReportedLength) {
    Variant odd;
    odd.ccdVirtPixel = 3000;
    sim_->setOptions([&] {
        kvorsim::Options o = sim_->options();
        o.variant = odd;
        return o;
    }());
    // Calls the hardware step directly instead of the whole identification, so the panels and
    // scales checked below come from this one answer.
    ASSERT_EQ(fromSession([&] { return GetHARDWAREInfo(sensorLink().port); }), 1);
    EXPECT_EQ(sensorModel().ccdvirtpixel, 2048);
    EXPECT_EQ(sensorModel().YAXISMAX, 2048);
    // Both video graphs keep the reported 3000 as their upper end, although the model calculates
    // with 2048.
    for (int graph : {MAIN_GRAPH_VIDEO_A, MAIN_GRAPH_VIDEO_B}) {
        AxisScaling mode = VAL_AUTOSCALE;
        double low = 0, high = 0;
        GetAxisScalingMode(panelHandles().pHandle, graph, VAL_XAXIS, &mode, &low, &high);
        EXPECT_EQ(mode, VAL_MANUAL);
        EXPECT_EQ(low, 1.0);
        EXPECT_EQ(high, 3000.0);
    }
    // The samples are spread over the fallback length: 2048 / 128 = 16 per point, so point 127
    // lies at 2032 and not near 3000.
    for (int i = 0; i < MAXPOINT; ++i)
        ASSERT_EQ(acquisition().xArray128[i], 16.0 * i) << i;
}

TEST_F(Identification, KnownLineLengths_SpaceTheVideoSamplesEvenly) {
    // All these lengths are multiples of 128, so the spacing is a whole number and the doubles can
    // be compared exactly: 2560 gives 20 per sample and 2540 for the last one.
    for (unsigned short length : {256, 1024, 2560, 4096, 8192}) {
        Variant v;
        v.ccdVirtPixel = length;
        kvorsim::Options o = sim_->options();
        o.variant = v;
        sim_->setOptions(o);
        ASSERT_EQ(fromSession([&] { return GetHARDWAREInfo(sensorLink().port); }), 1);
        EXPECT_EQ(sensorModel().ccdvirtpixel, length);
        EXPECT_EQ(acquisition().xArray128[127], 127.0 * length / 128) << length;
    }
}

TEST_F(Identification, CcdTypes_SetTheirTextsAndScales) {
    SensorModel& model = sensorModel();

    struct Case {
        // hwType selects the texts together with ccdType. adcMax is what the controller reports,
        // while adcScale below is what the model must make of it.
        unsigned short ccdType, hwType, adcMax;
        std::vector<std::string> lines;
        const char *gainLow, *gainHigh;
        unsigned short adcScale, yAxisMax;
    };
    const std::string noInfo = "CCD-SENSOR: No Info Avialable!";
    const std::string blanks(32, ' ');
    // The pair decides, not the hardware number alone: 40550 is known for type 4 but gives no info
    // for type 1, and 10037 gives none for type 4. The reported 300 in the row for 10450 is not
    // taken over but becomes a scale of 256. \xB5 is a single byte, and the escape ends there
    // because neither m nor a blank is a hex digit.
    const Case cases[] = {
        {4,
         40550,
         1024,
         {"CCD: 2048-subpixel", std::string(18, ' '), "resolution    = +/-5\xB5m",
          "working-range = 30mm +/-5.0mm"},
         "ADC-CONV",
         "DIG-COMP",
         1024,
         4096},
        {4,
         10080,
         256,
         {"CCD: 2048-subpixel", std::string(18, ' '), "resolution    = +/-10\xB5m",
          "working-range = 80mm +/-8.5mm"},
         "ADC-CONV",
         "DIG-COMP",
         256,
         4096},
        {4, 10037, 1024, {noInfo, blanks, blanks, blanks}, "ADC-CONV", "DIG-COMP", 1024, 4096},
        {1,
         10055,
         1024,
         {"1024-pixel; 7.8\xB5m pixel-pitch", "4096-subpixel", "resolution    = +/-2.5\xB5m",
          "working-range = 55mm +/-5.0mm"},
         "LOW GAIN",
         "HIGH GAIN",
         1024,
         4096},
        {1,
         10450,
         300,
         {"1024-pixel; 7.8\xB5m pixel-pitch", "4096-subpixel", "resolution   =+/-210 \xB5m",
          "working-range=280mm...1100mm"},
         "LOW GAIN",
         "HIGH GAIN",
         256,
         4096},
        {1, 40550, 1024, {noInfo, blanks, blanks, blanks}, "LOW GAIN", "HIGH GAIN", 1024, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.ccdType << " hw " << c.hwType);
        Variant v;
        v.ccdType = c.ccdType;
        v.hwType = c.hwType;
        v.adcMax = c.adcMax;
        kvorsim::Options o = sim_->options();
        o.variant = v;
        sim_->setOptions(o);
        ASSERT_EQ(fromSession([&] { return GetHARDWAREInfo(sensorLink().port); }), 1);
        EXPECT_EQ(infoLines(), c.lines);
        // Each parameter panel has its own gain ring, so both must have been given the new texts.
        for (int panel : {panelHandles().pPara1, panelHandles().pPara2}) {
            auto* ring = qobject_cast<QComboBox*>(Inspect_Control(panel, PARA_GAIN));
            ASSERT_NE(ring, nullptr);
            EXPECT_EQ(ring->itemText(0).toStdString(), c.gainLow);
            EXPECT_EQ(ring->itemText(1).toStdString(), c.gainHigh);
        }
        EXPECT_EQ(model.ADCMAX, c.adcScale);
        EXPECT_EQ(model.YAXISMAX, c.yAxisMax);
        EXPECT_EQ(model.hwtype, c.hwType);
    }
}

TEST_F(Identification, PixelHead_HidesDataModeAndTriggerThresholds) {
    kvorsim::Options o = sim_->options();
    o.variant.ccdType = 1;
    o.variant.hwType = 10037;
    sim_->setOptions(o);
    // New options in the simulator do not touch the panels. The subpixel state is confirmed first,
    // so that the change below can be put down to reading the hardware.
    expectDataModeControls(kSubpixelHeadControls);
    ASSERT_EQ(fromSession([&] { return GetHARDWAREInfo(sensorLink().port); }), 1);
    expectDataModeControls(kPixelHeadControls);
}

// A sensor changed without restarting the program: the subpixel head has DATA mode again.
TEST_F(Identification, SubpixelHeadAfterPixelHead_ShowsDataModeAndTriggerControlsAgain) {
    kvorsim::Options o = sim_->options();
    o.variant.ccdType = 1;
    o.variant.hwType = 10037;
    sim_->setOptions(o);
    ASSERT_EQ(fromSession([&] { return GetHARDWAREInfo(sensorLink().port); }), 1);
    // hwType stays at 10037, for which type 4 has no info text. DATA mode returns all the same, so
    // these controls follow the CCD type and not the hardware number.
    o.variant.ccdType = 4;
    sim_->setOptions(o);
    ASSERT_EQ(fromSession([&] { return GetHARDWAREInfo(sensorLink().port); }), 1);
    expectDataModeControls(kSubpixelHeadControls);
}

TEST_F(Identification, OtherCcdType_SaysNoInfoAndTakesFullScales) {
    Variant v;
    // Type 7 is neither the pixel head (1) nor the subpixel head (4) of the tests above.
    v.ccdType = 7;
    v.adcMax = 256;
    v.ccdVirtPixel = 2048;
    kvorsim::Options o = sim_->options();
    o.variant = v;
    sim_->setOptions(o);
    ASSERT_EQ(fromSession([&] { return GetHARDWAREInfo(sensorLink().port); }), 1);
    EXPECT_EQ(infoLines(),
              (std::vector<std::string>{"CCD-SENSOR: No Info Avialable!", std::string(32, ' '),
                                        std::string(32, ' '), std::string(32, ' ')}));
    // The controller reports 256 and a line length of 2048, yet the scales are 1024 and 4096: for
    // an unknown type these two values are fixed and not derived from the answer.
    EXPECT_EQ(sensorModel().ADCMAX, 1024);
    EXPECT_EQ(sensorModel().YAXISMAX, 4096);
    // DATA mode is kept for an unknown type, as on a subpixel head.
    EXPECT_EQ(visible(panelHandles().pHandle, MAIN_BTN_DATA), 1);
}

} // namespace
