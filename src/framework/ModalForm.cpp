/*
 * Runs a window as an application-modal dialog by spinning a local event loop until the window
 * hides or is destroyed.
 */
#include "ModalForm.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace modista {

namespace {

class HideWatcher : public QObject {
public:
    HideWatcher(QEventLoop &loop) : m_loop(loop) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Destroy)
            m_loop.quit();
        // Returning false lets the window still handle its own event.
        return false;
    }

private:
    QEventLoop &m_loop;
};

} // namespace

void execModalWindow(QWidget *window)
{
    if (!window)
        return;
    window->setWindowFlag(Qt::Dialog, true);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(loop);
    // The window may be deleted while the loop runs, so the filter is removed only if the window
    // still exists.
    QPointer<QWidget> guard(window);
    window->installEventFilter(&watcher);
    window->show();
    window->raise();
    window->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    if (guard)
        guard->removeEventFilter(&watcher);
}

} // namespace modista
