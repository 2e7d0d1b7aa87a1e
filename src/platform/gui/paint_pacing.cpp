// SPDX-License-Identifier: GPL-3.0-or-later
// Repaint pacing for long operations. A loop such as RUN changes numerics and charts several
// hundred times a second; painting the window after every change would cost more than all the
// rest of a frame. Qt asks a window to repaint with an update request that carries no data (the
// dirty regions stay with the window), so a request can be held and posted again later.
//
// Where a held repaint is done matters as much as how often: a repaint takes a millisecond or
// more, and one done while an answer is arriving delays taking it. The operation releases due
// repaints where they cost nothing (ReleaseDuePaints, right after a request went out); the
// timer only catches the repaints of an operation that never does, a little later.
#include "platform/gui/paint_pacing.h"

#include <algorithm>
#include <map>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/gui/refresh_interval.h"
#include "platform/gui/ui.h"
#include "platform/gui/window_thread.h"

namespace ui {
namespace {

// How much later than due the timer releases a held repaint that the operation did not.
constexpr qint64 FALLBACK_DELAY_MS = CHART_REFRESH_MS / 2;

class PaintPacer : public QObject {
  public:
    PaintPacer() : QObject(QCoreApplication::instance()) {
        clock_.start();
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { releaseDue(); });
        QCoreApplication::instance()->installEventFilter(this);
    }

    void setOn(bool on) {
        on_ = on;
        if (!on)
            releaseAll();
    }

    // A held request passes the filter marked as just painted, so it is not held again.
    void releaseDue() {
        const qint64 now = clock_.elapsed();
        qint64 next = -1;
        for (auto it = windows_.begin(); it != windows_.end();) {
            Window& w = it->second;
            if (w.held && !w.widget) {
                it = windows_.erase(it);
                continue;
            }
            if (w.held && now - w.lastPaint >= CHART_REFRESH_MS) {
                post(w, now - CHART_REFRESH_MS);
            } else if (w.held) {
                const qint64 wait = w.lastPaint + CHART_REFRESH_MS - now;
                next = next < 0 ? wait : std::min(next, wait);
            }
            ++it;
        }
        if (next >= 0)
            startFallback(next);
    }

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!on_ || event->type() != QEvent::UpdateRequest || !receiver->isWidgetType())
            return false;
        Window& w = windows_[receiver];
        const qint64 now = clock_.elapsed();
        if (!w.held && now - w.lastPaint >= CHART_REFRESH_MS) {
            w.lastPaint = now;
            return false;
        }
        if (!w.held) {
            w.held = true;
            w.widget = static_cast<QWidget*>(receiver);
        }
        startFallback(w.lastPaint + CHART_REFRESH_MS - now);
        return true;
    }

  private:
    struct Window {
        qint64 lastPaint = -CHART_REFRESH_MS;
        bool held = false;
        QPointer<QWidget> widget;
    };

    void post(Window& w, qint64 now) {
        w.held = false;
        w.lastPaint = now;
        if (w.widget)
            QCoreApplication::postEvent(w.widget, new QEvent(QEvent::UpdateRequest),
                                        Qt::LowEventPriority);
    }

    // Due in `wait` ms: the timer releases it a little after that, unless the operation does
    // first.
    void startFallback(qint64 wait) {
        const qint64 at = std::max<qint64>(1, wait) + FALLBACK_DELAY_MS;
        if (!timer_.isActive() || timer_.remainingTime() > at)
            timer_.start(static_cast<int>(at));
    }

    void releaseAll() {
        timer_.stop();
        const qint64 now = clock_.elapsed();
        for (auto& [receiver, w] : windows_)
            if (w.held)
                post(w, now - CHART_REFRESH_MS);
        windows_.clear();
    }

    bool on_ = false;
    QElapsedTimer clock_;
    QTimer timer_;
    std::map<QObject*, Window> windows_;
};

// Owned by the application; a later application gets a new one.
QPointer<PaintPacer>& pacer() {
    static QPointer<PaintPacer> instance;
    return instance;
}

} // namespace

void pacePaints(bool on) {
    if (!pacer() && !on)
        return;
    if (!pacer())
        pacer() = new PaintPacer;
    pacer()->setOn(on);
}

void releaseDuePaints() {
    if (pacer())
        pacer()->releaseDue();
}

} // namespace ui

void ReleaseDuePaints() {
    // Repaints are the window thread's own business; another thread has none to release.
    if (platform::onWindowThread())
        ui::releaseDuePaints();
}
