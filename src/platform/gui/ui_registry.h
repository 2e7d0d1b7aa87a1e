// SPDX-License-Identifier: GPL-3.0-or-later
// The tables behind panel and control handles, shared by the files of the user-interface
// services. Not for use outside src/platform.
#pragma once

#include <deque>
#include <map>
#include <string>

#include <QPointer>
#include <QString>

#include "platform/gui/panel_decl.h"

class QAbstractButton;
class QWidget;
class QLabel;

namespace ui {

struct ControlRec {
    int id = 0;
    CtrlKind kind = CtrlKind::TextMessage;
    QPointer<QWidget> widget; // the control body
    QPointer<QLabel> caption; // the label beside numerics, rings, displays; may be null
    CtrlCallbackPtr callback = nullptr;
    void* callbackData = nullptr;
    int precision = 0;
    double value = 0;                    // indicators keep their numeric value here
    bool programmatic = false;           // set while the program changes the value itself
    bool sizedToText = false;            // run-time text messages: no declared size, fit the text
    std::deque<std::string> textHistory; // texts set on text displays, oldest first, bounded
};

// Remembers a text set on a text display, for Inspect_TextHistory.
void recordText(ControlRec& rec, const QString& text);

struct PanelRec {
    int handle = 0;
    int parent = 0;
    const PanelDecl* decl = nullptr;
    QPointer<QWidget> widget;
    PanelCallbackPtr callback = nullptr;
    std::map<int, ControlRec> controls;
    int nextDynamicId = 1000; // ids of controls created at run time
};

PanelRec* findPanel(int handle);
ControlRec* findControl(int panel, int control);
std::map<int, PanelRec>& panels();

// Calls the control's callback, if any, with the event; tolerates a callback that discards
// the panel.
void dispatchControlEvent(int panel, int control, int event, int data1 = 0, int data2 = 0);
void dispatchPanelEvent(int panel, int event);

// Builds the widget of one declared control on `parent`; fills `rec`.
void createControlWidget(QWidget* parent, int panel, const ControlDecl& decl, ControlRec& rec);

// Shrinks a push button's font until its label fits between the button's margins, so that a
// label longer than the declared width is not cut off; other buttons are left alone.
void fitButtonText(QAbstractButton* button);

// A label's "&" marks the mnemonic letter ("&&" is a plain "&"); the name that assistive tools
// read and tests look controls up by has none.
inline QString withoutMnemonic(QString label) {
    label.replace(QLatin1String("&&"), QString(QChar(1)));
    label.remove(QLatin1Char('&'));
    label.replace(QChar(1), QLatin1Char('&'));
    return label;
}

inline QString fromLatin1(const char* text) {
    return QString::fromLatin1(text ? text : "");
}

} // namespace ui
