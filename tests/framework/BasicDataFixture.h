#pragma once
#include "MessageCatalogue.h"
#include "Areas.h"
#include "ModuleCatalog.h"
#include "ModuleHost.h"
#include "PubClass.h"
#include "TestSupport.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// QString in test messages as text, not as bytes.
[[maybe_unused]] static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace modista::test {

// The main window as the basic-data forms see it: records what they ask.
class RecordingHost : public ModuleHost {
public:
    explicit RecordingHost(TMyPubClass &pub) : m_pub(pub) {}
    TMyPubClass &pub() override { return m_pub; }
    bool CheckRightByID(const QString &formId) override
    {
        asked << formId;
        if (!allow)
            ShowMsg(Msg::NoRight);
        return allow;
    }
    void FindTab(const QString &caption) override { tabs << caption; }
    void CloseTab(const QString &caption) override { tabs.removeAll(caption); }
    void closeModule(QWidget *form) override { form->hide(); }
    void PreviewFormReport(const QString &formId, QAbstractItemModel *data, const QStringList &,
                           const QStringList &) override
    {
        previewed << formId;
        previewRows = data ? data->rowCount() : -1;
    }
    void DesignFormReport(const QString &formId, QAbstractItemModel *, int mode) override
    {
        designed << QStringLiteral("%1:%2").arg(formId).arg(mode);
    }
    bool allow = true;
    QStringList asked, tabs, previewed, designed;
    int previewRows = -1;

private:
    TMyPubClass &m_pub;
};

// A fresh database with every built module installed and the
// administrator logged in, on each backend.
class BasicDataTest : public ::testing::TestWithParam<Backend> {
protected:
    ScratchDatabase scratch{GetParam()};
    std::unique_ptr<TMyPubClass> pub;
    std::unique_ptr<RecordingHost> host;
    ScriptedPrompter prompts;

    void SetUp() override
    {
        auto db = scratch.connect();
        installWithAdmin(*db, builtinModules());
        pub = std::make_unique<TMyPubClass>(std::move(db), scratch.home());
        ASSERT_TRUE(pub->login("admin", kAdminPassword));
        host = std::make_unique<RecordingHost>(*pub);
    }
    Database &db() { return pub->BaseDB(); }
    int count(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params).toInt(); }
    void setRights(const QString &formId, const char *flags, int value)
    {
        QStringList sets;
        for (const QString &f : QString::fromLatin1(flags).split(QLatin1Char(',')))
            sets << f + QStringLiteral("=?");
        QVariantList params;
        for (int i = 0; i < sets.size(); ++i)
            params << value;
        params << formId;
        db().exec(QStringLiteral("update QX set %1 where UserID='admin' and FormID=?").arg(sets.join(QLatin1Char(','))),
                  params);
    }
};

// Types text into a widget: ASCII as key presses, Chinese as an input
// method commits it.
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(w, QString(ch));
        } else {
            QInputMethodEvent e;
            e.setCommitString(QString(ch));
            QApplication::sendEvent(w, &e);
        }
    }
}

inline const QString kMsgNoRight = QStringLiteral("很抱歉，你并没有操作此功能的权限。");
inline const QString kMsgExists = QStringLiteral("单号/编号/名称已经存在。");

} // namespace modista::test
