#pragma once
#include <QApplication>
#include <exception>
#include <functional>

namespace modista {

// The application object of every program with an event loop. Qt cannot
// carry an exception through its event loop: one thrown by a slot or an
// event handler ends the program. Here it is caught and reported instead,
// and the loop runs on.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    using Reporter = std::function<void(const std::exception &)>;
    // Without a reporter a plain error box says the action failed.
    GuardedApplication(int &argc, char **argv, Reporter report = {});
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void report(const std::exception &e);
    Reporter m_report;
    bool m_reporting = false;
};

// Qt's own Chinese (standard buttons, file and input dialogs); false when
// the translations are not installed and Qt speaks English.
bool installQtChinese(QCoreApplication &app);

} // namespace modista
