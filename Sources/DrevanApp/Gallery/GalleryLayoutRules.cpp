// The gallery check's rules for the layout: what reaches past its place, texts cut or wrapped where they
// need not be, tabs that move, columns out of line, buttons of one column whose faces are not.

#include "DrevanApp/Gallery/GalleryWalk.h"
#include "DrevanApp/Theme/FocusRing.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace drevan {

namespace {

constexpr int kColumnTolerance = 2;
constexpr qsizetype kReadableLine = 80;
constexpr int kTabTolerance = 1;

// The layout, `layout` or one nested in it, that holds `widget` as one of its own items.
const QLayout* holdingLayout(const QLayout* layout, const QWidget* widget) {
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return layout;
        if (const QLayout* found = holdingLayout(item->layout(), widget))
            return found;
    }
    return nullptr;
}

bool isPageTab(const QWidget* widget) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
    return element && element->role() == QAccessible::PageTab;
}

// "8 px past the right edge", side by side.
QString sides(const Overhang& past) {
    QStringList parts;
    const auto side = [&parts](int pixels, const char* name) {
        if (pixels > 0)
            parts << QStringLiteral("%1 px past the %2 edge").arg(pixels).arg(QLatin1String(name));
    };
    side(past.left, "left");
    side(past.top, "top");
    side(past.right, "right");
    side(past.bottom, "bottom");
    return parts.join(QStringLiteral(", "));
}

} // namespace

// A wrapped label in a column (a vertical layout) breaks a text meant to be read on one line (80
// characters at most, as WCAG asks of a line) only where the column, or its own maximum width, is too
// narrow for it; one held to the width of its size hint breaks it where nothing asks.
void GalleryWalk::wraps(const QLabel* label, const QString& shown, const QRect& room) {
    if (!label->wordWrap() || shown.size() > kReadableLine || !label->parentWidget())
        return;
    const auto* column =
        qobject_cast<const QBoxLayout*>(holdingLayout(label->parentWidget()->layout(), label));
    if (!column ||
        (column->direction() != QBoxLayout::TopToBottom && column->direction() != QBoxLayout::BottomToTop))
        return;
    const int available =
        std::min(column->contentsRect().width(), label->maximumWidth()) - (label->width() - room.width());
    const QFontMetrics metrics = label->fontMetrics();
    const int oneLine =
        room.width() + textOverflow(metrics, shown, room.width(), room.height(), false).horizontal;
    if (oneLine > room.width() && oneLine <= available)
        report(label, QStringLiteral("wrapped"),
               QStringLiteral("breaks its %1 px of text in %2 px where its column has %3 px")
                   .arg(oneLine)
                   .arg(room.width())
                   .arg(available));
}

// A label with a line limit shows where it cut its text: its last line ends in "…". A label holds to a
// limit when it lays out its own lines under one, or when it wraps and its maximum height holds fewer lines
// than its text takes (a plain label then cuts the rest off without a sign).
void GalleryWalk::lineLimit(const QLabel* label, const QString& whole,
                            const std::optional<QStringList>& ownLines, const QRect& room) {
    if (!label->wordWrap())
        return;
    static const QString ellipsis(QChar(0x2026));
    if (ownLines) {
        const auto squeezed = [](QString text) {
            return text.remove(QRegularExpression(QStringLiteral("\\s")));
        };
        const bool cut = squeezed(ownLines->join(QString())) != squeezed(whole);
        if (cut && (ownLines->isEmpty() || !ownLines->constLast().endsWith(ellipsis)))
            report(label, QStringLiteral("no-ellipsis"),
                   QStringLiteral("shows %1 lines of a longer text, the last without \u201c\u2026\u201d")
                       .arg(ownLines->size()));
        return;
    }
    if (label->maximumHeight() >= QWIDGETSIZE_MAX)
        return;
    const QFontMetrics metrics = label->fontMetrics();
    if (textOverflow(metrics, whole, room.width(), room.height(), true).vertical <= 0)
        return;
    // The lines the text takes, wrapped as a label wraps it.
    QTextLayout layout(whole, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int taken = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        ++taken;
    }
    layout.endLayout();
    report(
        label, QStringLiteral("no-ellipsis"),
        QStringLiteral("holds %1 of the %2 lines its text takes and cuts the rest without \u201c\u2026\u201d")
            .arg(room.height() / std::max(1, metrics.lineSpacing()))
            .arg(taken));
}

