#pragma once

// Debian's Orca on the test's own desktop, as a blind user runs it: a real accessibility bus (the session
// bus's at-spi-bus-launcher, on which the registry daemon starts), Orca with settings of the test's own,
// and what Orca says, read as it says it. No speech server, sound or braille display is needed: Orca logs
// every utterance it would speak, and the test reads that log. Orca also notes there, in order with what it
// says, each time it has dealt with every event it was told of: what came before is then all behind it.

#include "AccessibleControls.h"
#include "DesktopApp.h"
#include "Linux/AccessibilityBus.h"
#include "Linux/DesktopSession.h"
#include "Linux/EventLoopWait.h"
#include "SpokenFocus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace drevan::testing {

class OrcaScreenReader final {
public:
    // The bound of every wait for Orca (or for the app it reads), which only a hang reaches: the tests judge
    // what Orca says and in what order, never how soon. On a loaded machine (every test side by side, and
    // more) Orca has taken 18 s over its first reading of the app, and 13 s over a chooser.
    static constexpr int kHangMs = testing::kHangMs;

    OrcaScreenReader() = default;
    ~OrcaScreenReader() { stop(); }
    OrcaScreenReader(const OrcaScreenReader&) = delete;
    OrcaScreenReader& operator=(const OrcaScreenReader&) = delete;

