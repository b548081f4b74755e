/*
 * Runs tickers, one-shot delays and posted tasks on QTimers parented to the scheduler, so they
 * fire on its thread's event loop and are deleted with it. Tickers and delays draw their IDs from
 * one counter and are looked up by ID in two maps.
 */
#include "DrevanApp/Platform/Linux/TimerScheduler.h"

#include <QMetaObject>
#include <QTimer>

#include <utility>

namespace drevan {

TimerScheduler::TimerScheduler(QObject* parent) : QObject(parent) {}

TimerScheduler::~TimerScheduler() = default;

Scheduler::TickerID TimerScheduler::startTicker(std::chrono::milliseconds interval, Task tick) {
    auto* timer = new QTimer(this);
    timer->setInterval(interval);
    // A one-second countdown must not drift by the coarse timer's slack.
    timer->setTimerType(Qt::PreciseTimer);
    // After a shift the first call comes at the shifted time; the interval then resumes from it.
    connect(timer, &QTimer::timeout, this, [timer, interval, tick = std::move(tick)] {
        // shiftTicker restarted the timer with the shift as its interval, and the first timeout
        // after that puts the regular interval back: a 1000 ms ticker shifted by 300 ms fires at
        // 300 ms, then every 1000 ms.
        if (timer->intervalAsDuration() != interval)
            timer->setInterval(interval);
        tick();
    });
    timer->start();
    const TickerID id = nextID_++;
    tickers_.emplace(id, timer);
    return id;
}

void TimerScheduler::shiftTicker(TickerID id, std::chrono::milliseconds delay) {
    const auto found = tickers_.find(id);
    if (found != tickers_.end())
        found->second->start(delay);
}

void TimerScheduler::post(Task task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

Scheduler::DelayID TimerScheduler::schedule(std::chrono::milliseconds delay, Task task) {
    DelayID id = nextID_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(delay);
    connect(timer, &QTimer::timeout, this, [this, id, task = std::move(task)] {
        auto found = delays_.find(id);
        if (found == delays_.end())
            return;
        // The entry is removed before the task runs, so the task may schedule or cancel freely,
        // and a later cancel of this ID finds nothing.
        found->second->deleteLater();
        delays_.erase(found);
        task();
    });
    delays_.emplace(id, timer);
    timer->start();
    return id;
}

void TimerScheduler::cancel(DelayID id) {
    auto found = delays_.find(id);
    if (found == delays_.end())
        return;
    found->second->stop();
    found->second->deleteLater();
    delays_.erase(found);
}

} // namespace drevan
