#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QWidget;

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
