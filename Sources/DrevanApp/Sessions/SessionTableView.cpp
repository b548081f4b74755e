/*
 * Draws and drives the Sessions table. A delegate paints one row from the model's roles in the
 * shared column layout. A QListView subclass shows the rows, puts a "Load more" button over the
 * model's last row, and handles clicks on the time and goal cells, menus, keys and tooltips. The
 * view paints each row in sight once into a pixmap kept by row number and reuses it until the
 * size, pixel ratio, style or model data change. Rows added at the end are laid out with only the
 * area from the first new row repainted. A header widget draws the column titles from the same
 * layout, so they line up with the rows.
 */
#include "DrevanApp/Sessions/SessionTableView.h"

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Sessions/SessionTableAccessible.h"
#include "DrevanApp/Theme/ControlParts.h"

#include "DrevanApp/Theme/ElidedLines.h"
#include "DrevanApp/Theme/FocusInView.h"
#include "DrevanApp/Theme/FocusRingGeometry.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <optional>

namespace drevan {

namespace {

// These are, in pixels, the chevron's size and its gap after the goal text, the padding above and
// below a focus row's goal lines, and the size of the status badge's symbol.
constexpr int kGoalChevron = 9;
constexpr int kGoalChevronGap = 7;
constexpr int kGoalLabelPadding = 4;
constexpr int kBadgeSymbol = 11;

// An empty list gives 0.
int widest(const QStringList& lines, const QFontMetrics& metrics) {
    int width = 0;
    for (const auto& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

// Where the parts of the goal cell go. The block is built the same way for painting and for
// hit-testing, so a click lands where the label was drawn.
struct GoalBlock final {
    QStringList lines;
    int lineHeight = 0;
    QRect label;      // the goal text (and chevron for a focus row) with its padding
    int projectY = 0; // compact only
    int phaseY = 0;   // breaks only
};

} // namespace

// The fonts are taken once here. The medium body font is for the goal, the caption font for the
// day, project, phase and badge.
SessionRowDelegate::SessionRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), body_(Theme::font(TypeScale::body)),
      bodyMedium_(Theme::font(TypeScale::body, QFont::Medium)), caption_(Theme::font(TypeScale::caption)) {}

// The row height is measured with the medium font the goal lines use, not the plain body font. It
// is rounded up so the tallest cell is never cut: 74.3 gives 75.
int SessionRowDelegate::rowHeight() const {
    return static_cast<int>(std::ceil(SessionRowMetrics::rowHeight(
        QFontMetrics(bodyMedium_).height(), QFontMetrics(caption_).height(), compact_)));
}

QSize SessionRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every row gets the same height and takes the width it is offered.
    return QSize(option.rect.width(), rowHeight());
}

QRect SessionRowDelegate::timeCellRect(const QRect& row) const {
    const auto columns = SessionColumns::layout(row.width(), compact_);
    // The time cell spans the full row height, so a click above or below its two lines still
    // counts.
    return QRect(row.x() + static_cast<int>(columns.timeX), row.y(),
                 static_cast<int>(SessionColumns::kTimeWidth), row.height());
}

namespace {

// A focus row gets up to two elided lines, narrowed by the chevron and its gap, with 4 of padding
// above and below. Other rows get one line without padding. A project line (compact) and a phase
// line (breaks) each add 5 plus a caption line below, and the whole block is centred in the row.
// Example: a compact focus row with two lines of 17 and a caption of 14 has a 42 high label and a
// 61 high block. In a 93 high row its top is 16 and the project line is 47 below that.
GoalBlock goalBlock(const QRect& row, const QModelIndex& index, const SessionColumns& columns,
                    const QFont& medium, const QFont& caption, bool compact) {
    GoalBlock block;
    const bool focus = index.data(SessionTableModel::IsFocusRole).toBool();
    const QFontMetrics metrics(medium);
    const int captionHeight = QFontMetrics(caption).height();
    block.lineHeight = metrics.height();
    const int cellWidth = static_cast<int>(columns.goalWidth);
    const QString goal = index.data(SessionTableModel::GoalTextRole).toString();
    int height = 0;
    if (focus) {
        block.lines = elidedLines(goal, medium, cellWidth - kGoalChevronGap - kGoalChevron, 2);
        height = static_cast<int>(block.lines.size()) * block.lineHeight + 2 * kGoalLabelPadding;
    } else {
        block.lines = {metrics.elidedText(goal, Qt::ElideRight, cellWidth)};
        height = block.lineHeight;
    }
    const int labelHeight = height;
    if (compact)
        height += 5 + captionHeight;
    if (!focus)
        height += 5 + captionHeight;
    const int top = row.y() + (row.height() - height) / 2;
    const int x = row.x() + static_cast<int>(columns.goalX);
    const int textWidth = widest(block.lines, metrics);
    // A focus label is as wide as its widest line plus the chevron, at most the cell. Other rows
    // get the text width alone.
    block.label =
        QRect(x, top, focus ? std::min(cellWidth, textWidth + kGoalChevronGap + kGoalChevron) : textWidth,
              labelHeight);
    int y = top + labelHeight + 5;
    if (compact) {
        block.projectY = y;
        y += captionHeight + 5;
    }
    // This is set on every row but read only for breaks.
    block.phaseY = y;
    return block;
}

} // namespace

QRect SessionRowDelegate::goalLabelRect(const QRect& row, const QModelIndex& index) const {
    // Break rows have no goal menu. The empty rect contains no point, so clicks and tooltips there
    // do nothing.
    if (!index.data(SessionTableModel::IsFocusRole).toBool())
        return QRect();
    return goalBlock(row, index, SessionColumns::layout(row.width(), compact_), bodyMedium_, caption_,
                     compact_)
        .label;
}

QStringList SessionRowDelegate::rowTexts(const QModelIndex& index) const {
    // These are the texts a painted row shows, kept with its pixmap for the view's painted-texts
    // property. The "Load more" row has none, because its button draws itself.
    if (index.data(SessionTableModel::IsLoadMoreRole).toBool())
        return {};
    QStringList texts{index.data(SessionTableModel::TimeTextRole).toString(),
                      index.data(SessionTableModel::DayTextRole).toString(),
                      index.data(SessionTableModel::GoalTextRole).toString(),
                      index.data(SessionTableModel::ProjectTextRole).toString()};
    const QString phase = index.data(SessionTableModel::PhaseTextRole).toString();
    if (!phase.isEmpty())
        texts << phase;
    texts << index.data(SessionTableModel::DurationTextRole).toString()
          << index.data(SessionTableModel::StatusTextRole).toString();
    return texts;
}

void SessionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // The button widget over the "Load more" row does all the drawing there.
    if (index.data(SessionTableModel::IsLoadMoreRole).toBool())
        return;
    const QWidget* widget = option.widget;
    const QColor ink = Theme::color(IceSilver::ink, widget);
    const QColor secondary = Theme::color(IceSilver::secondaryInk, widget);
    const QRect row = option.rect;
    const auto columns = SessionColumns::layout(row.width(), compact_);
    const QFontMetrics bodyMetrics(body_);
    const QFontMetrics captionMetrics(caption_);
    const int captionHeight = captionMetrics.height();
    // Columns are measured from the row's left edge, so each x is moved by the row's own x.
    const auto cellX = [&](SessionColumn column) { return row.x() + static_cast<int>(columns.x(column)); };
    const auto cellWidth = [&](SessionColumn column) { return static_cast<int>(columns.width(column)); };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Time over day.
    {
        // The time and the day are stacked 4 apart and centred as a pair in the row.
        const int height = bodyMetrics.height() + 4 + captionHeight;
        const int top = row.y() + (row.height() - height) / 2;
        const int width = cellWidth(SessionColumn::time);
        painter->setFont(body_);
        painter->setPen(ink);
        painter->drawText(QRect(cellX(SessionColumn::time), top, width, bodyMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          bodyMetrics.elidedText(index.data(SessionTableModel::TimeTextRole).toString(),
                                                 Qt::ElideRight, width));
        painter->setFont(caption_);
        painter->setPen(secondary);
        painter->drawText(
            QRect(cellX(SessionColumn::time), top + bodyMetrics.height() + 4, width, captionHeight),
            Qt::AlignLeft | Qt::AlignVCenter,
            captionMetrics.elidedText(index.data(SessionTableModel::DayTextRole).toString(), Qt::ElideRight,
                                      width));
    }

    // A dot is drawn only when the row has a listed project, and the text then starts after the
    // dot and its spacing. The text width is clamped at 0 when the dot leaves no room.
    const auto paintProject = [&](int x, int y, int width) {
        const QVariant color = index.data(SessionTableModel::ProjectColorRole);
        int textX = x;
        if (color.isValid()) {
            const int dot = ProjectLabelMetrics::dotDiameter;
            painter->setPen(Qt::NoPen);
            painter->setBrush(Theme::color(displayColor(static_cast<ProjectColor>(color.toInt())), widget));
            painter->drawEllipse(QRectF(x, y + (captionHeight - dot) / 2.0, dot, dot));
            textX += dot + ProjectLabelMetrics::spacing;
        }
        painter->setFont(caption_);
        painter->setPen(secondary);
        painter->drawText(QRect(textX, y, std::max(0, x + width - textX), captionHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          captionMetrics.elidedText(index.data(SessionTableModel::ProjectTextRole).toString(),
                                                    Qt::ElideRight, std::max(0, x + width - textX)));
    };

    // Goal, then the project (compact) and a break's phase.
    {
        const bool focus = index.data(SessionTableModel::IsFocusRole).toBool();
        const auto block = goalBlock(row, index, columns, bodyMedium_, caption_, compact_);
        painter->setFont(bodyMedium_);
        painter->setPen(ink);
        // Focus rows start below the label's top padding, so the lines sit inside the clickable
        // label.
        int y = block.label.y() + (focus ? kGoalLabelPadding : 0);
        for (const auto& line : block.lines) {
            painter->drawText(QRect(block.label.x(), y, cellWidth(SessionColumn::goal), block.lineHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, line);
            y += block.lineHeight;
        }
        if (focus) {
            // The chevron sits at the label's right end, centred on its height. The +1 is there
            // because QRect::right() is one less than x + width.
            const QRect chevron(block.label.right() - kGoalChevron + 1,
                                block.label.center().y() - kGoalChevron / 2, kGoalChevron, kGoalChevron);
            painter->drawPixmap(chevron, Symbols::pixmap("chevron.down", secondary, kGoalChevron,
                                                         painter->device()->devicePixelRatioF()));
        }
        if (compact_)
            paintProject(cellX(SessionColumn::goal), block.projectY, cellWidth(SessionColumn::goal));
        if (!focus) {
            painter->setFont(caption_);
            painter->setPen(secondary);
            painter->drawText(QRect(cellX(SessionColumn::goal), block.phaseY, cellWidth(SessionColumn::goal),
                                    captionHeight),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              index.data(SessionTableModel::PhaseTextRole).toString());
        }
    }

    // When not compact, the project has its own column and is centred on the row.
    if (!compact_)
        paintProject(cellX(SessionColumn::project), row.y() + (row.height() - captionHeight) / 2,
                     cellWidth(SessionColumn::project));

    // Duration, right-aligned.
    painter->setFont(body_);
    // The duration spans the whole row height, right-aligned to sit against the column's edge.
    painter->setPen(ink);
    painter->drawText(
        QRect(cellX(SessionColumn::duration), row.y(), cellWidth(SessionColumn::duration), row.height()),
        Qt::AlignRight | Qt::AlignVCenter, index.data(SessionTableModel::DurationTextRole).toString());

    // Status badge.
    {
        const bool completed = index.data(SessionTableModel::IsCompletedRole).toBool();
        const QString text = index.data(SessionTableModel::StatusTextRole).toString();
        // The content is the check mark and 5 of gap when completed, then the text. The badge adds
        // 8 each side, and its height is the caption plus 14, matching the row metrics. It is
        // offset by 0.5 and shrunk by 1 so its 1 wide outline falls on whole pixels: 76 of content
        // gives an outline 92 pixels across.
        const int contentWidth = (completed ? kBadgeSymbol + 5 : 0) + captionMetrics.horizontalAdvance(text);
        const QRectF badge(cellX(SessionColumn::status) + 0.5,
                           row.y() + (row.height() - (captionHeight + 14)) / 2 + 0.5, contentWidth + 16 - 1,
                           captionHeight + 14 - 1);
        painter->setBrush(Theme::color(IceSilver::elevated, widget));
        painter->setPen(QPen(Theme::color(IceSilver::outline, widget), 1));
        painter->drawRoundedRect(badge, 6, 6);
        int x = cellX(SessionColumn::status) + 8;
        const int centreY = static_cast<int>(badge.center().y());
        if (completed) {
            painter->drawPixmap(QRect(x, centreY - kBadgeSymbol / 2, kBadgeSymbol, kBadgeSymbol),
                                Symbols::pixmap("checkmark.circle.fill", ink, kBadgeSymbol,
                                                painter->device()->devicePixelRatioF()));
            x += kBadgeSymbol + 5;
        }
        painter->setFont(caption_);
        painter->setPen(ink);
        // The +1 restores the pixel taken from the badge's height, so the text is centred on the
        // same box as the outline.
        painter->drawText(
            QRect(x, static_cast<int>(badge.top()), contentWidth, static_cast<int>(badge.height()) + 1),
            Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    // The divider under the row.
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Antialiasing is off so the 1 wide line stays one crisp pixel on the row's last line.
    painter->setPen(QPen(Theme::color(IceSilver::outline, widget), 1));
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    painter->restore();
}

SessionListView::SessionListView(SessionTableModel* model, QWidget* parent)
    : QListView(parent), model_(model), delegate_(new SessionRowDelegate(this)) {
    installSessionTableAccessibility();
    setModel(model_);
    setItemDelegate(delegate_);
    // Every row has the same height, so the list can measure one row and not each of them.
    setUniformItemSizes(true);
    // The current row still moves with the keys, and focusRingBox draws the ring around it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Sessions"));
    // A wheel or arrow step moves a third of a row.
    verticalScrollBar()->setSingleStep(delegate_->rowHeight() / 3);
    // Rows from the first inserted one on are other rows now; rows before it stay as painted.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // An insertion that reaches the last listed row, or the "Load more" row after it, is an
        // append, and the earliest such first row is kept for doItemsLayout. Example: going from
        // 20 to 40 rows inserts 20–39 with 40 listed, so the append starts at 20. An insertion
        // with listed rows after it ends the run of appends.
        if (last >= model_->listedRows() - 1) {
            if (appendedFrom_ < 0 || first < appendedFrom_)
                appendedFrom_ = first;
        } else {
            forgetAppends();
        }
        // From the first inserted row on, rows have shifted, so their pixmaps and accessible
        // elements are dropped.
        forgetPaintedRows(first);
        forgetSessionRowElements(this, first);
        placeLoadMore();
        fitAllRows();
    });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int) {
        // A removal never counts as an append.
        forgetAppends();
        forgetPaintedRows(first);
        forgetSessionRowElements(this, first);
        placeLoadMore();
        fitAllRows();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        forgetAppends();
        forgetPaintedRows();
        forgetSessionRowElements(this, 0);
        placeLoadMore();
        fitAllRows();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] {
        // A data change drops every pixmap, whatever range it names.
        forgetAppends();
        forgetPaintedRows();
    });
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] {
        forgetAppends();
        forgetPaintedRows();
    });
    connect(model_, &QAbstractItemModel::rowsMoved, this, [this] {
        forgetAppends();
        forgetPaintedRows();
    });
    // The button is placed for the rows the model has from the start.
    placeLoadMore();
}

