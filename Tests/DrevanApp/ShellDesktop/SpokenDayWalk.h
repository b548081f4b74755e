#pragma once

// A walk through the built app by keyboard with Debian's Orca listening, kept as a transcript
// (SpokenTranscript.h): every key pressed, every stop the keyboard lands on as the accessibility bus gives
// it, every change of state the walk makes or sees the app make, and, at the end, every line Orca said, each
// at the time Orca said it. The walk waits for what it expects (the app's focus event, Orca's reading),
// never for a fixed time; the rules (SpokenDayRules.h) then judge the transcript by its times.

#include "AccessibleControls.h"
#include "DesktopApp.h"
#include "OrcaScreenReader.h"
#include "SpokenDayRules.h"
#include "SpokenTranscript.h"

#include "DrevanCore/Model/Time.h"

#include <QElapsedTimer>

#include <functional>
#include <optional>

namespace drevan::testing {

class SpokenDayWalk final {
public:
    using Stop = AccessibleControls::Stop;

    SpokenDayWalk(OrcaScreenReader& orca, AccessibleControls& controls)
        : orca_(orca), controls_(controls), start_(systemNow()) {}

    // Seconds from the start of the walk to an instant of the system clock.
    double since(Instant instant) const { return instant - start_; }

    // Presses `keys` (xdotool's names) and waits until Orca has said what it says for them. With `happened`,
    // first waits until it holds and returns when it first did: when the walk saw the key's change. With
    // `silent`, Orca is expected to say nothing for them, and the walk only waits until it is silent.
    std::optional<Instant> press(const QString& keys, const std::function<bool()>& happened = {},
                                 bool silent = false) {
        const std::size_t mark = orca_.utteranceCount();
        recordKey(keys);
        xdotool({QStringLiteral("key"), keys});
        std::optional<Instant> seen;
        if (happened && runUntil(happened, kFocusMs))
            seen = systemNow();
        // A change that never came has had the bound already; what Orca said for the key is in by now.
        if (silent || (happened && !seen))
            quiet();
        else
            settle(mark, kNothingExpectedMs);
        return seen;
    }

    // Waits until Orca has said what it says for what just happened without a key (the app's own change, a
    // window given the keyboard).
    void listen() { settle(orca_.utteranceCount(), kNothingExpectedMs); }

    // Waits until Orca has said nothing more for a moment: what it says next belongs to what comes next.
    void quiet() {
        std::size_t heard = orca_.utteranceCount();
        QElapsedTimer still;
        still.start();
        runUntil(
            [&] {
                if (const std::size_t now = orca_.utteranceCount(); now != heard) {
                    heard = now;
                    still.restart();
                }
                return still.elapsed() >= kQuietMs;
            },
            kReadingMs);
    }

    // Types `text` into the field that has the keyboard.
    void type(const QString& text) {
        const std::size_t mark = orca_.utteranceCount();
        recordKey(QStringLiteral("type ") + text);
        xdotool({QStringLiteral("type"), text});
        // Orca echoes each letter and says little else.
        settle(mark, 0);
    }

    // Presses `keys` that move the keyboard; once the app has announced where it went and Orca has read it,
    // records the stop and returns it. None when the focus went nowhere.
    std::optional<Stop> move(const QString& keys) {
        const std::size_t announced = controls_.announcementCount();
        const std::size_t mark = orca_.utteranceCount();
        recordKey(keys);
        xdotool({QStringLiteral("key"), keys});
        if (!runUntil([&] { return controls_.announcementCount() > announced; }, kFocusMs)) {
            settle(mark, kNothingExpectedMs);
            return std::nullopt;
        }
        landed_ = systemNow();
        // Until Orca says the name of where the focus is now, which may move on (a menu closing hands it back
        // to its button, then a dialog takes it); a stop whose name Orca never says costs the bound, no more.
        std::size_t seen = 0;
        QString name;
        const bool read = runUntil(
            [&] {
                if (const std::size_t count = controls_.announcementCount(); count != seen) {
                    seen = count;
                    name = controls_.lastAnnouncedFocus();
                }
                for (const QString& said : orca_.utterances(mark))
                    if (!name.isEmpty() && said.contains(name))
                        return true;
                return false;
            },
            kReadingMs);
        if (read)
            settle(mark, kReadingMs);
        else
            quiet();
        const std::optional<Stop> stop = controls_.lastAnnouncedStop();
        if (stop)
            recordStop(*stop, landed_);
        return stop;
    }

    // Presses `keys` until the stop landed on is one `wanted` takes, at most `limit` times; the stop.
    std::optional<Stop> moveUntil(const QString& keys, const std::function<bool(const Stop&)>& wanted,
                                  int limit = 40) {
        for (int presses = 0; presses < limit; ++presses) {
            const std::optional<Stop> stop = move(keys);
            if (!stop)
                return std::nullopt;
            if (wanted(*stop))
                return stop;
        }
        return std::nullopt;
    }
    // When the focus landed on the last stop move() recorded: when the walk saw the key's change.
    Instant landed() const { return landed_; }
    // When the walk pressed its last key.
    Instant lastKeyAt() const { return start_ + lastKey_; }

    std::optional<Stop> tabTo(const QString& name, int limit = 40) {
        return moveUntil(
            QStringLiteral("Tab"), [&](const Stop& stop) { return stop.name == name; }, limit);
    }

