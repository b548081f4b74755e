#include "DrevanApp/Updates/UpdateControls.h"

#include "DrevanApp/Theme/LinkButton.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanApp/Updates/UpdateService.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDesktopServices>
#include <QProgressBar>

namespace drevan {

namespace {

constexpr int kProgressWidth = 120;
// Where the row is short of room (the panel's 300 pixels hold the bar, "Downloading update…" and "Cancel"
// only just), the bar gives up its width first, down to this, and the words and the button stay whole.
constexpr int kProgressLeastWidth = 40;

} // namespace

UpdateControls::UpdateControls(UpdateService& updates, bool settings, bool compact, bool small,
                               QWidget* parent)
    : QWidget(parent), updates_(updates), settings_(settings), compact_(compact) {
    namespace Text = UpdateControlsText;
    const int captionSize = TypeScale::caption;
    const int buttonPadding = small ? 3 : 5;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    manual_ = new ThemedLabel(Text::manualUpdates, IceSilver::secondaryInk, captionSize, QFont::Normal, this);
    manual_->setWordWrap(true);
    outer->addWidget(manual_);

    sections_ = new QWidget(this);
    sections_->setFont(Theme::font(small ? TypeScale::subheadline : TypeScale::callout));
    auto* stack = new QVBoxLayout(sections_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    outer->addWidget(sections_);

    title_ = new ThemedLabel(Text::title, IceSilver::ink, TypeScale::headline, QFont::DemiBold, sections_);
    automatic_ = new QCheckBox(Text::automaticChecks, sections_);
    automatic_->setAccessibleName(Text::automaticChecks);
    note_ =
        new ThemedLabel(Text::automaticNote, IceSilver::secondaryInk, captionSize, QFont::Normal, sections_);
    note_->setWordWrap(true);
    stack->addWidget(title_);
    stack->addWidget(automatic_);
    stack->addWidget(note_);

    row_ = new QWidget(sections_);
    QBoxLayout* row = compact ? static_cast<QBoxLayout*>(new QVBoxLayout(row_)) : new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(compact ? 6 : 8);
    if (compact) {
        // Leading-aligned; no vertical alignment, which would hold the stack to its one-line height and cut a
        // wrapped button short. The stretch at the end keeps the items at the top instead.
        row->setAlignment(Qt::AlignLeft);
    }
    bar_ = new QProgressBar(row_);
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(kProgressWidth);
    bar_->setMinimumWidth(kProgressLeastWidth);
    bar_->setFixedHeight(6);
    stageLine_ = new ThemedLabel(QString(), IceSilver::ink, captionSize, QFont::Normal, row_);
    cancel_ = new SecondaryButton(Text::cancel, buttonPadding, row_);
    retryRestart_ = new SecondaryButton(Text::retryRestart, buttonPadding, row_);
    install_ = new SecondaryButton(Text::install, buttonPadding, row_);
    // "Update available after your session" is wider than the panel's row and the sidebar's footer: the
    // labels wrap rather than being cut.
    for (SecondaryButton* button : {cancel_, retryRestart_, install_}) {
        button->setSmall(small);
        button->setWrapping(true);
    }
    // A button in the look of a link rather than a label holding one: Tab gave the label the focus with none
    // of its links chosen, so nothing showed the focus there and Return opened nothing.
    notes_ = new LinkButton(Text::whatsNew, std::nullopt, captionSize, row_);
    connect(notes_, &QAbstractButton::clicked, this, [this] {
        if (presentation_.notesLink)
            QDesktopServices::openUrl(*presentation_.notesLink);
    });
    for (QWidget* item : {static_cast<QWidget*>(bar_), static_cast<QWidget*>(stageLine_),
                          static_cast<QWidget*>(cancel_), static_cast<QWidget*>(retryRestart_),
                          static_cast<QWidget*>(install_), static_cast<QWidget*>(notes_)}) {
        row->addWidget(item, 0, compact ? Qt::AlignLeft : Qt::AlignVCenter);
    }
    row->addStretch(1);
    stack->addWidget(row_);

    message_ = new ThemedLabel(QString(), IceSilver::secondaryInk, captionSize, QFont::Normal, sections_);
    // The message comes from outside (a server, the file system): never read as markup.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    stack->addWidget(message_);

    check_ = new SecondaryButton(Text::check, buttonPadding, sections_);
    check_->setSmall(small);
    check_->setWrapping(true);
    stack->addWidget(check_, 0, Qt::AlignLeft);

    connect(check_, &QAbstractButton::clicked, &updates_, &UpdateService::check);
    connect(cancel_, &QAbstractButton::clicked, &updates_, &UpdateService::cancel);
    connect(retryRestart_, &QAbstractButton::clicked, &updates_, &UpdateService::retryRestart);
    connect(install_, &QAbstractButton::clicked, &updates_, &UpdateService::install);
    connect(automatic_, &QCheckBox::toggled, &updates_, &UpdateService::setAutomaticChecks);
    connect(&updates_, &UpdateService::changed, this, &UpdateControls::refresh);
    refresh();
}

void UpdateControls::setRunning(bool running) {
    if (running != running_) {
        running_ = running;
        refresh();
    }
}

void UpdateControls::refresh() {
    using Row = UpdateControlsPresentation::Row;
    presentation_ =
        UpdateControlsPresentation::make(UpdateControlsInput::from(updates_, running_, settings_, compact_));
    const auto& p = presentation_;

    manual_->setVisible(p.manualLine.has_value());
    sections_->setVisible(p.sections);
    title_->setVisible(p.header);
    automatic_->setVisible(p.header);
    note_->setVisible(p.header);
    {
        const QSignalBlocker blocker(automatic_);
        automatic_->setChecked(p.automaticChecks);
    }

    row_->setVisible(p.row != Row::none);
    const bool busy = p.row == Row::busy;
    bar_->setVisible(busy && p.progress.has_value());
    bar_->setValue(static_cast<int>(p.progress.value_or(0.0) * 1000.0 + 0.5));
    stageLine_->setVisible(busy);
    stageLine_->setText(p.stageLine);
    cancel_->setVisible(busy && p.cancel);
    retryRestart_->setVisible(busy && p.retryRestart);
    const bool available = p.row == Row::available;
    install_->setVisible(available && p.install);
    install_->setText(p.installLabel);
    install_->setAccessibleName(p.installLabel);
    install_->setEnabled(p.installEnabled);
    install_->updateGeometry();
    notes_->setVisible(available && p.notesLink.has_value());

    message_->setVisible(p.message.has_value());
    message_->setText(p.message.value_or(QString()));

    check_->setVisible(p.check);
    check_->setText(p.checkLabel);
    check_->setAccessibleName(p.checkLabel);
    check_->setEnabled(p.checkEnabled);
    check_->updateGeometry();
    updateGeometry();
    emit refreshed(p.empty());
}

} // namespace drevan
