/*
 * Edits the column layouts of form grids kept in the SysGrid table. GridLayoutWork holds a working
 * copy of one form-and-grid pair's rows. It loads them in one query and saves them whole by
 * deleting and reinserting. GridLayoutModel shows that copy in a table view by reference, checking
 * each edit, so reload() must follow any change to the copy. TChangeGridForm switches between
 * browse and edit mode, picks a form and grid, and saves or discards. openGridLayoutEditor runs it
 * modally over a form.
 */
#include "ChangeGrid.h"
#include "BaseFrm.h"
#include "Database.h"
#include "FrameFormName.h"
#include "MessageCatalogue.h"
#include "Prompter.h"
#include "PubClass.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace modista {

namespace {

// checkAlign also accepts the empty string beside these three words, for a column with no
// alignment set.
const QString kLeft = QStringLiteral("左");
const QString kCentre = QStringLiteral("中");
const QString kRight = QStringLiteral("右");

// Used for each refused edit: an information box with only an Ok button.
void tell(const QString &text)
{
    prompter().message(QStringLiteral("温馨提示"), text, Prompter::Icon::Information, Prompter::Buttons::Ok);
}

} // namespace

// ---------------------------------------------------------------- work copy

void GridLayoutWork::load(Database &db, const QString &formNo_, const QString &gridName_)
{
    // Rows go into a local list first, so a DbError from the query leaves formNo, gridName and
    // rows as they were.
    QList<SysGridRecord> loaded;
    // Visible columns come first, then by the user's order, the default order and the field name.
    QSqlQuery q = db.exec(QStringLiteral("select FormNO, GridName, DefLineID, FieldName, DefTitle, DefWidth, MyTitle, "
                                         "MyLineID, VisibleYN, MyWidth, TitleAlign, CAlign, FontSize, FontColor, "
                                         "ReadOnly from SysGrid where FormNO=? and GridName=? "
                                         "order by VisibleYN desc, MyLineID, DefLineID, FieldName"),
                          {formNo_, gridName_});
    while (q.next()) {
        SysGridRecord r;
        // Identifiers and alignment words are trimmed; titles keep their spaces as stored.
        r.FormNO = q.value(0).toString().trimmed();
        r.GridName = q.value(1).toString().trimmed();
        r.DefLineID = q.value(2).toInt();
        r.FieldName = q.value(3).toString().trimmed();
        r.DefTitle = q.value(4).toString();
        r.DefWidth = q.value(5).toInt();
        r.MyTitle = q.value(6).toString();
        r.MyLineID = q.value(7).toInt();
        r.VisibleYN = q.value(8).toInt() != 0;
        r.MyWidth = q.value(9).toInt();
        r.TitleAlign = q.value(10).toString().trimmed();
        r.CAlign = q.value(11).toString().trimmed();
        // Kept as the raw value so a NULL font size stays apart from 0.
        r.FontSize = q.value(12);
        r.FontColor = q.value(13).toString().trimmed();
        r.ReadOnly = q.value(14).toInt() != 0;
        loaded << r;
    }
    formNo = formNo_;
    gridName = gridName_;
    rows = loaded;
}

void GridLayoutWork::save(Database &db) const
{
    // The delete and all inserts run together inside runTransaction. A row removed from the copy
    // therefore disappears from the table.
    runTransaction(db, [&] {
        db.exec(QStringLiteral("delete from SysGrid where FormNO=? and GridName=?"), {formNo, gridName});
        for (const SysGridRecord &r : rows) {
            db.exec(QStringLiteral("insert into SysGrid (FormNO, GridName, DefLineID, FieldName, DefTitle, DefWidth, "
                                   "MyTitle, MyLineID, VisibleYN, MyWidth, TitleAlign, CAlign, FontSize, FontColor, "
                                   "ReadOnly) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {formNo, gridName, r.DefLineID, r.FieldName, r.DefTitle, r.DefWidth, r.MyTitle, r.MyLineID,
                     int(r.VisibleYN), r.MyWidth, r.TitleAlign, r.CAlign,
                     r.FontSize.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(r.FontSize.toInt()),
                     r.FontColor, int(r.ReadOnly)});
        }
    });
}

