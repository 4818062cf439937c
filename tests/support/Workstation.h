#pragma once
// What a test of module forms starts from: a scratch database of the test's
// back end, the administrator logged in, dialogs answered from a script, and
// a stand-in main window that opens forms by FormID.
#include "ModuleHost.h"
#include "PubClass.h"
#include "TestSupport.h"

#include <QStringList>
#include <QStyleOptionViewItem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

class QAbstractItemView;
class QModelIndex;

namespace modista::test {

// Fills a registry the way an area's front door does (warehouse::registerForms,
// registerBuiltinForms, ...).
using FormsFiller = std::function<void(FormRegistry &)>;

// The main window as a module form sees it: opens the forms of its registry
// by FormID, keeps each for the next asking, and records what it was asked.
class TestHost : public ModuleHost {
public:
    explicit TestHost(TMyPubClass &pub, const FormsFiller &forms = {});
    ~TestHost() override;

    TMyPubClass &pub() override { return m_pub; }
    // While `allow` is false it refuses with the main window's message.
    bool CheckRightByID(const QString &formId) override;
    QWidget *moduleForm(const QString &formId) const override;
    QWidget *makeModuleForm(const QString &formId, QWidget *parent = nullptr) override;
    // Records the opening; `modalDriver`, when set, acts in the window in
    // place of a person, and the form is gone once it returns.
    bool OpenModal(const QString &formId, const std::function<void(QWidget &)> &prepare = {}) override;
    void FindTab(const QString &caption) override { tabs << caption; }
    void CloseTab(const QString &caption) override { tabs.removeAll(caption); }
    void closeModule(QWidget *form) override;
    void PreviewFormReport(const QString &formId, QAbstractItemModel *data, const QStringList &names,
                           const QStringList &values) override;
    void DesignFormReport(const QString &formId, QAbstractItemModel *data, int mode) override;

    // The company's sizes as the main window keeps them: read again by
    // loadCompanyInfo, which leaves them as they were when the row has none.
    QStringList SizeList() const override { return sizes; }
    void loadCompanyInfo() override;
    QStringList sizes;
    int companyLoads = 0;

    FormRegistry &forms() { return m_forms; }
    template <class F> std::unique_ptr<F> open() { return makeForm<F>(*this); }

    bool allow = true;
    std::function<void(QWidget &)> modalDriver;
    QStringList modal; // FormIDs opened by OpenModal
    QStringList asked, tabs, previewed, designed, lastNames, lastValues;
    int previewRows = -1;
    int closed = 0;

private:
    TMyPubClass &m_pub;
    FormRegistry m_forms;
    std::map<QString, std::unique_ptr<QWidget>> m_opened;
};

// A cell as the grid's delegate for it would paint it: text, alignment,
// palette. Empty text and no display when that delegate is not a
// QStyledItemDelegate, whose drawing cannot be read this way.
QStyleOptionViewItem cellLook(QAbstractItemView *grid, const QModelIndex &index);

// The fixture of a database test of forms, run once per back end (see
// MODISTA_ON_EACH_BACKEND). A test's SetUp calls startWorkstation first.
class WorkstationTest : public ::testing::TestWithParam<Backend> {
protected:
    ScratchDatabase scratch{GetParam()};
    // Declared before the host so that forms closing with it still get answers.
    ScriptedPrompter prompts;
    std::unique_ptr<TMyPubClass> pub;
    std::unique_ptr<TestHost> host;

    // Installs `catalog`, lets `seed` fill the server, logs in and makes the
    // host, whose registry `forms` fills.
    void startWorkstation(const ModuleCatalog &catalog, const std::function<void(Database &)> &seed = {},
                          const FormsFiller &forms = {});
    Database &db() { return pub->BaseDB(); }
    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }
    template <class F> std::unique_ptr<F> open() { return host->open<F>(); }
};

} // namespace modista::test
