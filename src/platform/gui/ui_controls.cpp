// SPDX-License-Identifier: GPL-3.0-or-later
// Control values and attributes: numbers and texts in and out of the widgets, dimming,
// visibility, geometry, colours and fonts, ring items, text-box lines and run-time controls.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QVariant>

#include "platform/gui/graph_widget.h"
#include "platform/gui/strip_chart_widget.h"
#include "platform/gui/ui_registry.h"
#include "platform/gui/window_thread.h"

using namespace ui;

namespace {

// "dir/logo.bmp" -> "dir/logo@2x.bmp"
QString doubleResolutionName(const QString& file) {
    // The suffix goes before the extension only when the last dot lies in the file name itself.
    // For "my.dir/logo" the dot is at 2 and the slash at 6, so the result is "my.dir/logo@2x"; a
    // name with neither gives -1 for both and also takes the suffix at its end.
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    const int slash = file.lastIndexOf(QLatin1Char('/'));
    if (dot <= slash)
        return file + QLatin1String("@2x");
    return file.left(dot) + QLatin1String("@2x") + file.mid(dot);
}

// The inverse of toRgb, taking 0xRRGGBB: 0x008000 gives red 0, green 128, blue 0. Bits above the
// lowest 24 are masked away.
QColor rgb(int colour) {
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}
int toRgb(const QColor& c) {
    return (c.red() << 16) | (c.green() << 8) | c.blue();
}

// Sets a value while keeping the user-change notifications quiet.
struct ProgrammaticChange {
    // The destructor clears the flag on every way out of the scope, early returns included. It
    // clears it outright and does not restore an earlier state, so two of these on one record must
    // not be nested: the inner one would end the quiet period of the outer.
    explicit ProgrammaticChange(ControlRec& rec) : rec_(rec) { rec_.programmatic = true; }
    ~ProgrammaticChange() { rec_.programmatic = false; }
    ControlRec& rec_;
};

// Finds the number by the widget's type and leaves `out` untouched when there is none. A ring
// yields the value stored with its selected item, not the item's index, and 0 when nothing is
// selected. An indicator yields the number kept in its record, so the digits its display rounds
// away are not lost.
bool readNumber(ControlRec& c, double* out) {
    QWidget* w = c.widget;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        *out = b->isChecked() ? 1 : 0;
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        *out = s->value();
    } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
        *out = d->value();
    } else if (auto* r = qobject_cast<QComboBox*>(w)) {
        *out = r->currentIndex() >= 0 ? r->currentData().toInt() : 0;
    } else if (auto* sl = qobject_cast<QSlider*>(w)) {
        *out = sl->value();
    } else if (c.kind == CtrlKind::Indicator) {
        *out = c.value;
    } else {
        return false;
    }
    return true;
}

// Fixed notation with 0 to 9 decimals: 3.14159 at precision 2 gives "3.14", and a precision of 12
// is treated as 9.
QString formatIndicator(double value, int precision) {
    return QString::number(value, 'f', std::clamp(precision, 0, 9));
}

// Counterpart of readNumber, with the same order of widget types. The guard spans all branches
// because Qt emits change signals from inside the setters, so handlers run while the flag is still
// set.
bool writeNumber(ControlRec& c, double value) {
    ProgrammaticChange quiet(c);
    QWidget* w = c.widget;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // Qt ignores setChecked on a button that is not checkable, so a plain push button keeps
        // reading as 0 while the write still reports success.
        b->setChecked(value != 0);
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        // Rounds half away from zero, 2.5 to 3 and -2.5 to -3; the spin box then limits the result
        // to its own range.
        s->setValue(static_cast<int>(std::lround(value)));
    } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
        d->setValue(value);
    } else if (auto* r = qobject_cast<QComboBox*>(w)) {
        // Looks for the item carrying this value, the first one if several do. A value that no
        // item carries leaves the selection as it was and still counts as written.
        const int index = r->findData(static_cast<int>(value));
        if (index >= 0)
            r->setCurrentIndex(index);
    } else if (auto* sl = qobject_cast<QSlider*>(w)) {
        sl->setValue(static_cast<int>(std::lround(value)));
    } else if (c.kind == CtrlKind::Indicator) {
        // The full value is stored before the text is formatted: after writing 3.14159 at
        // precision 2 the field shows "3.14", while readNumber still returns 3.14159.
        c.value = value;
        // The cast is unchecked: a record of kind Indicator must have a QLineEdit as its widget.
        auto* field = static_cast<QLineEdit*>(w);
        const QString text = formatIndicator(value, c.precision);
        // Setting a line edit's text drops the selection and moves the cursor, so an unchanged
        // reading leaves the field alone.
        if (field->text() != text)
            field->setText(text);
    } else {
        return false;
    }
    return true;
}