void SessionListView::setCompact(bool compact) {
    if (delegate_->isCompact() == compact)
        return;
    // The row height and the columns both change, so every pixmap goes.
    delegate_->setCompact(compact);
    forgetAppends();
    forgetPaintedRows();
    // The rows change height: the list lays them out again.
    scheduleDelayedItemsLayout();
    viewport()->update();
    fitAllRows();
}

void SessionListView::setShowsAllRows(bool all) {
    if (showsAll_ == all)
        return;
    showsAll_ = all;
    // The list goes back to its top before its scroll bar goes away, so no rows are left scrolled
    // out of reach while the page scrolls instead.
    if (all)
        verticalScrollBar()->setValue(0);
    setVerticalScrollBarPolicy(all ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (!all) {
        // This lifts the fixed height that fitAllRows set.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    fitAllRows();
}

void SessionListView::fitAllRows() {
    if (!showsAll_)
        return;
    // Every row is as high as the first (the "Load more" row too). A widget is at most QWIDGETSIZE_MAX
    // high: some 195,000 rows, shown a hundred at a time.
    const qint64 rows = qint64(model_->rowCount()) * delegate_->rowHeight() + 2 * frameWidth();
    // The product is taken in 64 bits so it cannot overflow an int before the clamp. Example: 101
    // rows of 74 with no frame gives 7474.
    setFixedHeight(int(std::min<qint64>(rows, QWIDGETSIZE_MAX)));
}

void SessionListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // When showing all rows, the list never scrolls itself. Instead the scroll areas around it are
    // asked to bring the row into sight, along with the focus ring's outset above and below.
    if (!showsAll_) {
        QListView::scrollTo(index, hint);
        return;
    }
    const QRect row = visualRect(index);
    if (row.isValid())
        revealInScrollAreas(viewport(), row.marginsAdded(QMargins(0, kFocusRingOutset, 0, kFocusRingOutset)));
}

void SessionListView::placeLoadMore() {
    // The holder is hidden rather than destroyed, so it can be shown again when more rows can
    // load.
    if (!model_->hasLoadMoreRow()) {
        if (loadMoreHolder_)
            loadMoreHolder_->hide();
        return;
    }
    if (!loadMoreHolder_) {
        // The holder is made once, as a child of the viewport, so it scrolls with the rows. Its 16
        // margins and the stretches on both sides centre the button.
        auto* holder = new QWidget(viewport());
        auto* button = new QPushButton(QStringLiteral("Load more"), holder);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(button->sizeHint().width() + 24);
        connect(button, &QPushButton::clicked, this, &SessionListView::loadMore);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addStretch();
        layout->addWidget(button);
        layout->addStretch();
        loadMoreHolder_ = holder;
        loadMore_ = button;
    }
    loadMoreHolder_->show();
    // Rows added or removed while the list is shown are laid out at once, "Load more" over its new row.
    if (isVisible()) {
        // The new rows need their places before the row under the button can be found.
        executeDelayedItemsLayout();
        layOutLoadMore();
    }
}

void SessionListView::layOutLoadMore() {
    if (!loadMoreHolder_ || !model_->hasLoadMoreRow())
        return;
    // The "Load more" row is the row right after the last listed one.
    const QModelIndex index = model_->index(model_->listedRows());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (option.rect.isValid()) {
        loadMoreHolder_->show();
        // The delegate fits the holder to the row's rect. A row that has no rect yet hides the
        // holder until the next layout.
        delegate_->updateEditorGeometry(loadMoreHolder_, option, index);
    } else {
        loadMoreHolder_->hide();
    }
}

void SessionListView::doItemsLayout() {
    // The layout counts as appends only when the flag is still set and a first appended row was
    // recorded.
    const bool appendsOnly = onlyAppended_ && appendedFrom_ >= 0;
    const int from = appendedFrom_;
    // Every layout starts a new run of changes.
    onlyAppended_ = true;
    appendedFrom_ = -1;
    QWidget* area = viewport();
    // If updates were already off on the viewport, switching them off and back on here would leave
    // them on, so the plain layout runs instead.
    if (!appendsOnly || area->testAttribute(Qt::WA_UpdatesDisabled)) {
        QListView::doItemsLayout();
        return;
    }
    const QSize size = area->size();
    const QPoint offset(horizontalOffset(), verticalOffset());
    // The list repaints the whole viewport after any layout; here only what the appended rows changed is.
    area->setAttribute(Qt::WA_UpdatesDisabled, true);
    QListView::doItemsLayout();
    area->setAttribute(Qt::WA_UpdatesDisabled, false);
    // A change of size or scroll offset moves rows already drawn, so the whole viewport is
    // repainted.
    if (area->size() != size || QPoint(horizontalOffset(), verticalOffset()) != offset) {
        area->update();
        return;
    }
    const QRect first = visualRect(model_->index(from));
    // Only the area from the first new row's top down is repainted. Example: a first new row at y
    // 300 in a 600 high viewport repaints 300 to 600. One below the viewport gives an empty area,
    // and nothing is repainted.
    const QRect changed =
        first.isValid() ? QRect(0, first.top(), area->width(), area->height() - first.top()) : area->rect();
    if (const QRect dirty = changed & area->rect(); !dirty.isEmpty())
        area->update(dirty);
}

void SessionListView::updateGeometries() {
    // The base class updates the geometries after a layout or a resize, and the button then
    // follows its row.
    QListView::updateGeometries();
    layOutLoadMore();
}

QRect SessionListView::timeCellRect(int row) const {
    // Both rects are in viewport coordinates, and empty for a row that has no rect.
    const QRect rect = visualRect(model_->index(row));
    return rect.isValid() ? delegate_->timeCellRect(rect) : QRect();
}

QRect SessionListView::goalLabelRect(int row) const {
    const QModelIndex index = model_->index(row);
    const QRect rect = visualRect(index);
    return rect.isValid() ? delegate_->goalLabelRect(rect, index) : QRect();
}

void SessionListView::mouseReleaseEvent(QMouseEvent* event) {
    // The base class runs first, so the current row follows the click.
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // The "Load more" row has no session. Its clicks go to the button.
    if (!index.isValid() || !model_->session(index.row()))
        return;
    if (timeCellRect(index.row()).contains(position)) {
        emit detailsRequested(index.row());
        return;
    }
    const QRect label = goalLabelRect(index.row());
    if (label.contains(position)) {
        // The label is turned into screen coordinates so the goal menu can be placed against it.
        const QRect cell(viewport()->mapToGlobal(label.topLeft()), label.size());
        emit goalMenuRequested(index.row(), cell);
    }
}

void SessionListView::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    const bool clickable =
        index.isValid() && model_->session(index.row()) &&
        (timeCellRect(index.row()).contains(position) || goalLabelRect(index.row()).contains(position));
    // Mouse tracking is on, so the cursor is updated on every move, with or without a button held.
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SessionListView::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened from the keyboard belongs to the current row, not to wherever the mouse is.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        openCurrentRowMenu();
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || !model_->session(index.row()))
        return;
    openRowMenu(index.row(), event->globalPos());
}

