#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

namespace modista {

class Database;

// Arguments by parameter name ("@SNO", "@Style" ...), as the callers pass them.
using ProcArgs = QVariantMap;
using Procedure = std::function<void(Database &, const ProcArgs &)>;

// Server procedures are C++ functions registered by name; a call runs on the
// caller's connection inside the caller's transaction.
class ProcedureRegistry {
public:
    // A name registered twice is a programming error and throws.
    void add(const QString &name, Procedure fn);
    // Swaps a registered procedure for another (a test's spy); throws for an unknown name.
    void replace(const QString &name, Procedure fn);
    bool contains(const QString &name) const;
    // "dbo." and case are ignored; an unknown name throws DbError.
    void call(Database &db, const QString &name, const ProcArgs &args = {}) const;
    QStringList names() const;
    static QString normalize(const QString &name);

private:
    QHash<QString, Procedure> m_procs;
};

} // namespace modista
