#pragma once
#include <QString>

namespace modista {

// A packaged program sits in <prefix>/bin beside <prefix>/share/modista;
// resolveAppFolder then defaults to userDataFolder().
bool isInstalledLayout(const QString &executableFolder);
// $XDG_DATA_HOME/modista, else ~/.local/share/modista; with trailing "/".
QString userDataFolder();

} // namespace modista