// A widget over part of a line of text leaves the rest of it showing, cut lengthwise.
void GalleryWalk::cut(const QWidget* widget, const QRect& text) {
    for (const QWidget* above : stackedAbove(widget))
        if (const int showing = cutThrough(boxOf(above, above->rect()), text)) {
            report(widget, QStringLiteral("covered"),
                   QStringLiteral("%1 of its text's %2 px show beside the edge of \"%3\"")
                       .arg(showing)
                       .arg(text.height())
                       .arg(identity(above)));
            return;
        }
}

// Outside a scroll area every widget keeps inside the window; report the outermost that does not.
void GalleryWalk::reachesPast(const QWidget* widget) {
    if (widget == &root || !sights(widget).empty())
        return;
    const Overhang past = overhang(boxOf(widget, widget->rect()), root.rect());
    const QWidget* parent = widget->parentWidget();
    if (past.any() && (parent == &root || !overhang(boxOf(parent, parent->rect()), root.rect()).any()))
        report(widget, QStringLiteral("overhang"),
               QStringLiteral("reaches %1 of the window").arg(sides(past)));
}

// Where a widget's layout places its items: inside its contents and the layout's margins. (A stacked
// layout keeps no geometry of its own to ask.)
QRect GalleryWalk::laidOut(const QWidget* widget) const {
    return boxOf(widget, widget->contentsRect().marginsRemoved(widget->layout()->contentsMargins()));
}

// A widget no layout places that lies over the page (a toast, a banner) keeps to the column the page's
// content keeps to: the narrowest of the contents rectangles of the layouts under it that hold it whole.
void GalleryWalk::floating(const QWidget* widget) {
    const QWidget* parent = widget == &root ? nullptr : widget->parentWidget();
    if (!parent || !parent->layout() || holdingLayout(parent->layout(), widget) ||
        widget->testAttribute(Qt::WA_TransparentForMouseEvents))
        return;
    const QRect box = boxOf(widget, widget->rect());
    const auto holder = [this, &box](const QObjectList& children, qsizetype from) -> const QWidget* {
        for (qsizetype i = from; i >= 0; --i)
            if (const auto* child = qobject_cast<const QWidget*>(children[i]);
                child && !child->isHidden() && !child->isWindow() &&
                boxOf(child, child->rect()).contains(box))
                return child;
        return nullptr;
    };
    const QObjectList& siblings = parent->children();
    const QWidget* level = holder(siblings, siblings.indexOf(const_cast<QWidget*>(widget)) - 1);
    if (!level)
        return;
    QRect column = laidOut(parent);
    for (; level; level = holder(level->children(), level->children().size() - 1))
        if (level->layout())
            column &= laidOut(level);
    const Overhang past = overhang(box, column);
    if (past.left > 0 || past.right > 0)
        report(widget, QStringLiteral("overhang"),
               QStringLiteral("reaches %1 of the content column under it")
                   .arg(sides({past.left, 0, past.right, 0})));
}

// Where a button paints its text: what changes when its text is taken away.
QRect GalleryWalk::paintedText(const QAbstractButton* button) const {
    auto* painted = const_cast<QAbstractButton*>(button);
    const QColor background = dominantColor(image, boxOf(button, button->rect()));
    const QImage whole = paintedOver(painted, background);
    const TextAway away(painted);
    return boxOf(button, changedArea(whole, paintedOver(painted, background)));
}

