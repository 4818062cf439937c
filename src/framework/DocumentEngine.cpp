/*
 * Moves one document between the server and a local work copy, and saves, audits and deletes it on
 * the server under optimistic versioning. A document is a master row, its detail lines and any
 * declared line sets. load copies the server rows into the cleared local tables and remembers the
 * DocVersion counter. save, audit and remove each run in a server transaction that locks
 * DocVersion or the form's counter row, checks rights and the remembered version, and then writes
 * through ProcedureWriter. checkWorkCopy validates the work copy before anything is written. After
 * the commit, the local copy is either restamped with the number or reloaded.
 */
#include "DocumentEngine.h"
#include "ColumnFacts.h"
#include "Money.h"
#include "Database.h"
#include "LocalStore.h"
#include "Numbering.h"
#include "ProcedureRegistry.h"
#include "PubClass.h"
#include "PublicUnit.h"

#include <QSet>
#include <algorithm>

namespace modista {

namespace {

// SYSNO never travels. SELECTED is dropped from server column lists, which keeps it out of every
// common column list.
QStringList transferColumns(const QStringList &cols, bool server)
{
    QStringList out;
    for (const QString &c : cols) {
        const QString u = c.toUpper();
        if (u == QLatin1String("SYSNO") || (server && u == QLatin1String("SELECTED")))
            continue;
        out << c;
    }
    return out;
}

QString escapeLike(QString s)
{
    // The backslash is escaped first so the escapes added for % and _ are not doubled: "50%_a"
    // becomes "50\%\_a".
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s;
}

// Copies the work rows of `table` to the server under the number `sno`.
void pushUnder(LocalStore &local, Database &server, const QString &table, const QStringList &cols, const QString &order,
               const QString &sno)
{
    // the number goes onto the rows on their way to the server; the work
    // copy is stamped only after the commit
    QStringList select;
    // With cols a,SNO,b the select reads a,? AS SNO,b, and sno is bound once for all rows.
    for (const QString &c : cols)
        select << (c.compare(QLatin1String("SNO"), Qt::CaseInsensitive) == 0 ? QStringLiteral("? AS SNO") : c);
    copyRows(local.db(), QStringLiteral("SELECT %1 FROM %2%3").arg(select.join(QLatin1Char(',')), table, order), {sno},
             server, table, cols);
}

} // namespace

QStringList commonColumns(const QStringList &a, const QStringList &b)
{
    QStringList out;
    // Keeps a's order but uses b's spelling, so the names later used against b match its case. A
    // name found only in a is dropped.
    for (const QString &c : a)
        for (const QString &d : b)
            if (c.compare(d, Qt::CaseInsensitive) == 0)
                out << d;
    return out;
}

ProcedureWriter::ProcedureWriter(const ProcedureRegistry &procs, const TFormInfo &info, QStringList masterCols,
                                 QStringList detailCols, const std::function<void(const QString &)> &trace)
    : m_procs(procs), m_info(info), m_masterCols(std::move(masterCols)), m_detailCols(std::move(detailCols)),
      m_trace(trace)
{
}

void ProcedureWriter::runPostProc(Database &server, const QString &sno, int direction)
{
    // The trace shows the procedure name with the number and the direction: 1 for posting, 2 for
    // reversal.
    if (m_trace)
        m_trace(QStringLiteral("%1(%2,%3)").arg(m_info.ProName, sno).arg(direction));
    m_procs.call(server, m_info.ProName,
                 {{QStringLiteral("@FormID"), m_info.FormID},
                  {QStringLiteral("@SNO"), sno},
                  {QStringLiteral("@Styel"), direction},
                  {QStringLiteral("@Pro"), m_info.fPro}});
}

void ProcedureWriter::post(Database &server, const QString &sno)
{
    // Nothing is posted unless postsOnSave holds.
    if (!postsOnSave())
        return;
    runPostProc(server, sno, 1);
    // The DocPosting row marks the posting as in effect; unpost and audited both read it.
    server.exec(QStringLiteral("insert into DocPosting (FormID, SNO) values (?, ?)"), {m_info.FormID, sno});
}

void ProcedureWriter::unpost(Database &server, const QString &sno)
{
    // only a posting in effect goes back; the mark goes with it
    if (!postsOnSave()
        || server.execCount(QStringLiteral("delete from DocPosting where FormID = ? and SNO = ?"), {m_info.FormID, sno}) == 0)
        return;
    // The reversal runs only when a mark was actually deleted, so a second unpost of the same
    // number does nothing.
    runPostProc(server, sno, 2);
}

void ProcedureWriter::takeBack(Database &server, const QString &sno)
{
    // The posting is reversed before the rows are deleted, so the procedure still sees the lines.
    // The detail goes before the master.
    unpost(server, sno);
    server.exec(QStringLiteral("delete from %1 where SNO = ?").arg(m_info.TBName2), {sno});
    server.exec(QStringLiteral("delete from %1 where SNO = ?").arg(m_info.TBName1), {sno});
}

void ProcedureWriter::write(Database &server, LocalStore &local, const QString &sno)
{
    // Master first, then the detail in LineID order, then the posting once both are on the server.
    pushUnder(local, server, m_info.TBName1, m_masterCols, QString(), sno);
    pushUnder(local, server, m_info.TBName2, m_detailCols, QStringLiteral(" ORDER BY LineID"), sno);
    post(server, sno);
}

void ProcedureWriter::auditWithdrawn(Database &server, const QString &sno)
{
    unpost(server, sno);
}

void ProcedureWriter::audited(Database &server, const QString &sno)
{
    // Posts on audit only when no posting is in effect yet, so an audit never posts twice.
    const bool posted = server.scalar(QStringLiteral("select count(*) from DocPosting where FormID = ? and SNO = ?"),
                                      {m_info.FormID, sno})
                            .toInt()
                        > 0;
    if (!posted)
        post(server, sno);
}

DocumentEngine::DocumentEngine(Database &server, LocalStore &local, const ProcedureRegistry &procs, const TFormInfo &info)
    : m_server(server), m_local(local), m_procs(procs), m_info(info)
{
    // Table names go into built SQL, so they are checked as identifiers up front.
    checkedIdentifier(info.TBName1);
    checkedIdentifier(info.TBName2);
    m_serverMaster = transferColumns(server.columns(info.TBName1), true);
    m_serverDetail = transferColumns(server.columns(info.TBName2), true);
    m_localMaster = transferColumns(local.db().columns(info.TBName1), false);
    m_localDetail = transferColumns(local.db().columns(info.TBName2), false);
    // Only the master table is required on both sides. A missing detail table just yields empty
    // column lists.
    if (m_serverMaster.isEmpty() || m_localMaster.isEmpty())
        throw DbError(QStringLiteral("单据表 %1 不存在，请先运行安装程序").arg(info.TBName1));
    // The writer gets only the columns both sides have, so a column added on one side alone is not
    // copied.
    m_procedureWriter = std::make_unique<ProcedureWriter>(m_procs, m_info, commonColumns(m_localMaster, m_serverMaster),
                                                          commonColumns(m_localDetail, m_serverDetail), trace);
    m_writer = m_procedureWriter.get();
}

QString DocumentEngine::masterLoadSource() const
{
    // A LoadStyle that is empty or starts with "1" loads the master from its table. Anything else
    // loads it from the view named FormID plus "MaView".
    return m_info.LoadStyle.left(1) == QLatin1String("1") || m_info.LoadStyle.isEmpty()
               ? m_info.TBName1
               : checkedIdentifier(m_info.FormID + QStringLiteral("MaView"));
}

QString DocumentEngine::detailLoadSource() const
{
    // The third character picks the detail source the same way, and a LoadStyle shorter than three
    // characters means the table. For example, "1-0" loads the master from TBName1 and the detail
    // from FormID plus "MxView".
    return m_info.LoadStyle.mid(2, 1) == QLatin1String("1") || m_info.LoadStyle.size() < 3
               ? m_info.TBName2
               : checkedIdentifier(m_info.FormID + QStringLiteral("MxView"));
}

void DocumentEngine::addLineSet(const QString &table)
{
    LineSet set;
    set.table = checkedIdentifier(table);
    // A table may be declared once, compared without case; a repeat throws.
    for (const LineSet &s : std::as_const(m_sets))
        if (s.table.compare(set.table, Qt::CaseInsensitive) == 0)
            throw DbError(QStringLiteral("明细表 %1 重复声明").arg(set.table));
    const QStringList local = transferColumns(m_local.db().columns(set.table), false);
    const QStringList server = transferColumns(m_server.columns(set.table), true);
    if (local.isEmpty() || server.isEmpty())
        throw DbError(QStringLiteral("明细表 %1 不存在，请先运行安装程序").arg(set.table));
    set.columns = commonColumns(local, server);
    // Line sets must carry SNO, because every load, save and delete filters on it.
    if (!set.columns.contains(QStringLiteral("SNO"), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("明细表 %1 没有单号 SNO").arg(set.table));
    // Without LineID, the set is copied in no set order.
    set.ordered = set.columns.contains(QStringLiteral("LineID"), Qt::CaseInsensitive);
    m_sets << set;
}

QStringList DocumentEngine::lineSets() const
{
    QStringList out;
    for (const LineSet &s : m_sets)
        out << s.table;
    return out;
}

void DocumentEngine::clearLocal()
{
    // All the work tables are cleared inside one local transaction.
    Transaction t(m_local.db());
    m_local.clear(m_info.TBName1);
    m_local.clear(m_info.TBName2);
    for (const LineSet &s : std::as_const(m_sets))
        m_local.clear(s.table);
    t.commit();
}

bool DocumentEngine::load(const QString &sno)
{
    // the version before the rows: a change in between makes the copy look
    // older than it is, which refuses a save rather than losing one
    const qint64 version = versionOf(sno);
    Transaction t(m_local.db());
    clearLocal();
    const QString mSrc = masterLoadSource(), dSrc = detailLoadSource();
    // Each load source's column list is fetched once and then cached under the source name.
    auto loadColumns = [this](const QString &source) {
        auto it = m_loadColumns.find(source);
        if (it == m_loadColumns.end())
            it = m_loadColumns.insert(source, transferColumns(m_server.columns(source), false));
        return *it;
    };
    // Only columns that both the local table and the source have are copied, so a view may lack
    // some columns or carry extra ones.
    const QStringList mCols = commonColumns(m_localMaster, loadColumns(mSrc));
    const QStringList dCols = commonColumns(m_localDetail, loadColumns(dSrc));
    const int n = copyRows(m_server, QStringLiteral("SELECT %1 FROM %2 WHERE SNO = ?").arg(mCols.join(QLatin1Char(',')), mSrc),
                           {sno}, m_local.db(), m_info.TBName1, mCols);
    copyRows(m_server, QStringLiteral("SELECT %1 FROM %2 WHERE SNO = ? ORDER BY LineID").arg(dCols.join(QLatin1Char(',')), dSrc),
             {sno}, m_local.db(), m_info.TBName2, dCols);
    for (const LineSet &s : std::as_const(m_sets))
        copyRows(m_server,
                 QStringLiteral("SELECT %1 FROM %2 WHERE SNO = ?%3")
                     .arg(s.columns.join(QLatin1Char(',')), s.table, s.ordered ? QStringLiteral(" ORDER BY LineID") : QString()),
                 {sno}, m_local.db(), s.table, s.columns);
    t.commit();
    m_version = version;
    // True only when a master row was found. An unknown number leaves the local tables empty, and
    // the version is as read: 0 when there is no DocVersion row.
    return n > 0;
}

QString DocumentEngine::find(int kind, const QString &current, const QString &fragment)
{
    const QString t = m_info.TBName1;
    // byte order on both engines, so navigation follows the text of the numbers
    const QString col = m_server.isPostgres() ? QStringLiteral("SNO COLLATE \"C\"") : QStringLiteral("SNO");
    QVariant v;
    // kind 0 finds the first number containing the fragment, 1 the first number, 2 the one before
    // current, 3 the one after, and any other value the last. Kinds 2 and 3 with no current number
    // fall through to first and last.
    switch (kind) {
    case 0:
        v = m_server.scalar(QStringLiteral("select SNO from %1 where SNO like ? escape '\\' order by %2").arg(t, col),
                            {QLatin1Char('%') + escapeLike(fragment) + QLatin1Char('%')});
        break;
    case 2:
        if (!current.isEmpty()) {
            v = m_server.scalar(QStringLiteral("select max(%2) from %1 where %2 < ?").arg(t, col), {current});
            break;
        }
        [[fallthrough]];
    case 1:
        v = m_server.scalar(QStringLiteral("select min(%2) from %1").arg(t, col));
        break;
    case 3:
        if (!current.isEmpty()) {
            v = m_server.scalar(QStringLiteral("select min(%2) from %1 where %2 > ?").arg(t, col), {current});
            break;
        }
        [[fallthrough]];
    default:
        v = m_server.scalar(QStringLiteral("select max(%2) from %1").arg(t, col));
        break;
    }
    // No row gives NULL, which is returned as an empty string.
    return v.isNull() ? QString() : v.toString().trimmed();
}

QVariantMap DocumentEngine::serverHeader(const QString &sno)
{
    QVariantMap out;
    QSqlQuery q = m_server.exec(QStringLiteral("select * from %1 where SNO = ?").arg(m_info.TBName1), {sno});
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            out.insert(r.fieldName(i).toLower(), q.value(i));
    }
    return out;
}

void DocumentEngine::writeLog(const QString &action, const QString &sno, const QString &userName)
{
    // An empty action writes no log entry.
    if (action.isEmpty())
        return;
    m_server.exec(QStringLiteral("insert into UseLog (LX, DanJu, SNO, Users, UseTime) values (?, ?, ?, ?, %1)")
                      .arg(m_server.nowExpr()),
                  {action, m_info.FormID, sno, userName});
}

void DocumentEngine::setSession(const QString &userId, const QString &userName)
{
    m_userId = userId;
    m_userName = userName;
}

void DocumentEngine::requireRight(bool TFormPower::*flag)
{
    modista::requireRight(m_server, m_userId, m_info.FormID, flag);
}

qint64 DocumentEngine::versionOf(const QString &sno)
{
    return m_server.scalar(QStringLiteral("select Ver from DocVersion where FormID = ? and SNO = ?"), {m_info.FormID, sno})
        .toLongLong();
}

namespace {
// The flag's value as a statement's column, NULL (no right) without a QX row.
QString rightColumn(bool TFormPower::*flag)
{
    // Binds the user id and then the form id; callers append these two after their own parameters.
    return QStringLiteral("(select %1 from QX where UserID = ? and FormID = ?)").arg(rightName(flag));
}
} // namespace

DocumentEngine::ServerState DocumentEngine::lockCurrent(const QString &sno, bool TFormPower::*right)
{
    // Without a session user no right can be checked, so the action is refused.
    if (m_userId.isEmpty())
        throw RuleError(Msg::NoRight);
    // a do-nothing update takes the row's lock and returns what the last
    // writer committed
    QSqlQuery &v = m_server.prepared(QStringLiteral("insert into DocVersion (FormID, SNO, Ver) values (?, ?, 0) "
                                                    "on conflict (FormID, SNO) do update set Ver = DocVersion.Ver "
                                                    "returning Ver, Users, %1")
                                         .arg(rightColumn(right)));
    // Parameters are form and number, then user and form for the rights subquery. A number unknown
    // to DocVersion gets a row with Ver 0, which matches an m_version of 0 from a load that found
    // none.
    m_server.run(v, {m_info.FormID, sno, m_userId, m_info.FormID});
    v.next();
    const qint64 version = v.value(0).toLongLong();
    const QString by = v.value(1).toString().trimmed();
    const bool allowed = v.value(2).toInt() != 0;
    v.finish();
    // A missing QX row yields NULL, which toInt reads as 0: no right.
    if (!allowed)
        throw RuleError(Msg::NoRight);
    // read after the lock, so a writer that just committed is seen
    QSqlQuery &h = m_server.prepared(QStringLiteral("select State, ShenHe from %1 where SNO = ?").arg(m_info.TBName1));
    m_server.run(h, {sno});
    // If the master row is gone on the server, the action is refused, naming the last writer
    // recorded in DocVersion.
    if (!h.next()) {
        h.finish();
        throw RuleError(Msg::DocumentGone, {}, by);
    }
    const ServerState state{h.value(0).toString().trimmed(), h.value(1).toInt() != 0};
    h.finish();
    // A version changed since the load means another writer saved in between; the action is
    // refused with that writer's name.
    if (version != m_version)
        throw RuleError(Msg::StaleCopy, {}, by);
    return state;
}

void DocumentEngine::lockNumbering(bool TFormPower::*right)
{
    if (m_userId.isEmpty())
        throw RuleError(Msg::NoRight);
    // the form's FormInfo row is the counter's lock: a second workstation
    // numbering the same form waits here until this save commits, then
    // reads the new maximum
    QSqlQuery &q = m_server.prepared(
        QStringLiteral("update FormInfo set XNOStyle = XNOStyle where FormID = ? returning %1").arg(rightColumn(right)));
    // Same binding order as in lockCurrent: the form id, then user and form for the rights
    // subquery.
    m_server.run(q, {m_info.FormID, m_userId, m_info.FormID});
    const bool locked = q.next();
    const bool allowed = locked && q.value(0).toInt() != 0;
    q.finish();
    if (!locked)
        requireRight(right); // no counter row to lock: the right asked alone
    else if (!allowed)
        throw RuleError(Msg::NoRight);
}

qint64 DocumentEngine::bumpVersion(const QString &sno, const QString &userName, const QString &logAction, bool seen)
{
    const bool log = !logAction.isEmpty();
    QVariantList params;
    QString with;
    // On PostgreSQL the log insert rides in the same statement as a data-modifying CTE. Elsewhere
    // it is a separate statement, still inside the caller's server transaction.
    if (log && m_server.isPostgres()) {
        with = QStringLiteral("with log as (insert into UseLog (LX, DanJu, SNO, Users, UseTime) values (?, ?, ?, ?, %1)) ")
                   .arg(m_server.nowExpr());
        params << logAction << m_info.FormID << sno << userName;
    } else if (log) {
        writeLog(logAction, sno, userName);
    }
    // Parameters follow the SQL text: the log values first, then form, number and user, then the
    // expected version when seen is set.
    params << m_info.FormID << sno << userName;
    if (seen)
        params << m_version;
    // A new number gets Ver 1, and an existing one is incremented. With seen, the update applies
    // only while Ver still equals m_version, so after a concurrent save it matches nothing and
    // returns no row.
    QSqlQuery &q = m_server.prepared(
        QStringLiteral("%1insert into DocVersion (FormID, SNO, Ver, Users, ChangedAt) values (?, ?, 1, ?, %2) "
                       "on conflict (FormID, SNO) do update set Ver = DocVersion.Ver + 1, Users = excluded.Users, "
                       "ChangedAt = excluded.ChangedAt%3 returning Ver")
            .arg(with, m_server.nowExpr(), seen ? QStringLiteral(" where DocVersion.Ver = ?") : QString()));
    m_server.run(q, params);
    const bool bumped = q.next();
    const qint64 version = bumped ? q.value(0).toLongLong() : 0;
    q.finish();
    // No returned row means the version moved; the action is refused, naming the user who last
    // changed it.
    if (!bumped)
        throw RuleError(Msg::StaleCopy, {},
                        m_server.scalar(QStringLiteral("select Users from DocVersion where FormID = ? and SNO = ?"),
                                        {m_info.FormID, sno})
                            .toString()
                            .trimmed());
    return version;
}

std::optional<RuleError> DocumentEngine::staleness(const QString &sno)
{
    // Checks without taking a lock. A document that is gone takes precedence over a stale version.
    QSqlQuery v = m_server.exec(QStringLiteral("select Ver, Users from DocVersion where FormID = ? and SNO = ?"),
                                {m_info.FormID, sno});
    const bool known = v.next();
    const QString by = known ? v.value(1).toString().trimmed() : QString();
    if (!m_server.scalar(QStringLiteral("select count(*) from %1 where SNO = ?").arg(m_info.TBName1), {sno}).toInt())
        return RuleError(Msg::DocumentGone, {}, by);
    // A number without a DocVersion row counts as version 0.
    if ((known ? v.value(0).toLongLong() : 0) != m_version)
        return RuleError(Msg::StaleCopy, {}, by);
    return std::nullopt;
}

static bool isNumberClash(const DbError &e)
{
    // Picks out the duplicate-key failure that save hands to runTransaction along with the count
    // 5.
    return e.kind() == DbError::Kind::UniqueViolation;
}

DocumentEngine::SaveOutcome DocumentEngine::save(bool isNew, const QString &sno, const QDate &workDate,
                                                 const QString &userName, const QString &logAction)
{
    SaveOutcome out;
    bool reread = false; // the server's copy gained values the work copy lacks
    qint64 version = 0;
    try {
        runTransaction(
            m_server,
            [&] {
                QString number = sno;
                // A new document locks the form's counter and is never audited. An existing one
                // locks its DocVersion row and reports the server's audit flag.
                const bool audited = isNew ? (lockNumbering(&TFormPower::NewYN), false)
                                           : lockCurrent(number, &TFormPower::EditYN).audited;
                // Validation runs after the locks but before numbering, so a refused copy uses up
                // no number.
                checkWorkCopy(out);
                if (isNew) {
                    const NumberResult r = nextDocumentNumber(m_server, m_info, workDate);
                    if (r.message) {
                        out.message = *r.message;
                        // The numbering message stays in out.message. The throw rolls the
                        // transaction back, and the DbError catch then also fills out.error.
                        throw DbError(QStringLiteral("单号无法生成"));
                    }
                    number = r.number;
                } else {
                    if (audited)
                        throw RuleError(Msg::AuditedNoEdit);
                }
                if (beforeReplace)
                    beforeReplace(m_server, m_local, number, false);
                // Kept values are taken before takeBack deletes the lines that hold them.
                takeKeptColumns(number);
                if (!isNew)
                    m_writer->takeBack(m_server, number);
                // the sets are replaced between the take-back and the write,
                // so that the posting either way sees the whole document
                for (const LineSet &s : std::as_const(m_sets)) {
                    m_server.exec(QStringLiteral("delete from %1 where SNO = ?").arg(s.table), {number});
                    pushUnder(m_local, m_server, s.table, s.columns, s.ordered ? QStringLiteral(" ORDER BY LineID") : QString(),
                              number);
                }
                m_writer->write(m_server, m_local, number);
                // Each step may report that the server now holds values the work copy lacks. Any
                // true answer triggers a reload after the commit.
                reread = restoreKeptColumns(number);
                if (afterWrite)
                    reread = afterWrite(m_server, number) || reread;
                if (!m_lineColumn.isEmpty())
                    reread = assignLineNumbers(number) || reread;
                // The log line is written for new documents only. An edit is versioned against the
                // copy's own version, so a stale edit fails here even after the lock check.
                version = bumpVersion(number, userName, isNew ? logAction : QString(), !isNew);
                out.sno = number;
            },
            5, isNumberClash);
    } catch (const RuleError &e) {
        out.message = e.msg();
        out.detail = e.detail();
        // A field recorded by checkWorkCopy is kept; otherwise the error's own field is used.
        if (out.field.isEmpty())
            out.field = e.field();
        out.sno.clear();
        return out;
    } catch (const DbError &e) {
        out.error = e.message();
        out.sno.clear();
        return out;
    }
    out.ok = true;
    // The version is adopted only after a commit, so a failed save leaves the copy's version
    // unchanged.
    m_version = version;
    if (reread) {
        load(out.sno);
        return out;
    }
    // Without a reread, the local rows need only the final number, and every row of each table
    // gets it.
    Transaction t(m_local.db());
    m_local.db().exec(QStringLiteral("update %1 set SNO = ?").arg(m_info.TBName1), {out.sno});
    m_local.db().exec(QStringLiteral("update %1 set SNO = ?").arg(m_info.TBName2), {out.sno});
    for (const LineSet &s : std::as_const(m_sets))
        m_local.db().exec(QStringLiteral("update %1 set SNO = ?").arg(s.table), {out.sno});
    t.commit();
    return out;
}

void DocumentEngine::requireCode(const QString &column, const QString &table, const QString &key)
{
    // key defaults to column, so the code is looked up in the table by a column of the same name.
    m_codes << CodeRule{checkedIdentifier(column), checkedIdentifier(table), checkedIdentifier(key.isEmpty() ? column : key)};
}

void DocumentEngine::setFieldTitle(const QString &field, const QString &title)
{
    m_titles.insert(field.toLower(), title);
}

QString DocumentEngine::fieldTitle(const QString &field) const
{
    // A field without a title falls back to its own name.
    return m_titles.value(field.toLower(), field);
}

const QList<DocumentEngine::Checked> &DocumentEngine::checkedColumns(const QString &table)
{
    // Cached per lower-cased table name for the engine's lifetime.
    auto it = m_checked.find(table.toLower());
    if (it != m_checked.end())
        return *it;
    // the server's declaration decides; a database made before dates were
    // declared as such on SQLite still knows them from the work table
    const QHash<QString, ColumnFact> server = columnFacts(m_server, table);
    const QHash<QString, ColumnFact> local = columnFacts(m_local.db(), table);
    QList<Checked> cols;
    // The local columns drive the list. A column absent on the server, numbered by the server, or
    // named SYSNO is not checked.
    for (const ColumnFact &l : local) {
        const auto s = server.constFind(l.name.toLower());
        if (s == server.constEnd() || s->generated || l.name.compare(QLatin1String("SYSNO"), Qt::CaseInsensitive) == 0)
            continue;
        Checked c;
        c.name = l.name;
        // A column counts as a date if either side declares it so, or if it is named SDate.
        c.date = s->isDate() || l.isDate() || l.name.compare(QLatin1String("SDate"), Qt::CaseInsensitive) == 0;
        // Widths come from the server's declaration only.
        c.maxLength = s->isText() ? s->maxLength : 0;
        cols << c;
    }
    return *m_checked.insert(table.toLower(), cols);
}

QStringList DocumentEngine::headerDateFields()
{
    QStringList out;
    for (const Checked &c : checkedColumns(m_info.TBName1))
        if (c.date)
            out << c.name;
    return out;
}

void DocumentEngine::checkWorkCopy(SaveOutcome &out)
{
    // Records where the fault is in out and then throws, so the save stops at the first fault and
    // its transaction rolls back.
    auto refuse = [&](Msg msg, const QString &field, int line, const QString &detail) {
        out.field = field;
        out.line = line;
        throw RuleError(msg, field, detail);
    };
    QList<QPair<QString, bool>> tables{{m_info.TBName1, false}, {m_info.TBName2, true}};
    for (const LineSet &s : std::as_const(m_sets))
        tables.append({s.table, true});
    Database &local = m_local.db();
    for (const auto &[table, lines] : std::as_const(tables)) {
        const QList<Checked> &cols = checkedColumns(table);
        // an empty date box is no date
        for (const Checked &c : cols)
            if (c.date)
                local.exec(QStringLiteral("update %1 set %2 = NULL where trim(%2) = ''").arg(table, c.name));
        // Line tables are read in LineID order when they have that column. The master, whose lines
        // flag is false, is read unordered.
        const bool ordered = lines && local.columns(table).contains(QStringLiteral("LineID"), Qt::CaseInsensitive);
        QSqlQuery q = local.exec(QStringLiteral("select * from %1%2").arg(table, ordered ? QStringLiteral(" order by LineID") : QString()));
        // Quantity and code checks apply to the detail table only.
        const bool main = table == m_info.TBName2;
        const bool hasQty = main && !m_qtyColumn.isEmpty()
                            && std::any_of(cols.cbegin(), cols.cend(), [&](const Checked &c) {
                                   return c.name.compare(m_qtyColumn, Qt::CaseInsensitive) == 0;
                               });
        // codes by rule: code -> first line naming it
        QList<QHash<QString, int>> codes(main ? m_codes.size() : 0);
        int line = -1;
        while (q.next()) {
            // line counts rows from 0. at stays -1 for the master, so its messages name no line.
            ++line;
            const int at = lines ? line : -1;
            for (const Checked &c : cols) {
                const QVariant v = q.value(c.name);
                if (v.isNull())
                    continue;
                if (c.date) {
                    if (!strictDate(v))
                        refuse(Msg::BadDate, c.name, at, fieldPhrase(fieldTitle(c.name), at));
                } else if (c.maxLength > 0) {
                    const int length = v.toString().size();
                    if (length > c.maxLength)
                        refuse(Msg::TextTooLong, c.name, at, tooLongPhrase(fieldTitle(c.name), c.maxLength, length, at));
                }
            }
            if (hasQty && Money::fromVariant(q.value(m_qtyColumn)).isZero())
                refuse(Msg::QtyEmpty, m_qtyColumn, at, fieldPhrase(fieldTitle(m_qtyColumn), at));
            for (int r = 0; r < codes.size(); ++r) {
                const QString code = q.value(m_codes.at(r).column).toString();
                // Blank codes are skipped. Each distinct code keeps the line where it first
                // appears.
                if (!code.trimmed().isEmpty() && !codes[r].contains(code))
                    codes[r].insert(code, at);
            }
        }
        // every code of a rule looked up at once, a batch at a time
        for (int r = 0; r < codes.size(); ++r) {
            const CodeRule &rule = m_codes.at(r);
            QStringList wanted = codes.at(r).keys();
            QSet<QString> found;
            // Batches of 500 keep each IN list bounded: 1200 codes take three queries, of 500, 500
            // and 200.
            for (int start = 0; start < wanted.size(); start += 500) {
                const QStringList batch = wanted.mid(start, 500);
                QVariantList params;
                for (const QString &c : batch)
                    params << c;
                QSqlQuery f = m_server.exec(QStringLiteral("select %1 from %2 where %1 in (%3)")
                                                .arg(rule.key, rule.table, QStringLiteral("?,").repeated(batch.size()).chopped(1)),
                                            params);
                while (f.next())
                    found.insert(f.value(0).toString());
            }
            // Of all codes not found, the one used earliest in the document is the one reported.
            int first = -1;
            QString missing;
            for (auto it = codes.at(r).cbegin(); it != codes.at(r).cend(); ++it)
                if (!found.contains(it.key()) && (first < 0 || it.value() < first)) {
                    first = it.value();
                    missing = it.key();
                }
            if (first >= 0)
                refuse(Msg::UnknownCode, rule.column, first,
                       QStringLiteral("%1“%2”").arg(fieldPhrase(fieldTitle(rule.column), first), shortValue(missing)));
        }
    }
}

void DocumentEngine::numberLines(const QString &column, std::function<QString()> prefix, int digits)
{
    m_lineColumn = checkedIdentifier(column);
    m_linePrefix = std::move(prefix);
    m_lineDigits = digits;
}

// The largest number with that many digits: width 4 gives 9999.
static qint64 maxOfWidth(int width)
{
    qint64 n = 1;
    for (int i = 0; i < width; ++i)
        n *= 10;
    return n - 1;
}

bool DocumentEngine::assignLineNumbers(const QString &sno)
{
    const QString t = m_info.TBName2, col = m_lineColumn;
    QList<int> lines;
    // Only lines of this document with an empty line number get one.
    QSqlQuery q = m_server.exec(
        QStringLiteral("select LineID from %1 where SNO = ? and (%2 is null or %2 = '') order by LineID").arg(t, col), {sno});
    while (q.next())
        lines << q.value(0).toInt();
    if (lines.isEmpty())
        return false;
    // The prefix is computed at save time when a callback is set.
    const QString prefix = m_linePrefix ? m_linePrefix() : QString();
    // the form's counter row serialises the series between workstations
    m_server.exec(QStringLiteral("update FormInfo set XNOStyle = XNOStyle where FormID = ?"), {m_info.FormID});
    // Only numbers exactly as long as this series' own count, so that user
    // "1" never continues user "12"'s numbers; the longer ones only once the
    // series has run past its width (10000 follows 9999).
    const QString like = escapeLike(prefix) + QLatin1Char('%');
    // Finds the highest number exactly as long as prefix plus width. If that number is already at
    // the width's maximum, the next width is tried, up to two extra digits. With 4 digits and
    // "9999" present, next becomes 10000, which is above 9999, so width 5 is searched.
    qint64 next = 1;
    for (int width = m_lineDigits; width <= m_lineDigits + 2; ++width) {
        const QVariant last = m_server.scalar(
            QStringLiteral("select max(%2) from %1 where %2 like ? escape '\\' and length(%2) = ?").arg(t, col),
            {like, int(prefix.size() + width)});
        if (last.isNull())
            break;
        bool ok = false;
        const qint64 n = last.toString().mid(prefix.size()).toLongLong(&ok);
        // A maximum that does not parse as a number is ignored.
        if (ok && n >= next)
            next = n + 1;
        if (next <= maxOfWidth(width))
            break;
    }
    for (int line : lines) {
        // a longer number of this series may read as another user's: never give one twice
        QString number = prefix + ZeroPad(next++, m_lineDigits);
        // Skips any number already present in the table's column, whatever series it belongs to.
        while (m_server.scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(t, col), {number}).toInt() > 0)
            number = prefix + ZeroPad(next++, m_lineDigits);
        m_server.exec(QStringLiteral("update %1 set %2 = ? where SNO = ? and LineID = ?").arg(t, col), {number, sno, line});
    }
    // True, so that save rereads the document with its new numbers.
    return true;
}

