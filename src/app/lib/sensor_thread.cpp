// SPDX-License-Identifier: GPL-3.0-or-later
// A QThread with an event loop and an object living there that the jobs are queued to.
#include "app/lib/sensor_thread.h"

#include <QMetaObject>
#include <QObject>

SensorThread::SensorThread() : context_(new QObject) {
    thread_.setObjectName(QStringLiteral("kvor sensor"));
    context_->moveToThread(&thread_);
    thread_.start();
}

SensorThread::~SensorThread() {
    thread_.quit();
    thread_.wait();
    // Its thread has ended: nothing runs on it any more.
    delete context_;
}

void SensorThread::post(std::function<void()> job) {
    QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}