// Escape, or Ctrl with a letter; an empty sequence for any other key.
QKeySequence shortcutSequence(int key) {
    if (key == VAL_ESC_VKEY)
        return QKeySequence(Qt::Key_Escape);
    if (key == VAL_F12_VKEY)
        return QKeySequence(Qt::Key_F12);
    // Removes the modifier bit to get the bare letter: 0x10053 becomes 0x53, 'S'.
    const int letter = key & ~VAL_MENUKEY_MODIFIER;
    // The modifier is required and the letter must be upper case; 'S' alone gives an empty
    // sequence. The cast works because Qt's key codes for A to Z equal the ASCII codes.
    if ((key & VAL_MENUKEY_MODIFIER) && letter >= 'A' && letter <= 'Z')
        return QKeySequence(QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(letter)));
    return QKeySequence();
}

// The key presses the button as a click would (left click, then commit), so its callback
// cannot tell the two apart; a dimmed button ignores it, and so does a hidden one unless the key
// is F12.
int setShortcutKey(QWidget* w, int key) {
    auto* button = qobject_cast<QAbstractButton*>(w);
    const QKeySequence sequence = shortcutSequence(key);
    // Checked before anything is deleted, so a refused key leaves the button's present shortcut
    // working. VAL_NO_SHORTCUT_KEY also has an empty sequence but is let through, as it asks for
    // removal.
    if (!button || (key != VAL_NO_SHORTCUT_KEY && sequence.isEmpty()))
        return UIE_BAD_ATTRIBUTE;
    // A button has at most one shortcut, so the old one goes first. It may hang on the button or,
    // for F12, on the window, hence two searches. findChildren returns a list of its own, which
    // deleting the children does not disturb.
    for (QShortcut* old : button->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        delete old;
    // The window can hold shortcuts of other buttons too; the property tells which one belongs to
    // this button.
    for (QShortcut* old : button->window()->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        if (old->property("pressesButton").value<QObject*>() == button)
            delete old;
    if (key == VAL_NO_SHORTCUT_KEY)
        return 0;
    const bool whileHidden = key == VAL_F12_VKEY;
    // A shortcut works only while its parent widget is visible: one that presses a button on
    // a hidden panel belongs to the window.
    auto* shortcut =
        new QShortcut(sequence, whileHidden ? static_cast<QWidget*>(button->window()) : button);
    // Stored as QObject* because the search above reads it back as exactly that type.
    shortcut->setProperty("pressesButton", QVariant::fromValue<QObject*>(button));
    // With this context the key works wherever the focus is in the window, not just on the button.
    shortcut->setContext(Qt::WindowShortcut);
    // Naming the button as the context object ends the connection when the button is destroyed. An
    // F12 shortcut is a child of the window and can outlive the button, whose plain pointer the
    // lambda holds.
    QObject::connect(shortcut, &QShortcut::activated, button, [button, whileHidden] {
        if (button->isEnabled() && (whileHidden || button->isVisible()))
            button->click();
    });
    const QString name = shortcut->key().toString(QKeySequence::NativeText);
    button->setToolTip(button->toolTip().isEmpty() ? name : button->toolTip() + ", " + name);
    return 0;
}

// Shared by the integer overloads of GetCtrlVal. The number passes through a double and is
// rounded, so 2.6 reads as 3. It is then narrowed to T without a range check: 70000 read into an
// unsigned short arrives as 4464.
template <typename T> int getNumber(int panel, int control, T* value) {
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    double d = 0;
    // A null pointer and a control that holds no number give the same error; in the second case
    // the caller's variable keeps its old content.
    if (!value || !readNumber(*c, &d))
        return UIE_BAD_ARGUMENT;
    *value = static_cast<T>(static_cast<long long>(std::llround(d)));
    return 0;
}

void setColourRole(QWidget* w, QPalette::ColorRole role, int colour) {
    QPalette pal = w->palette();
    pal.setColor(role, rgb(colour));
    w->setPalette(pal);
    // A plain child widget does not paint its Window colour unless auto-fill is on, so setting
    // that role switches it on. For other roles the present setting is kept.
    w->setAutoFillBackground(role == QPalette::Window || w->autoFillBackground());
}

// Line edits and text boxes paint their inside with Base, other widgets use Window. Reading and
// writing a colour both go through this function, so they address the same role.
QPalette::ColorRole backgroundRole(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ? QPalette::Base
                                                                           : QPalette::Window;
}

QPalette::ColorRole textRole(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ? QPalette::Text
                                                                           : QPalette::WindowText;
}

// Picks the setter by widget type. A widget of none of these four types, a ring for example, is
// left unchanged and no error is reported.
void setText(QWidget* w, const QString& text) {
    if (auto* field = qobject_cast<QLineEdit*>(w)) {
        if (field->text() != text)
            field->setText(text);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
        box->setPlainText(text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
        // Comes after setText because it has to work on the new label.
        fitButtonText(button);
    }
}

// Reads more types than setText writes: a ring gives the label of its selected item. A widget
// without a case here, such as a spin box, gives an empty string.
QString text(QWidget* w) {
    if (auto* field = qobject_cast<QLineEdit*>(w))
        return field->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(w))
        return box->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* ring = qobject_cast<QComboBox*>(w))
        return ring->currentText();
    return {};
}

// Copies a text into a caller's buffer of `size` bytes, cut to fit, always terminated.
void copyLatin1(const QString& text, char* buffer, std::size_t size) {
    // Latin-1 has one byte per character, so cutting the bytes cannot split a character.
    const QByteArray bytes = text.toLatin1();
    // `size` must be at least 1, since 0 would wrap around in the subtraction; the callers refuse
    // 0 beforehand. With size 5, "Voltage" is stored as "Volt" and the terminating zero.
    const std::size_t n = std::min(size - 1, static_cast<std::size_t>(bytes.size()));
    std::memcpy(buffer, bytes.constData(), n);
    buffer[n] = '\0';
}

// Everything except the two x attributes maps to the left y axis; the right one cannot be reached
// through control attributes.
GraphAxis axisOf(CtrlAttribute attribute) {
    return attribute == ATTR_XNAME || attribute == ATTR_XPRECISION ? VAL_XAXIS : VAL_LEFT_YAXIS;
}

} // namespace

