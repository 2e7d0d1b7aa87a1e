// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the widget of each control kind and turns Qt's signals and mouse events into the
// control events the callbacks expect: left click on press, commit on release or on a value
// the user set, right click and right double-click, key press. Assistive tools press and toggle
// the buttons through the same click.
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/gui/graph_widget.h"
#include "platform/gui/strip_chart_widget.h"
#include "platform/gui/ui_registry.h"

namespace ui {
namespace {

constexpr int CAPTION_HEIGHT = 15;

// Delivers mouse and key events of one control to its callback before the widget sees them.
// Scrolling widgets take the mouse on their viewport and keys on themselves; a mouse event the
// viewport leaves unaccepted travels on to the widget and must not reach the callback twice.
// A numeric takes the mouse on its text field and on itself (the arrows): the field accepts
// what it gets, so each press reaches the callback once.
class ControlEventFilter : public QObject {
  public:
    ControlEventFilter(int panel, int control, QObject* mouseTarget, QWidget* widget)
        : QObject(widget), panel_(panel), control_(control), mouseTarget_(mouseTarget),
          widget_(widget) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress ? watched != widget_
                                              : watched != mouseTarget_ && !isNumeric(watched))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            // A button reports its left press through pressed(), once it has taken the press:
            // a callback that processes events here would else see the release first and
            // leave the button stuck down without a commit.
            if (me->button() == Qt::LeftButton && !qobject_cast<QAbstractButton*>(watched))
                dispatchControlEvent(panel_, control_, EVENT_LEFT_CLICK);
            else if (me->button() == Qt::RightButton)
                dispatchControlEvent(panel_, control_, EVENT_RIGHT_CLICK);
            break;
        }
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::RightButton)
                dispatchControlEvent(panel_, control_, EVENT_RIGHT_DOUBLE_CLICK);
            else if (me->button() == Qt::LeftButton)
                dispatchControlEvent(panel_, control_, EVENT_LEFT_DOUBLE_CLICK);
            break;
        }
        case QEvent::KeyPress:
            dispatchControlEvent(panel_, control_, EVENT_KEYPRESS);
            break;
        default:
            break;
        }
        return false;
    }

  private:
    bool isNumeric(QObject* watched) const {
        return watched == widget_ && qobject_cast<QAbstractSpinBox*>(widget_);
    }

    int panel_, control_;
    QObject* mouseTarget_;
    QWidget* widget_;
};

// What assistive tools (screen readers, voice control, UI robots) see of a push button, radio
// button or check box, and act through. Its Press and Toggle actions click the button as the
// mouse or the space key does, so that its callback hears the left click and the commit; Qt's
// own interface toggles a checkable button without a click, which changes the value behind the
// callback's back and leaves a panel toggle without effect.
class AccessibleButton : public QAccessibleWidget {
  public:
    explicit AccessibleButton(QAbstractButton* button) : QAccessibleWidget(button) {}