void SessionListView::openRowMenu(int row, const QPoint& globalPosition) {
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Session details")), &QAction::triggered, this,
            [this, row] { emit detailsRequested(row); });
    // exec returns only when the menu closes. The row is captured by value for the action.
    menu.exec(globalPosition);
}

void SessionListView::openCurrentRowMenu() {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model_->session(current.row()))
        return;
    // A focus row's menu key opens its goal menu. Break rows get the row menu, under the time
    // cell.
    if (current.data(SessionTableModel::IsFocusRole).toBool()) {
        openGoalMenu(current.row());
        return;
    }
    // The layout runs and the row is scrolled into sight before its rect is read, so the menu
    // opens beside the row as it now stands.
    executeDelayedItemsLayout();
    scrollTo(current);
    openRowMenu(current.row(), viewport()->mapToGlobal(timeCellRect(current.row()).bottomLeft()));
}

void SessionListView::activateRow(int row) {
    // Return on a session row opens its details; on "Load more", it loads.
    if (model_->session(row)) {
        emit detailsRequested(row);
        return;
    }
    if (model_->hasLoadMoreRow() && row == model_->listedRows())
        loadMore();
}

void SessionListView::loadMore() {
    // The first new row takes the index "Load more" had: with 20 listed, "Load more" is row 20,
    // and after loading, row 20 is the first new session.
    const int first = model_->listedRows();
    // The keyboard leaves the "Load more" row quietly as it goes: taken away with the row, it would move to
    // the row before it, told to a screen reader as the focus on the way to the first new row.
    if (currentIndex().row() == first)
        selectionModel()->clearCurrentIndex();
    emit loadMoreRequested();
    // The keyboard goes on with the first of the new rows rather than staying on "Load more" below them, or
    // on its button, which a screen reader then lost as it moved.
    if (model_->session(first))
        focusRow(first);
}