int GetCtrlVal(int panel, int control, unsigned short* value) {
    // The pattern of all public functions here: called on another thread, the function runs itself
    // again on the window's thread and returns that result. Widgets and records are thus touched
    // on one thread only. The lambda captures by reference, the caller's pointers included, so the
    // calling thread has to wait until it has run.
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return GetCtrlVal(panel, control, value); });
    return getNumber(panel, control, value);
}
int GetCtrlVal(int panel, int control, short* value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return GetCtrlVal(panel, control, value); });
    return getNumber(panel, control, value);
}
int GetCtrlVal(int panel, int control, int* value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return GetCtrlVal(panel, control, value); });
    return getNumber(panel, control, value);
}
int GetCtrlVal(int panel, int control, unsigned int* value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return GetCtrlVal(panel, control, value); });
    return getNumber(panel, control, value);
}

int GetCtrlVal(int panel, int control, double* value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return GetCtrlVal(panel, control, value); });
    // Does not go through getNumber, because a double needs neither rounding nor narrowing.
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    return value && readNumber(*c, value) ? 0 : UIE_BAD_ARGUMENT;
}

int GetCtrlString(int panel, int control, char* buffer, std::size_t size) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return GetCtrlString(panel, control, buffer, size); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    // Size 0 leaves no room even for the terminating zero, and copyLatin1 relies on this check.
    if (!buffer || size == 0)
        return UIE_BAD_ARGUMENT;
    copyLatin1(text(c->widget), buffer, size);
    return 0;
}

int SetCtrlVal(int panel, int control, int value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return SetCtrlVal(panel, control, value); });
    // The cast selects the double overload; without it the function would call itself without end.
    // A double holds every 32-bit int exactly, so nothing is lost.
    return SetCtrlVal(panel, control, static_cast<double>(value));
}