// Distinct grid names of one form, sorted and trimmed; empty when the form has no rows.
QStringList GridLayoutWork::gridNames(Database &db, const QString &formNo)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("select distinct GridName from SysGrid where FormNO=? order by GridName"),
                          {formNo});
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

QString GridLayoutWork::checkTitle(const QString &title)
{
    // Counted in QString units: 50 characters pass, 51 are refused. An empty result means the
    // title is accepted.
    if (title.size() > 50)
        return QStringLiteral("标题最多50个字。");
    return {};
}

QString GridLayoutWork::checkAlign(const QString &align)
{
    // The caller trims first, so " 左 " passes and "居左" is refused.
    if (align.isEmpty() || align == kLeft || align == kCentre || align == kRight)
        return {};
    return QStringLiteral("对齐只能是“左”、“中”或“右”。");
}

// ---------------------------------------------------------------- model

GridLayoutModel::GridLayoutModel(GridLayoutWork &work, QObject *parent) : QAbstractTableModel(parent), m_work(work) {}

void GridLayoutModel::reload()
{
    // The rows live in the work copy, so only the view is reset and the modified flag cleared.
    beginResetModel();
    m_modified = false;
    endResetModel();
}

int GridLayoutModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_work.rows.size());
}

int GridLayoutModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GridLayoutModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Indexed by column number, so the order must match the column enum from FieldName to CAlign.
    static const char *titles[] = {"数据字段", "标题", "顺序", "宽度", "可见否", "标题对齐", "数据对齐"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromUtf8(titles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant GridLayoutModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_work.rows.size())
        return {};
    const SysGridRecord &r = m_work.rows.at(index.row());
    // Relies on enum order: VisibleYN and every column from TitleAlign on are centred.
    if (role == Qt::TextAlignmentRole && (index.column() == VisibleYN || index.column() >= TitleAlign))
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case FieldName: return r.FieldName;
    case MyTitle: return r.MyTitle;
    case MyLineID: return r.MyLineID;
    case MyWidth: return r.MyWidth;
    // The display shows a tick, while the edit role gives the bool itself.
    case VisibleYN: return role == Qt::DisplayRole ? QVariant(r.VisibleYN ? QStringLiteral("√") : QString())
                                                   : QVariant(r.VisibleYN);
    case TitleAlign: return r.TitleAlign;
    case CAlign: return r.CAlign;
    default: return {};
    }
}

Qt::ItemFlags GridLayoutModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The field name is never editable, and visibility is only flipped by a click through
    // toggleVisible, never through an editor.
    if (m_editable && index.isValid() && index.column() != FieldName && index.column() != VisibleYN)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridLayoutModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || index.row() >= m_work.rows.size())
        return false;
    SysGridRecord &r = m_work.rows[index.row()];
    // Numbers and alignment words use the trimmed text, e.g. " 12 " gives 12. The title is checked
    // and stored untrimmed.
    const QString text = value.toString().trimmed();
    bool ok = true;
    switch (index.column()) {
    case MyTitle: {
        const QString why = GridLayoutWork::checkTitle(value.toString());
        if (!why.isEmpty()) {
            tell(why);
            return false;
        }
        r.MyTitle = value.toString();
        break;
    }
    case MyLineID: {
        const int n = text.toInt(&ok);
        if (!ok) {
            tell(QStringLiteral("顺序必须是整数。"));
            return false;
        }
        r.MyLineID = n;
        break;
    }
    case MyWidth: {
        const int n = text.toInt(&ok);
        // 0 and 2000 are both accepted; "2500" or "abc" is refused with the message.
        if (!ok || n < 0 || n > 2000) {
            tell(QStringLiteral("宽度必须是0到2000之间的整数（像素）。"));
            return false;
        }
        r.MyWidth = n;
        break;
    }
    case VisibleYN:
        r.VisibleYN = value.toBool();
        break;
    case TitleAlign:
    case CAlign: {
        const QString why = GridLayoutWork::checkAlign(text);
        if (!why.isEmpty()) {
            tell(why);
            return false;
        }
        (index.column() == TitleAlign ? r.TitleAlign : r.CAlign) = text;
        break;
    }
    default:
        return false;
    }
    // Each accepted change marks the copy modified and repaints only that cell.
    m_modified = true;
    emit dataChanged(index, index);
    return true;
}

