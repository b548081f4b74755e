#pragma once

// A walk through the built app by keyboard with Debian's Orca listening, kept as a transcript
// (SpokenTranscript.h): every key pressed, every stop the keyboard lands on as the accessibility bus gives
// it, every change of state the walk makes or sees the app make, and, at the end, every line Orca said, each
// at the time Orca said it. The walk presses the next key only once Orca has said what it expects for the one
// before (where the focus went, read whole; the change told) and has dealt with every event it was told of
// until then, as a listening user waits, never for a fixed time: Orca takes what it is told in the order it
// is told, so all it says for a key is then in, however loaded the machine, and what it says next belongs to
// the next key. The rules (SpokenDayRules.h) judge the transcript by that order; its times are figures. Each
// wait is bounded by a time only a hang reaches, and a wait that ends there is noted in the transcript.

#include "AccessibleControls.h"
#include "DesktopApp.h"
#include "OrcaScreenReader.h"
#include "SpokenDayRules.h"
#include "SpokenFocus.h"
#include "SpokenTranscript.h"

#include "DrevanCore/Model/Time.h"

#include <algorithm>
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

    // Presses `keys` (xdotool's names). With `happened`, waits until it holds and returns when it first did:
    // when the walk saw the key's change. With `heard`, waits until Orca has said one of them for the key.
    std::optional<Instant> press(const QString& keys, const std::function<bool()>& happened = {},
                                 const QStringList& heard = {}) {
        recordKey(keys);
        xdotool({QStringLiteral("key"), keys});
        std::optional<Instant> seen;
        if (happened && runUntil(happened, kHangMs))
            seen = systemNow();
        if (!heard.isEmpty())
            hear(heard);
        return seen;
    }

    // Presses `keys` inside the open menu or chooser, which answers it where the keyboard is (a letter typed
    // into its search moves the highlight): the change `what` it makes, told by any of `told`. The walk waits
    // until it is told before it goes on.
    void pressInMenu(const QString& keys, const QString& what, const QStringList& told) {
        recordKey(keys, SpokenEntry::Kind::menukey);
        xdotool({QStringLiteral("key"), keys});
        step(what, told, systemNow());
    }

    // Types `text` into the field that has the keyboard, and waits until Orca has echoed its last key.
    void type(const QString& text) {
        recordKey(QStringLiteral("type ") + text);
        xdotool({QStringLiteral("type"), text});
        const QChar last = text.isEmpty() ? QChar() : text.back();
        const QString echo = last.isLetterOrNumber() ? QString(last) + QLatin1Char(' ') : QString();
        if (!orca_.waitToHear(
                [&](const QString& said) {
                    return OrcaScreenReader::isKeyEcho(said) && (echo.isEmpty() || said == echo);
                },
                mark_, kHangMs))
            note(QStringLiteral("Orca had echoed no key of the text typed at the bound"));
    }

    // Presses `keys` that move the keyboard; once the app has announced where it went and Orca has read it
    // whole, records the stop and returns it. None when the focus went nowhere.
    std::optional<Stop> move(const QString& keys) {
        recordKey(keys);
        xdotool({QStringLiteral("key"), keys});
        if (!runUntil([&] { return controls_.announcementCount() > announced_; }, kHangMs)) {
            note(QStringLiteral("The app had announced no focus at the bound"));
            return std::nullopt;
        }
        landed_ = systemNow();
        awaitFocusRead(mark_);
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

    // Something the walk does other than a key (a click, the keyboard given to a window, the store changed as
    // another program changes it): what Orca says from here on is heard for it, until the next key.
    void act(const QString& what) {
        markNext();
        add(SpokenEntry::Kind::act, what, systemNow(), {});
    }

    // Gives the window the keyboard, as a window manager would on a click (this desktop has none).
    void giveKeyboard(quint32 window, const QString& what) {
        act(QStringLiteral("The keyboard goes to ") + what);
        // Asked once the act is marked: a window that has the keyboard now had it when the app announced the
        // focuses counted before the mark, and giving it the keyboard makes the app announce nothing anew.
        hadKeyboard_ = xdotool({QStringLiteral("getwindowfocus")}) == QString::number(window);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
    }

    // Waits until the app has announced where the focus is since the last key or act (a window given the
    // keyboard, a panel opened) and Orca has read it whole; whether it has by the bound. A window given the
    // keyboard it already had holds the focus the app announced before, which Orca may have read already.
    bool listen() {
        const KeyboardGiven given{before_, mark_, announced_, hadKeyboard_};
        std::optional<std::size_t> from;
        if (!runUntil(
                [&] {
                    from = focusHeardFrom(given, controls_.announcementCount());
                    return from.has_value();
                },
                kHangMs)) {
            note(QStringLiteral("The app had announced no focus at the bound"));
            return false;
        }
        return awaitFocusRead(*from);
    }

    // Waits until Orca has said, since the last key or act, one of `words` (where nothing else is said: a
    // window that keeps its focus as it takes the keyboard back is heard by its name alone); whether it has
    // by the bound.
    bool hear(const QStringList& words) {
        if (awaitSaying(words, true))
            return true;
        note(QStringLiteral("Orca had said none of \"") + words.join(QStringLiteral("\", \"")) +
             QStringLiteral("\" at the bound"));
        return false;
    }

    // A change of state the walk made with its last key, seen at `at`, told by any of `told`. The walk waits
    // until it is told before it goes on.
    void step(const QString& what, const QStringList& told, Instant at) {
        add(SpokenEntry::Kind::step, what, at, told);
        if (!awaitSaying(told, false))
            note(QStringLiteral("Orca had not told the change at the bound"));
    }
    // A change of state the app made by itself at `at`, after the last key or act, told by any of `told`.
    void change(const QString& what, const QStringList& told, Instant at) {
        add(SpokenEntry::Kind::change, what, at, told);
        if (!awaitSaying(told, false))
            note(QStringLiteral("Orca had not told the change at the bound"));
    }
    // A banner the app showed by itself, after the last key or act, in `words`. The walk waits until they
    // are said before it goes on.
    void banner(const QString& words) {
        add(SpokenEntry::Kind::banner, words, systemNow(), {});
        if (!awaitSaying({words}, false))
            note(QStringLiteral("Orca had not said the banner at the bound"));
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
    // The bound of every wait of the walk, which only a hang reaches.
    static constexpr int kHangMs = OrcaScreenReader::kHangMs;

    static SpokenEntry entryOf(double time, SpokenEntry::Kind kind, const QString& text) {
        SpokenEntry entry;
        entry.time = time;
        entry.kind = kind;
        entry.text = text;
        return entry;
    }

    void recordKey(const QString& keys, SpokenEntry::Kind kind = SpokenEntry::Kind::key) {
        const Instant now = systemNow();
        lastKey_ = since(now);
        markNext();
        add(kind, keys, now, {});
    }

    // Marks where what Orca says for the next key or act begins.
    void markNext() {
        before_ = mark_;
        mark_ = orca_.utteranceCount();
        announced_ = controls_.announcementCount();
        hadKeyboard_ = false;
    }

    void recordStop(const Stop& stop, Instant at) {
        SpokenEntry entry = entryOf(since(at), SpokenEntry::Kind::stop, stop.name);
        entry.role = stop.role;
        entry.value = stop.value;
        entry.within = stop.within;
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

    // Waits until Orca has read, from its `from`th line on, where the app last announced the focus, whole:
    // its name, then its value and description; notes it where Orca has not by the bound.
    bool awaitFocusRead(std::size_t from) {
        if (orca_.waitToHearFocus(controls_, from, kHangMs))
            return true;
        const std::optional<Stop> focus = controls_.lastAnnouncedStop();
        note(QStringLiteral("Orca had not read ") + (focus ? focus->name : QString()) +
             QStringLiteral(" whole (value \"") + (focus ? focus->value : QString()) +
             QStringLiteral("\", description \"") + (focus ? focus->description : QString()) +
             QStringLiteral("\") at the bound"));
        return false;
    }

    // Waits until Orca has said, since the last key or act, a line with one of `words` (anything but key echo
    // where none is given), and then until it has dealt with all it was told before. A telling of a change
    // (`selection` false) is no word of Orca's on a text's selection: a number stepped is said selected
    // first, then as the field's value, which ends what Orca says for the step.
    bool awaitSaying(const QStringList& words, bool selection) {
        std::optional<std::size_t> said;
        return runUntil(
                   [&] {
                       const QStringList lines = orca_.utterances(mark_);
                       QStringList spoken;
                       std::vector<std::size_t> at;
                       for (qsizetype i = 0; i < lines.size(); ++i)
                           if (!OrcaScreenReader::isKeyEcho(lines[i])) {
                               spoken << lines[i];
                               at.push_back(mark_ + std::size_t(i));
                           }
                       for (qsizetype i = 0; i < spoken.size() && !said; ++i) {
                           if (!selection && SpokenDayRules::isSelectionWord(spoken, i))
                               continue;
                           if (words.isEmpty() ||
                               std::any_of(words.begin(), words.end(), [&](const QString& each) {
                                   return SpokenDayRules::says(spoken[i], each);
                               }))
                               said = at[std::size_t(i)];
                       }
                       return said.has_value();
                   },
                   kHangMs) &&
               orca_.waitUntilIdleAfter(*said, kHangMs);
    }

    OrcaScreenReader& orca_;
    AccessibleControls& controls_;
    const Instant start_;
    double lastKey_ = 0;
    // Where what Orca says for the last key or act begins, and for the one before it; how many focus
    // announcements came before the last; whether the window it gave the keyboard had it already.
    std::size_t before_ = 0;
    std::size_t mark_ = 0;
    std::size_t announced_ = 0;
    bool hadKeyboard_ = false;
    Instant landed_ = 0;
    SpokenTranscript transcript_;
};

} // namespace drevan::testing