void SessionListView::startAfresh() {
    // A view's own reset forgets the current row without telling anyone, and lets the keyboard's arrival pick
    // the first row again, as in a list that never had a current one; the rows stay as they are.
    reset();
    // After the reset, no run of appends is pending.
    forgetAppends();
    scrollToTop();
}

void SessionListView::openGoalMenu(int row) {
    const QModelIndex index = model_->index(row);
    // The goal menu is only for focus rows; breaks and "Load more" are ignored.
    if (!model_->session(row) || !index.data(SessionTableModel::IsFocusRole).toBool())
        return;
    executeDelayedItemsLayout();
    scrollTo(index);
    const QRect label = goalLabelRect(row);
    emit goalMenuRequested(row, QRect(viewport()->mapToGlobal(label.topLeft()), label.size()));
}

void SessionListView::focusRow(int row) {
    const QModelIndex index = model_->index(row);
    if (!index.isValid())
        return;
    // The row first: the list taking the focus is then told as that row, once; the other way round it was
    // told as the row it was on before, then as this one.
    setCurrentIndex(index);
    setFocus(Qt::OtherFocusReason);
    // The row is scrolled into sight after the focus arrives.
    scrollTo(index);
}

void SessionListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // QListView tells every new current row as the focus, the keyboard in the list or not: rows removed under
    // the current one (a search typed, a phase chosen) move it, and a screen reader took the list, its row
    // not laid out yet, as taking the focus from the field or the menu button the keyboard was on ("Sessions.
    // List with 5 items."). Without the keyboard, only the view follows the new row: the list's own handling
    // runs whole, its telling held back.
    std::optional<FocusHeldBack> quiet;
    // Only without the focus is the holder made. It lives through the base call and is destroyed
    // as the function returns.
    if (!hasFocus())
        quiet.emplace(this);
    QListView::currentChanged(current, previous);
}