void GridLayoutModel::toggleVisible(int row)
{
    // Ignored in browse mode or for a row out of range.
    if (!m_editable || row < 0 || row >= m_work.rows.size())
        return;
    m_work.rows[row].VisibleYN = !m_work.rows[row].VisibleYN;
    m_modified = true;
    emit dataChanged(index(row, VisibleYN), index(row, VisibleYN));
}

bool GridLayoutModel::setAlign(const QModelIndex &i, const QString &align)
{
    // Refuses other columns and rows without a field name. The edit-mode and word checks of
    // setData still apply.
    if (!i.isValid() || (i.column() != TitleAlign && i.column() != CAlign) || i.row() >= m_work.rows.size()
        || m_work.rows.at(i.row()).FieldName.isEmpty())
        return false;
    return setData(i, align);
}

// ---------------------------------------------------------------- editor

TChangeGridForm::TChangeGridForm(Database &db, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_db(db)
{
    setObjectName(QStringLiteral("ChangeGridForm"));
    setWindowTitle(QStringLiteral("界面/表格属性"));
    resize(860, 520);
    // The model holds a reference to m_work, a member that lives as long as the dialog.
    m_model = new GridLayoutModel(m_work, this);

    auto *outer = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto button = [this, bar](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps Enter in a grid editor from pressing a button.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    BtnClose = button("BtnClose", "退出");
    BtnEdit = button("BtnEdit", "修改");
    BtnRedo = button("BtnRedo", "放弃");
    BtnSave = button("BtnSave", "保存");
    btnRef = button("btnRef", "刷新");
    BtnLeft = button("BtnLeft", "居左");
    BtnCen = button("BtnCen", "居中");
    BtnRight = button("BtnRight", "居右");
    bar->addStretch(1);
    auto *lGrid = new QLabel(QStringLiteral("表格名称："), this);
    BoxGrid = new QComboBox(this);
    BoxGrid->setObjectName(QStringLiteral("BoxGrid"));
    BoxGrid->setMinimumWidth(140);
    lGrid->setBuddy(BoxGrid);
    bar->addWidget(lGrid);
    bar->addWidget(BoxGrid);
    outer->addLayout(bar);

    auto *middle = new QHBoxLayout;
    FraFormName1 = new TFraFormName(db, TFraFormName::Source::GridLayouts, this);
    FraFormName1->setMaximumWidth(220);
    middle->addWidget(FraFormName1);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("表格栏位"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    DBGrid1->setColumnWidth(GridLayoutModel::FieldName, 110);
    DBGrid1->setColumnWidth(GridLayoutModel::MyTitle, 140);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    middle->addWidget(DBGrid1, 1);
    outer->addLayout(middle, 1);

    auto *popup = new QMenu(this);
    for (const QString &w : {kLeft, kCentre, kRight})
        popup->addAction(w, this, [this, w] { align(w); });
    // The alignment menu appears only in edit mode.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint &p) {
        if (m_editing)
            popup->popup(DBGrid1->viewport()->mapToGlobal(p));
    });
    // A single click on the visibility column flips it, in edit mode only.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (m_editing && i.column() == GridLayoutModel::VisibleYN)
            m_model->toggleVisible(i.row());
    });

    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnEdit, &QPushButton::clicked, this, [this] { setBrowsing(false); });
    connect(BtnRedo, &QPushButton::clicked, this, &TChangeGridForm::discard);
    connect(BtnSave, &QPushButton::clicked, this, &TChangeGridForm::save);
    // Reloads the same form and grid from the database, dropping edits not yet saved.
    connect(btnRef, &QPushButton::clicked, this, [this] { LoadGridRows(m_work.formNo, m_work.gridName); });
    connect(BtnLeft, &QPushButton::clicked, this, [this] { align(kLeft); });
    connect(BtnCen, &QPushButton::clicked, this, [this] { align(kCentre); });
    connect(BtnRight, &QPushButton::clicked, this, [this] { align(kRight); });
    // Loads the chosen grid of the current form.
    connect(BoxGrid, &QComboBox::activated, this,
            [this](int i) { LoadGridRows(m_work.formNo, BoxGrid->itemText(i)); });
    connect(FraFormName1, &TFraFormName::formChosen, this, [this](const QString &id) { chooseForm(id); });
    // The dialog opens in browse mode, with the edit controls disabled.
    setBrowsing(true);
}