    // Starts the accessibility bus and Orca on the current test's desktop and waits until Orca says it is
    // on; empty when it is, else what went wrong.
    QString start() {
        const DesktopSession& desktop = *DesktopSession::current();
        const QString cache = QString::fromStdString(desktop.cacheHome());
        prefs_ = QString::fromStdString(desktop.dataHome()) + QStringLiteral("/orca");
        log_ = cache + QStringLiteral("/orca-speech.log");
        output_ = cache + QStringLiteral("/orca-output.log");
        const QString bin = cache + QStringLiteral("/orca-bin");
        if (!QDir().mkpath(prefs_) || !QDir().mkpath(bin))
            return QStringLiteral("could not make Orca's folders");
        if (!write(prefs_ + QStringLiteral("/orca-customizations.py"), customizations(log_)))
            return QStringLiteral("could not write Orca's settings");
        // Orca 43 refuses to start while any other Orca of the same user runs, on whatever desktop (it
        // asks `pgrep -u UID -x orca`). Each test's Orca runs in a session of its own, and the pgrep it
        // finds first looks only there, so parallel tests, or a user's own Orca, leave it alone.
        if (!write(bin + QStringLiteral("/pgrep"),
                   QByteArrayLiteral("#!/bin/sh\nexec /usr/bin/pgrep --session 0 \"$@\"\n")) ||
            !QFile::setPermissions(bin + QStringLiteral("/pgrep"),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return QStringLiteral("could not write the session's pgrep");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        speakEnglish(environment);
        onTheRealClock(environment);
        // Desktop settings stay in the process: no dconf service runs on the test's bus.
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));

        if (const QString failure = bus_.start(environment); !failure.isEmpty())
            return failure;

        environment.insert(QStringLiteral("PATH"),
                           bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        orca_ = std::make_unique<QProcess>();
        orca_->setProcessEnvironment(environment);
        orca_->setStandardOutputFile(output_);
        orca_->setStandardErrorFile(output_, QIODevice::Append);
        orca_->setChildProcessModifier([] {
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        QStringList arguments{QStringLiteral("--user-prefs"), prefs_};
        // TARNWICK_ORCA_DEBUG=FILE keeps Orca's own debug log (each event it takes, drops or presents) in
        // FILE, to find why Orca said what it said.
        if (const QString debug = qEnvironmentVariable("TARNWICK_ORCA_DEBUG"); !debug.isEmpty())
            arguments << QStringLiteral("--debug-file") << debug;
        orca_->start(QStringLiteral("orca"), arguments);
        if (!orca_->waitForStarted(10000))
            return QStringLiteral("orca did not start");
        if (!runUntil(
                [this] {
                    return orca_->state() != QProcess::Running || said(QStringLiteral("Screen reader on."));
                },
                60000))
            return QStringLiteral("Orca never said it was on; its output: ") + orcaOutput();
        if (orca_->state() != QProcess::Running)
            return QStringLiteral("Orca ended at start: ") + orcaOutput();
        return {};
    }

    // Under a clock moved by libfaketime (the test command's runs at midnight), Orca and its bus hear the
    // app's focus no more: they keep the real clock, which nothing they say depends on.
    static void onTheRealClock(QProcessEnvironment& environment) {
        QStringList preloaded = environment.value(QStringLiteral("LD_PRELOAD")).split(QLatin1Char(':'));
        preloaded.removeIf(
            [](const QString& library) { return library.contains(QStringLiteral("libfaketime")); });
        if (preloaded.join(QLatin1Char(':')).isEmpty())
            environment.remove(QStringLiteral("LD_PRELOAD"));
        else
            environment.insert(QStringLiteral("LD_PRELOAD"), preloaded.join(QLatin1Char(':')));
        for (const QString& name : environment.keys())
            if (name.startsWith(QStringLiteral("FAKETIME")))
                environment.remove(name);
    }

    // Pins the language of a process the tests read the words of (Orca, and the app it reads) to the English
    // they expect, whatever the user's own: LANGUAGE is read first by gettext, Python's too.
    static void speakEnglish(QProcessEnvironment& environment) {
        environment.remove(QStringLiteral("LANGUAGE"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    }

    void stop() {
        if (orca_ && orca_->state() != QProcess::NotRunning) {
            orca_->kill();
            orca_->waitForFinished(5000);
        }
        orca_.reset();
        bus_.stop();
    }

    // The accessibility bus's address, as apps and screen readers ask the session bus for it; empty while
    // there is none.
    static QString busAddress() { return AccessibilityBus::address(); }

    // Holds the accessibility bus's launcher still, or lets it go on: while it is held, an app asking the
    // session bus where the accessibility bus is gets no answer, as on a machine too busy to give one, while
    // the bus itself and Orca on it go on.
    void holdBusLauncher(bool held) { bus_.hold(held); }

    // The names of the applications the registry holds on the accessibility bus.
    static QStringList applications() {
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress(), QStringLiteral("orca-registry"));
        const auto call = [&](const QString& service, const QString& path, const QString& interface,
                              const QString& member, const QVariantList& arguments = {}) {
            QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
            message.setArguments(arguments);
            return bus.call(message, QDBus::Block, 5000);
        };
        QStringList names;
        const QDBusMessage children =
            call(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root"),
                 QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        if (children.type() == QDBusMessage::ReplyMessage && !children.arguments().isEmpty()) {
            const auto argument = qvariant_cast<QDBusArgument>(children.arguments().constFirst());
            argument.beginArray();
            while (!argument.atEnd()) {
                QString service;
                QDBusObjectPath path;
                argument.beginStructure();
                argument >> service >> path;
                argument.endStructure();
                const QDBusMessage name =
                    call(service, path.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                         QStringLiteral("Get"),
                         {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
                names
                    << (name.type() == QDBusMessage::ReplyMessage && !name.arguments().isEmpty()
                            ? qvariant_cast<QDBusVariant>(name.arguments().constFirst()).variant().toString()
                            : service);
            }
            argument.endArray();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("orca-registry"));
        return names;
    }

    // Everything Orca said from the `from`th utterance on, in order; utteranceCount() marks where the next
    // will be. Key echo is included as Orca speaks it ("tab ", "left shift ").
    QStringList utterances(std::size_t from = 0) {
        readLog();
        return from < std::size_t(utterances_.size()) ? utterances_.mid(qsizetype(from)) : QStringList();
    }
    std::size_t utteranceCount() {
        readLog();
        return std::size_t(utterances_.size());
    }

    // Waits until Orca says, from the `from`th utterance on, something `matches` takes; false when it says
    // nothing of the kind by a bound only a hang reaches.
    bool waitToHear(const std::function<bool(const QString&)>& matches, std::size_t from,
                    int timeoutMs = kHangMs) {
        return runUntil(
            [&] {
                for (const QString& utterance : utterances(from))
                    if (matches(utterance))
                        return true;
                return false;
            },
            timeoutMs);
    }
    bool waitToHear(const QString& text, std::size_t from, int timeoutMs = kHangMs) {
        return waitToHear([&](const QString& utterance) { return utterance.contains(text); }, from,
                          timeoutMs);
    }

    // When Orca said its `index`th utterance, in seconds since the epoch as systemNow() counts them.
    double utteranceTime(std::size_t index) {
        readLog();
        return index < times_.size() ? times_[index] : 0;
    }

    // Whether an utterance is key echo: what Orca says for a key itself ("tab ", "left shift "), before
    // what the key did.
    static bool isKeyEcho(const QString& utterance) { return testing::isKeyEcho(utterance); }

    // What Orca said from the `from`th utterance on, as one text in the order it said it, key echo left
    // out: what a user hears for one move ("Sound combo box. Glass.").
    QString speech(std::size_t from) {
        QStringList said = utterances(from);
        said.removeIf(isKeyEcho);
        return said.join(QLatin1Char(' '));
    }

    // Waits until what Orca says from the `from`th utterance on matches `pattern`.
    bool waitToHear(const QRegularExpression& pattern, std::size_t from, int timeoutMs = kHangMs) {
        return runUntil([&] { return pattern.match(speech(from)).hasMatch(); }, timeoutMs);
    }

    // Where Orca has read something whole from the `from`th utterance on: the utterance that completed it,
    // having said its `name` (anything but key echo where it has none), and after the name each of `then`
    // that is not empty (a value, a description); none while it has not.
    std::optional<std::size_t> heardWhole(const QString& name, const QStringList& then, std::size_t from) {
        return testing::heardWhole(utterances(), name, then, from);
    }

    // Waits until Orca has dealt with every event it was told of after its `index`th utterance (its event
    // queue empty since): all the app told it of a key is then behind it, the events it passes over in
    // silence included, which it would otherwise take up after the next key (a field the keyboard has
    // reached by then taken for the focus unsaid). False when it has not by a bound only a hang reaches.
    bool waitUntilIdleAfter(std::size_t index, int timeoutMs = kHangMs) {
        return runUntil(
            [&] {
                readLog();
                return !idle_.empty() && idle_.back() > index;
            },
            timeoutMs);
    }

    // Waits until Orca has dealt with every event it was told of before the last thing it said, key echo
    // aside, from the `from`th utterance on: all it says for what came before (a key, an opening) is then in,
    // and what it says next answers what comes next, however loaded the machine. True at once where it has
    // said nothing but echo.
    bool waitUntilSettled(std::size_t from, int timeoutMs = kHangMs) {
        const QStringList said = utterances(from);
        for (qsizetype i = said.size(); i-- > 0;)
            if (!isKeyEcho(said[i]))
                return waitUntilIdleAfter(from + std::size_t(i), timeoutMs);
        return true;
    }

    // Waits until Orca has read, from the `from`th utterance on, the control the app last announced as taking
    // the focus, whole: its name, then its value and its description (a page tab's "selected", a session
    // row's "Menu key changes the goal."), following the focus where it moves on meanwhile (a menu closing
    // hands it back to its button, then a dialog takes it), and until Orca has dealt with all it was told
    // before: a mark taken now starts what the next key is heard to say, however loaded the machine. False
    // when Orca has not by a bound only a hang reaches.
    bool waitToHearFocus(AccessibleControls& controls, std::size_t from, int timeoutMs = kHangMs) {
        std::size_t seen = 0;
        std::optional<AccessibleControls::Stop> focus;
        std::optional<std::size_t> whole;
        return runUntil(
                   [&] {
                       if (const std::size_t count = controls.announcementCount(); count != seen) {
                           seen = count;
                           focus = controls.lastAnnouncedStop();
                       }
                       if (!focus || !heardWhole(focus->name, {}, from))
                           return false;
                       // Read again once its name is heard: a tab chosen as the focus reaches it is
                       // "selected" by then.
                       focus = controls.lastAnnouncedStop();
                       whole = focus
                                   ? heardWhole(focus->name, {focus->value, spokenDescription(*focus)}, from)
                                   : std::nullopt;
                       return whole.has_value();
                   },
                   timeoutMs) &&
               waitUntilIdleAfter(*whole, timeoutMs);
    }

    // The description Orca says after a control's name: none where the name holds it already (a button's
    // tooltip that repeats its name), which Orca leaves out.
    static QString spokenDescription(const AccessibleControls::Stop& control) {
        return control.name.contains(control.description, Qt::CaseInsensitive) ? QString()
                                                                               : control.description;
    }

    // What Orca said from the `from`th utterance on, quoted, for a failure message; and whether it ended.
    std::string heard(std::size_t from) {
        const QStringList said = utterances(from);
        std::string text =
            said.isEmpty()
                ? std::string("nothing")
                : (QLatin1Char('"') + said.join(QStringLiteral("\" \"")) + QLatin1Char('"')).toStdString();
        if (orca_ && orca_->state() != QProcess::Running)
            text += " (Orca had ended" +
                    std::string(orca_->exitStatus() == QProcess::CrashExit ? ", killed" : "") + ": " +
                    orcaOutput().toStdString() + ")";
        return text;
    }

private:
    // Orca's own customization file, read at its start: its speech log goes to `log`, line by line as it
    // speaks (the logging handler flushes every record), each utterance after the time Orca said it, and no
    // speech server, sound or braille is used.
    static QByteArray customizations(const QString& log) {
        QString path = log;
        path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QStringLiteral(
                   "import logging\n"
                   "from orca import settings\n"
                   "settings.speechServerFactory = None\n"
                   "settings.speechFactoryModules = []\n"
                   "settings.enableSound = False\n"
                   "settings.enableBraille = False\n"
                   "_speech = logging.getLogger(\"speech\")\n"
                   "if not any(isinstance(h, logging.FileHandler) for h in _speech.handlers):\n"
                   "    _log = logging.FileHandler(\"%1\", mode=\"w\", encoding=\"utf-8\")\n"
                   "    _log.setFormatter(logging.Formatter(\"%(created).3f %(message)s\"))\n"
                   "    _speech.addHandler(_log)\n"
                   // Each time Orca has dealt with the last event waiting for it, a line in the log.
                   "from orca import event_manager\n"
                   "_events = event_manager.getManager()\n"
                   "if not hasattr(_events, \"_dequeueOne\"):\n"
                   "    _events._dequeueOne = _events._dequeue\n"
                   "    def _dequeueAndTellIdle():\n"
                   "        rerun = _events._dequeueOne()\n"
                   "        if _events._eventQueue.empty():\n"
                   "            _speech.info(\"%2\")\n"
                   "        return rerun\n"
                   "    _events._dequeue = _dequeueAndTellIdle\n")
            .arg(path, QLatin1String(kIdle))
            .toUtf8();
    }

    static bool write(const QString& path, const QByteArray& content) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    }

    bool said(const QString& text) { return utterances().contains(text); }

    QString orcaOutput() const {
        QFile file(output_);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    // What Orca writes in its speech log each time it has dealt with every event it was told of.
    static constexpr const char* kIdle = "ORCA IDLE";

    // Takes the lines Orca has written since the last read. Each utterance starts a line with the time it
    // was said and "SPEECH OUTPUT: '"; key echo and other voices add the voice after the closing quote; a
    // line without the prefix continues the utterance before it, but for the line that notes Orca idle.
    void readLog() {
        if (!file_.isOpen()) {
            file_.setFileName(log_);
            if (!file_.open(QIODevice::ReadOnly))
                return;
        }
        pending_ += file_.readAll();
        qsizetype end;
        while ((end = pending_.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending_.left(end));
            pending_.remove(0, end + 1);
            static const QRegularExpression prefix(QStringLiteral("^(\\d+(?:\\.\\d+)?) SPEECH OUTPUT: '"));
            const QRegularExpressionMatch said = prefix.match(line);
            static const QRegularExpression idle(
                QStringLiteral("^\\d+(?:\\.\\d+)? %1$").arg(QLatin1String(kIdle)));
            if (idle.match(line).hasMatch()) {
                idle_.push_back(std::size_t(utterances_.size()));
                continue;
            }
            if (!said.hasMatch()) {
                if (!utterances_.isEmpty())
                    utterances_.last() += QLatin1Char('\n') + line;
                continue;
            }
            static const QRegularExpression voice(QStringLiteral("' (\\{.*\\}|voice=\\S+)$"));
            QString text = line.mid(said.capturedEnd());
            const QRegularExpressionMatch match = voice.match(text);
            if (match.hasMatch())
                text.truncate(match.capturedStart());
            else if (text.endsWith(QLatin1Char('\'')))
                text.chop(1);
            utterances_ << text;
            times_.push_back(said.captured(1).toDouble());
        }
    }

    QString prefs_;
    QString log_;
    QString output_;
    AccessibilityBus bus_;
    std::unique_ptr<QProcess> orca_;
    QFile file_;
    QByteArray pending_;
    QStringList utterances_;
    std::vector<double> times_;
    // How many utterances Orca had said each time it noted itself idle, in order.
    std::vector<std::size_t> idle_;
};

} // namespace drevan::testing
