// DrevanApp as the update desktop test builds it, never installed: the update settings come from the
// test's environment (its loopback feed, signing key, certificate authority and running build), and
// "Update & restart" is pressed on the turn after an update is first offered, in place of the user.
#include "DrevanApp/AppEntry.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Updates/UpdateService.h"

#include <QFile>
#include <QTimer>

int main(int argc, char** argv) {
    using namespace drevan;
    AppLaunch launch;
    QFile authority(qEnvironmentVariable("TARNWICK_TEST_UPDATE_CA"));
    authority.open(QIODevice::ReadOnly);
    launch.updates =
        BuildUpdateSettings{.feedURL = qEnvironmentVariable("TARNWICK_TEST_UPDATE_FEED"),
                            .publicKey = qEnvironmentVariable("TARNWICK_TEST_UPDATE_KEY"),
                            .buildNumber = qEnvironmentVariable("TARNWICK_TEST_BUILD").toLongLong(),
                            .feedbackURL = {},
                            .extraCertificateAuthority = authority.readAll()};
    launch.started = [](AppModel& model) {
        auto pressed = std::make_shared<bool>(false);
        QObject::connect(&model, &AppModel::updatesChanged, &model, [&model, pressed] {
            if (*pressed || model.updates().stage() != UpdateService::Stage::available)
                return;
            *pressed = true;
            QTimer::singleShot(0, &model, [&model] { model.updates().install(); });
        });
    };
    return runDrevanApp(argc, argv, std::move(launch));
}
