// DrevanApp as the launch benchmark runs it: onboarding already done, so the main window opens at launch,
// and "shown" written to standard output once that window has been shown and the events its showing
// queued have run.
#include "DrevanApp/AppEntry.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Platform/Linux/SettingsUserDefaults.h"
#include "DrevanApp/Platform/UserDefaults.h"

#include <QApplication>
#include <QEvent>
#include <QSettings>
#include <QTimer>

#include <unistd.h>

namespace {

class ShownReporter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Show && qobject_cast<drevan::MainWindowView*>(watched)) {
            reported_ = true;
            QTimer::singleShot(0, [] {
                static const char line[] = "shown\n";
                (void)::write(STDOUT_FILENO, line, sizeof line - 1);
            });
        }
        return false;
    }

private:
    bool reported_ = false;
};

} // namespace

int main(int argc, char** argv) {
    using namespace drevan;
    {
        QSettings defaults(SettingsUserDefaults::defaultPath(), QSettings::IniFormat);
        defaults.setValue(DefaultsKey::didShowWelcome, true);
        defaults.setValue(DefaultsKey::didShowNotificationIntro, true);
    }
    AppLaunch launch;
    launch.started = [](AppModel&) { qApp->installEventFilter(new ShownReporter(qApp)); };
    return runDrevanApp(argc, argv, std::move(launch));
}