int SetCtrlVal(int panel, int control, double value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return SetCtrlVal(panel, control, value); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    return writeNumber(*c, value) ? 0 : UIE_BAD_ARGUMENT;
}

int SetCtrlVal(int panel, int control, const char* value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return SetCtrlVal(panel, control, value); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    setText(c->widget, fromLatin1(value));
    // Controls made by NewCtrl are as large as their text, so a longer text would be cut off
    // without a new size.
    if (c->sizedToText)
        c->widget->adjustSize();
    recordText(*c, fromLatin1(value));
    return 0;
}

int GetCtrlAttribute(int panel, int control, CtrlAttribute attribute, int* value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return GetCtrlAttribute(panel, control, attribute, value); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    if (!value)
        return UIE_BAD_ARGUMENT;
    QWidget* w = c->widget;
    auto* graph = dynamic_cast<GraphWidget*>(w);
    // StripChartWidget has no Q_OBJECT macro, which qobject_cast needs, so the type is tested with
    // dynamic_cast. The pointer is null for other widgets, and the cases below use that to refuse
    // attributes that do not apply.
    auto* strip = dynamic_cast<StripChartWidget*>(w);
    switch (attribute) {
    // Qt also reports a widget as disabled when its parent is, so a control on a disabled panel
    // reads as dimmed.
    case ATTR_DIMMED:
        *value = !w->isEnabled();
        return 0;
    // isHidden tells the control's own state: a control that was shown reads 1 even while the
    // panel around it is hidden, where isVisible would be false.
    case ATTR_VISIBLE:
        *value = !w->isHidden();
        return 0;
    case ATTR_LEFT:
        *value = w->x();
        return 0;
    case ATTR_TOP:
        *value = w->y();
        return 0;
    case ATTR_WIDTH:
        *value = w->width();
        return 0;
    case ATTR_HEIGHT:
        *value = w->height();
        return 0;
    case ATTR_TEXT_COLOR:
        *value = toRgb(w->palette().color(textRole(w)));
        return 0;
    case ATTR_TEXT_BGCOLOR:
    case ATTR_FRAME_COLOR:
        *value = toRgb(w->palette().color(backgroundRole(w)));
        return 0;
    case ATTR_TEXT_BOLD:
        *value = w->font().bold();
        return 0;
    // A Qt font has its size either in pixels or in points, and the unused one reads -1.
    // SetCtrlAttribute sets pixels, so a size set there comes back unchanged; other fonts fall
    // back to points.
    case ATTR_TEXT_POINT_SIZE:
        *value = w->font().pixelSize() > 0 ? w->font().pixelSize() : w->font().pointSize();
        return 0;
    case ATTR_XPRECISION:
    case ATTR_YPRECISION:
        if (graph)
            *value = graph->axisPrecision(axisOf(attribute));
        else if (strip && attribute == ATTR_YPRECISION)
            *value = strip->yPrecision();
        else
            return UIE_BAD_ATTRIBUTE;
        return 0;
    case ATTR_POINTS_PER_SCREEN:
        if (!strip)
            return UIE_BAD_ATTRIBUTE;
        *value = strip->pointsPerScreen();
        return 0;
    case ATTR_NUM_TRACES:
        if (!strip)
            return UIE_BAD_ATTRIBUTE;
        *value = strip->traceCount();
        return 0;
    case ATTR_LEGEND_VISIBLE:
        if (!graph && !strip)
            return UIE_BAD_ATTRIBUTE;
        *value = graph ? graph->legendVisible() : strip->legendVisible();
        return 0;
    case ATTR_XAXIS_TIME:
        if (!strip)
            return UIE_BAD_ATTRIBUTE;
        *value = strip->timeAxis();
        return 0;
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int SetCtrlAttribute(int panel, int control, CtrlAttribute attribute, int value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return SetCtrlAttribute(panel, control, attribute, value); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    QWidget* w = c->widget;
    auto* graph = dynamic_cast<GraphWidget*>(w);
    auto* strip = dynamic_cast<StripChartWidget*>(w);
    switch (attribute) {
    case ATTR_DIMMED:
        w->setEnabled(value == 0);
        return 0;
    case ATTR_VISIBLE:
        w->setVisible(value != 0);
        // The caption is a widget of its own beside the control, so it has to be hidden, raised
        // and moved separately.
        if (c->caption)
            c->caption->setVisible(value != 0);
        // Text boxes shown on demand (help texts) lie over the child panels, caption included.
        if (value && c->kind == CtrlKind::TextBox) {
            // The box is raised first and the caption after it, which leaves the caption on top.
            w->raise();
            if (c->caption)
                c->caption->raise();
        }
        return 0;
    case ATTR_LEFT:
    case ATTR_TOP: {
        // One attribute changes one coordinate; the other is read back from the widget so that it
        // stays.
        const int left = attribute == ATTR_LEFT ? value : w->x();
        const int top = attribute == ATTR_TOP ? value : w->y();
        w->move(left, top);
        // The caption sits directly above the control: with top 100 and a caption 16 high it goes
        // to 84. ATTR_TOP therefore means the control itself, without its caption.
        if (c->caption)
            c->caption->move(left, top - c->caption->height());
        return 0;
    }
    case ATTR_WIDTH:
        w->resize(value, w->height());
        return 0;
    case ATTR_HEIGHT:
        w->resize(w->width(), value);
        return 0;
    case ATTR_TEXT_COLOR:
        setColourRole(w, textRole(w), value);
        return 0;
    case ATTR_TEXT_BGCOLOR:
    case ATTR_FRAME_COLOR:
        setColourRole(w, backgroundRole(w), value);
        return 0;
    case ATTR_TEXT_BOLD: {
        QFont f = w->font();
        f.setBold(value != 0);
        w->setFont(f);
        return 0;
    }
    case ATTR_TEXT_POINT_SIZE: {
        // Text sizes count in pixels, so that banner texts keep their place at any DPI setting
        // of the desktop the way the layout's pixel positions do.
        QFont f = w->font();
        // Qt rejects pixel sizes of 0 and below, so the smallest size is 1.
        f.setPixelSize(std::max(1, value));
        w->setFont(f);
        // Follows setFont, because the size to adjust to depends on the new font.
        if (c->sizedToText)
            w->adjustSize();
        return 0;
    }
    case ATTR_XPRECISION:
    case ATTR_YPRECISION:
        if (graph)
            graph->setAxisPrecision(axisOf(attribute), value);
        else if (strip && attribute == ATTR_YPRECISION)
            strip->setYPrecision(value);
        else
            return UIE_BAD_ATTRIBUTE;
        return 0;
    case ATTR_POINTS_PER_SCREEN:
        if (!strip)
            return UIE_BAD_ATTRIBUTE;
        strip->setPointsPerScreen(value);
        return 0;
    case ATTR_NUM_TRACES:
        if (!strip)
            return UIE_BAD_ATTRIBUTE;
        strip->setTraceCount(value);
        return 0;
    // A strip chart accepts these and nothing changes; other controls refuse them.
    case ATTR_STRIP_CHART_PAUSED:
    case ATTR_SCROLL_MODE:
    case ATTR_SMOOTH_UPDATE:
        return strip ? 0 : UIE_BAD_ATTRIBUTE;
    case ATTR_SHORTCUT_KEY:
        return setShortcutKey(w, value);
    case ATTR_LEGEND_VISIBLE:
        if (graph)
            graph->setLegendVisible(value != 0);
        else if (strip)
            strip->setLegendVisible(value != 0);
        else
            return UIE_BAD_ATTRIBUTE;
        return 0;
    case ATTR_XAXIS_TIME:
        if (!strip)
            return UIE_BAD_ATTRIBUTE;
        strip->setTimeAxis(value != 0);
        return 0;
    case ATTR_MAX_LINES: {
        auto* box = qobject_cast<QPlainTextEdit*>(w);
        // 0 is let through and means no limit to Qt. Setting a limit also switches off the box's
        // undo history.
        if (!box || value < 0)
            return UIE_BAD_ATTRIBUTE;
        // The widget drops whole blocks from the top as lines come in, without a new layout.
        box->setMaximumBlockCount(value);
        return 0;
    }
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int SetCtrlAttribute(int panel, int control, CtrlAttribute attribute, const char* value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return SetCtrlAttribute(panel, control, attribute, value); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    QWidget* w = c->widget;
    const QString text = fromLatin1(value);
    auto* graph = dynamic_cast<GraphWidget*>(w);
    auto* strip = dynamic_cast<StripChartWidget*>(w);
    switch (attribute) {
    case ATTR_XNAME:
    case ATTR_YNAME:
        // A strip chart takes only the y name from here; ATTR_XNAME on it is an error.
        if (graph)
            graph->setAxisName(axisOf(attribute), text);
        else if (strip && attribute == ATTR_YNAME)
            strip->setYName(text);
        else
            return UIE_BAD_ATTRIBUTE;
        return 0;
    case ATTR_LABEL_TEXT:
        // A control with a caption shows its label there, and its own content stays untouched.
        // Without one the label is the widget's own text, as on a button.
        if (c->caption)
            c->caption->setText(text);
        else
            setText(w, text);
        // Assistive tools read this name, so it follows the label wherever that is displayed.
        w->setAccessibleName(withoutMnemonic(text));
        return 0;
    case ATTR_TEXT_FONT: {
        // The application's own font stands for the meta font the banner asks for.
        QFont f = w->font();
        // For the meta font the widget keeps the family it has; any other name replaces the family
        // while size and weight stay.
        if (text != QLatin1String(VAL_APP_META_FONT))
            f.setFamily(text);
        w->setFont(f);
        return 0;
    }
    default:
        return UIE_BAD_ATTRIBUTE;
    }
}

int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return GetCtrlBoundingRect(panel, control, top, left, height, width); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    // The smallest rectangle around control and caption, in the panel's coordinates. A control at
    // top 100, 20 high, with a 16 high caption above it gives top 84 and height 36.
    QRect r = c->widget->geometry();
    if (c->caption)
        r = r.united(c->caption->geometry());
    // Each output is optional; a null pointer skips it.
    if (top)
        *top = r.top();
    if (left)
        *left = r.left();
    if (height)
        *height = r.height();
    if (width)
        *width = r.width();
    return 0;
}

int NewCtrl(int panel, NewCtrlStyle style, const char* label, int top, int left) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return NewCtrl(panel, style, label, top, left); });
    PanelRec* p = findPanel(panel);
    if (!p)
        return UIE_BAD_PANEL;
    // The counter only goes up here, so ids of controls created at run time do not repeat within a
    // panel.
    const int id = p->nextDynamicId++;
    ControlRec& rec = p->controls[id];
    rec.id = id;
    rec.kind = CtrlKind::TextMessage;
    // Makes later changes of text or text size fit the label again.
    rec.sizedToText = true;
    // The panel's widget is the parent, so Qt deletes the label together with it.
    auto* l = new QLabel(fromLatin1(label), p->widget);
    l->move(left, top);
    l->adjustSize();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    l->show();
    rec.widget = l;
    return id;
}

