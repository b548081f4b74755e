/*
 * Keeps a goal menu's keyboard place and typed search over a plain list of choices, and places the
 * menu on a screen. Each move (setCurrent, step, first, last, page) clears the search text, so
 * only calls to type that follow one another build one search. type folds the search with
 * foldedForSearch, and find compares it with each item's text, which is folded on first look and
 * kept in folded_. sessionGoalMenuGeometry stands apart from the state: it only fits a rectangle
 * into a screen area.
 */
#include "DrevanApp/Sessions/SessionGoalMenuState.h"

#include "DrevanApp/Sessions/SessionSearchIndex.h"

#include <algorithm>

namespace drevan {

// folded_ is sized from choices_ rather than from the argument, which has been moved from; that
// works only because choices_ is declared before folded_ and so is built first.
SessionGoalMenuState::SessionGoalMenuState(QList<SessionGoalChoice> choices, QLocale locale, int keyInterval)
    : choices_(std::move(choices)), locale_(std::move(locale)), keyInterval_(keyInterval),
      folded_(static_cast<std::size_t>(choices_.size())) {}

bool SessionGoalMenuState::isChoice(int index) const {
    return index >= 0 && index < count() && choices_[index].kind != SessionGoalChoice::Kind::separator;
}

// The first checked choice wins if more than one is checked; a checked separator is never counted.
int SessionGoalMenuState::checked() const {
    for (int i = 0; i < count(); ++i)
        if (isChoice(i) && choices_[i].checked)
            return i;
    return -1;
}

void SessionGoalMenuState::setCurrent(int index) {
    search_.clear();
    current_ = isChoice(index) ? index : -1;
}

void SessionGoalMenuState::step(int steps) {
    search_.clear();
    if (count() == 0)
        return;
    const int direction = steps < 0 ? -1 : 1;
    for (int moved = 0; moved < std::abs(steps); ++moved) {
        // With none current, the walk starts just outside the list on the side the move comes
        // from. For example, with 5 items and direction -1, next starts at 5 and (5 - 1 + 5) % 5
        // lands on 4, the last item.
        int next = current_ < 0 ? (direction > 0 ? -1 : count()) : current_;
        // At most once round, past the separators.
        for (int tries = 0; tries < count(); ++tries) {
            // Adding count() before the modulo makes a step up from 0 land on count() - 1 rather
            // than on -1.
            next = (next + direction + count()) % count();
            if (isChoice(next))
                break;
        }
        // Only a list with no choice in it (separators only) gets here; current_ is then left as
        // it was.
        if (!isChoice(next))
            return;
        current_ = next;
    }
}

// Clearing current_ first makes step(1) start from before index 0, so it lands on the first
// choice; last() does the same from past the end.
void SessionGoalMenuState::first() {
    setCurrent(-1);
    step(1);
}

void SessionGoalMenuState::last() {
    setCurrent(-1);
    step(-1);
}

// Example: with 10 items, current 7 and rows 5, the target is clamped to 9. If 9 is a separator,
// the forward scan runs off the end, and the backward scan from 9 then takes 8.
void SessionGoalMenuState::page(int rows) {
    search_.clear();
    if (count() == 0 || rows == 0)
        return;
    const int from = current_ < 0 ? (rows > 0 ? 0 : count() - 1) : current_;
    const int target = std::clamp(from + rows, 0, count() - 1);
    // On a choice: further the way it went, else back from the end it reached.
    const int direction = rows > 0 ? 1 : -1;
    for (int i = target; i >= 0 && i < count(); i += direction)
        if (isChoice(i)) {
            current_ = i;
            return;
        }
    for (int i = target; i >= 0 && i < count(); i -= direction)
        if (isChoice(i)) {
            current_ = i;
            return;
        }
}

// A timestamp earlier than the last key ends the search. A negative keyInterval counts as 0, so
// only keys with the very same time carry it on.
bool SessionGoalMenuState::continuesSearch(std::uint64_t timestamp) const {
    return !search_.isEmpty() && typedAt_ && timestamp >= *typedAt_ &&
           timestamp - *typedAt_ <= static_cast<std::uint64_t>(std::max(keyInterval_, 0));
}

bool SessionGoalMenuState::type(const QString& text, std::uint64_t timestamp) {
    if (text.isEmpty())
        return false;
    if (!continuesSearch(timestamp))
        search_.clear();
    const bool fresh = search_.isEmpty();
    search_ += text;
    typedAt_ = timestamp;
    const QString folded = foldedForSearch(search_, locale_);
    // One letter again and again goes on to the next item that starts with it.
    const bool repeated = folded.size() > 1 && std::all_of(folded.begin(), folded.end(),
                                                           [&](QChar c) { return c == folded.front(); });
    const QString needle = repeated ? folded.left(1) : folded;
    // Example: with "Read", "Run" and "Write" and current 0, a fresh "r" looks from 1 and finds
    // "Run". A second "r" makes "rr", which is repeated, so it looks for "r" from 2, wraps round
    // and finds "Read". "ru" instead looks from 1 and stays on "Run".
    const int from = fresh || repeated ? current_ + 1 : std::max(current_, 0);
    int found = find(needle, from, true);
    if (found < 0)
        found = find(needle, from, false);
    // current_ stays where it is, but search_ keeps the key, so the next key within the interval
    // extends a search that already matches nothing.
    if (found < 0)
        return false;
    current_ = found;
    return true;
}

int SessionGoalMenuState::find(const QString& needle, int from, bool prefix) {
    for (int n = 0; n < count(); ++n) {
        // from is count() when the last item was current and the search is fresh; the modulo wraps
        // it to 0. An empty list never enters the loop, so there is no modulo by zero.
        const int i = (std::max(from, 0) + n) % count();
        if (!isChoice(i))
            continue;
        const QString& text = folded(i);
        if (prefix ? text.startsWith(needle) : text.contains(needle))
            return i;
    }
    return -1;
}

// Each text is folded at most once for the state's life, so a long search over thousands of goals
// folds only the search text on each key.
const QString& SessionGoalMenuState::folded(int index) {
    std::optional<QString>& text = folded_[static_cast<std::size_t>(index)];
    if (!text)
        text = foldedForSearch(choices_[index].text, locale_);
    return *text;
}

// Example: on an area 0..1919 wide, a menu 400 wide wanted at x = 1700 would end at 2099, so x
// becomes 1919 - 400 + 1 = 1520. The size is clamped first, so the later shifts cannot push it
// past the far edge.
QRect sessionGoalMenuGeometry(QPoint at, QSize wanted, const QRect& screen) {
    const QSize size(std::min(wanted.width(), screen.width()), std::min(wanted.height(), screen.height()));
    QPoint topLeft = at;
    if (topLeft.x() + size.width() - 1 > screen.right())
        topLeft.setX(screen.right() - size.width() + 1);
    if (topLeft.y() + size.height() - 1 > screen.bottom())
        topLeft.setY(screen.bottom() - size.height() + 1);
    // This runs after the right and bottom shifts, so a point left of or above the area still ends
    // up inside it.
    topLeft.setX(std::max(topLeft.x(), screen.left()));
    topLeft.setY(std::max(topLeft.y(), screen.top()));
    return QRect(topLeft, size);
}

} // namespace drevan
