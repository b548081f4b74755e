#pragma once

#include "DrevanApp/Sessions/SessionTableLayout.h"
#include "DrevanApp/Sessions/SessionTableModel.h"
#include "DrevanApp/Theme/FocusRing.h"

#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <QPushButton>

namespace drevan {

// Paints a whole session row, its five columns laid out by `SessionColumns`, and the divider under it. Every
// row has the same height, so the list lays out any number of rows without measuring them.
class SessionRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SessionRowDelegate(QObject* parent = nullptr);

    void setCompact(bool compact) { compact_ = compact; }
    bool isCompact() const noexcept { return compact_; }
    int rowHeight() const;

    // The clickable label of a focus row's goal menu, in the row's coordinates; empty for other rows.
    QRect goalLabelRect(const QRect& row, const QModelIndex& index) const;
    // The time cell, whose whole rectangle opens the details.
    QRect timeCellRect(const QRect& row) const;
    // The texts a row shows, for the gallery's text files.
    QStringList rowTexts(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QFont body_;
    QFont bodyMedium_;
    QFont caption_;
    bool compact_ = false;
};

// The list of session rows with "Load more" after them. A click on the time cell asks for the details, one on
// a focus row's goal label for the goal menu; a secondary click offers "Session details". Without a mouse the
// arrow keys move through the rows, Return asks for the current row's details (on the last row, for more
// rows), and the context-menu key or Shift+F10 opens its goal menu; assistive technologies get the same
// through each row's actions and its two parts (installSessionTableAccessibility).
class SessionListView final : public QListView, public FocusRingShape {
    Q_OBJECT
public:
    explicit SessionListView(SessionTableModel* model, QWidget* parent = nullptr);

    SessionTableModel* tableModel() const noexcept { return model_; }
    SessionRowDelegate* rowDelegate() const noexcept { return delegate_; }
    void setCompact(bool compact);
    // Lists every row at once, as tall as they are, and scrolls none itself: the page around it scrolls,
    // brought to the current row as the keyboard moves. Otherwise it is as tall as it is given, and scrolls.
    void setShowsAllRows(bool all);
    bool showsAllRows() const noexcept { return showsAll_; }
    // The part of the viewport in sight: listing every row, only where the page around shows the list.
    QRect areaInSight() const;
    // Listing every row: brings `index` into sight in the page around. Otherwise: scrolls to it, as a list
    // does.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Viewport rectangles of a row's time cell and goal label, for clicks and tests.
    QRect timeCellRect(int row) const;
    QRect goalLabelRect(int row) const;
    QPushButton* loadMoreButton() const { return model_->hasLoadMoreRow() ? loadMore_.data() : nullptr; }

    // Lays the rows out; when only rows were appended since the last layout, repaints just the part of the
    // viewport from the first appended row down, since nothing above it moved or changed.
    void doItemsLayout() override;
    // What Return asks of a row: its details, or on the "Load more" row the next page.
    void activateRow(int row);
    // Opens a focus row's goal menu under its label, the row scrolled into sight first; other rows ignore it.
    void openGoalMenu(int row);
    // Makes the row the current one and gives the list the keyboard focus, told to screen readers once, as
    // the focus on that row.
    void focusRow(int row);
    // "Load more", however it was pressed (Return on its row, Space or Return on its button, a click): asks
    // for the next rows and keeps the keyboard in the list, on the first of them. The button it was on goes
    // down the list below them.
    void loadMore();
    // The list as a list made now has it: no current row (the keyboard, coming in, lands on the first), none
    // selected, scrolled to the top.
    void startAfresh();
    // The focus ring goes around the current row while the list has the focus and the keyboard is in use:
    // a click on a row shows no ring.
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

signals:
    void detailsRequested(int row);
    // `anchor` is the goal cell in global coordinates, where the menu opens.
    void goalMenuRequested(int row, const QRect& anchor);
    void loadMoreRequested();
    void viewportWidthChanged(int width);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void updateGeometries() override;
    // The current row changed: told to screen readers as the focus only while the list has the keyboard.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // A row in sight, painted once and shown from its pixmap until the row's data, its position in the
    // list, the palette, the width or the density changes: "Load more" adds rows after the ones in sight
    // and a scroll step moves them, and neither paints a row that is already painted.
    struct PaintedRow final {
        QPixmap pixmap;
        QStringList texts;
    };
    PaintedRow paintRow(const QModelIndex& index, const QSize& size, qreal ratio) const;
    void forgetPaintedRows(int from = 0);
    // "Load more" is one holder widget on the viewport, made once and kept: shown while the model has its
    // row and laid over that row as the list lays out its editors (the delegate's editor geometry), but
    // not an index widget, whose persistent index the list would look up for every row at every layout.
    void placeLoadMore();
    void layOutLoadMore();
    // Listing every row: as tall as they are.
    void fitAllRows();
    // The current row's menu, as the context-menu key opens it: the goal menu of a focus row, else the
    // row's own menu.
    void openCurrentRowMenu();
    void openRowMenu(int row, const QPoint& globalPosition);

    SessionTableModel* model_;
    SessionRowDelegate* delegate_;
    QPointer<QPushButton> loadMore_;
    QPointer<QWidget> loadMoreHolder_;
    // Since the last layout: whether the model only appended rows (before "Load more", or "Load more"
    // itself), and the first row it appended; -1 when nothing was appended.
    bool onlyAppended_ = false;
    int appendedFrom_ = -1;
    void forgetAppends() {
        onlyAppended_ = false;
        appendedFrom_ = -1;
    }
    bool showsAll_ = false;
    QHash<int, PaintedRow> painted_;
    QSize paintedSize_;
    qreal paintedRatio_ = 0;
};

// The column titles above the rows, laid out over the list's viewport width.
class SessionTableHeader final : public QWidget {
    Q_OBJECT
public:
    explicit SessionTableHeader(QWidget* parent = nullptr);

    void setCompact(bool compact);
    void setRowWidth(int width);
    QStringList titles() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool compact_ = false;
    int rowWidth_ = 0;
};

} // namespace drevan
