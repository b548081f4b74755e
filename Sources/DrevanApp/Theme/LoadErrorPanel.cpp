/*
 * Builds the error panel as one centred vertical column whose padding, spacing, type sizes and
 * leading symbol depend on where it is placed. The constructor creates the widgets once.
 * setMessage fills the selectable message and copies it into the retry button's accessible
 * description, and tell hands words to the SpokenNotice. A click on the retry button is forwarded
 * as retryRequested, so owners connect to the panel and not to its button.
 */
#include "DrevanApp/Theme/LoadErrorPanel.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace drevan {

LoadErrorPanel::LoadErrorPanel(Placement placement, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // Padding and spacing follow the same three-way choice: the main window gets 36 and 16, first
    // run 42 and 18, and the tray panel 0 and 12, so the panel version fills the space it takes
    // over edge to edge.
    const int padding = placement == Placement::mainWindow ? 36 : placement == Placement::firstRun ? 42 : 0;
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(placement == Placement::mainWindow ? 16 : placement == Placement::firstRun ? 18 : 12);
    layout->setAlignment(Qt::AlignCenter);

    // Only the main window shows the drive symbol above the title.
    if (placement == Placement::mainWindow) {
        auto* symbol = new SymbolView("externaldrive.badge.exclamationmark", 34, IceSilver::ink, this);
        layout->addWidget(symbol, 0, Qt::AlignHCenter);
    }

    auto* title = new ThemedLabel(QStringLiteral("Couldn’t load your data."), IceSilver::ink,
                                  placement == Placement::panel ? TypeScale::title3 : TypeScale::title2,
                                  QFont::Bold, this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    // The message starts empty until setMessage is called. Plain text format keeps a store message
    // that contains angle brackets from being read as markup.
    message_ = new ThemedLabel(QString(), IceSilver::secondaryInk,
                               placement == Placement::mainWindow ? TypeScale::body : TypeScale::callout,
                               QFont::Normal, this);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(message_);

    auto* retry = new PrimaryButton(QStringLiteral("Try again"), this);
    retry_ = retry;
    // The notice is not added to the layout; it only carries what tell passes on.
    notice_ = new SpokenNotice(this);
    // In the main window the button keeps its size hint and is centred. Elsewhere it takes the
    // column's width, because PrimaryButton expands horizontally.
    if (placement == Placement::mainWindow) {
        retry->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->addWidget(retry, 0, Qt::AlignHCenter);
    } else {
        layout->addWidget(retry);
    }
    // This is a signal-to-signal connection: each click re-emits retryRequested from the panel.
    connect(retry, &QAbstractButton::clicked, this, &LoadErrorPanel::retryRequested);
}

void LoadErrorPanel::setMessage(const QString& message) {
    message_->setText(message);
    // The button says what it retries against: reached by Tab, it was heard as "Try again" alone.
    retry_->setAccessibleDescription(message);
}

void LoadErrorPanel::tell(const QString& words) {
    notice_->tellOnceSettled(words);
}

QString LoadErrorPanel::message() const {
    return message_->text();
}

} // namespace drevan
