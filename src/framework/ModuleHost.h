#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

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
};

using FormFactory = std::function<QWidget *(ModuleHost &host, const QString &formId, QWidget *parent)>;

// FormID to form class; modules add their forms as they are built.
class FormRegistry {
public:
    void add(const QString &formId, FormFactory factory);
    FormFactory find(const QString &formId) const;
    bool contains(const QString &formId) const { return bool(find(formId)); }
    // The generic dictionary form, shown modally for dictionary items.
    void setDictionaryFactory(FormFactory factory) { m_dictionary = std::move(factory); }
    const FormFactory &dictionaryFactory() const { return m_dictionary; }

private:
    QList<QPair<QString, FormFactory>> m_forms;
    FormFactory m_dictionary;
};

} // namespace modista
