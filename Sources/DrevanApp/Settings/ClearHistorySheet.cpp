/*
 * Builds the clear-history confirmation sheet as one fixed-size column: a warning symbol, a title,
 * a wrapped message, an export link, and a Cancel and confirm pair. Each control only invokes the
 * callback passed to the constructor; the owner decides what closing or deleting means.
 */
#include "DrevanApp/Settings/ClearHistorySheet.h"

#include "DrevanApp/Accessibility/KeyboardActivation.h"
#include "DrevanApp/Settings/DestructiveButton.h"
#include "DrevanApp/Settings/SettingsSheetPresentation.h"
#include "DrevanApp/Theme/LinkButton.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace drevan {

namespace T = ClearHistorySheetText;

ClearHistorySheet::ClearHistorySheet(std::function<void()> onConfirm, std::function<void()> onCancel,
                                     std::function<void()> onExport, QWidget* parent)
    : SettingsSheet(T::title, T::width, onCancel, parent) {
    pressNothingByReturnIn(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);
    // SetFixedSize sizes the sheet to the column's size hint, so it neither stretches nor shrinks.
    column->setSizeConstraint(QLayout::SetFixedSize);

    column->addWidget(new SymbolView("exclamationmark.triangle", 34, IceSilver::secondaryInk), 0,
                      Qt::AlignHCenter);
    auto* title = new ThemedLabel(T::title, IceSilver::ink, TypeScale::title2, QFont::Bold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* message = new ThemedLabel(T::message, IceSilver::secondaryInk, TypeScale::body);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    // The sheet's height follows the wrapped text: the label gets the sheet's inner width.
    message->setFixedWidth(T::width - 2 * 28);
    column->addWidget(message);

    auto* exportFirst = new LinkButton(T::exportFirst, std::nullopt, TypeScale::body);
    // Each lambda copies its std::function, so the callbacks live as long as the connections.
    connect(exportFirst, &QAbstractButton::clicked, this, [onExport] { onExport(); });
    column->addWidget(exportFirst, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* cancel = new SecondaryButton(T::cancel, 11);
    connect(cancel, &QAbstractButton::clicked, this, [onCancel] { onCancel(); });
    auto* confirm = new DestructiveButton(T::confirm);
    confirm->setAccessibleName(T::confirmAccessibleName);
    connect(confirm, &QAbstractButton::clicked, this, [onConfirm] { onConfirm(); });
    // Equal stretch gives Cancel and confirm the same width.
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
}

} // namespace drevan
