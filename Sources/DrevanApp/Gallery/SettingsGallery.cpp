// The Settings destination on its Timer tab (as stored, with an entry out of range, and with the daily goal's
// number refused beside it) and on its Alerts tab
// in each notification status, over a real store in a fresh HOME.

#include "DrevanApp/Editors/DailyGoalNumberField.h"
#include "DrevanApp/Editors/DailyGoalSettingsSection.h"
#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Settings/SettingsRows.h"
#include "DrevanApp/Settings/SettingsView.h"
#include "DrevanApp/Settings/TimerSettingsPage.h"
#include "Support/AppTestEnvironment.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace drevan {
namespace {

// Owns the model the view watches; the view goes first.
class SettingsGalleryHost final : public QWidget {
public:
    SettingsGalleryHost(SettingsTab tab, std::optional<NotificationAuthorization> status,
                        bool dailyGoal = false) {
        // No status: the first reading has not come back, so the card still says it is checking.
        env.notifier.holdReplies = !status;
        env.notifier.status = status.value_or(NotificationAuthorization::authorized);
        AppModel& model = env.makeModel();
        if (dailyGoal)
            model.setDailyGoal(true, 3, true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new SettingsView(SettingsContext{model, env.time}, this);
        view_->select(tab);
        layout->addWidget(view_);
    }
    ~SettingsGalleryHost() override { delete view_; }

    SettingsView* view() const { return view_; }

private:
    testing::AppTestEnvironment env;
    SettingsView* view_;
};

// What typing a fifth digit into "Long break" leaves: the text as typed and the range's message; with the
// daily goal on, its number 0 too, the two messages in the one error look.
std::unique_ptr<QWidget> timerWithError(bool dailyGoal = false) {
    auto host = std::make_unique<SettingsGalleryHost>(SettingsTab::timer,
                                                      NotificationAuthorization::authorized, dailyGoal);
    auto* page = static_cast<TimerSettingsPage*>(host->view()->page());
    QLineEdit* field = page->longBreakRow()->field();
    DailyGoalNumberField* goal = page->dailyGoalSection()->numberField();
    // Typed once the page is on screen: showing a row sets its text to the stored value.
    QTimer::singleShot(0, field, [field, goal, dailyGoal] {
        if (dailyGoal) {
            goal->lineEdit()->setText(QStringLiteral("0"));
            emit goal->edited(QStringLiteral("0"));
        }
        field->setFocus();
        field->setText(QStringLiteral("14400"));
        emit field->textEdited(field->text());
    });
    return host;
}

void registerSettingsViews(GalleryRegistry& gallery) {
    // The main window's detail area.
    const QSize detail(852, 720);
    gallery.add({QStringLiteral("settings-timer-defaults"),
                 [](GalleryFixture&) {
                     return std::make_unique<SettingsGalleryHost>(SettingsTab::timer,
                                                                  NotificationAuthorization::authorized);
                 },
                 detail});
    gallery.add(
        {QStringLiteral("settings-timer-error"), [](GalleryFixture&) { return timerWithError(); }, detail});
    gallery.add({QStringLiteral("settings-timer-errors-with-daily-goal"),
                 [](GalleryFixture&) { return timerWithError(true); }, detail});
    const std::pair<const char*, std::optional<NotificationAuthorization>> statuses[] = {
        {"settings-alerts-checking", std::nullopt},
        {"settings-alerts-not-requested", NotificationAuthorization::notDetermined},
        {"settings-alerts-denied", NotificationAuthorization::denied},
        {"settings-alerts-allowed", NotificationAuthorization::authorized},
        {"settings-alerts-unknown", NotificationAuthorization::unknown},
    };
    for (const auto& [name, status] : statuses)
        gallery.add({QString::fromUtf8(name),
                     [status](GalleryFixture&) {
                         return std::make_unique<SettingsGalleryHost>(SettingsTab::alerts, status);
                     },
                     detail});
}

const GalleryRegistration registration{&registerSettingsViews};

} // namespace
} // namespace drevan
