// Prints, one per line as "<file> <path>", where the app would keep each of its files in the environment it
// was started with; writes nothing.
#include "DrevanApp/Platform/Linux/DesktopEntryFile.h"
#include "DrevanApp/Platform/Linux/SettingsUserDefaults.h"
#include "DrevanApp/Platform/Linux/UpdateSetup.h"
#include "DrevanApp/Platform/Linux/XdgLauncherEntry.h"
#include "DrevanApp/Platform/Linux/XdgLoginItem.h"
#include "DrevanCore/Store/SQLiteStore.h"

#include <cstdio>

int main() {
    using namespace drevan;
    const auto line = [](const char* file, const QString& path) {
        std::printf("%s %s\n", file, path.toLocal8Bit().constData());
    };
    line("store", QString::fromStdString((SQLiteStore::homeFolder() / ".local/share/tarnwick").string()));
    line("settings", SettingsUserDefaults::defaultPath());
    line("launcher", XdgLauncherEntry::applicationsFolder());
    line("icons", DesktopEntryFile::iconThemeFolder());
    line("autostart", XdgLoginItem::entryPath());
    line("updates", updateCacheFolder());
    return 0;
}
