/*
 * A ModuleHost for form tests that grants every right check and records each request in public
 * lists: the form IDs checked, the tabs found and not yet closed, the previews with their last
 * names and values, the design requests, and a count of closes.
 */
#pragma once
#include "ModuleHost.h"
#include "PubClass.h"

#include <QStringList>
#include <QWidget>

namespace modista::test {

// A main window stand-in for module forms under test: records what the
// forms ask of it.
class TestHost : public ModuleHost {
public:
    explicit TestHost(TMyPubClass &pub) : m_pub(pub) {}
    TMyPubClass &pub() override { return m_pub; }
    bool CheckRightByID(const QString &formId) override
    {
        // The ID is appended on every ask, repeats included.
        opened << formId;
        return true;
    }
    void FindTab(const QString &caption) override { tabs << caption; }
    // removeAll drops every copy, so a caption found twice is gone after one close.
    void CloseTab(const QString &caption) override { tabs.removeAll(caption); }
    void closeModule(QWidget *form) override
    {
        ++closed;
        // The widget is hidden, not deleted.
        form->hide();
    }
    void PreviewFormReport(const QString &formId, QAbstractItemModel *, const QStringList &names,
                           const QStringList &values) override
    {
        previewed << formId;
        lastNames = names;
        lastValues = values;
    }
    void DesignFormReport(const QString &formId, QAbstractItemModel *, int mode) override
    {
        // Kept as "formId:mode", e.g. form F1 with mode 2 gives "F1:2".
        designed << QStringLiteral("%1:%2").arg(formId).arg(mode);
    }

    QStringList opened, tabs, previewed, designed, lastNames, lastValues;
    int closed = 0;

private:
    TMyPubClass &m_pub;
};

} // namespace modista::test
