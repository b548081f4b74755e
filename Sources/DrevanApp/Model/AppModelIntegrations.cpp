/*
 * Drives the app model's side of onboarding, notification permission, the login item and session
 * export, each through a service held in `d->services`. Onboarding moves from welcome to the daily
 * goal to notifications to complete, and two stored flags decide whether the daily goal step is
 * shown again. Callbacks from the notifier reach the model through a `QPointer` and do nothing
 * once it is gone. Failures are reported through `setLastError`, prefixed with the action that
 * failed, rather than thrown to the caller.
 */
#include "DrevanApp/Model/AppModel.h"

#include "DrevanApp/Model/AppModelPrivate.h"
#include "DrevanApp/Platform/PlatformTexts.h"
#include "DrevanCore/Model/SessionExporter.h"

#include <QPointer>
#include <QSaveFile>

#include <stdexcept>
#include <utility>

namespace drevan {

// ---- Onboarding ----

void AppModel::completeWelcome() {
    UserDefaults& defaults = d->services.defaults;
    // A welcome already shown with no daily goal step pending goes straight to notifications.
    // Otherwise both flags are set first, so a relaunch before the daily goal step is finished
    // brings that step back.
    if (defaults.boolValue(DefaultsKey::didShowWelcome) &&
        !defaults.boolValue(DefaultsKey::dailyGoalOnboardingPending)) {
        setOnboardingStep(OnboardingStep::notifications);
        return;
    }
    defaults.setBool(DefaultsKey::didShowWelcome, true);
    defaults.setBool(DefaultsKey::dailyGoalOnboardingPending, true);
    setOnboardingStep(OnboardingStep::dailyGoal);
}

void AppModel::completeDailyGoalStep() {
    // Clearing the pending flag is what makes a later `completeWelcome` skip the daily goal step.
    d->services.defaults.setBool(DefaultsKey::dailyGoalOnboardingPending, false);
    setOnboardingStep(OnboardingStep::notifications);
}

void AppModel::finishNotificationStep(bool requestPermission, std::function<void()> done) {
    // The model may be destroyed while the permission prompt or the status query is open; `weak`
    // turns the deferred steps into no-ops then.
    QPointer<AppModel> weak(this);
    auto finish = [weak, done = std::move(done)] {
        if (!weak)
            return;
        weak->d->services.defaults.setBool(DefaultsKey::didShowNotificationIntro, true);
        weak->setOnboardingStep(OnboardingStep::complete);
        // Windows switch only inside this callback, after the status text is published, so the
        // main window opens with the current permission state.
        weak->refreshNotificationStatus([weak, done] {
            if (!weak)
                return;
            weak->d->services.windows.closeOnboarding();
            weak->d->services.windows.showMain(std::nullopt);
            if (done)
                done();
        });
    };
    // The permission answer is ignored: onboarding finishes whether the user allows or denies.
    if (requestPermission)
        d->services.notifier.requestAuthorization([finish](bool) { finish(); });
    else
        finish();
}

// ---- Notifications ----

void AppModel::refreshNotificationStatus(std::function<void()> done) {
    QPointer<AppModel> weak(this);
    d->services.notifier.authorizationStatus(
        [weak, done = std::move(done)](NotificationAuthorization status) {
            if (!weak)
                return;
            QString text;
            switch (status) {
            case NotificationAuthorization::authorized:
            case NotificationAuthorization::provisional:
            case NotificationAuthorization::ephemeral:
                text = QStringLiteral("Notifications allowed");
                break;
            case NotificationAuthorization::notDetermined:
                text = QStringLiteral("Not requested");
                break;
            case NotificationAuthorization::denied:
                text = PlatformText::notificationsOff;
                break;
            case NotificationAuthorization::unknown:
                text = QStringLiteral("Unknown");
                break;
            }
            weak->publish(weak->notificationStatus_, text, &AppModel::notificationStatusChanged);
            if (done)
                done();
        });
}

void AppModel::requestNotificationsFromSettings() {
    QPointer<AppModel> weak(this);
    // The answer itself is not used; the status is read again, so the text reflects what the
    // system reports now.
    d->services.notifier.requestAuthorization([weak](bool) {
        if (weak)
            weak->refreshNotificationStatus();
    });
}

bool AppModel::canOpenNotificationSettings() const {
    return d->services.notifier.canOpenSettings();
}

void AppModel::openNotificationSettings() {
    d->services.notifier.openSettings();
}

// ---- Login item ----

void AppModel::setLaunchAtLogin(bool enabled) {
    // Without a timer service, or while stored settings are unreadable, nothing is written, as in
    // the reconciliation below.
    if (storageError_ || !d->timerService)
        return;
    LoginItem& loginItem = d->services.loginItem;
    // Counted as a local write that cannot change sessions, so the next refresh does not treat the
    // data as unchanged.
    d->noteWrite(false);
    // Kept to undo the login item if saving the setting fails.
    bool wasEnabled = loginItem.isEnabled();
    try {
        loginItem.setEnabled(enabled);
        bool nowEnabled = loginItem.isEnabled();
        // The system may accept the call yet leave the item as it was; that is treated as a
        // failure.
        if (nowEnabled != enabled)
            throw std::runtime_error(PlatformText::loginItemNotApplied.toStdString());
        // The saved setting records what the system reports, not what was asked.
        TimerSettings changed = settings_;
        changed.launchAtLogin = nowEnabled;
        try {
            publish(settings_, d->timerService->updateSettings(changed), &AppModel::settingsChanged);
        } catch (const std::exception&) {
            try {
                // Rolled back so the login item and the saved setting stay in agreement.
                loginItem.setEnabled(wasEnabled);
            } catch (const std::exception&) {
                // The save's failure is the one reported.
            }
            throw;
        }
    } catch (const std::exception& error) {
        QString message = describe(error);
        // After any failure, whatever state the item ended in is written back to the settings; for
        // example, an item left enabled after a failed disable is saved as enabled.
        reconcileLaunchAtLoginPreference();
        setLastError(QStringLiteral("tarnwick could not update Login Items: ") + message);
    }
}

void AppModel::reconcileLaunchAtLoginPreference() {
    // While the stored settings could not be read, the published ones are defaults: saving them would
    // overwrite the user's.
    if (!d->timerService || storageError_)
        return;
    bool enabled = d->services.loginItem.isEnabled();
    if (enabled == settings_.launchAtLogin)
        return;
    TimerSettings changed = settings_;
    changed.launchAtLogin = enabled;
    d->noteWrite(false);
    try {
        publish(settings_, d->timerService->updateSettings(changed), &AppModel::settingsChanged);
    } catch (const std::exception& error) {
        setLastError(QStringLiteral("tarnwick could not reconcile Login Items: ") + describe(error));
    }
}

// ---- Export ----

void AppModel::exportSessions(ExportFormat format,
                              const std::optional<std::vector<SessionRecord>>& sessions) {
    const QString prefix = QStringLiteral("tarnwick could not export history: ");
    std::string bytes;
    try {
        std::vector<SessionRecord> records;
        // Given sessions are exported as passed; otherwise the whole store is read, which requires
        // loaded data.
        if (sessions) {
            records = *sessions;
        } else {
            if (!dataLoaded())
                throw DrevanError::invalidSettings(dataUnavailableMessage.toStdString());
            records = d->store->allSessions();
        }
        // Any format other than JSON produces CSV.
        bytes = format == ExportFormat::json ? SessionExporter::json(records, true)
                                             : SessionExporter::csv(records);
    } catch (const std::exception& error) {
        setLastError(prefix + describe(error));
        return;
    }
    // The dialog opens only after the bytes are built, so an export that cannot be produced never
    // asks for a location; a cancelled dialog ends silently.
    std::optional<QString> target = d->services.desktop.askSaveFileName(
        exportCommandTitle(format), QStringLiteral("tarnwick-sessions.") + fileExtension(format));
    if (!target)
        return;
    // Written beside the target and renamed over it, so a failure leaves the old file whole. Unbuffered, so
    // that a short write (a full disk, a size limit) is seen here rather than lost in a late flush that
    // would let the commit rename a truncated file over the target.
    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setLastError(prefix + file.errorString());
        return;
    }
    // A short write with no recorded device error gets its own message, because there is no device
    // error text to show.
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        QString message = file.error() == QFileDevice::NoError
                              ? QStringLiteral("The file could not be written completely.")
                              : file.errorString();
        // Discards the temporary file, so the target is left untouched.
        file.cancelWriting();
        setLastError(prefix + message);
        return;
    }
    // The rename over the target happens here; a failure leaves the old file in place.
    if (!file.commit())
        setLastError(prefix + file.errorString());
}

} // namespace drevan
