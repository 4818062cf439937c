#pragma once
#include <QString>

namespace modista {

struct ServerConfig;

// True when the configured database exists and carries our schema.
bool CheckServerDatabase(const ServerConfig &config, const QString &appFolder);
// Starts the setup program beside this executable for the folder, without waiting.
bool startSetupProgram(const QString &appFolder);
// The style sheet in mxp.skn, when there is one.
QString loadSkin(const QString &appFolder);
// "宋体" and "黑体" in stored layouts and templates fall back to Noto CJK.
void installChineseFonts();

} // namespace modista
