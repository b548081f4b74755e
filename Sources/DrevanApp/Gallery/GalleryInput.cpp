/*
 * Sends real input to a gallery view: a click on the first visible button whose text matches, or
 * key presses to the focused widget, processing pending events after each so the view shows their
 * effect.
 */
#include "DrevanApp/Gallery/GalleryInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <stdexcept>

namespace drevan {

void clickPageRow(QWidget& window, const QString& title) {
    for (QAbstractButton* row : window.findChildren<QAbstractButton*>())
        if (row->text() == title && row->isVisible()) {
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
            QApplication::processEvents();
            return;
        }
    throw std::runtime_error("no shown row \"" + title.toStdString() + "\" to click");
}

void pressKey(QWidget& window, Qt::Key key, int times, Qt::KeyboardModifiers modifiers) {
    for (int i = 0; i < times; ++i) {
        QWidget* focus = QApplication::focusWidget();
        // When the focus is in another window, or nowhere, the key goes to the window itself.
        QTest::keyClick(focus && focus->window() == window.window() ? focus : &window, key, modifiers);
        QApplication::processEvents();
    }
}

} // namespace drevan
