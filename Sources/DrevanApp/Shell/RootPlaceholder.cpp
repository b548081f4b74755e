/*
 * Builds a root whose body stacks a centred title label and a LoadErrorPanel. `setStorageError`
 * switches between the two, `setTitle` changes only the label, and the error panel's retry is
 * re-emitted as `retryRequested`. Only the panel kind gets margins and a header row. `paintEvent`
 * picks the background by kind.
 */
#include "DrevanApp/Shell/RootPlaceholder.h"

#include "DrevanApp/Shell/LoadErrorPanel.h"
#include "DrevanApp/Shell/Theme/FocusBracketMark.h"
#include "DrevanApp/Shell/Theme/GraphiteBackground.h"
#include "DrevanApp/Shell/Theme/Theme.h"
#include "DrevanApp/Shell/Theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace drevan {

namespace {

// Maps each kind to the error panel's matching placement. The trailing return covers a value
// outside the enum.
LoadErrorPanel::Placement placementOf(RootPlaceholder::Kind kind) {
    switch (kind) {
    case RootPlaceholder::Kind::panel:
        return LoadErrorPanel::Placement::panel;
    case RootPlaceholder::Kind::mainWindow:
        return LoadErrorPanel::Placement::mainWindow;
    case RootPlaceholder::Kind::firstRun:
        return LoadErrorPanel::Placement::firstRun;
    }
    return LoadErrorPanel::Placement::mainWindow;
}

} // namespace

RootPlaceholder::RootPlaceholder(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    auto* column = new QVBoxLayout(this);
    if (kind == Kind::panel) {
        // kPanelWidth equals PanelHost::kWidth (340), the width PanelHost measures its content's
        // height at.
        setFixedWidth(kPanelWidth);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(16);
        auto* header = new QHBoxLayout;
        header->setSpacing(10);
        auto* mark = new FocusBracketMark(3, this);
        mark->setFixedSize(23, 23);
        header->addWidget(mark);
        header->addWidget(
            new ThemedLabel(QStringLiteral("tarnwick"), IceSilver::ink, 20, QFont::Medium, this));
        header->addStretch(1);
        column->addLayout(header);
    } else {
        column->setContentsMargins(0, 0, 0, 0);
    }

    // Stretch 1 on the body gives it all the height left under the header.
    auto* body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    title_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::title2, QFont::Normal, body);
    title_->setAlignment(Qt::AlignCenter);
    if (kind == Kind::panel)
        title_->setMinimumHeight(120);
    stack_->addWidget(title_);
    error_ = new LoadErrorPanel(placementOf(kind), body);
    stack_->addWidget(error_);
    column->addWidget(body, 1);
    // Signal-to-signal connection: the placeholder re-emits the error panel's retry with no slot
    // in between.
    connect(error_, &LoadErrorPanel::retryRequested, this, &RootPlaceholder::retryRequested);
}

void RootPlaceholder::setTitle(const QString& title) {
    title_->setText(title);
}

void RootPlaceholder::setStorageError(const std::optional<QString>& message) {
    // With no message, the error panel keeps its old text but is hidden below.
    if (message)
        error_->setMessage(*message);
    // The cast gives both operands of the conditional the same type, since LoadErrorPanel* and
    // QLabel* differ.
    stack_->setCurrentWidget(message ? static_cast<QWidget*>(error_) : title_);
    // The title stays out of the shown texts while the error panel covers it.
    title_->setVisible(!message);
    error_->setVisible(message.has_value());
}

// The first-run window gets a flat canvas fill. The panel and main window use the graphite
// background, differing only in its last argument.
void RootPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    switch (kind_) {
    case Kind::panel:
        GraphiteBackground::paint(painter, rect(), this, IceSilver::canvas, true);
        break;
    case Kind::mainWindow:
        GraphiteBackground::paint(painter, rect(), this, IceSilver::canvas, false);
        break;
    case Kind::firstRun:
        painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
        break;
    }
}

} // namespace drevan
