/*
 * Batches error lines so they are told after the current turn of the event loop, keeping each
 * line's state in dynamic properties on the label. wait adds a line once, and the first line added
 * schedules tellWaiting. tellWaiting decides which lines are news and sends an ObjectShow through
 * AccessibleAnnouncements. The telling flag is set around that send so that holdsBackShowing in
 * FieldError lets the event pass.
 */
#include "DrevanApp/Accessibility/ErrorLinesTold.h"

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace drevan {

namespace {

// The line waits to be told at the end of the turn; the key handled in it was refused with what it shows; the
// message last told, or taken as told.
constexpr char kPending[] = "drevanErrorPending";
constexpr char kRefused[] = "drevanErrorRefused";
constexpr char kAnnounced[] = "drevanErrorAnnounced";

bool telling = false;

struct News final {
    QLabel* line;
    bool refused;
};

std::vector<QPointer<QLabel>>& waiting() {
    static std::vector<QPointer<QLabel>> lines;
    return lines;
}

QString shownText(const QLabel& line) {
    return line.isVisible() ? line.text() : QString();
}

void tellWaiting() {
    std::vector<QPointer<QLabel>> lines;
    // Swapped out first, so a line that waits during this telling starts a new list with its own
    // timer.
    lines.swap(waiting());
    std::vector<News> news;
    for (const QPointer<QLabel>& line : lines) {
        if (!line)
            continue;
        const bool refused = line->property(kRefused).toBool();
        line->setProperty(kPending, false);
        line->setProperty(kRefused, false);
        const QString shown = shownText(*line);
        const bool changed = shown != line->property(kAnnounced).toString();
        line->setProperty(kAnnounced, shown);
        // Lines skipped here, including those in an inactive window, still have their text noted,
        // so the same words are not told later as news.
        if (shown.isEmpty() || !(changed || refused) || !line->window()->isActiveWindow())
            continue;
        news.push_back({line, refused});
    }
    // Refused lines go first and keep their order, so the line answering the refused key is the
    // one that tells a message other lines share.
    std::stable_partition(news.begin(), news.end(), [](const News& one) { return one.refused; });
    QStringList told;
    for (const News& one : news) {
        if (told.contains(one.line->text()))
            continue;
        told << one.line->text();
        telling = true;
        QAccessibleEvent appeared(one.line, QAccessible::ObjectShow);
        AccessibleAnnouncements::tell(&appeared);
        telling = false;
    }
}

void wait(QLabel* line) {
    // kPending keeps a line from entering the batch twice in one turn.
    if (line->property(kPending).toBool())
        return;
    line->setProperty(kPending, true);
    if (waiting().empty())
        QTimer::singleShot(0, QCoreApplication::instance(), &tellWaiting);
    waiting().emplace_back(line);
}

} // namespace

void tellErrorLineOnceSettled(QLabel* line) {
    wait(line);
}

void tellRefusalOnceSettled(QLabel* line) {
    line->setProperty(kRefused, true);
    wait(line);
}

void noteErrorLineTold(QLabel* line) {
    line->setProperty(kRefused, false);
    line->setProperty(kAnnounced, shownText(*line));
}

bool tellingErrorLine() {
    return telling;
}

} // namespace drevan