int DisplayImageFile(int panel, int control, const char* path) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return DisplayImageFile(panel, control, path); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    auto* label = qobject_cast<QLabel*>(c->widget.data());
    if (!label)
        return UIE_BAD_CONTROL;
    // A relative name means a file shipped beside the program, whatever the working directory.
    const QString file =
        path ? QDir(QCoreApplication::applicationDirPath()).filePath(fromLatin1(path)) : QString();
    QPixmap pixmap;
    // A null path arrives here as an empty name. On failure the old picture is cleared, so the
    // label does not go on showing an image that no longer applies.
    if (file.isEmpty() || !pixmap.load(file)) {
        label->clear();
        return UIE_BAD_ARGUMENT;
    }
    // A double-resolution copy beside the image ("name@2x.ext") keeps the picture sharp on a
    // screen scaled above 100 %; marked with its ratio it keeps the logical size of the original.
    QPixmap sharper;
    // The copy is used only if it measures exactly twice the original in both directions: a 100x50
    // image needs one of 200x100. Otherwise the original is shown.
    if (label->devicePixelRatioF() > 1.0 && sharper.load(doubleResolutionName(file)) &&
        sharper.size() == pixmap.size() * 2) {
        // With ratio 2 the 200x100 pixels take up 100x50 logical ones, the same place in the
        // layout as the original.
        sharper.setDevicePixelRatio(2.0);
        pixmap = sharper;
    }
    label->setPixmap(pixmap);
    return 0;
}

