/*
 * Turns the compiled-in update settings into what the bundle reports and into the Linux update
 * engine's configuration. compiledIn copies the CMake-generated values. bundleConfiguration and
 * appUpdateEngineFactory both give update support only with an install layout. The factory
 * postpones building the engine configuration until an engine is made, and it then adds the
 * process id and the quit and launch callbacks that engineConfiguration leaves unset.
 */
#include "DrevanApp/Platform/Linux/UpdateSetup.h"

#include "DrevanApp/Platform/Linux/UpdateConfiguration.h"
#include "DrevanApp/Platform/Linux/UserFolders.h"

#include <QSslCertificate>
#include <QUrl>

namespace drevan {

namespace {

bool isHttpsAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QStringLiteral("https") && !url.host().isEmpty();
}

} // namespace

BuildUpdateSettings BuildUpdateSettings::compiledIn() {
    return BuildUpdateSettings{
        .feedURL = QString::fromUtf8(updateConfiguration::feedURL),
        .publicKey = QString::fromUtf8(updateConfiguration::publicKey),
        .buildNumber = updateConfiguration::buildNumber,
        .feedbackURL = QString::fromUtf8(updateConfiguration::feedbackURL),
        .extraCertificateAuthority = QByteArray(updateConfiguration::testCertificateAuthority),
    };
}

ExecutableBundle::UpdateConfiguration bundleConfiguration(const BuildUpdateSettings& settings,
                                                          const std::optional<UpdateInstallLayout>& layout) {
    ExecutableBundle::UpdateConfiguration configuration;
    // Both feed and key are required; with either one missing, both fields stay
    // default-constructed.
    if (layout && !settings.feedURL.isEmpty() && !settings.publicKey.isEmpty()) {
        configuration.feedAddress = settings.feedURL;
        configuration.publicKey = settings.publicKey;
    }
    // The configure step accepts only https; this guards a build made some other way.
    if (isHttpsAddress(settings.feedbackURL))
        configuration.feedbackAddress = settings.feedbackURL;
    return configuration;
}

QString updateCacheFolder() {
    return UserFolders::cacheHome() + QStringLiteral("/tarnwick/updates");
}

LinuxUpdateEngineConfig engineConfiguration(const BuildUpdateSettings& settings,
                                            const UpdateInstallLayout& layout, QString cacheFolder,
                                            QString settingsPath) {
    LinuxUpdateEngineConfig config;
    config.feedURL = QUrl(settings.feedURL, QUrl::StrictMode);
    // A key that is not strict base64 decodes to nothing, and the engine then refuses to start.
    const auto key = QByteArray::fromBase64Encoding(settings.publicKey.toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (key)
        config.publicKey = *key;
    config.layout = layout;
    config.cacheFolder = std::move(cacheFolder);
    config.settingsPath = std::move(settingsPath);
    // PEM that holds no certificate yields an empty list.
    if (!settings.extraCertificateAuthority.isEmpty())
        config.extraCaCertificates = QSslCertificate::fromData(settings.extraCertificateAuthority, QSsl::Pem);
    return config;
}

UpdateEngineFactory appUpdateEngineFactory(const BuildUpdateSettings& settings,
                                           const std::optional<UpdateInstallLayout>& layout,
                                           AppUpdateWiring wiring) {
    // Returns a default-constructed factory.
    if (!layout)
        return {};
    // The lambda holds its own copies of the settings, the layout and the wiring, so it does not
    // depend on the caller's arguments staying alive.
    return [settings, layout = *layout, wiring = std::move(wiring)](UpdateEngineDelegate& engineDelegate,
                                                                    UpdateUserDriver& driver) {
        LinuxUpdateEngineConfig config =
            engineConfiguration(settings, layout, wiring.cacheFolder, wiring.settingsPath);
        config.processId = wiring.processId;
        config.requestTermination = wiring.quit;
        config.launch = wiring.launch;
        return makeLinuxUpdateEngine(std::move(config), engineDelegate, driver);
    };
}

} // namespace drevan
