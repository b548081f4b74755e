#pragma once

#include <QString>

namespace drevan {

// The folders the app keeps its own files in, all from the one home the database is found in
// (SQLiteStore::homeFolder: an absolute HOME, else the password database's), so that a session started
// without HOME keeps the settings, the launcher and autostart entries, the icons and the update cache beside
// the data rather than under the root folder, where Qt's own home falls back to.
namespace UserFolders {

// The user's home folder; Qt's when neither HOME nor the password database names one.
QString home();
// `$XDG_CONFIG_HOME` when absolute (the base directory specification ignores a relative one), else
// `home()/.config`.
QString configHome();
// `$XDG_DATA_HOME` when absolute, else `home()/.local/share`.
QString dataHome();
// `$XDG_CACHE_HOME` when absolute, else `home()/.cache`.
QString cacheHome();

} // namespace UserFolders

} // namespace drevan
