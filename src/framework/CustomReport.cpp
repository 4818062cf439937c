/*
 * Builds the template manager dialog: a toolbar of actions, a form chooser on the left and a
 * two-column grid of the chosen form's templates. Choosing a form calls LoadTemplates, which
 * records the form id, syncs the chooser and refills the grid from ReportStore. Each toolbar
 * handler works on the grid's current row through the rid held in a user role, then reloads so the
 * grid shows the store's state. Database failures are caught per action and shown as messages
 * rather than passed on.
 */
#include "CustomReport.h"
#include "Database.h"
#include "FrameFormName.h"
#include "MessageCatalogue.h"
#include "Prompter.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace modista {

namespace {
// Roles on the name cell: the template's store id, and whether the template is the form's default.
constexpr int kRidRole = Qt::UserRole + 1;
constexpr int kUsedRole = Qt::UserRole + 2;

void inform(const QString &text)
{
    prompter().message(QStringLiteral("温馨提示"), text, Prompter::Icon::Information, Prompter::Buttons::Ok);
}
} // namespace

TCustomReportForm::TCustomReportForm(Database &db, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_db(db), m_store(db)
{
    setObjectName(QStringLiteral("CustomReportForm"));
    setWindowTitle(QStringLiteral("自定义报表"));
    resize(560, 420);
    auto *outer = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets an object name, so action() can find it by that name.
    auto add = [&](const char *name, const char *text, auto slot) {
        QAction *a = bar->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("BtnClose", "退出", [this] { reject(); });
    bar->addSeparator();
    add("BtnCut", "删除", [this] { BtnCutClick(); });
    add("BtnExport", "导出", [this] { BtnExportClick(); });
    add("BtnImport", "导入", [this] { BtnImportClick(); });
    add("btnInport", "刷新", [this] { reload(); });
    add("BtnOK", "设默认", [this] { BtnOKClick(); });
    outer->addWidget(bar);

    auto *row = new QHBoxLayout;
    m_chooser = new TFraFormName(db, TFraFormName::Source::Templates, this);
    m_chooser->setFixedWidth(200);
    row->addWidget(m_chooser);
    auto *group = new QGroupBox(QStringLiteral("打印格式名称"), this);
    auto *gl = new QVBoxLayout(group);
    m_model = new QStandardItemModel(0, 2, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("默认")});
    m_grid = new QTableView(group);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(group->title());
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->setColumnWidth(1, 50);
    gl->addWidget(m_grid);
    row->addWidget(group, 1);
    outer->addLayout(row, 1);

    // a click on a caption is enough here
    connect(m_chooser->ListForms, &QListWidget::itemClicked, m_chooser, &TFraFormName::choose);
    // Database errors while loading are shown as LoadFailed instead of escaping the signal
    // handler.
    connect(m_chooser, &TFraFormName::formChosen, this, [this](const QString &id) {
        try {
            LoadTemplates(id);
        } catch (const DbError &) {
            ShowMsg(Msg::LoadFailed);
        }
    });
}

void TCustomReportForm::showInChooser()
{
    QString style;
    try {
        // Reads the form's category so the chooser can show it. Any database error leaves the
        // chooser as it is.
        style = m_db.scalar(QStringLiteral("select LeiXing from FormInfo where FormID=?"), {m_formId}).toString().trimmed();
    } catch (const DbError &) {
        return;
    }
    const int index = m_chooser->BoxStyle->findData(style);
    // A category the chooser does not offer leaves the chooser unchanged.
    if (index < 0)
        return;
    m_chooser->BoxStyle->setCurrentIndex(index);
    m_chooser->chooseCategory(index);  // again: the form may have got its first template
    // List rows carry the form id in Qt::UserRole. The first row with this id becomes current.
    for (int i = 0; i < m_chooser->ListForms->count(); ++i) {
        if (m_chooser->ListForms->item(i)->data(Qt::UserRole).toString() == m_formId) {
            m_chooser->ListForms->setCurrentRow(i);
            return;
        }
    }
}

QAction *TCustomReportForm::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void TCustomReportForm::LoadTemplates(const QString &formId)
{
    m_formId = formId.trimmed();
    showInChooser();
    reload();
}

void TCustomReportForm::reload()
{
    // The current rid is kept across the refill so the same template stays selected. If that
    // template is gone, the first row is selected instead.
    const int keep = currentRid();
    m_model->removeRows(0, m_model->rowCount());
    // With no form chosen, the grid stays empty.
    if (m_formId.isEmpty())
        return;
    for (const StoredTemplate &t : m_store.list(m_formId)) {
        auto *name = new QStandardItem(t.printName);
        name->setData(t.rid, kRidRole);
        name->setData(t.used, kUsedRole);
        // The second column shows an asterisk for the default template only.
        auto *used = new QStandardItem(t.used ? QStringLiteral("*") : QString());
        used->setTextAlignment(Qt::AlignCenter);
        m_model->appendRow({name, used});
    }
    if (!selectRid(keep) && m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

int TCustomReportForm::currentRid() const
{
    const QModelIndex i = m_grid->currentIndex();
    if (!i.isValid())
        return 0;
    return m_model->index(i.row(), 0).data(kRidRole).toInt();
}

bool TCustomReportForm::selectRid(int rid)
{
    // A rid of 0 or less never matches, so selectRid(0) just returns false.
    for (int r = 0; rid > 0 && r < m_model->rowCount(); ++r) {
        if (m_model->index(r, 0).data(kRidRole).toInt() == rid) {
            m_grid->setCurrentIndex(m_model->index(r, 0));
            return true;
        }
    }
    return false;
}

void TCustomReportForm::BtnOKClick()
{
    const int rid = currentRid();
    // No current row means there is nothing to make default.
    if (rid == 0)
        return;
    try {
        m_store.setDefault(rid);
        reload();
    } catch (const DbError &) {
        ShowMsg(Msg::Failed);
    }
}

void TCustomReportForm::BtnCutClick()
{
    const QModelIndex i = m_grid->currentIndex();
    if (!i.isValid())
        return;
    // The row's own flag refuses the default template before the user is asked. The store is still
    // asked below, since the flag may be out of date by then.
    if (m_model->index(i.row(), 0).data(kUsedRole).toBool()) {
        ShowMsg(Msg::DefaultTemplateKept);
        return;
    }
    // Only an Ok from the confirmation goes on.
    if (ShowMsg(Msg::ConfirmContinue) != Prompter::Ok)
        return;
    try {
        // someone may have made it the default meanwhile
        if (m_store.remove(currentRid()) == ReportStore::DeleteResult::IsDefault)
            ShowMsg(Msg::DefaultTemplateKept);
        // Reloads whether or not the delete took effect, so the grid matches the store.
        reload();
    } catch (const DbError &) {
        ShowMsg(Msg::Failed);
    }
}

void TCustomReportForm::BtnExportClick()
{
    const QModelIndex i = m_grid->currentIndex();
    if (!i.isValid())
        return;
    const QString suffix = QLatin1String(kTemplateFileSuffix);
    // The suggested file name is the template's name plus the template suffix.
    QString file = prompter().saveFileName(QStringLiteral("导出"), templateFileFilter(),
                                           m_model->index(i.row(), 0).data().toString() + QLatin1Char('.') + suffix);
    if (file.isEmpty())
        return;
    // A name typed with no extension gets the template suffix. A name with some other extension is
    // kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + suffix;
    QString error;
    try {
        // exportTo reports file problems through error and a false return. Database errors arrive
        // as DbError and are shown as LoadFailed.
        if (!m_store.exportTo(currentRid(), file, &error))
            prompter().message(QStringLiteral("失败告示"), error, Prompter::Icon::Error, Prompter::Buttons::Ok);
    } catch (const DbError &) {
        ShowMsg(Msg::LoadFailed);
    }
}

void TCustomReportForm::BtnImportClick()
{
    // An import needs a chosen form to attach the new template to.
    if (m_formId.isEmpty()) {
        inform(QStringLiteral("请先选择界面。"));
        return;
    }
    const QString file = prompter().openFileName(QStringLiteral("导入"), templateFileFilter());
    if (file.isEmpty())
        return;
    QByteArray json;
    QString error;
    // The file is read and checked before a name is asked for, so a bad file costs the clerk no
    // prompt.
    if (!ReportStore::readTemplateFile(file, &json, &error)) {
        prompter().message(QStringLiteral("失败告示"), error, Prompter::Icon::Error, Prompter::Buttons::Ok);
        return;
    }
    try {
        // Asks until a free name is given. insert returns 0 for a taken name, which shows a
        // message and asks again. An empty name, as from a cancel, ends the import.
        for (;;) {
            const QString name = askNewTemplateName(m_store);
            if (name.isEmpty())
                return;
            const int rid = m_store.insert(m_formId, name, json, ReportStore::DefaultRule::WhenNone);
            if (rid == 0) {
                showNameTaken();
                continue;
            }
            // Reload comes before selecting the new rid; otherwise reload would restore the
            // previous selection.
            reload();
            selectRid(rid);
            return;
        }
    } catch (const DbError &) {
        ShowMsg(Msg::Failed);
    }
}

} // namespace modista