TChangeGridForm::~TChangeGridForm() = default;

void TChangeGridForm::LoadGridRows(const QString &formId, const QString &gridName)
{
    // On a DbError the message is shown and the view is still reset. If load failed, the old rows
    // remain. If only gridNames failed, the new rows show while the combo keeps its old items.
    try {
        m_work.load(m_db, formId, gridName);
        const QStringList names = GridLayoutWork::gridNames(m_db, formId);
        // Keeps the combo's signals quiet while it is refilled.
        const QSignalBlocker block(BoxGrid);
        BoxGrid->clear();
        BoxGrid->addItems(names);
        // A grid with no rows yet is still listed, appended after the stored names, so the combo
        // can show it.
        if (!names.contains(gridName))
            BoxGrid->addItem(gridName);
        BoxGrid->setCurrentText(gridName);
    } catch (const DbError &) {
        ShowMsg(Msg::LoadFailed);
    }
    m_model->reload();
}

void TChangeGridForm::setBrowsing(bool browse)
{
    // Browse mode enables navigation (edit, form list, grid combo, refresh). Edit mode enables
    // save, discard and the alignment buttons instead.
    m_editing = !browse;
    m_model->setEditable(!browse);
    for (QWidget *w : {static_cast<QWidget *>(BtnEdit), static_cast<QWidget *>(FraFormName1),
                       static_cast<QWidget *>(BoxGrid), static_cast<QWidget *>(btnRef)})
        w->setEnabled(browse);
    for (QPushButton *b : {BtnSave, BtnRedo, BtnLeft, BtnCen, BtnRight})
        b->setEnabled(!browse);
}

void TChangeGridForm::align(const QString &word)
{
    // Applies to the current cell; setAlign refuses any other column.
    if (m_editing)
        m_model->setAlign(DBGrid1->currentIndex(), word);
}

void TChangeGridForm::discard()
{
    // Only Yes reloads from the database and returns to browse mode; No keeps the edits.
    if (prompter().message(QStringLiteral("注意确认"), QStringLiteral("是否放弃现在的边疆"), Prompter::Icon::Question,
                           Prompter::Buttons::YesNo)
        != Prompter::Yes)
        return;
    LoadGridRows(m_work.formNo, m_work.gridName);
    setBrowsing(true);
}

void TChangeGridForm::save()
{
    // moving off the current cell hands an open editor's text over first
    const QModelIndex current = DBGrid1->currentIndex();
    DBGrid1->setCurrentIndex(QModelIndex());
    DBGrid1->setCurrentIndex(current);
    // Cancel keeps the dialog in edit mode with the copy unchanged.
    if (prompter().message(QStringLiteral("注意确认"), QStringLiteral("是否确认要更新此界面的信息？"),
                           Prompter::Icon::Question, Prompter::Buttons::OkCancel)
        != Prompter::Ok)
        return;
    try {
        m_work.save(m_db);
    } catch (const DbError &) {
        // The dialog stays in edit mode with the copy intact, so the save can be tried again.
        ShowMsg(Msg::Failed);
        return;
    }
    m_saved = true;
    m_model->setModified(false);
    prompter().message(QStringLiteral("恭喜"), QStringLiteral("成功更新"), Prompter::Icon::Information,
                       Prompter::Buttons::Ok);
    setBrowsing(true);
}

void TChangeGridForm::chooseForm(const QString &formId)
{
    QStringList names;
    try {
        names = GridLayoutWork::gridNames(m_db, formId);
    } catch (const DbError &) {
        ShowMsg(Msg::LoadFailed);
        return;
    }
    // A form without grid rows leaves the dialog as it was. Otherwise its alphabetically first
    // grid is loaded.
    if (names.isEmpty())
        return;
    LoadGridRows(formId, names.first());
    BoxGrid->setFocus();
}

void openGridLayoutEditor(TBaseForm &form, const QString &gridName)
{
    // The dialog is modal and parented to the form.
    TChangeGridForm editor(form.db(), &form);
    editor.LoadGridRows(form.FormID, gridName);
    editor.exec();
    // The use log is written however the dialog was closed, saved or not.
    form.WriteUseLog(form.pub().Actions.admGrid);
}

} // namespace modista