void DocumentEngine::audit(const QString &sno, bool withdraw, const QString &userName, const QString &logAction)
{
    qint64 version = 0;
    runTransaction(m_server, [&] {
        const QString state = lockCurrent(sno, &TFormPower::ShenHeYN).state;
        // Auditing needs the state 未审核 or 反审核, and withdrawing needs 已审核.
        const bool allowed = withdraw ? state == QStringLiteral("已审核")
                                      : state == QStringLiteral("未审核") || state == QStringLiteral("反审核");
        if (!allowed)
            throw RuleError(Msg::WrongFlow);
        m_server.exec(QStringLiteral("update %1 set State = ?, ShenHe = ? where SNO = ?").arg(m_info.TBName1),
                      {withdraw ? QStringLiteral("反审核") : QStringLiteral("已审核"), withdraw ? 0 : 1, sno});
        // Forms with Style above 1 also call a procedure named after the form, with 1 for an audit
        // and 2 for a withdrawal.
        if (m_info.Style > 1) {
            const QString proc = m_info.FormID;
            if (trace)
                trace(QStringLiteral("%1(%2,%3)").arg(proc, sno).arg(withdraw ? 2 : 1));
            m_procs.call(m_server, proc, {{QStringLiteral("@SNO"), sno}, {QStringLiteral("@Style"), withdraw ? 2 : 1}});
        }
        if (withdraw)
            m_writer->auditWithdrawn(m_server, sno);
        else
            m_writer->audited(m_server, sno);
        // The audit is versioned against the copy's version, so a stale copy cannot audit.
        version = bumpVersion(sno, userName, logAction, true);
    });
    m_version = version;
    Transaction t(m_local.db());
    // The local master gets the same state, with no reload needed.
    m_local.db().exec(QStringLiteral("update %1 set State = ?, ShenHe = ?").arg(m_info.TBName1),
                      {withdraw ? QStringLiteral("反审核") : QStringLiteral("已审核"), withdraw ? 0 : 1});
    t.commit();
}

