#pragma once

// The desktop's accessibility bus on the test's own desktop, as a session with assistive technology turned on
// has it: the session bus's at-spi-bus-launcher, which starts the bus and its registry daemon and tells apps
// and screen readers where it is (org.a11y.Bus).

#include "DesktopSession.h"
#include "EventLoopWait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <memory>

namespace drevan::testing {

class AccessibilityBus final {
public:
    AccessibilityBus() = default;
    ~AccessibilityBus() { stop(); }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // Starts the launcher in `environment` and waits until it answers where the bus is; empty when it does,
    // else what went wrong.
    QString start(const QProcessEnvironment& environment) {
        const QString log = QString::fromStdString(DesktopSession::current()->cacheHome()) +
                            QStringLiteral("/at-spi-bus.log");
        launcher_ = std::make_unique<QProcess>();
        launcher_->setProcessEnvironment(environment);
        launcher_->setStandardOutputFile(log);
        launcher_->setStandardErrorFile(log, QIODevice::Append);
        // The launcher ends its bus when told to; the registry daemon, in its process group, ends with the
        // group or with the session bus.
        launcher_->setChildProcessModifier([] {
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        });
        launcher_->start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                         {QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1"),
                          QStringLiteral("--screen-reader=1")});
        if (!launcher_->waitForStarted(10000))
            return QStringLiteral("at-spi-bus-launcher did not start");
        if (!runUntil([] { return !address().isEmpty(); }, 30000))
            return QStringLiteral("the accessibility bus never answered on the session bus");
        return {};
    }

    void stop() {
        if (launcher_ && launcher_->state() != QProcess::NotRunning) {
            ::killpg(pid_t(launcher_->processId()), SIGKILL);
            launcher_->waitForFinished(5000);
        }
        launcher_.reset();
    }

    // The accessibility bus's address, as apps and screen readers ask the session bus for it; empty while
    // there is none.
    static QString address() {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                   ? reply.arguments().constFirst().toString()
                   : QString();
    }

    // Holds the launcher still, or lets it go on: while it is held, an app asking the session bus where the
    // accessibility bus is gets no answer, as on a machine too busy to give one, while the bus itself and
    // what is on it go on.
    void hold(bool held) {
        if (launcher_ && launcher_->state() == QProcess::Running)
            ::kill(pid_t(launcher_->processId()), held ? SIGSTOP : SIGCONT);
    }

private:
    std::unique_ptr<QProcess> launcher_;
};

} // namespace drevan::testing
