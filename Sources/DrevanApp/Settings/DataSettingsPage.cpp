/*
 * Builds the Data settings page: an MCP status card, server and database location rows,
 * whole-history JSON and CSV export, a button to copy the setup prompt, clear history, a
 * setup-guide link and a privacy note. showPresentation rebuilds a DataSettingsPresentation from
 * the model and pushes it into every control. It runs at construction, on three model signals, and
 * on each pass of refreshLoop_, which runs only while the page is visible. The clear-history and
 * setup sheets are made on demand and parented to the window. Each is tracked by a pointer that
 * reads false when its sheet is closed.
 */
#include "DrevanApp/Settings/DataSettingsPage.h"

#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Platform/PlatformTexts.h"
#include "DrevanApp/Settings/ClearHistorySheet.h"
#include "DrevanApp/Settings/DestructiveButton.h"
#include "DrevanApp/Settings/FileLocationRow.h"
#include "DrevanApp/Settings/MCPSetupSheet.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Theme/DevaruzCard.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/LinkButton.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/SecondaryButton.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace drevan {

// The filled 9 by 9 dot of the status card.
class StatusDot final : public QWidget {
public:
    // The fixed 9 by 9 size keeps the layout from stretching the dot; drawEllipse fills the whole
    // rect.
    StatusDot() { setFixedSize(9, 9); }
    void setColor(AdaptiveColor color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is looked up at paint time, so a theme change shows on the next repaint.
        painter.setBrush(Theme::color(color_, this));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    AdaptiveColor color_{};
};

// The status text in a capsule outline of its own colour.
class StatusPill final : public QLabel {
public:
    StatusPill() {
        setFont(Theme::font(TypeScale::caption, QFont::Medium));
        setContentsMargins(8, 3, 8, 3);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setColor(AdaptiveColor color) {
        color_ = color;
        applyColor();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Theme::color(color_, this), 1));
            painter.setBrush(Qt::NoBrush);
            // The half-pixel inset keeps the 1-pixel pen inside the widget, and a radius of half
            // the height makes the ends round.
            const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
        }
        QLabel::paintEvent(event);
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        // setPalette in applyColor raises a PaletteChange of its own, and applying_ keeps that
        // change from calling applyColor again. Palette changes from outside, such as a theme
        // switch, still recompute the text colour.
        if (event->type() == QEvent::PaletteChange && !applying_)
            applyColor();
    }

private:
    void applyColor() {
        applying_ = true;
        QPalette colors = palette();
        // The text takes the same colour as the outline.
        colors.setColor(QPalette::WindowText, Theme::color(color_, this));
        setPalette(colors);
        applying_ = false;
        update();
    }

    AdaptiveColor color_{};
    bool applying_ = false;
};

namespace {

using P = DataSettingsPresentation;

} // namespace

DataSettingsPage::DataSettingsPage(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), refreshLoop_(model.scheduler(), [this] {
          model_.refreshMCPStatus();
          // Also when the texts stayed: the executable may have come or gone since the last pass.
          showPresentation();
      }) {
    auto* page = new SettingsPage(P::title, P::subtitle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // Status card.
    auto* statusCard = new DevaruzCard;
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(13);
    dot_ = new StatusDot;
    statusRow->addWidget(dot_, 0, Qt::AlignVCenter);
    statusSymbol_ =
        new SymbolView("externaldrive.connected.to.line.below", TypeScale::title2 + 5, IceSilver::mcpStatus);
    statusRow->addWidget(statusSymbol_, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new ThemedLabel(P::statusTitle, IceSilver::ink, TypeScale::headline, QFont::DemiBold),
                       0, Qt::AlignVCenter);
    pill_ = new StatusPill;
    heading->addWidget(pill_, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    lines->addLayout(heading);
    detail_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::body);
    detail_->setWordWrap(true);
    lines->addWidget(detail_);
    statusRow->addLayout(lines, 1);
    statusCard->contentLayout()->addLayout(statusRow);
    page->addItem(statusCard);

    // Locations.
    serverRow_ =
        new FileLocationRow(P::serverPathTitle, QString(), P::copyTitle, [this] { model_.copyMCPPath(); });
    serverRow_->button()->setAccessibleName(P::copyAccessibleName);
    dataRow_ = new FileLocationRow(P::sessionDataTitle, QString(), PlatformText::showInFileManager,
                                   [this] { model_.desktop().revealFile(model_.databaseURL()); });
    page->addItem(makeRowsCard({serverRow_, dataRow_}));

    // Whole-history export.
    auto* exports = new QWidget;
    auto* exportRow = new QHBoxLayout(exports);
    exportRow->setContentsMargins(0, 0, 0, 0);
    exportRow->setSpacing(12);
    auto* exportJSON = new SecondaryButton(P::exportJSONTitle, 11);
    connect(exportJSON, &QAbstractButton::clicked, this,
            [this] { model_.exportSessions(ExportFormat::json, std::nullopt); });
    auto* exportCSV = new SecondaryButton(P::exportCSVTitle, 11);
    connect(exportCSV, &QAbstractButton::clicked, this,
            [this] { model_.exportSessions(ExportFormat::csv, std::nullopt); });
    exportRow->addWidget(exportJSON, 1);
    exportRow->addWidget(exportCSV, 1);
    page->addItem(exports);

    copyPrompt_ = new PrimaryButton(P::copySetupPromptTitle);
    copyPrompt_->setAccessibleName(P::copySetupPromptTitle);
    copyPrompt_->setSymbol("doc.on.doc");
    connect(copyPrompt_, &QAbstractButton::clicked, this, [this] { model_.copyMCPSetupPrompt(); });
    page->addItem(copyPrompt_);

    auto* clearHistory = new DestructiveButton(P::clearHistoryTitle);
    clearHistory->setAccessibleName(P::clearHistoryAccessibleName);
    // The sheet is made only when this button asks for it.
    connect(clearHistory, &QAbstractButton::clicked, this, [this] { setShowingClearHistory(true); });
    page->addItem(clearHistory);

    setupGuide_ = new LinkButton(P::setupGuideTitle, IceSilver::focusStart, TypeScale::body);
    connect(setupGuide_, &QAbstractButton::clicked, this, [this] { setShowingSetup(true); });
    auto* guideRow = new QWidget;
    auto* guideLayout = new QHBoxLayout(guideRow);
    guideLayout->setContentsMargins(0, 0, 0, 0);
    guideLayout->addWidget(setupGuide_);
    guideLayout->addStretch(1);
    page->addItem(guideRow);

    auto* privacy = new ThemedLabel(P::privacyNote, IceSilver::secondaryInk, TypeScale::caption);
    privacy->setWordWrap(true);
    page->addItem(privacy);

    connect(&model_, &AppModel::mcpStatusTextChanged, this, &DataSettingsPage::showPresentation);
    connect(&model_, &AppModel::mcpStatusDetailChanged, this, &DataSettingsPage::showPresentation);
    // A reopened database may live somewhere else.
    connect(&model_, &AppModel::storageErrorChanged, this, &DataSettingsPage::showPresentation);
    showPresentation();
}

DataSettingsPage::~DataSettingsPage() {
    // The loop is stopped first, so no pass calls showPresentation on a page that is being torn
    // down.
    refreshLoop_.stop();
    // The sheets belong to the window, not to this page, so without these deletes they would
    // outlive it. Deleting a null pointer does nothing.
    delete clearHistorySheet_.data();
    delete setupSheet_.data();
}

void DataSettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each show starts the loop and each hide stops it, so the status is polled only while the
    // page is on screen.
    refreshLoop_.start();
}

void DataSettingsPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    refreshLoop_.stop();
}

void DataSettingsPage::showPresentation() {
    // All four inputs are read fresh on each call, so a moved database or executable shows even
    // when no status text changed.
    presentation_ = DataSettingsPresentation::make(model_.mcpExecutablePath(), model_.databaseURL(),
                                                   model_.mcpStatusText(), model_.mcpStatusDetail());
    dot_->setColor(presentation_.statusColor);
    statusSymbol_->setColor(presentation_.statusColor);
    pill_->setColor(presentation_.statusColor);
    pill_->setText(presentation_.statusText);
    pill_->setAccessibleName(presentation_.statusText);
    detail_->setText(presentation_.statusDetail);
    serverRow_->setPath(presentation_.serverPath);
    dataRow_->setPath(presentation_.databasePath);
    copyPrompt_->setEnabled(presentation_.copySetupPromptEnabled);
    setupGuide_->setEnabled(presentation_.setupGuideEnabled);
}

void DataSettingsPage::setShowingClearHistory(bool showing) {
    // Asking for the state already in place does nothing, so a second click never opens a second
    // sheet.
    if (showing == bool(clearHistorySheet_))
        return;
    if (!showing) {
        clearHistorySheet_->dismiss();
        // deleteLater is used instead of delete because this is reached from the sheet's own
        // button callbacks, and the sheet must not be destroyed while its signal is still being
        // delivered.
        clearHistorySheet_->deleteLater();
        // The pointer is cleared at once, so it reads false before the deferred delete runs.
        clearHistorySheet_ = nullptr;
        return;
    }
    clearHistorySheet_ = new ClearHistorySheet(
        [this] {
            // The history is cleared before the sheet is closed.
            model_.clearHistory();
            setShowingClearHistory(false);
        },
        [this] { setShowingClearHistory(false); },
        // The sheet stays open behind the save dialog and after it.
        [this] { model_.exportSessions(ExportFormat::json, std::nullopt); }, window());
    // The focused widget is taken before show() moves focus into the sheet.
    returnFocusWhenClosed(clearHistorySheet_, QApplication::focusWidget());
    clearHistorySheet_->show();
}

void DataSettingsPage::setShowingSetup(bool showing) {
    // The same guard as in setShowingClearHistory: repeating the current state does nothing, and
    // closing uses deleteLater.
    if (showing == bool(setupSheet_))
        return;
    if (!showing) {
        setupSheet_->dismiss();
        setupSheet_->deleteLater();
        setupSheet_ = nullptr;
        return;
    }
    setupSheet_ = new MCPSetupSheet(
        [this] {
            // Copies the configuration and then closes the sheet, in the same order as the
            // clear-history confirm path.
            model_.copyMCPConfiguration();
            setShowingSetup(false);
        },
        [this] { setShowingSetup(false); }, window());
    returnFocusWhenClosed(setupSheet_, QApplication::focusWidget());
    setupSheet_->show();
}

} // namespace drevan
