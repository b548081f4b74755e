#pragma once

// dbus-monitor on the test's session bus: the messages the bus carries that match one rule, as dbus-monitor
// prints them, for a test to read what a program sent another.

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace drevan::testing {

class BusMonitor final {
public:
    // `rule`: a match rule ("type='method_call',interface='org.kde.StatusNotifierItem'").
    explicit BusMonitor(const QString& rule) {
        monitor_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        monitor_.start(
            QStringLiteral("dbus-monitor"),
            {QStringLiteral("--address"), QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), rule});
    }
    ~BusMonitor() {
        monitor_.kill();
        monitor_.waitForFinished(5000);
    }
    BusMonitor(const BusMonitor&) = delete;
    BusMonitor& operator=(const BusMonitor&) = delete;

    // Whether the monitor watches the bus: it tells so by losing the name it had.
    bool ready() { return output().contains("member=NameLost"); }

    // What it printed so far.
    const QByteArray& output() {
        output_ += monitor_.readAllStandardOutput();
        return output_;
    }

private:
    QProcess monitor_;
    QByteArray output_;
};

} // namespace drevan::testing
