/*
 * Lays out the setup sheet as a column of fixed size: a symbol and the title, two wrapped
 * paragraphs, then Cancel and Copy. The sheet holds no state. Both buttons only call the callbacks
 * they were given, and onCancel also goes to the SettingsSheet base.
 */
#include "DrevanApp/Settings/MCPSetupSheet.h"

#include "DrevanApp/Settings/SettingsSheetPresentation.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace drevan {

namespace T = MCPSetupSheetText;

MCPSetupSheet::MCPSetupSheet(std::function<void()> onCopy, std::function<void()> onCancel, QWidget* parent)
    : SettingsSheet(T::title, T::width, onCancel, parent) {
    constexpr int padding = 26;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(16);
    // SetFixedSize makes the sheet take exactly its contents' size hint.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(
        new SymbolView("externaldrive.connected.to.line.below", TypeScale::title2 + 3, IceSilver::ink));
    heading->addWidget(new ThemedLabel(T::title, IceSilver::ink, TypeScale::title2, QFont::Bold));
    heading->addStretch(1);
    column->addLayout(heading);

    // The sheet's width less both paddings; fixing the wrapped labels to it gives word wrap a
    // known width, and so a known height.
    const int innerWidth = T::width - 2 * padding;
    auto* message = new ThemedLabel(T::message, IceSilver::secondaryInk, TypeScale::body);
    message->setWordWrap(true);
    message->setFixedWidth(innerWidth);
    column->addWidget(message);
    auto* privacy = new ThemedLabel(T::privacy, IceSilver::secondaryInk, TypeScale::callout);
    privacy->setWordWrap(true);
    privacy->setFixedWidth(innerWidth);
    column->addWidget(privacy);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(T::cancel);
    cancel->setAccessibleName(T::cancel);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [onCancel] { onCancel(); });
    auto* copy = new QPushButton(T::copy);
    copy->setAccessibleName(T::copy);
    // Copy is the default button, so Return presses it; Cancel turns autoDefault off so that focus
    // on it does not take Return.
    copy->setDefault(true);
    connect(copy, &QPushButton::clicked, this, [onCopy] { onCopy(); });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(copy);
    column->addLayout(buttons);
}

} // namespace drevan