int ReplaceListItem(int panel, int control, int index, const char* label, int value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return ReplaceListItem(panel, control, index, label, value); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    auto* ring = qobject_cast<QComboBox*>(c->widget.data());
    if (!ring || index < 0 || index >= ring->count())
        return UIE_BAD_ARGUMENT;
    // Changing the selected item can make the ring emit signals, so the flag is set first.
    ProgrammaticChange quiet(*c);
    ring->setItemText(index, fromLatin1(label));
    // Label and value are replaced together, since GetCtrlVal on a ring returns this value and not
    // the index.
    ring->setItemData(index, value);
    return 0;
}

namespace {

// Null both for an unknown control and for one that is not a ring; the callers answer either with
// UIE_BAD_CONTROL.
QComboBox* ringOf(int panel, int control) {
    ControlRec* c = findControl(panel, control);
    return c ? qobject_cast<QComboBox*>(c->widget.data()) : nullptr;
}

} // namespace

int InsertListItem(int panel, int control, int index, const char* label, int value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return InsertListItem(panel, control, index, label, value); });
    QComboBox* ring = ringOf(panel, control);
    if (!ring)
        return UIE_BAD_CONTROL;
    // An index equal to the count is allowed and appends, just as -1 does.
    if (index < -1 || index > ring->count())
        return UIE_BAD_ARGUMENT;
    // The lookup needs no null check, because ringOf has just found the same control. The guard
    // matters most for an empty ring, where Qt selects the first item inserted and signals the
    // change.
    ProgrammaticChange quiet(*findControl(panel, control));
    ring->insertItem(index < 0 ? ring->count() : index, fromLatin1(label), value);
    return 0;
}

