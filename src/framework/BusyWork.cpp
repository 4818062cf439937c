/*
 * Runs a long job on a connection of its own in a worker thread while the GUI thread shows a
 * modal, cancel-less busy dialog and a wait cursor. The GUI thread spins a local event loop,
 * polled every 50 ms, until the worker sets its done flag. It then joins the thread, restores the
 * cursor and either returns the job's result or rethrows what the worker threw.
 */
#include "BusyWork.h"
#include "Database.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

namespace modista {

bool runBusy(QWidget *parent, const QString &text, Database &like, const std::function<bool(Database &)> &work)
{
    QProgressDialog progress(text, QString(), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("请稍候"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setCancelButton(nullptr);
    progress.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // Only the parameters are copied; the caller's open connection is never touched from the
    // worker.
    const ConnectionParams params = like.params();
    std::atomic<bool> done{false};
    bool result = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            Database db(params);
            QString error;
            if (!db.open(&error))
                throw DbError(error);
            result = work(db);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(50);
    // Paint and timer events keep flowing while clicks and keys are held back. The loop quits on
    // the first poll tick after done is set. The join that follows orders the worker's writes to
    // result and failure before they are read here.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QApplication::restoreOverrideCursor();
    progress.close();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

} // namespace modista