void SessionListView::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is dropped, so the keypad's Enter counts as plain Enter.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        if (currentIndex().isValid())
            activateRow(currentIndex().row());
        // The key is accepted even with no current row, so Return never goes up to the parent
        // widgets.
        event->accept();
        return;
    }
    // The context-menu key arrives as a context-menu event of its own; Shift+F10 is its other name.
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        openCurrentRowMenu();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

bool SessionListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        QString tip;
        if (index.isValid() && model_->session(index.row())) {
            if (timeCellRect(index.row()).contains(help->pos()))
                tip = index.data(SessionTableModel::TimeToolTipRole).toString();
            else if (goalLabelRect(index.row()).contains(help->pos()))
                tip = index.data(SessionTableModel::GoalToolTipRole).toString();
        }
        // An empty tip hides the one already shown, as when the pointer moves from the time cell
        // onto plain text.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        // Tooltip events are all handled here and never reach the base class.
        return true;
    }
    return QListView::viewportEvent(event);
}

void SessionListView::resizeEvent(QResizeEvent* event) {
    // After a resize, rows move, so no run of appends is pending.
    forgetAppends();
    QListView::resizeEvent(event);
    // This is emitted after the base resize, so the width is the new one.
    emit viewportWidthChanged(viewport()->width());
}

