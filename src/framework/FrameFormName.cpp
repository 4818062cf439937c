/*
 * Lets the user pick a form in two steps: a combo of form categories, then a list of the forms in
 * the chosen category. Activating a list item emits formChosen with that form's FormID and
 * caption. Categories come from FormStyle when that table exists, otherwise from the distinct
 * LeiXing values in FormInfo. The Source given at construction decides whether the list holds
 * forms that have a SysGrid entry or forms listed in FRMX. The constructor loads at once, so the
 * database must be usable when the widget is made.
 */
#include "FrameFormName.h"
#include "MessageCatalogue.h"
#include "Database.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace modista {

TFraFormName::TFraFormName(Database &db, Source source, QWidget *parent)
    : QWidget(parent), m_db(db), m_source(source)
{
    setObjectName(QStringLiteral("FraFormName1"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *lStyle = new QLabel(QStringLiteral("界面类型："), this);
    BoxStyle = new QComboBox(this);
    BoxStyle->setObjectName(QStringLiteral("BoxStyle"));
    lStyle->setBuddy(BoxStyle);
    auto *lForms = new QLabel(QStringLiteral("界面名称"), this);
    ListForms = new QListWidget(this);
    ListForms->setObjectName(QStringLiteral("ListForms"));
    lForms->setBuddy(ListForms);
    lay->addWidget(lStyle);
    lay->addWidget(BoxStyle);
    lay->addWidget(lForms);
    lay->addWidget(ListForms, 1);
    connect(BoxStyle, &QComboBox::activated, this, &TFraFormName::chooseCategory);
    // a double click, or Enter on the item
    connect(ListForms, &QListWidget::itemActivated, this, &TFraFormName::choose);
    fillCategories();
}

void TFraFormName::fillCategories()
{
    BoxStyle->clear();
    try {
        // Each combo item's data is the code the list query filters on: FormStyle's Style shown
        // under its Remark, or the LeiXing value itself.
        if (m_db.tableExists(QStringLiteral("FormStyle"))) {
            QSqlQuery q = m_db.exec(QStringLiteral("select Remark, Style from FormStyle order by Remark"));
            while (q.next())
                BoxStyle->addItem(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
        } else {
            QSqlQuery q = m_db.exec(QStringLiteral("select distinct LeiXing from FormInfo where LeiXing is not null "
                                                   "order by LeiXing"));
            while (q.next())
                BoxStyle->addItem(q.value(0).toString().trimmed(), q.value(0).toString().trimmed());
        }
    } catch (const DbError &) {
        // On failure, both the combo and the list stay empty.
        ShowMsg(Msg::LoadFailed);
        return;
    }
    if (BoxStyle->count() > 0) {
        // setCurrentIndex does not emit activated, so the first category is loaded here by hand.
        BoxStyle->setCurrentIndex(0);
        chooseCategory(0);
    }
}

void TFraFormName::chooseCategory(int index)
{
    ListForms->clear();
    const QString style = BoxStyle->itemData(index).toString();
    // A category without a code leaves the list cleared.
    if (style.isEmpty())
        return;
    const QString sql =
        m_source == Source::GridLayouts
            ? QStringLiteral("select FormID, Caption from FormInfo where LeiXing=? "
                             "and FormID in (select FormNO from SysGrid) order by Caption, FormID")
            : QStringLiteral("select distinct FormID, Caption from FRMX where LeiXing=? order by Caption, FormID");
    QList<QPair<QString, QString>> forms;
    try {
        QSqlQuery q = m_db.exec(sql, {style});
        while (q.next())
            forms.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    } catch (const DbError &) {
        // The list was cleared above, so a failed query leaves it empty.
        ShowMsg(Msg::LoadFailed);
        return;
    }
    // A caption shared by several forms gets its FormID appended so they can be told apart: two
    // forms captioned Orders, with ids A1 and A2, show as "Orders [A1]" and "Orders [A2]".
    for (const auto &[id, caption] : forms) {
        int same = 0;
        for (const auto &f : forms)
            same += f.second == caption;
        auto *item = new QListWidgetItem(same > 1 ? QStringLiteral("%1 [%2]").arg(caption, id) : caption, ListForms);
        item->setData(Qt::UserRole, id);
        // The bare caption is stored apart from the shown text, so formChosen never carries the
        // bracketed id.
        item->setData(Qt::UserRole + 1, caption);
    }
    if (ListForms->count() > 0)
        ListForms->setCurrentRow(0);
}

void TFraFormName::choose(QListWidgetItem *item)
{
    // A null item is ignored.
    if (item)
        emit formChosen(item->data(Qt::UserRole).toString(), item->data(Qt::UserRole + 1).toString());
}

} // namespace modista