void DocumentEngine::remove(const QString &sno, const QString &userName, const QString &logAction)
{
    runTransaction(m_server, [&] {
        const QString state = lockCurrent(sno, &TFormPower::EditYN).state;
        // Only unaudited or withdrawn documents may be deleted.
        if (state != QStringLiteral("未审核") && state != QStringLiteral("反审核"))
            throw RuleError(Msg::WrongFlow);
        if (beforeReplace)
            beforeReplace(m_server, m_local, sno, true);
        m_writer->takeBack(m_server, sno);
        for (const LineSet &s : std::as_const(m_sets))
            m_server.exec(QStringLiteral("delete from %1 where SNO = ?").arg(s.table), {sno});
        bumpVersion(sno, userName, logAction, true);
    });
    // After the commit, the work copy is emptied and the version reset to 0.
    clearLocal();
    m_version = 0;
}

void DocumentEngine::keepServerColumns(const QStringList &columns, const QString &keyColumn)
{
    // Replaces any earlier setting. The names are checked because they go into SQL.
    m_kept.clear();
    for (const QString &c : columns)
        m_kept << checkedIdentifier(c);
    m_keptKey = checkedIdentifier(keyColumn);
}

// The kept values wait in a session table shaped like the line table's
// columns, so that putting them back is one statement whatever the count.
void DocumentEngine::takeKeptColumns(const QString &sno)
{
    if (m_kept.isEmpty())
        return;
    // The temp table lasts for the server session and is emptied on each save. Being created with
    // where 1 = 0, it gets the line table's column types but no rows.
    const QString kept = QStringLiteral("kept_") + m_info.TBName2;
    const QString columns = m_keptKey + QLatin1Char(',') + m_kept.join(QLatin1Char(','));
    m_server.exec(QStringLiteral("create temp table if not exists %1 as select %2 from %3 where 1 = 0")
                      .arg(kept, columns, m_info.TBName2));
    m_server.exec(QStringLiteral("delete from %1").arg(kept));
    // Rows with a NULL key are skipped, since they could not be matched back.
    m_server.exec(QStringLiteral("insert into %1 (%2) select %2 from %3 where SNO = ? and %4 is not null")
                      .arg(kept, columns, m_info.TBName2, m_keptKey),
                  {sno});
}