int ClearListCtrl(int panel, int control) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return ClearListCtrl(panel, control); });
    QComboBox* ring = ringOf(panel, control);
    if (!ring)
        return UIE_BAD_CONTROL;
    ProgrammaticChange quiet(*findControl(panel, control));
    // Leaves nothing selected, so GetCtrlVal reads 0 until items are added again.
    ring->clear();
    return 0;
}

int GetNumListItems(int panel, int control, int* count) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return GetNumListItems(panel, control, count); });
    QComboBox* ring = ringOf(panel, control);
    if (!ring)
        return UIE_BAD_CONTROL;
    if (!count)
        return UIE_BAD_ARGUMENT;
    *count = ring->count();
    return 0;
}

int GetLabelFromIndex(int panel, int control, int index, char* label, std::size_t size) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return GetLabelFromIndex(panel, control, index, label, size); });
    QComboBox* ring = ringOf(panel, control);
    if (!ring)
        return UIE_BAD_CONTROL;
    if (!label || size == 0 || index < 0 || index >= ring->count())
        return UIE_BAD_ARGUMENT;
    copyLatin1(ring->itemText(index), label, size);
    return 0;
}

int ResetTextBox(int panel, int control, const char* text) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] { return ResetTextBox(panel, control, text); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    auto* box = qobject_cast<QPlainTextEdit*>(c->widget.data());
    if (!box)
        return UIE_BAD_CONTROL;
    box->setPlainText(fromLatin1(text));
    recordText(*c, fromLatin1(text));
    return 0;
}

int InsertTextBoxLine(int panel, int control, int line, const char* text) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return InsertTextBoxLine(panel, control, line, text); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    auto* box = qobject_cast<QPlainTextEdit*>(c->widget.data());
    if (!box || line < -1 || text == nullptr)
        return UIE_BAD_ARGUMENT;
    if (line == -1 || line >= box->document()->blockCount()) {
        // Appending keeps the view at the end when it was there, like a log.
        box->appendPlainText(fromLatin1(text));
        return 0;
    }
    QTextCursor cursor(box->document()->findBlockByNumber(line));
    cursor.insertText(fromLatin1(text) + QLatin1Char('\n'));
    return 0;
}

int ReplaceTextBoxLine(int panel, int control, int line, const char* text) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return ReplaceTextBoxLine(panel, control, line, text); });
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    auto* box = qobject_cast<QPlainTextEdit*>(c->widget.data());
    if (!box || line < 0)
        return UIE_BAD_ARGUMENT;
    QStringList lines = box->toPlainText().split(QLatin1Char('\n'));
    while (lines.size() <= line)
        lines.append(QString());
    lines[line] = fromLatin1(text);
    // Replaces the whole content, so cursor position and undo history are lost, unlike with
    // InsertTextBoxLine, which edits in place.
    box->setPlainText(lines.join(QLatin1Char('\n')));
    return 0;
}
