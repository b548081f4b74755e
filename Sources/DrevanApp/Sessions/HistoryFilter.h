#pragma once

#include "DrevanApp/Sessions/HistoryFilterOptions.h"

#include <QToolButton>

class QPainter;

namespace drevan {

// The rounded field look the Sessions page's menus, search and dates share: surface fill, 1-point outline,
// corner radius 7.
void paintHistoryFieldChrome(QPainter& painter, const QRectF& rect, const QWidget* widget);
// The chevron at the trailing side of a field's `rect` that opens its choices; returns where it is drawn.
QRect paintHistoryFieldChevron(QPainter& painter, const QRect& rect, const QWidget* widget);
// The text inset of the fields, from their leading edge.
inline constexpr int kHistoryFieldInset = 10;
// A filter menu's face over the whole of `widget`: the chrome, `text` at the inset (elided short of the
// chevron) and the chevron; faded while the widget is disabled.
void paintHistoryFilterFace(QPainter& painter, const QWidget* widget, const QString& text);
// The size a filter menu's face needs to show `textWidth` pixels of text whole, in `metrics`' font.
QSize historyFilterFaceSize(const QFontMetrics& metrics, int textWidth);

// One of the Sessions page's filter menus (and the Insights page's): a button showing the chosen option's
// label (the title when no option holds the selection) that opens the options, the chosen one checked. Its
// accessible name is the title and its description the shown label.
class HistoryFilter final : public QToolButton {
    Q_OBJECT
public:
    explicit HistoryFilter(HistoryFilterMenu menu, QWidget* parent = nullptr);

    // New options (the project list was reloaded), and the width they give; the selection stays.
    void setOptions(HistoryFilterMenu menu);
    void setSelection(const QString& value);
    const QString& selection() const noexcept { return selection_; }
    // The label the button shows.
    QString label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user chose an option (also the one already chosen).
    void chosen(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildMenu();

    HistoryFilterMenu menu_;
    QString selection_;
};

} // namespace drevan
