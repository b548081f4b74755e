#pragma once

#include "DrevanApp/Sessions/SessionsPresentation.h"

#include <QList>
#include <QLocale>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace drevan {

// Where a session's goal menu stands, whatever draws it: its items (sessionGoalChoices), the item the
// keyboard is on, and what was typed to find a goal. The menu's widget forwards its keys here and draws
// what it finds; so a heavy user's thousands of goals are a list of texts, not a widget each.
//
// Typing finds a goal: letters typed one after another, each within `keyInterval` milliseconds of the one
// before (by the key events' own times), make one search text, and the menu moves to the first item from
// the current one on, wrapping round, whose text starts with it; when no text starts with it, to the first
// that contains it anywhere (a project's name or "Done" too). A new search looks past the current item, so
// typing "r" again and again goes through the items that start with "r"; a longer search may stay where it
// is. Letter case is folded as the locale folds it. Text that matches nothing leaves the menu where it is.
class SessionGoalMenuState final {
public:
    SessionGoalMenuState(QList<SessionGoalChoice> choices, QLocale locale, int keyInterval);

    const QList<SessionGoalChoice>& choices() const noexcept { return choices_; }
    int count() const noexcept { return static_cast<int>(choices_.size()); }
    // Whether the item can be the current one (a goal or "No goal", not the separator).
    bool isChoice(int index) const;
    // The checked item, the session's goal; -1 when no item is checked (its goal was archived).
    int checked() const;

    // The item the keyboard is on; -1 for none.
    int current() const noexcept { return current_; }
    // Makes `index` current; a separator or an index outside the items leaves none current. Ends a search.
    void setCurrent(int index);
    // The choice `steps` on from the current one, down for positive steps, wrapping round at either end as a
    // menu does (with none current, Down takes the first choice and Up the last). Ends a search.
    void step(int steps);
    // The first or the last choice. Ends a search.
    void first();
    void last();
    // `rows` items down (or up, for a negative number) from the current one, stopping at the ends, on a
    // choice. Ends a search.
    void page(int rows);

    // Typing: whether a key typed at `timestamp` carries on the search under way, so that a space in it is
    // part of it rather than a choice.
    bool continuesSearch(std::uint64_t timestamp) const;
    // Adds `text`, typed at `timestamp`, to the search (or starts a new one) and moves to the item it finds;
    // whether it found one.
    bool type(const QString& text, std::uint64_t timestamp);
    // The search text under way (empty once another key ended it).
    const QString& searchText() const noexcept { return search_; }

private:
    int find(const QString& needle, int from, bool prefix);
    const QString& folded(int index);

    QList<SessionGoalChoice> choices_;
    QLocale locale_;
    int keyInterval_;
    int current_ = -1;
    QString search_;
    std::optional<std::uint64_t> typedAt_;
    std::vector<std::optional<QString>> folded_;
};

// Where a session's goal menu goes on a screen whose free area is `screen`: its top-left corner at `at`
// (under the goal label), `wanted` wide and tall (its items' size), never taller or wider than the area, and
// kept whole inside it: moved up by what would pass the bottom, and left by what would pass the right edge,
// as a menu is. The items that do not fit scroll.
QRect sessionGoalMenuGeometry(QPoint at, QSize wanted, const QRect& screen);

} // namespace drevan
