#pragma once

#include <QObject>

namespace drevan {

// Moments when the timer may have moved on without the app noticing: the computer woke up, or the user
// switched to any application.
class SystemEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SystemEvents() override = default;

signals:
    void woke();
    void applicationActivated();
};

} // namespace drevan
