// SPDX-License-Identifier: GPL-3.0-or-later
// Program start-up for fuzz targets (see program_start.h).
#include "program_start.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/program.h"
#include "device/device_session.h"
#include "fuzz_check.h"
#include "platform/gui/popup_seam.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_decls.h"
#include "ui/shell/window_line_waiter.h"

namespace {

QTemporaryDir* projectDir = nullptr;

// The offscreen platform cannot raise windows and says so each time.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("does not support raise")))
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void startProgramForFuzzing(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quietMessages);
    // Never destroyed: libFuzzer ends the process with exit(), after Qt's own globals are gone,
    // where destroying the application crashes. The pointer keeps it reachable for LeakSanitizer.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    QApplication::setQuitOnLastWindowClosed(false);
    // Removed when the process exits.
    static QTemporaryDir directory;
    projectDir = &directory;
    fuzzCheck(projectDir->isValid(), "no temporary project directory");
    SetProjectDirOverride(projectDir->path().toLatin1().constData());
    fuzzCheck(SetComPortDevice(1, fuzzPath("no-sensor").c_str()) == 0, "COM1 not mapped");
    PopupSeam_SetScripted(true);
    RegisterPanels();
    // Never destroyed either, for the same reason; in use on this thread for every input.
    static DeviceSession* session = new DeviceSession;
    UseWindowWaits(*session);
    static SessionInUse sessionInUse(*session);
    fuzzCheck(StartProgram() == 0, "the program did not start");
}

std::string fuzzPath(const char* fileName) {
    return projectDir->filePath(QString::fromLatin1(fileName)).toStdString();
}

void writeFuzzFile(const std::string& path, const unsigned char* data, std::size_t size) {
    QFile file(QString::fromStdString(path));
    fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
    fuzzCheck(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                  static_cast<qint64>(size),
              "cannot write the input file");
}
