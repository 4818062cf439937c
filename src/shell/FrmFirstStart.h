#pragma once
#include "ModuleCatalog.h"
#include "Setup.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace modista {

struct ServerConfig;

// The packaged program's first start: a new embedded database (with or
// without the demo factory) or an existing PostgreSQL server, tested before
// anything is saved. Accepted once the folder holds a working configuration.
class TFirstStartForm : public QDialog {
    Q_OBJECT
public:
    TFirstStartForm(const QString &appFolder, ModuleCatalog catalog, QWidget *parent = nullptr);

    // The administrator's line while it is on screen, else empty.
    QString passwordLine() const;

private:
    void updateEnabled();
    ServerConfig typedServer() const;
    bool testConnection(bool quietOnSuccess);
    void createDatabase();
    void finish(const SetupResult &r);
    // Runs work off the window's thread behind a busy progress dialog.
    SetupResult runBusy(const QString &label, const std::function<SetupResult()> &work);

    QString m_appFolder;
    ModuleCatalog m_catalog;
    QStackedWidget *m_pages;
    QRadioButton *m_embedded, *m_server;
    QCheckBox *m_demo;
    QLineEdit *m_host, *m_database, *m_user, *m_password;
    QSpinBox *m_port;
    QWidget *m_serverBox;
    QPushButton *m_test, *m_ok, *m_cancel;
    QLabel *m_status;
    QLineEdit *m_adminLine;
    QPushButton *m_start;
};

} // namespace modista
