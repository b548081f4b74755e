#include "DrevanApp/Sessions/HistoryDateField.h"
#include "DrevanApp/Theme/ControlParts.h"

#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Theme/Theme.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace drevan {

namespace {

// Room for the chevron and the gap before it, at the trailing side.
constexpr int kChevronRoom = 9 + 6;

} // namespace

HistoryDateField::HistoryDateField(QDate date, int height, QWidget* parent) : QDateEdit(date, parent) {
    setCalendarPopup(true);
    setFrame(false);
    setFont(Theme::font(TypeScale::body));
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    lineEdit()->setCursor(Qt::IBeamCursor);
    // The field's chrome is behind the text: the editor draws no background of its own (a role set here is
    // kept when the window's palette changes with the scheme).
    QPalette editor = lineEdit()->palette();
    editor.setColor(QPalette::Base, Qt::transparent);
    lineEdit()->setPalette(editor);
    lineEdit()->setAutoFillBackground(false);
    placeEditor();
}

QSize HistoryDateField::sizeHint() const {
    const QString shown = textFromDateTime(QDateTime(QDate(2000, 12, 28), QTime()));
    const int text = fontMetrics().horizontalAdvance(shown) + 8;
    return {2 * kHistoryFieldInset + text + kChevronRoom, height()};
}

void HistoryDateField::placeEditor() {
    // The line edit draws its text two pixels in from its edge; the date starts at the menus' inset.
    constexpr int editorMargin = 2;
    // Inside the outline, which it never covers.
    lineEdit()->setGeometry(QRect(kHistoryFieldInset - editorMargin, 1,
                                  width() - 2 * kHistoryFieldInset - kChevronRoom + editorMargin,
                                  height() - 2));
}

void HistoryDateField::resizeEvent(QResizeEvent* event) {
    QDateEdit::resizeEvent(event);
    placeEditor();
}

void HistoryDateField::changeEvent(QEvent* event) {
    QDateEdit::changeEvent(event);
    // The style places the editor again on these; the field keeps its own place for it.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        placeEditor();
}

void HistoryDateField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.45);
    paintHistoryFieldChrome(painter, rect(), this);
    paintHistoryFieldChevron(painter, rect(), this);
}

} // namespace drevan