    // Gives the window the keyboard, as a window manager would on a click (this desktop has none).
    void giveKeyboard(quint32 window, const QString& what) {
        note(QStringLiteral("The keyboard goes to ") + what);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
    }

    // A change of state the walk made with its last key, seen at `at`, told by any of `told`. The walk gives
    // it its time to be told before it goes on.
    void step(const QString& what, const QStringList& told, Instant at) {
        add(SpokenEntry::Kind::step, what, at, told);
        awaitTelling(lastKeyAt(), at, told);
    }
    // A change of state the app made by itself at `at`, told by any of `told`.
    void change(const QString& what, const QStringList& told, Instant at) {
        add(SpokenEntry::Kind::change, what, at, told);
        awaitTelling(at, at, told);
    }
    // A dialog the last key opened, showing `values`.
    void dialog(const QString& title, const QStringList& values) {
        SpokenEntry entry = entryOf(lastKey_, SpokenEntry::Kind::dialog, title);
        entry.values = values;
        transcript_.add(entry);
    }
    // A menu or chooser the last key opened, with its items and the one checked.
    void menu(const QString& what, const QString& checked, const QStringList& items) {
        SpokenEntry entry = entryOf(lastKey_, SpokenEntry::Kind::menu, what);
        entry.values = items;
        entry.checked = checked;
        transcript_.add(entry);
    }
    void note(const QString& text) { add(SpokenEntry::Kind::note, text, systemNow(), {}); }

    // The transcript with every line Orca has said so far, each at the time it said it.
    SpokenTranscript transcript() {
        SpokenTranscript whole = transcript_;
        const QStringList utterances = orca_.utterances();
        for (qsizetype i = 0; i < utterances.size(); ++i) {
            const QString& said = utterances[i];
            whole.add(entryOf(
                since(orca_.utteranceTime(std::size_t(i))),
                OrcaScreenReader::isKeyEcho(said) ? SpokenEntry::Kind::echo : SpokenEntry::Kind::said, said));
        }
        return whole;
    }

private:
    // How long the app may take to move the focus, and Orca to read a stop, on a loaded machine; how long
    // Orca is given to say anything for a key that moves nothing; how long it is silent once it has said all
    // it says for a key.
    static constexpr int kFocusMs = 8000;
    static constexpr int kReadingMs = 5000;
    static constexpr int kNothingExpectedMs = 2500;
    static constexpr int kQuietMs = 400;

    static SpokenEntry entryOf(double time, SpokenEntry::Kind kind, const QString& text) {
        SpokenEntry entry;
        entry.time = time;
        entry.kind = kind;
        entry.text = text;
        return entry;
    }

    void recordKey(const QString& keys) {
        const Instant now = systemNow();
        lastKey_ = since(now);
        lastKeyMark_ = orca_.utteranceCount();
        add(SpokenEntry::Kind::key, keys, now, {});
    }

    void recordStop(const Stop& stop, Instant at) {
        SpokenEntry entry = entryOf(since(at), SpokenEntry::Kind::stop, stop.name);
        entry.role = stop.role;
        entry.value = stop.value;
        // A tab's list is the element it sits in, named by the last part of its path on the bus.
        if (stop.role == QLatin1String("page tab"))
            entry.list = stop.parent.section(QLatin1Char('/'), -1);
        transcript_.add(entry);
    }

    void add(SpokenEntry::Kind kind, const QString& text, Instant at, const QStringList& told) {
        SpokenEntry entry = entryOf(since(at), kind, text);
        entry.told = told;
        transcript_.add(entry);
    }

    // Waits until Orca has said, from `from` on, one of `told` (anything but a key's echo where none is
    // given), or the time to tell the change at `at` is over; then until it is silent.
    void awaitTelling(Instant from, Instant at, const QStringList& told) {
        const Instant until = at + SpokenDayRules::toldWithinSeconds;
        runUntil(
            [&] {
                const QStringList said = orca_.utterances(lastKeyMark_);
                for (qsizetype i = 0; i < said.size(); ++i) {
                    if (OrcaScreenReader::isKeyEcho(said[i]) ||
                        orca_.utteranceTime(lastKeyMark_ + std::size_t(i)) < from)
                        continue;
                    if (told.isEmpty())
                        return true;
                    for (const QString& words : told)
                        if (said[i].contains(words, Qt::CaseInsensitive))
                            return true;
                }
                return systemNow() >= until;
            },
            kReadingMs);
        quiet();
    }

    // Waits until Orca says something other than a key's echo from the `mark`th utterance on (at most
    // `expectMs`), then until it has said nothing more for a moment: what it says next belongs to the next
    // key.
    void settle(std::size_t mark, int expectMs) {
        if (expectMs > 0)
            orca_.waitToHear([](const QString& said) { return !OrcaScreenReader::isKeyEcho(said); }, mark,
                             expectMs);
        quiet();
    }

    OrcaScreenReader& orca_;
    AccessibleControls& controls_;
    const Instant start_;
    double lastKey_ = 0;
    std::size_t lastKeyMark_ = 0;
    Instant landed_ = 0;
    SpokenTranscript transcript_;
};

} // namespace drevan::testing
