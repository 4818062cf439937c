#pragma once

class QWidget;

namespace modista {

// Shows a window of its own, modal to the application, and returns when it
// is hidden (closed). For forms used as dialogs (pick lists, editors) rather
// than as tabs of the main window.
void execModalWindow(QWidget *window);

} // namespace modista
