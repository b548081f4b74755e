#pragma once

#include "DrevanApp/Platform/Scheduler.h"

#include <QObject>

#include <unordered_map>

class QTimer;

namespace drevan {

// The scheduler on the Qt event loop of the thread that made it.
class TimerScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit TimerScheduler(QObject* parent = nullptr);
    ~TimerScheduler() override;

    TickerID startTicker(std::chrono::milliseconds interval, Task tick) override;
    void shiftTicker(TickerID id, std::chrono::milliseconds delay) override;
    void post(Task task) override;
    DelayID schedule(std::chrono::milliseconds delay, Task task) override;
    void cancel(DelayID id) override;

private:
    std::unordered_map<DelayID, QTimer*> delays_;
    std::unordered_map<TickerID, QTimer*> tickers_;
    DelayID nextID_ = 1;
};

} // namespace drevan
