#pragma once

#include <QDateEdit>

namespace drevan {

// A date of the Sessions page's custom range in the look of the page's menus and search: the rounded field
// chrome, the date at the menus' text inset and a chevron where a click opens the calendar. Typing and the
// arrow keys edit the date as in any date field.
class HistoryDateField final : public QDateEdit {
    Q_OBJECT
public:
    HistoryDateField(QDate date, int height, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeEditor();
};

} // namespace drevan
