#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace drevan::testing {

// One line of what happened while a test walked the app by keyboard with a screen reader listening: a key
// it pressed or another thing it did, a line the screen reader said, a change of state, or what the keyboard
// landed on or opened.
struct SpokenEntry final {
    enum class Kind {
        key,     // keys the test pressed (xdotool's names), or text it typed
        menukey, // a key the test pressed inside an open menu or chooser, which answers it where it is
        act,     // something else the test did that the screen reader may speak of: a click, a window given
                 // the keyboard, the store changed as another program changes it
        said,    // a line the screen reader said
        echo,    // the screen reader's echo of a key ("tab "), which tells nothing of what the key did
        step,    // a change of state the test made with the key before it
        change,  // a change of state the app made by itself
        stop,    // the element the keyboard landed on
        dialog,  // a dialog opened by the key before it, with the values it shows
        menu,    // a menu or chooser opened by the key before it, with its items and the one checked
        banner,  // a banner the app showed by itself, with its words
        note,    // anything else worth reading in the transcript; no rule reads it
    };

    double time = 0; // seconds from the start of the walk
    Kind kind = Kind::note;
    // The keys; what was said; what changed; the stop's name; the dialog's title; what opened the menu; the
    // banner's words.
    QString text;
    // Of a change: what, said, tells it, any one of them; none when anything said tells it.
    QStringList told;
    // Of a stop: its role as the accessibility bus names it ("spin button"), its value (a field's text, a
    // spin button's number; empty when it holds none), the tab list a page tab is in (empty otherwise), and
    // the names of the elements that hold it, the nearest first ("Sessions", "tarnwick").
    QString role;
    QString value;
    QString list;
    QStringList within;
    // Of a dialog, the values it shows; of a menu, its items and the one checked.
    QStringList values;
    QString checked;

    friend bool operator==(const SpokenEntry&, const SpokenEntry&) = default;
};

// The entries of a walk in time order, written as text one entry a line and read back from that text, so a
// kept transcript can be read by a person and checked again.
class SpokenTranscript final {
public:
    // Adds an entry in its place by time, after the entries of the same time.
    void add(SpokenEntry entry);
    const std::vector<SpokenEntry>& entries() const { return entries_; }

    // One line an entry: its time, its kind and what it holds, quoted where a rule reads it.
    QString toText() const;
    static QString lineOf(const SpokenEntry& entry);
    // The entries of such a text; lines that start with "#" and blank lines are left out. Empty, with
    // `error` set to the line, when a line is not one `toText()` writes.
    static SpokenTranscript fromText(const QString& text, QString* error = nullptr);

    static QString kindName(SpokenEntry::Kind kind);

private:
    std::vector<SpokenEntry> entries_;
};

} // namespace drevan::testing
