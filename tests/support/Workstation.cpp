/*
 * Implements the form-test host and fixture. Forms come from a registry filled once at
 * construction. CheckRightByID makes one instance per FormID and keeps it, while OpenModal builds
 * a throwaway instance for a driver callback. cellLook reads a grid cell's style option as its
 * delegate would prepare it for painting.
 */
#include "Workstation.h"
#include "Database.h"
#include "MessageCatalogue.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QWidget>

namespace modista::test {

namespace {

// initStyleOption is protected; a derived struct may name it as a member pointer and call it on
// any QStyledItemDelegate, giving read access without subclassing the grid's delegate.
struct StyledAccess : QStyledItemDelegate {
    static void shape(const QStyledItemDelegate *d, QStyleOptionViewItem *option, const QModelIndex &index)
    {
        (d->*(&StyledAccess::initStyleOption))(option, index);
    }
};

} // namespace

QStyleOptionViewItem cellLook(QAbstractItemView *grid, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.widget = grid;
    option.locale = grid->locale();
    // Other delegates leave only the widget's palette, font and locale, with no text.
    if (auto *d = dynamic_cast<QStyledItemDelegate *>(grid->itemDelegateForIndex(index)))
        StyledAccess::shape(d, &option, index);
    return option;
}

TestHost::TestHost(TMyPubClass &pub, const FormsFiller &forms) : m_pub(pub)
{
    if (forms)
        forms(m_forms);
}

TestHost::~TestHost() = default;

bool TestHost::CheckRightByID(const QString &formId)
{
    asked << formId;
    if (!allow) {
        ShowMsg(Msg::NoRight);
        return false;
    }
    // A form is made only on the first granted ask; a FormID the registry lacks is still granted,
    // with nothing opened.
    if (!m_opened.count(formId))
        if (FormFactory make = m_forms.find(formId))
            m_opened[formId].reset(make(*this, formId, nullptr));
    return true;
}

QWidget *TestHost::moduleForm(const QString &formId) const
{
    auto it = m_opened.find(formId);
    return it == m_opened.end() ? nullptr : it->second.get();
}

QWidget *TestHost::makeModuleForm(const QString &formId, QWidget *parent)
{
    const FormFactory make = m_forms.find(formId);
    return make ? make(*this, formId, parent) : nullptr;
}

bool TestHost::OpenModal(const QString &formId, const std::function<void(QWidget &)> &prepare)
{
    asked << formId;
    if (!allow) {
        ShowMsg(Msg::NoRight);
        return false;
    }
    // The form is owned here and destroyed on return, after prepare and modalDriver have run.
    std::unique_ptr<QWidget> form(makeModuleForm(formId));
    if (!form)
        return false;
    modal << formId;
    if (prepare)
        prepare(*form);
    if (modalDriver)
        modalDriver(*form);
    return true;
}

void TestHost::closeModule(QWidget *form)
{
    ++closed;
    form->hide();
}

void TestHost::PreviewFormReport(const QString &formId, QAbstractItemModel *data, const QStringList &names,
                                 const QStringList &values)
{
    previewed << formId;
    // -1 marks a preview without a data model, 0 an empty one.
    previewRows = data ? data->rowCount() : -1;
    lastNames = names;
    lastValues = values;
}

void TestHost::DesignFormReport(const QString &formId, QAbstractItemModel *, int mode)
{
    designed << QStringLiteral("%1:%2").arg(formId).arg(mode);
}

void TestHost::loadCompanyInfo()
{
    ++companyLoads;
    // The WeiList value is split on "/", e.g. "S/M/L" gives S, M, L, and empty parts are dropped.
    const QString text = m_pub.BaseDB().scalar(QStringLiteral("select WeiList from ChangGuiXinXi")).toString().trimmed();
    if (!text.isEmpty())
        sizes = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

void WorkstationTest::startWorkstation(const ModuleCatalog &catalog, const std::function<void(Database &)> &seed,
                                       const FormsFiller &forms)
{
    pub = openWorkstation(scratch, catalog, seed);
    host = std::make_unique<TestHost>(*pub, forms);
}

} // namespace modista::test
