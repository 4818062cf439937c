#pragma once
#include "FormInfo.h"
#include "MessageCatalogue.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace modista {

class Database;
class LocalStore;
class ProcedureRegistry;

// The columns two column lists share, in the order of `a`, named as in `b`;
// the work store and the server agree on what travels between them.
QStringList commonColumns(const QStringList &a, const QStringList &b);

// How a document reaches the server; every call runs inside the caller's
// transaction. The engine has a ProcedureWriter unless a module sets its own.
class DocumentWriter {
public:
    virtual ~DocumentWriter() = default;
    // Takes back the saved version's effect and removes its rows.
    virtual void takeBack(Database &server, const QString &sno) = 0;
    // Writes the work copy under `sno` and posts it.
    virtual void write(Database &server, LocalStore &local, const QString &sno) = 0;
    // The audit was withdrawn: a posting that lasts only while audited goes back here.
    virtual void auditWithdrawn(Database &server, const QString &sno) { Q_UNUSED(server) Q_UNUSED(sno) }
    // Audited (again): a posting the withdrawal took back comes back here.
    virtual void audited(Database &server, const QString &sno) { Q_UNUSED(server) Q_UNUSED(sno) }
};

// The writer of a document that posts through its form's procedure
// (FormInfo.ProName, by Style): copies the header and lines both sides
// share under the number, then calls the procedure. A mark in DocPosting
// records that the posting is in effect, so it is taken back exactly once.
class ProcedureWriter : public DocumentWriter {
public:
    ProcedureWriter(const ProcedureRegistry &procs, const TFormInfo &info, QStringList masterCols,
                    QStringList detailCols, const std::function<void(const QString &)> &trace);
    void takeBack(Database &server, const QString &sno) override;
    void write(Database &server, LocalStore &local, const QString &sno) override;
    void auditWithdrawn(Database &server, const QString &sno) override;
    void audited(Database &server, const QString &sno) override;
    // direction 1 posts, 2 takes back
    void runPostProc(Database &server, const QString &sno, int direction);

private:
    void post(Database &server, const QString &sno);
    void unpost(Database &server, const QString &sno);
    bool postsOnSave() const { return m_info.Style == 1 || m_info.Style == 3; }
    const ProcedureRegistry &m_procs;
    const TFormInfo &m_info;
    QStringList m_masterCols, m_detailCols;
    const std::function<void(const QString &)> &m_trace;
};

// The editing cycle of a header-and-lines document without a window: the
// work copy lives in the local store, every change to the server is one
// server transaction (reverse the old posting, delete the old rows, insert
// the work rows, post), so a failure leaves the server as it was.
class DocumentEngine {
public:
    DocumentEngine(Database &server, LocalStore &local, const ProcedureRegistry &procs, const TFormInfo &info);

    const TFormInfo &info() const { return m_info; }
    QString masterLoadSource() const;
    QString detailLoadSource() const;
    QStringList localMasterCols() const { return m_localMaster; }
    QStringList localDetailCols() const { return m_localDetail; }

    void clearLocal();
    // Pulls document `sno` into the work tables; false when it is not on the server.
    bool load(const QString &sno);
    // 0 quick find (fragment), 1 first, 2 previous, 3 next, 4 last; numbers
    // compare as text. Empty when there is none.
    QString find(int kind, const QString &current, const QString &fragment = {});

    struct SaveOutcome {
        bool ok = false;
        QString sno;
        Msg message = Msg::Failed; // shown on failure
        QString detail;            // the message's %1: who changed the note
        QString error;
        QString field;             // the field to fix, when one is to blame
        int line = -1;             // its line (0 the first), -1 for the header
    };
    // Writes the work copy to the server. A new document gets its number
    // inside the transaction; a clash with another workstation's number retries.
    // `logAction` is written to the operation log in the same transaction.
    SaveOutcome save(bool isNew, const QString &sno, const QDate &workDate, const QString &userName,
                     const QString &logAction);

    // Server side of audit (1) and its withdrawal (2), one transaction each.
    void audit(const QString &sno, bool withdraw, const QString &userName, const QString &logAction);
    // Deletes the whole document; the posting is taken back first unless the
    // audit withdrawal already did.
    void remove(const QString &sno, const QString &userName, const QString &logAction);

    QVariantMap serverHeader(const QString &sno);

    // Who works through this engine: save, audit, withdrawal and deletion
    // check this user's rights on the form on the server, inside their
    // transaction (message 0 without them, and without a user).
    void setSession(const QString &userId, const QString &userName);
    // Whether the work copy of `sno` is still the server's version of it:
    // nothing when it is, else the refusal (changed or deleted, and by whom).
    // Every change checks this again under a lock before it writes.
    std::optional<RuleError> staleness(const QString &sno);