bool DocumentEngine::restoreKeptColumns(const QString &sno)
{
    if (m_kept.isEmpty())
        return false;
    const QString t = m_info.TBName2;
    const QString kept = QStringLiteral("kept_") + t;
    // whatever the work copy carried in these columns is not its to say:
    // a line the server had gets the server's values, any other none
    QStringList set;
    for (const QString &c : m_kept)
        set << QStringLiteral("%1 = (select k.%1 from %2 k where k.%3 = %4.%3)").arg(c, kept, m_keptKey, t);
    m_server.exec(QStringLiteral("update %1 set %2 where SNO = ?").arg(t, set.join(QLatin1Char(','))), {sno});
    // new lines get the next keys of the document, in line order; a line
    // already given one counts too, whichever rows the engine has updated
    // when the count is taken
    const qint64 base =
        m_server.scalar(QStringLiteral("select coalesce(max(%2), 0) from %1 where SNO = ?").arg(t, m_keptKey), {sno})
            .toLongLong();
    m_server.exec(QStringLiteral("update %1 set %2 = ? + (select count(*) from %1 n where n.SNO = %1.SNO "
                                 "and n.LineID <= %1.LineID and (n.%2 is null or n.%2 > ?)) "
                                 "where SNO = ? and %2 is null")
                      .arg(t, m_keptKey),
                  {base, base, sno});
    // the work copy is read back: it gets the keys and the kept values
    return true;
}

} // namespace modista
