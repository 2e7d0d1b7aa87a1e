// SPDX-License-Identifier: GPL-3.0-or-later
// Panel ids in the panel resource and the control ids of every panel.
#pragma once

inline constexpr const char* PANEL_RESOURCE = "K-VOR-QX-DU-VivovA311.uir";

enum PanelId {
    PANEL_CALIB = 1,
    PANEL_CONN = 2,
    PANEL_MAIN = 3,
    PANEL_PARA0 = 4,
    PANEL_PARA1 = 5,
    PANEL_PARA2 = 6,
    PANEL_REC = 7,
    PANEL_TRIGG = 8,
    PANEL_STATS = 9,    // statistics of the RUN frames, a window of its own
    PANEL_MONITOR = 10, // the line monitor, a window of its own
};

// Main panel.
enum MainControl {
    MAIN_DECORATION = 1,
    MAIN_LOGO,
    MAIN_TOGGLE_PARA0,
    MAIN_TOGGLE_PARA1,
    MAIN_TOGGLE_PARA2,
    MAIN_TOGGLE_REC,
    MAIN_TOGGLE_CALIB,
    MAIN_TOGGLE_CONNECT,
    MAIN_BTN_RUN,
    MAIN_BTN_VIDEO,
    MAIN_BTN_DATA,
    MAIN_BTN_STOP,
    MAIN_BTN_TEACH,
    MAIN_BTN_RESET,
    MAIN_BTN_SEND,
    MAIN_BTN_GET,
    MAIN_RBT_RAM,
    MAIN_RBT_EEPROM,
    MAIN_RBT_FILE,
    MAIN_BINSW_PIXEL,   // pixel/mm switch, 1 = mm
    MAIN_BINSW_NORMRAW, // 1 = normalised
    MAIN_BINSW_TRACE,   // 0 = MASTER and SLAVE positions, 1 = evaluation traces
    MAIN_TOGGLE_ZOOM,
    MAIN_BINSW_DATAHOLD, // the DATA display's hold switch, set to 0 by VIDEO
    MAIN_NUM_POS_A,      // MASTER position
    MAIN_NUM_POS_B,      // SLAVE position
    MAIN_NUM_MVALUE,     // measured value, pixel
    MAIN_NUM_MVALUE_MM,  // measured value, mm
    MAIN_NUM_TOL_UP,     // upper tolerance, mm
    MAIN_NUM_TOL_LO,     // lower tolerance, mm
    MAIN_NUM_ANA_MAX,
    MAIN_NUM_ANA_MIN,
    MAIN_NUM_COMPORT,
    MAIN_STATUS,
    MAIN_GRAPH_BAR_A,
    MAIN_GRAPH_BAR_B,
    MAIN_GRAPH_VIDEO_A,
    MAIN_GRAPH_VIDEO_B,
    MAIN_GRAPH_DATA_NORM,
    MAIN_GRAPH_DATA_RAW,
    MAIN_STRIPCHART,
    MAIN_HELPTEXT1,
    MAIN_HELPTEXT2,
    MAIN_BTN_SAVE_IMAGE, // saves the view in front as PNG or SVG
    MAIN_BTN_EXPORT_CSV, // exports the curves of the view in front
    MAIN_BTN_STATISTICS, // opens the statistics window
};

// Parameter panel 0 (both channels).
enum Para0Control {
    PARA0_EVAL_MODE = 1,
    PARA0_TRIGGER_MODE,
    PARA0_ANALOG_OUT_MODE,
    PARA0_ANALOG_ZOOM,
    PARA0_HARDWARE_MODE,
    PARA0_AVERAGE,
    PARA0_POLARITY,
    PARA0_TOL_UP,
    PARA0_TOL_LO,
};

// Parameter panels 1 (MASTER) and 2 (SLAVE) share their control ids.
enum ChannelParaControl {
    PARA_POWER = 1,
    PARA_POWER_MODE,
    PARA_VIDEO_THD,
    PARA_TEACH_VALUE,
    PARA_EVAL_BEGIN,
    PARA_EVAL_END,
    PARA_TRIGG_THRESHOLD,
    PARA_GAIN,
};

// Data recorder panel.
enum RecControl {
    REC_FILE_NAME = 1,
    REC_BTN_FILE,
    REC_NUM_SAMPLES,
    REC_NUM_INCTIME,
    REC_RS232_MODE,
    REC_NUM_DAYS,
    REC_NUM_HOURS,
    REC_NUM_MINUTES,
    REC_NUM_SECONDS,
    REC_BTN_START,
    REC_BTN_STOP,
    REC_STATUS,
    REC_NUM_SAMPLE_COUNT,
    REC_DATE,
    REC_TIME,
};

// Calibration (linearisation) panel.
enum CalibControl {
    CALIB_INFO = 1, // CCD information text box
    CALIB_NOTES,    // the second text box
    CALIB_HEADER1_A,
    CALIB_RANGE_A,
    CALIB_OFFSET_A,
    CALIB_HEADER1_B,
    CALIB_RANGE_B,
    CALIB_OFFSET_B,
    CALIB_FILE_NAME_A,
    CALIB_FILE_NAME_B,
    CALIB_BTN_FILE_A,
    CALIB_BTN_FILE_B,
    CALIB_BTN_LOOKUP_A,
    CALIB_BTN_LOOKUP_B,
    CALIB_BTN_HEADER_A,
    CALIB_BTN_HEADER_B,
    CALIB_BTN_SET_MASTER,
    CALIB_BTN_SET_SLAVE,
};

// Trigger panel of the DATA mode.
enum TriggControl {
    TRIGG_TEXT = 1,
};

// Connection panel.
enum ConnControl {
    CONN_NUM_COMPORT = 1,
    CONN_RING_BAUDRATE,
    CONN_RING_COMTYPE,
    CONN_STATUS,
    CONN_BTN_TRY,
    CONN_BTN_ACCEPT,
    CONN_BTN_DISCARD,
    CONN_BTN_CHANGE_BAUD,
    CONN_HELPTEXT3,
    CONN_DEVICE,      // the device the chosen COM number stands for
    CONN_PORT_LIST,   // the serial devices the system reports; choosing one maps the COM number
    CONN_ACCESS_HINT, // what to do when the device may not be opened
    CONN_BTN_LINE_MONITOR, // opens the line monitor (also F12)
};

// Line monitor window.
enum MonitorControl {
    MONITOR_LIST = 1, // the entries, oldest first
    MONITOR_BTN_PAUSE,
    MONITOR_BTN_CLEAR,
    MONITOR_RING_FILTER,
    MONITOR_BTN_SAVE,
    MONITOR_COUNT, // how many entries are kept
};

// Statistics window.
enum StatsControl {
    STATS_TABLE = 1,
    STATS_BTN_RESET,
};
