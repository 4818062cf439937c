#pragma once
#include "ReportStore.h"

#include <QDialog>

class QGroupBox;
class QStandardItemModel;
class QTableView;
class QAction;

namespace modista {

class Database;
class TFraFormName;

// The template manager: a form's templates, which one is its default,
// deleting, exporting and importing template files.
class TCustomReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TCustomReportForm(Database &db, QWidget *parent = nullptr);

    void LoadTemplates(const QString &formId);
    QString formId() const { return m_formId; }
    // The template on the grid's current row; 0 when none.
    int currentRid() const;
    bool selectRid(int rid);

    void BtnOKClick();      // make default
    void BtnCutClick();     // delete
    void BtnExportClick();  // export to a file
    void BtnImportClick();  // import a file as a new template

    TFraFormName *chooser() const { return m_chooser; }
    QTableView *grid() const { return m_grid; }
    QStandardItemModel *model() const { return m_model; }
    QAction *action(const QString &objectName) const;

private:
    void reload();
    void showInChooser();
    Database &m_db;
    ReportStore m_store;
    QString m_formId;
    TFraFormName *m_chooser;
    QTableView *m_grid;
    QStandardItemModel *m_model;
};

} // namespace modista
