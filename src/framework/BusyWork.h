#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace modista {

class Database;

// Long server work (a backup, a restore) on a connection of its own in a
// worker thread, while a progress dialog says what runs and the window
// keeps painting. `work` gets that connection, open; its result is
// returned, and what it throws is thrown here, in the caller's thread.
bool runBusy(QWidget *parent, const QString &text, Database &like, const std::function<bool(Database &)> &work);

} // namespace modista