    QAccessible::Role role() const override {
        if (qobject_cast<QRadioButton*>(button()))
            return QAccessible::RadioButton;
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        if (auto* push = qobject_cast<QPushButton*>(button()))
            s.defaultButton = push->isDefault();
        return s;
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty() ? withoutMnemonic(button()->text())
                                                        : widget()->accessibleName();
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // Shown going down and up like a mnemonic's click; the click itself comes from the
        // event loop, so that a long operation it starts does not run inside the tool's call.
        if (action == pressAction() || action == toggleAction()) {
            if (widget()->isEnabled())
                button()->animateClick();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        const QString keys = text(QAccessible::Accelerator);
        if (action == pressAction() && !keys.isEmpty())
            return {keys};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Made for every push button, radio button and check box, so that a tool that asks for a
// button while it is being built already gets this interface (Qt keeps the first one it made).
QAccessibleInterface* accessibleButton(const QString& className, QObject* object) {
    if (className != QLatin1String("QPushButton") && className != QLatin1String("QRadioButton") &&
        className != QLatin1String("QCheckBox"))
        return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(object);
    return button ? new AccessibleButton(button) : nullptr;
}

// A value the user changed: value-changed, then commit. Values the program sets are silent.
void connectUserValue(ControlRec& rec, int panel, int control) {
    auto notify = [panel, control] {
        ControlRec* c = findControl(panel, control);
        if (!c || c->programmatic)
            return;
        dispatchControlEvent(panel, control, EVENT_VAL_CHANGED);
        dispatchControlEvent(panel, control, EVENT_COMMIT);
    };
    QWidget* w = rec.widget;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        QObject::connect(b, &QAbstractButton::clicked, b, notify);
    else if (auto* s = qobject_cast<QSpinBox*>(w))
        QObject::connect(s, &QSpinBox::valueChanged, s, notify);
    else if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
        QObject::connect(d, &QDoubleSpinBox::valueChanged, d, notify);
    else if (auto* r = qobject_cast<QComboBox*>(w))
        QObject::connect(r, &QComboBox::activated, r, notify);
    else if (auto* sl = qobject_cast<QSlider*>(w))
        QObject::connect(sl, &QSlider::valueChanged, sl, notify);
}

QWidget* makeNumeric(const ControlDecl& d, QWidget* parent) {
    QAbstractSpinBox* box;
    // Unsigned 32-bit values do not fit a QSpinBox; a double box with no decimals holds them.
    if (d.precision > 0 || d.maximum > 2147483647.0 || d.minimum < -2147483648.0) {
        auto* s = new QDoubleSpinBox(parent);
        s->setDecimals(d.precision);
        s->setRange(d.minimum, d.maximum);
        s->setValue(d.initial);
        box = s;
    } else {
        auto* s = new QSpinBox(parent);
        s->setRange(static_cast<int>(d.minimum), static_cast<int>(d.maximum));
        s->setValue(static_cast<int>(d.initial));
        box = s;
    }
    // Commit once per entry (Enter, focus change or an arrow step), not per keystroke.
    box->setKeyboardTracking(false);
    box->setAlignment(Qt::AlignRight);
    // A right click shows the control's help, not an edit menu over it.
    box->setContextMenuPolicy(Qt::PreventContextMenu);
    if (auto* field = box->findChild<QLineEdit*>())
        field->setContextMenuPolicy(Qt::NoContextMenu);
    return box;
}

QWidget* makeRing(const ControlDecl& d, QWidget* parent) {
    auto* ring = new QComboBox(parent);
    for (int i = 0; i < d.itemCount; ++i)
        ring->addItem(QString::fromLatin1(d.items[i].label), d.items[i].value);
    const int index = ring->findData(static_cast<int>(d.initial));
    ring->setCurrentIndex(index >= 0 ? index : 0);
    return ring;
}

QWidget* makeDisplay(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

QString declaredLabel(const ControlDecl& d) {
    const char* text = d.label ? d.label : "";
    return d.utf8Label ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

QWidget* makeWidget(const ControlDecl& d, QWidget* parent) {
    const QString label = declaredLabel(d);
    switch (d.kind) {
    case CtrlKind::CommandButton:
    case CtrlKind::PictureButton:
        return new QPushButton(label, parent);
    case CtrlKind::ToggleButton: {
        auto* b = new QPushButton(label, parent);
        b->setCheckable(true);
        b->setChecked(d.initial != 0);
        return b;
    }
    case CtrlKind::RadioButton: {
        auto* b = new QRadioButton(label, parent);
        b->setAutoExclusive(false);
        b->setChecked(d.initial != 0);
        return b;
    }
    case CtrlKind::BinarySwitch: {
        auto* b = new QCheckBox(label, parent);
        b->setChecked(d.initial != 0);
        return b;
    }
    case CtrlKind::Numeric:
        return makeNumeric(d, parent);
    case CtrlKind::Indicator: {
        auto* field = static_cast<QLineEdit*>(makeDisplay(parent));
        field->setAlignment(Qt::AlignRight);
        return field;
    }
    case CtrlKind::Ring:
        return makeRing(d, parent);
    case CtrlKind::Slider: {
        auto* s = new QSlider(Qt::Horizontal, parent);
        s->setRange(static_cast<int>(d.minimum), static_cast<int>(d.maximum));
        s->setValue(static_cast<int>(d.initial));
        return s;
    }
    case CtrlKind::StringField:
        return makeDisplay(parent);
    case CtrlKind::TextBox: {
        auto* box = new QPlainTextEdit(parent);
        box->setReadOnly(true);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        // A box one line high (a file name) has no room for a vertical scroll bar: Qt would
        // squeeze one in beside the text at every scale.
        if (d.height < 2 * box->fontMetrics().lineSpacing())
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return box;
    }
    case CtrlKind::TextMessage:
        return new QLabel(label, parent);
    case CtrlKind::Decoration: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::Box);
        f->setAutoFillBackground(true);
        return f;
    }
    case CtrlKind::Picture: {
        auto* l = new QLabel(parent);
        l->setScaledContents(true);
        return l;
    }
    case CtrlKind::Graph: {
        auto* graph = new GraphWidget(label, d.height >= GraphWidget::MIN_TITLED_HEIGHT, parent);
        graph->setAxisRange(VAL_LEFT_YAXIS, VAL_MANUAL, d.minimum, d.maximum);
        graph->setAxisLabelsVisible(VAL_LEFT_YAXIS, d.axisLabels);
        return graph;
    }
    case CtrlKind::StripChart:
        return new StripChartWidget(label, parent);
    }
    return new QLabel(label, parent);
}

// Buttons whose label carries a mnemonic tell their key combination in the tooltip, since the
// underline alone is easy to miss.
void showMnemonicInTooltip(QWidget* w, const QString& label) {
    const QKeySequence keys = QKeySequence::mnemonic(label);
    if (!keys.isEmpty())
        w->setToolTip(keys.toString(QKeySequence::NativeText));
}

bool hasCaption(const ControlDecl& d) {
    switch (d.kind) {
    case CtrlKind::Graph:
        return d.height < GraphWidget::MIN_TITLED_HEIGHT;
    case CtrlKind::Numeric:
    case CtrlKind::Indicator:
    case CtrlKind::Ring:
    case CtrlKind::Slider:
    case CtrlKind::StringField:
    case CtrlKind::TextBox:
        return true;
    default:
        return false;
    }
}

// The widget that receives the mouse: the viewport of scrolling widgets.
QWidget* mouseTarget(QWidget* w) {
    if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        return text->viewport();
    if (auto* chart = qobject_cast<QChartView*>(w))
        return chart->viewport();
    if (auto* numeric = qobject_cast<QAbstractSpinBox*>(w))
        if (auto* field = numeric->findChild<QLineEdit*>())
            return field;
    return w;
}

} // namespace

void fitButtonText(QAbstractButton* button) {
    if (!qobject_cast<QPushButton*>(button))
        return;
    const QString shown = withoutMnemonic(button->text());
    QStyleOptionButton option;
    option.initFrom(button);
    const int room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() -
        2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    // Whole half points down to a size that is still legible; below it the end is cut as before.
    constexpr double SMALLEST_POINT_SIZE = 6.0;
    QFont font = button->font();
    if (font.pointSizeF() <= 0)
        return; // a pixel-sized font was set on purpose
    while (QFontMetrics(font).horizontalAdvance(shown) > room &&
           font.pointSizeF() - 0.5 >= SMALLEST_POINT_SIZE)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    if (font != button->font())
        button->setFont(font);
}

void createControlWidget(QWidget* parent, int panel, const ControlDecl& d, ControlRec& rec) {
    rec.id = d.id;
    rec.kind = d.kind;
    rec.precision = d.precision;
    rec.value = d.initial;
    // Later factories are asked first, so this one comes before Qt's own; a second install of
    // the same factory is ignored.
    QAccessible::installFactory(accessibleButton);
    QWidget* w = makeWidget(d, parent);
    w->setGeometry(d.left, d.top, d.width, d.height);
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        fitButtonText(button);
    const QString label = withoutMnemonic(declaredLabel(d));
    w->setObjectName(label);
    if (d.kind != CtrlKind::TextMessage && d.kind != CtrlKind::Decoration)
        w->setAccessibleName(label);
    if (qobject_cast<QAbstractButton*>(w))
        showMnemonicInTooltip(w, declaredLabel(d));
    rec.widget = w;
    if (hasCaption(d) && d.label && *d.label) {
        auto* caption = new QLabel(label, parent);
        caption->setBuddy(w);
        QFont f = caption->font();
        f.setPointSize(8);
        caption->setFont(f);
        // A caption may be wider than its control, never narrower.
        const int width = std::max(d.width, caption->sizeHint().width());
        caption->setGeometry(d.left, d.top - CAPTION_HEIGHT, width, CAPTION_HEIGHT);
        caption->setVisible(d.visible);
        rec.caption = caption;
    }
    if (d.kind == CtrlKind::Indicator)
        static_cast<QLineEdit*>(w)->setText(QString::number(d.initial, 'f', d.precision));
    if (d.kind == CtrlKind::Decoration)
        w->lower();
    w->setEnabled(!d.dimmed);
    w->setVisible(d.visible);
    auto* filter = new ControlEventFilter(panel, d.id, mouseTarget(w), w);
    mouseTarget(w)->installEventFilter(filter);
    if (mouseTarget(w) != w)
        w->installEventFilter(filter);
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        QObject::connect(button, &QAbstractButton::pressed, w,
                         [panel, id = d.id] { dispatchControlEvent(panel, id, EVENT_LEFT_CLICK); });
    switch (d.kind) {
    case CtrlKind::CommandButton:
    case CtrlKind::PictureButton:
    case CtrlKind::ToggleButton:
        QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, w,
                         [panel, id = d.id] { dispatchControlEvent(panel, id, EVENT_COMMIT); });
        break;
    default:
        connectUserValue(rec, panel, d.id);
        break;
    }
}

} // namespace ui
