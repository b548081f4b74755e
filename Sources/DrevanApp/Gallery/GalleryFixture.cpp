/*
 * Gives the gallery process a home folder of its own, with config, data and owner-only runtime
 * folders under it, and fixes the time zone and locale, so each run sees the same environment.
 */
#include "DrevanApp/Gallery/GalleryFixture.h"

#include <QDir>
#include <QLocale>

#include <cstdlib>
#include <ctime>

namespace drevan {

GalleryFixture::GalleryFixture(QString home) : home_(std::move(home)) {}

void GalleryFixture::prepareProcess(const QString& home) {
    const QByteArray path = QFile::encodeName(home);
    QDir(home).mkpath(QStringLiteral(".config"));
    QDir(home).mkpath(QStringLiteral(".local/share"));
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", path + "/runtime");
    qputenv("TZ", "UTC");
    // tzset makes the C library reread TZ, which the process may already have read under another
    // zone.
    tzset();
    qputenv("LANG", "en_US.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace drevan