    // What every save checks first, inside its transaction, before anything
    // is written (a refusal keeps the server as it was and the work copy as
    // typed, with the field and line to blame in the outcome):
    // - every value of a date column (declared {DATE}, or SDate) is a real
    //   date "YYYY-MM-DD"; an empty one is no date (NULL);
    // - every text fits its server column's declared width;
    // - a line's Qty, where the lines have one, is not 0 (message 3);
    // - every code declared with requireCode names an existing row.
    // A line's `column`, when filled, must name a row of `table` whose `key`
    // (the column's own name when empty) is that code: a material, a style,
    // a customer. Declared once by the area for the form and its demo.
    void requireCode(const QString &column, const QString &table, const QString &key = {});
    // A zero quantity in this line column is refused; "Qty" by default, an
    // empty name turns the check off.
    void setQuantityColumn(const QString &column) { m_qtyColumn = column; }
    // The words a refusal names a field by (a header box's label, a grid title).
    void setFieldTitle(const QString &field, const QString &title);
    QString fieldTitle(const QString &field) const;
    // The header's date fields, as the check above knows them.
    QStringList headerDateFields();

    // A module's own writer in place of the ProcedureWriter (not owned).
    void setWriter(DocumentWriter *writer) { m_writer = writer ? writer : m_procedureWriter.get(); }

    // Lines that get a number of their own (an outside-processing line's
    // number, say): on every save, inside its transaction, each line whose
    // `column` is empty gets `prefix()` and the next running number of that
    // prefix in `digits` places, in line order. Numbers once given stay. A
    // unique index on the column turns a clash with another workstation into
    // a retry of the whole save.
    void numberLines(const QString &column, std::function<QString()> prefix, int digits = 4);

    // A further line table besides TBName2 (a measurement sheet, say): a
    // server table and a local work table of that name, keyed by SNO and in
    // LineID order when it has one. Loaded, saved and deleted with the
    // document, in the same transactions.
    void addLineSet(const QString &table);
    QStringList lineSets() const;

    // Line columns that later steps write on the server (the production
    // order that took an order line, what was delivered of it): the work
    // copy never sets them. A re-save carries them over, inside its
    // transaction, to the lines that still exist, found by `keyColumn` (an
    // integer column the engine gives every new line, 1.. per document);
    // new lines start without them.
    void keepServerColumns(const QStringList &columns, const QString &keyColumn);
    // Inside every save (`removing` false) and deletion, before the old rows
    // go: a module's check of what the work copy may change or remove.
    std::function<void(Database &server, LocalStore &local, const QString &sno, bool removing)> beforeReplace;

    // Calls made to the server procedures, for the log window and tests.
    std::function<void(const QString &)> trace;
    // Runs inside the save's transaction once the document is written under
    // its number: for fields that follow from the number. True when it
    // changed the server's rows, so the work copy is read back after the commit.
    std::function<bool(Database &server, const QString &sno)> afterWrite;

private:
    struct LineSet {
        QString table;
        QStringList columns; // both sides have them
        bool ordered = false;
    };
    void writeLog(const QString &action, const QString &sno, const QString &userName);
    void checkWorkCopy(SaveOutcome &out);
    struct CodeRule {
        QString column, table, key;
    };
    QList<CodeRule> m_codes;
    QString m_qtyColumn = QStringLiteral("Qty");
    QHash<QString, QString> m_titles; // lower field name -> title
    struct Checked {
        QString name; // as the work table spells it
        bool date = false;
        int maxLength = 0;
    };
    // the transferred columns of a work table and what is checked of each, read once
    QHash<QString, QList<Checked>> m_checked;
    const QList<Checked> &checkedColumns(const QString &table);
    struct ServerState {
        QString state;
        bool audited = false;
    };
    // Inside a transaction: locks the document's version row (every writer
    // of the document takes it first) and reads the user's right in the same
    // statement, then refuses a missing right, a document deleted elsewhere
    // or one changed since the work copy was read.
    ServerState lockCurrent(const QString &sno, bool TFormPower::*right);
    // Inside a transaction: the form's numbering lock, with the user's right
    // read in the same statement.
    void lockNumbering(bool TFormPower::*right);
    // One statement: the next version (refused as stale unless the server
    // still holds the one the work copy was read at, when `seen`), with the
    // log entry on PostgreSQL.
    qint64 bumpVersion(const QString &sno, const QString &userName, const QString &logAction, bool seen);
    qint64 versionOf(const QString &sno);
    void requireRight(bool TFormPower::*flag);
    QString m_userId, m_userName;
    qint64 m_version = 0; // of the document in the work copy
    bool assignLineNumbers(const QString &sno);
    QString m_lineColumn;
    std::function<QString()> m_linePrefix;
    int m_lineDigits = 4;
    Database &m_server;
    LocalStore &m_local;
    const ProcedureRegistry &m_procs;
    TFormInfo m_info;
    std::unique_ptr<ProcedureWriter> m_procedureWriter;
    DocumentWriter *m_writer = nullptr;
    QStringList m_localMaster, m_localDetail, m_serverMaster, m_serverDetail;
    // columns read from each load source, asked of the server once
    QHash<QString, QStringList> m_loadColumns;
    QList<LineSet> m_sets;
    // columns kept over a re-save, by line key (see keepServerColumns)
    QStringList m_kept;
    QString m_keptKey;
    void takeKeptColumns(const QString &sno);
    bool restoreKeptColumns(const QString &sno);
};

} // namespace modista
