/*
 * Shows a file path in a read-only, monospaced line edit that shortens the middle of the path to
 * fit, and shows the whole path while the field has focus. The row puts this field under a title,
 * beside one action button. The field keeps the real path in path_ and works out the shown text
 * again in showPath after every resize, focus change and font change. The row only forwards
 * setPath and the button's click.
 */
#include "DrevanApp/Settings/FileLocationRow.h"

#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace drevan {

ElidedPathField::ElidedPathField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFrame(false);
    // The line edit keeps 2 px inside its left edge: the path lines up with the title above it.
    setTextMargins(-2, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(TypeScale::caption + 1);
    setFont(mono);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    applyColors();
}

// The tooltip always carries the full path, even while the field shows it shortened.
void ElidedPathField::setPath(const QString& path) {
    path_ = path;
    setToolTip(path);
    showPath();
}

QSize ElidedPathField::sizeHint() const {
    const QFontMetrics metrics(font());
    // Asks for the full path's width, so a layout with enough room shows the path unshortened.
    return QSize(metrics.horizontalAdvance(path_) + 4, metrics.height() + 2);
}

QSize ElidedPathField::minimumSizeHint() const {
    return QSize(40, sizeHint().height());
}

void ElidedPathField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    showPath();
}

void ElidedPathField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    showPath();
}

void ElidedPathField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    showPath();
}

void ElidedPathField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // applyColors sets the palette itself, which raises another PaletteChange; applying_ keeps
    // that from recursing.
    if (event->type() == QEvent::PaletteChange && !applying_)
        applyColors();
    if (event->type() == QEvent::FontChange)
        showPath();
}

void ElidedPathField::showPath() {
    // The room for text inside the field: what QLineEdit keeps for its own margins is a few pixels.
    const int room = std::max(0, contentsRect().width() - 6);
    const QString shown = hasFocus() ? path_ : fontMetrics().elidedText(path_, Qt::ElideMiddle, room);
    // Only a real change resets the text, so repeated resizes do not move the cursor or drop a
    // selection. The cursor then goes to 0 so that the path's start is in view.
    if (text() != shown) {
        setText(shown);
        setCursorPosition(0);
    }
}

void ElidedPathField::applyColors() {
    applying_ = true;
    QPalette colors = palette();
    colors.setColor(QPalette::Text, Theme::color(IceSilver::secondaryInk, this));
    // A transparent base lets the card behind the field show through.
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
    applying_ = false;
}

FileLocationRow::FileLocationRow(const QString& title, const QString& path, const QString& actionTitle,
                                 std::function<void()> action, QWidget* parent)
    : QWidget(parent), field_(new ElidedPathField), button_(new QPushButton(actionTitle)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(16);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(new ThemedLabel(title, IceSilver::ink, TypeScale::body));
    field_->setAccessibleName(title);
    field_->setPath(path);
    column->addWidget(field_);
    row->addLayout(column, 1);

    button_->setAccessibleName(actionTitle);
    // Not auto-default, so Return in a surrounding dialog does not press this button.
    button_->setAutoDefault(false);
    connect(button_, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    row->addWidget(button_, 0, Qt::AlignVCenter);
}

void FileLocationRow::setPath(const QString& path) {
    if (field_->path() != path)
        field_->setPath(path);
}

QString FileLocationRow::path() const {
    return field_->path();
}

} // namespace drevan