// Tabs stay where they are when another of them is chosen: the texts of a row of tabs with the same
// names, in views of the same width, start where they started in the first of those views.
void GalleryWalk::tabRows(const std::vector<const QWidget*>& shown) {
    std::map<const QWidget*, std::vector<const QAbstractButton*>> rows;
    for (const QWidget* widget : shown)
        if (const auto* tab = qobject_cast<const QAbstractButton*>(widget);
            tab && tab != &root && !scrolledOutOfSight(tab) && isPageTab(tab) && !tab->text().isEmpty())
            rows[tab->parentWidget()].push_back(tab);
    for (const auto& [row, tabs] : rows) {
        QStringList names;
        std::vector<QPoint> starts;
        for (const QAbstractButton* tab : tabs) {
            names << identity(tab);
            starts.push_back(paintedText(tab).topLeft());
        }
        const QString key = scheme + QLatin1Char('|') + QString::number(root.width()) + QLatin1Char('|') +
                            names.join(QLatin1Char('|'));
        const auto [first, fresh] = checker.tabRows_.try_emplace(key, GalleryChecker::TabRow{view, starts});
        if (fresh)
            continue;
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            const QPoint shift = starts[i] - first->second.textStarts[i];
            QStringList moves;
            const auto move = [&moves](int by, const char* forward, const char* back) {
                if (std::abs(by) > kTabTolerance)
                    moves << QStringLiteral("%1 px %2").arg(std::abs(by)).arg(by > 0 ? forward : back);
            };
            move(shift.x(), "right", "left");
            move(shift.y(), "down", "up");
            if (!moves.isEmpty())
                report(tabs[i], QStringLiteral("moved"),
                       QStringLiteral("its text starts %1 of where it starts in %2")
                           .arg(moves.join(QStringLiteral(" and ")), first->second.view));
        }
    }
}

// Cells of one fixed width in different rows that share most of a column must share its edges.
void GalleryWalk::fixedColumns(const std::vector<const QWidget*>& shown) {
    std::map<int, std::vector<const QWidget*>> byWidth;
    for (const QWidget* widget : shown)
        if (widget != &root && widget->minimumWidth() == widget->maximumWidth() && widget->width() > 0 &&
            !scrolledOutOfSight(widget))
            byWidth[widget->width()].push_back(widget);
    for (const auto& [width, cells] : byWidth)
        for (std::size_t i = 0; i < cells.size(); ++i)
            for (std::size_t j = i + 1; j < cells.size(); ++j) {
                const QRect a = boxOf(cells[i], cells[i]->rect());
                const QRect b = boxOf(cells[j], cells[j]->rect());
                const int overlap = std::min(a.right(), b.right()) - std::max(a.left(), b.left()) + 1;
                const bool otherRow = a.bottom() < b.top() || b.bottom() < a.top();
                if (!otherRow || cells[i]->parentWidget() == cells[j]->parentWidget() || overlap * 2 < width)
                    continue;
                const std::vector<ColumnOffset> offsets = misalignedColumns({{a}, {b}}, kColumnTolerance);
                if (!offsets.empty())
                    report(cells[j], QStringLiteral("columns"),
                           QStringLiteral("%1 px off the column of \"%2\"")
                               .arg(offsets.front().offset)
                               .arg(identity(cells[i])));
            }
}

// Buttons stacked in one column (one under the other, as wide and in line) show faces of one width: a main
// action drawn inside room kept for its focus ring beside a plain one drawn to its edges looks narrower by
// that room on each side. The face is the box the focus ring goes around.
void GalleryWalk::buttonFaces(const std::vector<const QWidget*>& shown) {
    std::vector<std::pair<const QWidget*, QRect>> faces;
    for (const QWidget* widget : shown) {
        const auto* shape = dynamic_cast<const FocusRingShape*>(widget);
        if (!qobject_cast<const QAbstractButton*>(widget) || !shape || scrolledOutOfSight(widget))
            continue;
        const std::optional<FocusRingBox> ring = shape->focusRingBox(widget);
        if (ring && !ring->box.isEmpty())
            faces.emplace_back(widget, boxOf(widget, ring->box.toAlignedRect()));
    }
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size(); ++j) {
            const QRect a = boxOf(faces[i].first, faces[i].first->rect());
            const QRect b = boxOf(faces[j].first, faces[j].first->rect());
            const bool otherRow = a.bottom() < b.top() || b.bottom() < a.top();
            if (!otherRow || a.left() != b.left() || a.right() != b.right())
                continue;
            const int left = faces[j].second.left() - faces[i].second.left();
            const int right = faces[i].second.right() - faces[j].second.right();
            if (std::abs(left) > 1 || std::abs(right) > 1)
                report(
                    faces[j].first, QStringLiteral("faces"),
                    QStringLiteral("its face %1 px narrower at the left and %2 px at the right than that of "
                                   "\"%3\" above or below it")
                        .arg(left)
                        .arg(right)
                        .arg(identity(faces[i].first)));
        }
}

} // namespace drevan
