#pragma once

#include "DrevanApp/TimerPanel/ChooserGeometry.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QStyledItemDelegate>

class QListView;

namespace drevan {

class ColorSwatchRow;
class EstimateGroup;
class PopoverComposer;

// The open chooser's rows, read straight from the composer (which computes them once per change).
class OptionListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit OptionListModel(PopoverComposer& composer, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Takes the composer's current rows.
    void reload();

private:
    PopoverComposer& composer_;
    int rows_ = 0;
};

// Paints one chooser row: its label, and the highlight when it is the composer's highlighted row.
class OptionDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `context` is the widget whose colour scheme the rows are drawn in.
    OptionDelegate(PopoverComposer& composer, QWidget* context);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PopoverComposer& composer_;
    QWidget* context_;
};

// The drop-down of the goal or project chooser: one list view of the composer's rows on the surface colour
// with a rounded outline and a soft shadow, the swatches while a new project can be made, and the create
// row's estimate laid over that row. A child of the panel's root, placed by its owner and raised, since Qt
// clips children to their parent.
class OptionChooser final : public QFrame {
    Q_OBJECT
public:
    OptionChooser(PopoverComposer& composer, QWidget* parent);

    // Takes the composer's rows afresh (the rows changed).
    void reloadRows();
    // Sizes the list and shows the swatches as `placement` says, and follows the composer's colour and
    // estimate.
    void place(const ChooserPlacement& placement);
    // Scrolls the highlighted row into view with the least movement; an index outside the rows does nothing.
    void revealHighlight();
    // Tells a screen reader the highlighted row, as a list tells its current row taking the focus, while the
    // keyboard stays in the search field: as the list comes to the keyboard, and whenever the highlight comes
    // to a row that reads otherwise than the row last told (Down and Up move it, a letter typed makes new
    // rows). A row is not told twice in a row, so a screen reader hears each change once.
    void announceHighlight();
    // A screen reader's focus went elsewhere (the search field took the keyboard): the next announcement
    // tells the highlighted row whatever was told before.
    void forgetAnnounced();
    // The chooser opens anew: the items of options it no longer offers are let go, but the one last told,
    // which a screen reader may still hold as its focus.
    void letGoOfUnlistedItems();
    // The list's name, which says what it lists ("Goals", "Projects").
    void setListName(const QString& name);

    QListView* list() const { return list_; }
    ColorSwatchRow* swatches() const { return swatches_; }
    EstimateGroup* createEstimate() const { return estimate_; }
    OptionListModel* model() const { return model_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeEstimate();
    // Makes the highlighted row the list's current and only selected row, as a screen reader finds the
    // chosen row of a list; none when the highlight is outside the rows.
    void markHighlight();

    PopoverComposer& composer_;
    OptionListModel* model_;
    QListView* list_;
    ColorSwatchRow* swatches_;
    EstimateGroup* estimate_;
    ChooserPlacement placement_;
    // The item a screen reader was last told of as the focus, by what it stands for; empty when none.
    QString announced_;
};

} // namespace drevan
