/*
 * Joins the page's waiting flag with the model's history read error: the failure panel shows only
 * while both hold. Spoken notices go out only while the page is visible, and the page's Show event
 * covers a page shown already waiting. shownFailed_ keeps failedChanged to real changes.
 */
#include "DrevanApp/Sessions/HistoryReadStatus.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Theme/LoadErrorPanel.h"

#include <QEvent>
#include <QWidget>

namespace drevan {

namespace {

const QString readingText = QStringLiteral("Reading history");
const QString readText = QStringLiteral("History read");
const QString failedText = QStringLiteral("Couldn\u2019t load your data.");

} // namespace

HistoryReadStatus::HistoryReadStatus(AppModel& model, QWidget* page)
    : QObject(page), model_(model), page_(page), notice_(new SpokenNotice(page)),
      panel_(new LoadErrorPanel(LoadErrorPanel::Placement::mainWindow, page)) {
    panel_->hide();
    connect(panel_, &LoadErrorPanel::retryRequested, &model_, &AppModel::retryHistoryRead);
    connect(&model_, &AppModel::historyReadErrorChanged, this, &HistoryReadStatus::showFailure);
    page_->installEventFilter(this);
}

bool HistoryReadStatus::failed() const {
    // An error while the page does not wait shows nothing.
    return waiting_ && model_.historyReadError().has_value();
}

void HistoryReadStatus::setWaiting(bool waiting) {
    if (waiting == waiting_)
        return;
    waiting_ = waiting;
    // Only what the page on show does is spoken; a page shown waiting says so as it shows.
    if (page_->isVisible() && !failed())
        notice_->tell(waiting ? readingText : readText);
    showFailure();
}

void HistoryReadStatus::showFailure() {
    const bool failedNow = failed();
    // The message is set on every call, so a new error reaches a panel already showing.
    if (const auto& error = model_.historyReadError())
        panel_->setMessage(*error);
    if (failedNow == shownFailed_)
        return;
    shownFailed_ = failedNow;
    // A retry reads it again: the page is back to waiting.
    if (page_->isVisible())
        notice_->tell(failedNow ? failedText : readingText);
    emit failedChanged();
}

bool HistoryReadStatus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::Show && waiting_)
        notice_->tell(failed() ? failedText : readingText);
    // The event is never consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace drevan
