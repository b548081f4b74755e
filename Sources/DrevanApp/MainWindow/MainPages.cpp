#include "DrevanApp/MainWindow/MainPages.h"

#include "DrevanApp/FocusPage/FocusView.h"
#include "DrevanApp/History/InsightsView.h"
#include "DrevanApp/History/SessionsView.h"
#include "DrevanApp/MainWindow/MainWindowPresentation.h"
#include "DrevanApp/Shell/Theme/Theme.h"
#include "DrevanApp/Shell/Theme/ThemedLabel.h"
#include "DrevanApp/TimerPanel/FocusPageTimer.h"

#include <QVBoxLayout>

namespace drevan {

namespace {

// The Focus and Settings pages are not built yet: until they are, Focus shows its timer pane under the
// page's title and Settings its title alone.
QWidget* makeInterimPage(AppModel& model, MainDestination destination) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(20);
    column->addWidget(new ThemedLabel(MainWindowPresentation::pageTitle(destination), IceSilver::ink,
                                      TypeScale::largeTitle, QFont::Bold));
    if (destination == MainDestination::focus) {
        auto* timer = new FocusPageTimer(model);
        timer->setFixedWidth(340);
        column->addWidget(timer, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    return page;
}

} // namespace

QWidget* makeMainPage(AppModel& model, TimeSource& time, MainDestination destination) {
    switch (destination) {
    case MainDestination::sessions:
        return new SessionsView(model, time);
    case MainDestination::insights:
        return new InsightsView(model);
    case MainDestination::focus:
        return new FocusView(model);
    case MainDestination::settings:
        break;
    }
    return makeInterimPage(model, destination);
}

} // namespace drevan