QRect SessionListView::areaInSight() const {
    // When showing all rows, the viewport is as tall as every row and mostly hidden by the page's
    // scrolling. Its visible region bounds the part actually seen.
    return showsAll_ ? viewport()->visibleRegion().boundingRect() : viewport()->rect();
}

void SessionListView::paintEvent(QPaintEvent* event) {
    // Only the rows in sight are painted and formatted; their texts are kept for the gallery's text files.
    const QRect area = areaInSight();
    const qreal ratio = viewport()->devicePixelRatioF();
    QPainter painter(viewport());
    QStringList texts;
    QHash<int, PaintedRow> inSight;
    for (QModelIndex index = indexAt(area.topLeft());
         index.isValid() && visualRect(index).top() < area.bottom(); index = model_->index(index.row() + 1)) {
        const QRect rect = visualRect(index);
        // A new row size or pixel ratio makes every kept pixmap wrong, so they are all dropped.
        if (rect.size() != paintedSize_ || ratio != paintedRatio_) {
            painted_.clear();
            paintedSize_ = rect.size();
            paintedRatio_ = ratio;
        }
        const auto found = painted_.constFind(index.row());
        PaintedRow row = found != painted_.cend() ? *found : paintRow(index, rect.size(), ratio);
        // Rows in sight but outside the event's rect are still formatted and kept; only drawing is
        // skipped.
        if (rect.intersects(event->rect()))
            painter.drawPixmap(rect.topLeft(), row.pixmap);
        texts << row.texts;
        inSight.insert(index.row(), std::move(row));
    }
    // Pixmaps of rows no longer in sight are dropped, so the cache only ever holds rows in sight.
    painted_ = std::move(inSight);
    setProperty(Theme::kPaintedTextsProperty, texts);
}

