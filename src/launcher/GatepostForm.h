#pragma once
#include "UpdateJob.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QTimer;

namespace modista {

// The four steps' intervals in milliseconds; tests shorten them.
struct GatepostTimings {
    int waitConfig = 900; // poll for Server.ini
    int check = 900;      // then compare the two executables
    int decide = 2000;    // then update or announce that there is none
    int launch = 1500;    // then start the program when nothing was copied

    // "a,b,c,d"; false (and *out untouched) unless four positive numbers.
    static bool parse(const QString &text, GatepostTimings *out);
};

// Borderless start window: waits for Server.ini, updates the program from the
// shared folder when the shared copy is newer, starts it and closes.
class GatepostForm : public QWidget {
    Q_OBJECT
public:
    // packagedFolder: where a package installed the programs, when it did.
    explicit GatepostForm(const QString &appFolder, GatepostTimings timings = {}, QWidget *parent = nullptr,
                          const QString &packagedFolder = {});
    ~GatepostForm() override;

    // The status lines currently shown, one per line.
    QString statusText() const;
    int progress() const;
    bool launched() const { return m_launched; }

signals:
    void finished(bool launched);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void waitForConfig();
    void check();
    void decide();
    void copyStep();
    void launchAndClose();
    void setUpdatingLines(const QString &english, const QString &chinese);

    QString m_appFolder;
    QString m_packagedFolder;
    GatepostTimings m_timings;
    LauncherSettings m_settings;
    bool m_needUpdate = false;
    bool m_launched = false;
    bool m_finished = false;
    bool m_toldWaiting = false;
    std::unique_ptr<UpdateJob> m_job;

    QTimer *m_timer1, *m_timer2, *m_timer3, *m_timer4, *m_copyTimer;
    QLabel *m_welcome;
    QLabel *m_checkEn, *m_checkZh, *m_updateEn, *m_updateZh;
    QProgressBar *m_bar;
};

} // namespace modista
