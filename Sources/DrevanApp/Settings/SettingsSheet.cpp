#include "DrevanApp/Settings/SettingsSheet.h"

#include "DrevanApp/Accessibility/SheetTitle.h"
#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

namespace drevan {

SettingsSheet::SettingsSheet(const QString& title, int width, std::function<void()> onCancel, QWidget* parent)
    : QDialog(parent), onCancel_(std::move(onCancel)) {
    setWindowModality(Qt::WindowModal);
    titleSheet(*this, title);
    setFixedWidth(width);
    setSizeGripEnabled(false);
}

void SettingsSheet::dismiss() {
    dismissing_ = true;
    QDialog::done(QDialog::Rejected);
    hide();
    dismissing_ = false;
}

void SettingsSheet::reject() {
    // Escape and the window's close button end up here: the page decides whether the sheet goes.
    if (!dismissing_ && onCancel_)
        onCancel_();
}

void SettingsSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(IceSilver::surface, this));
}

} // namespace drevan