std::optional<FocusRingBox> SessionListView::focusRingBox(const QWidget* focused) const {
    if (focused != this)
        return std::nullopt;
    // An empty box is given when there is no current row.
    if (!currentIndex().isValid())
        return FocusRingBox{};
    // Inside the row, which spans the list: the ring keeps clear of the list's edges, where it would be cut.
    const QPoint offset = viewport()->geometry().topLeft();
    const qreal room = kFocusRingOutset;
    const QRectF row =
        QRectF(visualRect(currentIndex()).translated(offset)).adjusted(room, room, -room, -room - 1);
    return FocusRingBox{row, 4, QRectF(viewport()->geometry())};
}

SessionListView::PaintedRow SessionListView::paintRow(const QModelIndex& index, const QSize& size,
                                                      qreal ratio) const {
    PaintedRow row;
    row.texts = delegate_->rowTexts(index);
    // The pixmap is sized in device pixels and told its ratio, so it is drawn at the row's size
    // and stays sharp. It starts transparent so the page shows through.
    row.pixmap = QPixmap(size * ratio);
    row.pixmap.setDevicePixelRatio(ratio);
    row.pixmap.fill(Qt::transparent);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The delegate paints at the pixmap's origin, not at the row's place in the viewport.
    option.rect = QRect(QPoint(0, 0), size);
    option.index = index;
    QPainter painter(&row.pixmap);
    delegate_->paint(&painter, option, index);
    return row;
}

