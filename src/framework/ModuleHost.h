#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
class QAbstractItemModel;

namespace modista {

class TMyPubClass;

// What a module form may ask of the window that hosts it.
class ModuleHost {
public:
    virtual ~ModuleHost() = default;
    virtual TMyPubClass &pub() = 0;
    // Opens another module by FormID after checking the user's right.
    virtual bool CheckRightByID(const QString &formId) = 0;
    virtual void FindTab(const QString &caption) = 0;
    virtual void CloseTab(const QString &caption) = 0;
    // A module form closing: hidden, its tab removed; it lives on for the next opening.
    virtual void closeModule(QWidget *form) = 0;
    // The module form opened for formId, once CheckRightByID has opened it.
    virtual QWidget *moduleForm(const QString &formId) const
    {
        Q_UNUSED(formId)
        return nullptr;
    }

    // Printing through the stored templates; names and values are the
    // form's report variables, index for index.
    virtual void PreviewFormReport(const QString &formId, QAbstractItemModel *data, const QStringList &names,
                                   const QStringList &values)
    {
        Q_UNUSED(formId) Q_UNUSED(data) Q_UNUSED(names) Q_UNUSED(values)
    }
    // mode 0 edits the current template, 1 makes a new one
    virtual void DesignFormReport(const QString &formId, QAbstractItemModel *data, int mode)
    {
        Q_UNUSED(formId) Q_UNUSED(data) Q_UNUSED(mode)
    }
    virtual void ManageFormReports(const QString &formId) { Q_UNUSED(formId) }
    virtual void ShowHelpTopic(const QString &topic) { Q_UNUSED(topic) }

    // A fresh form of formId, without a rights check: a list the caller
    // opens as part of its own work (a pick list, say). The caller owns it;
    // null when no form is installed under formId.
    virtual QWidget *makeModuleForm(const QString &formId, QWidget *parent = nullptr)
    {
        Q_UNUSED(formId) Q_UNUSED(parent)
        return nullptr;
    }
    // Opens formId modally in a window of its own when the user may see it
    // (message 0 otherwise); `prepare` sets the form up before it shows.
    // False when refused or not installed.
    virtual bool OpenModal(const QString &formId, const std::function<void(QWidget &)> &prepare = {})
    {
        Q_UNUSED(formId) Q_UNUSED(prepare)
        return false;
    }

    // The company's common size positions, as the window read them.
    virtual QStringList SizeList() const { return {}; }
    // The company settings changed: the window reads them again.
    virtual void loadCompanyInfo() {}
    // Restores a backup file after asking; true when it was restored.
    virtual bool RestoreDatabase(const QString &fileName)
    {
        Q_UNUSED(fileName)
        return false;
    }
};

using FormFactory = std::function<QWidget *(ModuleHost &host, const QString &formId, QWidget *parent)>;

// A module form made the one way every form is made: constructed, then
// initialised, so a constructor never runs a statement before the subclass
// has set its FormID and filters.
template <class F> F *createForm(ModuleHost &host, QWidget *parent = nullptr)
{
    // a form whose initialisation fails is not left behind half made
    auto f = std::make_unique<F>(host, parent);
    f->InitForm();
    return f.release();
}
template <class F> std::unique_ptr<F> makeForm(ModuleHost &host, QWidget *parent = nullptr)
{
    return std::unique_ptr<F>(createForm<F>(host, parent));
}

// FormID to form class; each area adds its forms from its front door. A
// FormID registered twice is a programming error and throws.
class FormRegistry {
public:
    template <class F> void add(const QString &formId)
    {
        addFactory(formId, [](ModuleHost &host, const QString &, QWidget *parent) -> QWidget * {
            return createForm<F>(host, parent);
        });
    }
    // For stand-ins made some other way (a test's fake window).
    void addFactory(const QString &formId, FormFactory factory);
    FormFactory find(const QString &formId) const;
    bool contains(const QString &formId) const { return bool(find(formId)); }
    QStringList formIds() const;
    // The generic dictionary form, shown modally for dictionary items.
    void setDictionaryFactory(FormFactory factory) { m_dictionary = std::move(factory); }
    const FormFactory &dictionaryFactory() const { return m_dictionary; }

private:
    QList<QPair<QString, FormFactory>> m_forms;
    FormFactory m_dictionary;
};

} // namespace modista