void SessionListView::forgetPaintedRows(int from) {
    // A start of 0 or below drops every pixmap; otherwise only rows from `from` on are dropped.
    if (from <= 0) {
        painted_.clear();
        return;
    }
    painted_.removeIf([from](const auto& row) { return row.key() >= from; });
}

void SessionListView::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    switch (event->type()) {
    // Colours, style and fonts are baked into the pixmaps, so a change to any of them drops them
    // all.
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
        forgetAppends();
        forgetPaintedRows();
        break;
    default:
        break;
    }
}

SessionTableHeader::SessionTableHeader(QWidget* parent) : QWidget(parent) {
    setFont(Theme::font(TypeScale::callout));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The painted titles follow the compact mode, as the titles drawn do.
    setProperty(Theme::kPaintedTextsProperty, titles());
}

void SessionTableHeader::setCompact(bool compact) {
    compact_ = compact;
    setProperty(Theme::kPaintedTextsProperty, titles());
    update();
}

void SessionTableHeader::setRowWidth(int width) {
    // The columns are laid out over the rows' width rather than the header's own, so they line up.
    // A width of 0 or less falls back to the header's own width.
    rowWidth_ = width;
    update();
}

QStringList SessionTableHeader::titles() const {
    QStringList titles{QStringLiteral("Time"), QStringLiteral("Goal")};
    if (!compact_)
        titles << QStringLiteral("Project");
    titles << QStringLiteral("Duration") << QStringLiteral("Status");
    return titles;
}

QSize SessionTableHeader::sizeHint() const {
    // The width is nominal, since the header expands. The height is the callout line plus 14 above
    // and below: 20 gives 48.
    return QSize(400, static_cast<int>(SessionRowMetrics::headerHeight(fontMetrics().height())));
}

void SessionTableHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(Theme::color(IceSilver::secondaryInk, this));
    const auto columns = SessionColumns::layout(rowWidth_ > 0 ? rowWidth_ : width(), compact_);
    const auto draw = [&](SessionColumn column, const QString& title, Qt::Alignment alignment) {
        painter.drawText(QRectF(columns.x(column), 0, columns.width(column), height()),
                         alignment | Qt::AlignVCenter, title);
    };
    draw(SessionColumn::time, QStringLiteral("Time"), Qt::AlignLeft);
    draw(SessionColumn::goal, QStringLiteral("Goal"), Qt::AlignLeft);
    if (!compact_)
        draw(SessionColumn::project, QStringLiteral("Project"), Qt::AlignLeft);
    // Duration is right-aligned to match the row's duration text.
    draw(SessionColumn::duration, QStringLiteral("Duration"), Qt::AlignRight);
    draw(SessionColumn::status, QStringLiteral("Status"), Qt::AlignLeft);
}

} // namespace drevan
