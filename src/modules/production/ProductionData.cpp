/*
 * Builds, saves and reloads production orders. A draft starts from the stored pivot settings and a
 * header for the work date. chooseStyle gathers each chosen style's need lines that carry no order
 * number yet. schedule turns the gathered lines into the colour-and-size cross table, fills in
 * transport for rows with a shipping mark, and builds the measurement sheet. saveDraft then
 * numbers the order, claims the gathered lines and writes MOMst, MODtl and MoWei in one
 * transaction, and loadOrder reads those tables back into a draft that is already scheduled. The
 * calls are expected in the order startDraft, chooseStyle, schedule, saveDraft, which the
 * scheduled flag enforces.
 */
#include "production/ProductionData.h"
#include "Database.h"
#include "FormInfo.h"
#include "LocalStore.h"
#include "MessageCatalogue.h"
#include "Numbering.h"
#include "PublicUnit.h"
#include "ReportStore.h"

#include <QHash>
#include <QSqlQuery>

namespace modista::production {

namespace {

QString text(const QSqlQuery &q, int i) { return q.value(i).toString().trimmed(); }

// the quantity columns, C1..C18
QStringList qtyFields()
{
    QStringList f;
    for (int i = 1; i <= kMaxQtyColumns; ++i)
        f << QStringLiteral("C%1").arg(i);
    return f;
}

QStringList specFields()
{
    QStringList f;
    for (int i = 1; i <= kMaxSpecSizes; ++i)
        f << QStringLiteral("S%1").arg(i);
    return f;
}

// Zero quantities are stored as NULL, so the empty cells of the cross table stay empty in MODtl.
QVariant nullIfZero(int v) { return v == 0 ? QVariant() : QVariant(v); }

// Passed with 5 to the runTransaction call in saveDraft, to pick unique-key violations out from
// other database errors.
bool uniqueClash(const DbError &e) { return e.kind() == DbError::Kind::UniqueViolation; }

} // namespace

PivotSettings readSettings(Database &db)
{
    PivotSettings s;
    QSqlQuery q = db.exec(QStringLiteral("select MLX, CLX, LXSum, RCount from ChangGuiXinXi order by ID"));
    // Only the first row by ID is read. With an empty table the settings keep their defaults.
    if (q.next()) {
        s.mlx = q.value(0).toInt() != 0;
        s.clx = q.value(1).toInt();
        s.lxSum = q.value(2).toInt() != 0;
        s.rCount = q.value(3).toInt();
    }
    return s;
}

SizeOrder readSizeOrder(Database &db)
{
    QList<QPair<QString, QString>> sizes;
    QSqlQuery q = db.exec(QStringLiteral("select ID, Name from SizeS order by ID"));
    while (q.next())
        sizes.append({text(q, 0), text(q, 1)});
    return SizeOrder(sizes);
}

ProductionDraft startDraft(Database &db, const QString &userName, const QDate &workDate)
{
    ProductionDraft d;
    d.settings = readSettings(db);
    d.head.sdate = DateToText(workDate);
    d.head.writer = userName;
    // Every new draft starts unreviewed, and saveDraft writes ShenHe as 0.
    d.head.state = QStringLiteral("未审核");
    return d;
}

bool chooseStyle(Database &db, ProductionDraft &d, const QString &style)
{
    const QString s = style.trimmed();
    // Nothing changes and false comes back for an empty name, a draft already scheduled, a style
    // already chosen, or a second style when mlx is off.
    if (s.isEmpty() || d.scheduled || styleChosen(d.head.style, s) || (!d.settings.mlx && !d.styles.isEmpty()))
        return false;
    // Only need lines with no order number are gathered, grouped by customer code, then by need
    // order and line.
    QSqlQuery q = db.exec(QStringLiteral("select h.KNO, h.ForShort, d.ID, d.Color, d.GuiGe, d.Qty, d.SNO, d.RowKey, "
                                         "d.Mai, d.Logo, d.Pai, d.SYSNO from NeedDan2 d join NeedDan1 h on h.SNO = d.SNO "
                                         "where d.ID = ? and (d.MONO is null or d.MONO = '') "
                                         "order by h.KNO, d.SNO, d.LineID"),
                          {s});
    // A style with no open lines is still added, with 0 added to the total.
    int sum = 0;
    while (q.next()) {
        GatheredLine l{text(q, 6), q.value(7).toInt(), text(q, 0), text(q, 1), text(q, 2), text(q, 3), text(q, 4),
                       q.value(5).toInt(), text(q, 8), text(q, 9), q.value(10).toInt(), q.value(11).toLongLong()};
        sum += l.qty;
        d.lines << l;
    }
    d.styles << s;
    d.head.style = d.styles.join(QLatin1Char(','));
    d.head.sumQty += sum;
    // The notes are replaced by those of the style just chosen, not appended.
    d.head.beiZhu = styleNotes(db, s);
    return true;
}

SpecSheet buildSpecSheet(Database &db, const QStringList &styles, const QList<GatheredLine> &lines,
                         const SizeOrder &sizes)
{
    // Columns are the sizes ordered on any gathered line, put in SizeOrder's order and cut to
    // kMaxSpecSizes. Each style's rows come from its ChanPinBOM2 catalogue, and columns for sizes
    // the style did not order stay null.
    SpecSheet sheet;
    QHash<QString, QStringList> ordered; // sizes ordered of each style
    QStringList all;
    for (const GatheredLine &l : lines) {
        // Lines without a size add no column.
        if (l.size.isEmpty())
            continue;
        QStringList &mine = ordered[l.style];
        if (!mine.contains(l.size))
            mine << l.size;
        if (!all.contains(l.size))
            all << l.size;
    }
    sheet.sizes = sizes.sorted(all).mid(0, kMaxSpecSizes);
    const QStringList sCols = specFields();

    for (const QString &style : styles) {
        const QStringList own = splitSizes(
            db.scalar(QStringLiteral("select WeiList from ChanPin where ID = ?"), {style}).toString());
        QList<SpecRow> rows;
        QSqlQuery q = db.exec(QStringLiteral("select Name, %1 from ChanPinBOM2 where ID = ? order by LineID")
                                  .arg(sCols.join(QLatin1Char(','))),
                              {style});
        QList<QVector<QVariant>> catalogue;
        while (q.next()) {
            SpecRow r{style, text(q, 0), QVector<QVariant>(kMaxSpecSizes)};
            QVector<QVariant> values(kMaxSpecSizes);
            for (int i = 0; i < kMaxSpecSizes; ++i)
                values[i] = q.value(i + 1);
            rows << r;
            catalogue << values;
        }
        // earlier orders of the style, latest first, read only when a size needs them
        QList<QPair<QString, QStringList>> earlier;
        bool earlierRead = false;
        QHash<QString, QHash<QString, QVector<QVariant>>> earlierRows; // SNO -> position -> values
        for (int k = 0; k < sheet.sizes.size(); ++k) {
            const QString z = sheet.sizes.at(k);
            if (!ordered.value(style).contains(z))
                continue;
            // If the style's WeiList is "S,M,L" and column k is M, then i is 1, so every row takes
            // its catalogue value from S2.
            const int i = own.indexOf(z);
            if (i >= 0 && i < kMaxSpecSizes) {
                for (int r = 0; r < rows.size(); ++r)
                    rows[r].values[k] = catalogue.at(r).at(i);
                continue;
            }
            // a size the style's own list lacks: the latest earlier order that measured it
            if (!earlierRead) {
                earlierRead = true;
                // There is one entry per earlier order, the latest SDate first and ties broken by
                // SNO descending.
                QSqlQuery e = db.exec(QStringLiteral("select SNO, max(WeiList), max(SDate) from vMOWei where ID = ? "
                                                     "group by SNO order by max(SDate) desc, SNO desc"),
                                      {style});
                while (e.next())
                    earlier.append({text(e, 0), splitSizes(e.value(1).toString())});
            }
            for (const auto &[sno, list] : earlier) {
                const int j = list.indexOf(z);
                // An earlier order whose list lacks the size, or has it past the last S column, is
                // passed over.
                if (j < 0 || j >= kMaxSpecSizes)
                    continue;
                // Each earlier order's rows are read once and cached. When a name repeats, the
                // first row by LineID is kept.
                if (!earlierRows.contains(sno)) {
                    QHash<QString, QVector<QVariant>> byName;
                    QSqlQuery w = db.exec(QStringLiteral("select Name, %1 from MoWei where SNO = ? and ID = ? order by LineID")
                                              .arg(sCols.join(QLatin1Char(','))),
                                          {sno, style});
                    while (w.next()) {
                        if (byName.contains(text(w, 0)))
                            continue;
                        QVector<QVariant> v(kMaxSpecSizes);
                        for (int c = 0; c < kMaxSpecSizes; ++c)
                            v[c] = w.value(c + 1);
                        byName.insert(text(w, 0), v);
                    }
                    earlierRows.insert(sno, byName);
                }
                const auto &byName = earlierRows[sno];
                // Rows are matched by name, and a name the earlier order lacks keeps its empty
                // cell.
                for (SpecRow &r : rows)
                    if (byName.contains(r.name))
                        r.values[k] = byName[r.name].at(j);
                // Only the latest earlier order that measured the size is used.
                break;
            }
        }
        sheet.rows += rows;
    }
    return sheet;
}

void schedule(Database &db, ProductionDraft &d)
{
    if (d.lines.isEmpty())
        throw RuleError(Msg::NothingToSchedule);
    const SizeOrder sizes = readSizeOrder(db);
    CrossTable t = crossTable(d.lines, d.settings, sizes);
    // A table with more size titles than C columns can't be stored, so scheduling stops and
    // reports the count.
    if (t.titles.size() > kMaxQtyColumns)
        throw RuleError(Msg::TooManyQtyColumns, {}, QString::number(t.titles.size()));
    // the transport of customers whose rows carry a shipping mark, by customer code
    QHash<QString, QPair<QString, QString>> transport;
    QStringList codes;
    // Distinct customer codes of rows with a shipping mark are collected, so a single query serves
    // them all, with one placeholder per code.
    for (const DetailRow &r : t.rows)
        if (!r.mai.isEmpty() && !codes.contains(r.kno))
            codes << r.kno;
    if (!codes.isEmpty()) {
        QVariantList params;
        for (const QString &c : codes)
            params << c;
        QSqlQuery k = db.exec(QStringLiteral("select ID, Trans, TransType from KeHu where ID in (%1)")
                                  .arg(QStringList(codes.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                              params);
        while (k.next())
            transport.insert(text(k, 0), {text(k, 1), text(k, 2)});
    }
    for (DetailRow &r : t.rows) {
        if (r.mai.isEmpty())
            continue;
        const auto it = transport.constFind(r.kno);
        // A row whose customer is not found in KeHu keeps its transport fields as they are.
        if (it != transport.constEnd()) {
            r.tranForShort = it->first;
            r.tranType = it->second;
        }
    }
    d.table = t;
    d.sheet = buildSpecSheet(db, d.styles, d.lines, sizes);
    d.head.sTitle = t.titles.join(QLatin1Char(','));
    d.head.sField = t.fieldList();
    d.head.weiList = d.sheet.weiList();
    // The total is recomputed from the table and replaces the sums that chooseStyle added up.
    d.head.sumQty = t.total();
    d.scheduled = true;
}

QString saveDraft(Database &db, ProductionDraft &d, const SaveContext &ctx)
{
    // Saving needs a scheduled draft with at least one detail row.
    if (!d.scheduled || d.table.rows.isEmpty())
        throw RuleError(Msg::NothingToSchedule);
    const QStringList qty = qtyFields();
    const QStringList spec = specFields();
    QString sno;
    runTransaction(
        db,
        [&] {
            // the form's FormInfo row is the numbering lock; the right is read after it
            db.exec(QStringLiteral("update FormInfo set XNOStyle = XNOStyle where FormID = ?"), {kProductionOrderForm});
            requireRight(db, ctx.userId, kProductionOrderForm, &TFormPower::NewYN);
            const TFrmInfo info(db, kProductionOrderForm);
            const NumberResult n = nextDocumentNumber(db, info, ctx.workDate);
            // A numbering message aborts the transaction before any line is claimed.
            if (n.message)
                throw RuleError(*n.message);
            sno = n.number;

            // every open line of the chosen styles takes the number in one
            // statement; what comes back must hold each gathered line as it
            // was gathered, else one was taken, changed, removed or saved
            // again since and the whole save is refused. A line entered after
            // gathering gives its number back at once.
            QHash<qint64, const GatheredLine *> gathered;
            // Gathered lines are keyed by their SYSNO, so returned rows can be matched to them.
            for (const GatheredLine &l : d.lines)
                gathered.insert(l.row, &l);
            QVariantList params{sno};
            for (const QString &st : d.styles)
                params << st;
            QSqlQuery q = db.exec(QStringLiteral("update NeedDan2 set MONO = ? where ID in (%1) and (MONO is null or MONO = '') "
                                                 "returning SYSNO, ID, Qty, Color, GuiGe")
                                      .arg(QStringList(d.styles.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                                  params);
            int marked = 0;
            QVariantList later;
            while (q.next()) {
                // A returned SYSNO that was not gathered was entered afterwards and is queued for
                // release.
                const GatheredLine *l = gathered.value(q.value(0).toLongLong());
                if (!l)
                    later << q.value(0);
                else if (l->style == text(q, 1) && l->qty == q.value(2).toInt() && l->colour == text(q, 3)
                         && l->size == text(q, 4))
                    ++marked;
            }
            // The result is closed before the next statements run on the same connection.
            q.finish();
            constexpr int kChunk = 1000; // bound values stay far below either engine's limit
            // For example, 2500 later lines are released in three statements of 1000, 1000 and
            // 500.
            for (qsizetype from = 0; from < later.size(); from += kChunk) {
                const QVariantList part = later.mid(from, kChunk);
                db.exec(QStringLiteral("update NeedDan2 set MONO = NULL where SYSNO in (%1)")
                            .arg(QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                        part);
            }
            if (marked != d.lines.size())
                throw RuleError(Msg::LinesTakenMeanwhile, {}, QString::number(d.lines.size() - marked));

            // An empty limit date or customer code is stored as NULL, not as an empty string.
            db.exec(QStringLiteral("insert into MOMst (SNO, SDate, Writer, State, ShenHe, ID, SumQty, LimitDate, KNO, "
                                   "BeiZhu, sTitle, sField, WeiList) values (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {sno, d.head.sdate, d.head.writer, d.head.state, d.head.style, d.head.sumQty,
                     d.head.limitDate.isEmpty() ? QVariant() : QVariant(d.head.limitDate),
                     d.head.kno.isEmpty() ? QVariant() : QVariant(d.head.kno), d.head.beiZhu, d.head.sTitle,
                     d.head.sField, d.head.weiList});
            // The column order must match the order in which each row's values are appended below.
            QStringList dtlCols{"SNO", "LineID", "KNO", "Forshort", "ID", "LX"};
            dtlCols += qty;
            dtlCols += QStringList{"SumQty", "Mai", "Logo", "Pai", "TranForShort", "TranType"};
            QList<QVariantList> dtl;
            dtl.reserve(d.table.rows.size());
            int line = 0;
            for (const DetailRow &r : d.table.rows) {
                QVariantList v{sno, ++line, r.kno, r.forshort, r.style, r.lx};
                // All kMaxQtyColumns slots are written. qty.value(c) gives 0 past the row's own
                // size, which nullIfZero stores as NULL.
                for (int c = 0; c < kMaxQtyColumns; ++c)
                    v << nullIfZero(r.qty.value(c));
                v << nullIfZero(r.sum) << r.mai << r.logo << r.pai << r.tranForShort << r.tranType;
                dtl << v;
            }
            insertRows(db, QStringLiteral("MODtl"), dtlCols, dtl);
            QStringList weiCols{"SNO", "ID", "Name"};
            weiCols += spec;
            weiCols << QStringLiteral("LineID");
            QList<QVariantList> wei;
            line = 0;
            for (const SpecRow &r : d.sheet.rows) {
                QVariantList v{sno, r.style, r.name};
                for (const QVariant &x : r.values)
                    v << x;
                // LineIDs start at 1 and follow the sheet's row order, which loadOrder uses to
                // read the rows back.
                v << ++line;
                wei << v;
            }
            if (!wei.isEmpty())
                insertRows(db, QStringLiteral("MoWei"), weiCols, wei);
        },
        5, uniqueClash);
    // The number reaches the draft only after the transaction has returned.
    d.head.sno = sno;
    return sno;
}

ProductionDraft loadOrder(Database &db, const QString &sno)
{
    ProductionDraft d;
    d.settings = readSettings(db);
    QSqlQuery h = db.exec(QStringLiteral("select SNO, SDate, Writer, State, ShenHe, ID, SumQty, LimitDate, KNO, BeiZhu, "
                                         "sTitle, sField, WeiList from MOMst where SNO = ?"),
                          {sno});
    // An unknown number gives a draft with settings only, left unscheduled.
    if (!h.next())
        return d;
    OrderHeader &o = d.head;
    o.sno = text(h, 0);
    o.sdate = text(h, 1);
    o.writer = text(h, 2);
    o.state = text(h, 3);
    o.shenHe = h.value(4).toInt() != 0;
    o.style = text(h, 5);
    o.sumQty = h.value(6).toInt();
    o.limitDate = text(h, 7);
    o.kno = text(h, 8);
    o.beiZhu = h.value(9).toString();
    o.sTitle = text(h, 10);
    o.sField = text(h, 11);
    o.weiList = text(h, 12);
    h.finish();
    for (const QString &s : o.style.split(QLatin1Char(',')))
        if (!s.trimmed().isEmpty())
            d.styles << s.trimmed();
    if (!o.sTitle.isEmpty())
        d.table.titles = o.sTitle.split(QLatin1Char(','));
    // Only as many C columns as there are stored titles are kept, capped at kMaxQtyColumns.
    const int n = int(qMin<qsizetype>(d.table.titles.size(), kMaxQtyColumns));
    QSqlQuery r = db.exec(QStringLiteral("select KNO, Forshort, ID, LX, %1, SumQty, Mai, Logo, Pai, TranForShort, TranType "
                                         "from MODtl where SNO = ? order by LineID")
                              .arg(qtyFields().join(QLatin1Char(','))),
                          {sno});
    while (r.next()) {
        DetailRow row{text(r, 0), text(r, 1), text(r, 2), text(r, 3), QVector<int>(n), 0, {}, {}, 0, {}, {}};
        for (int c = 0; c < n; ++c)
            row.qty[c] = r.value(4 + c).toInt();
        // The remaining fields sit at a fixed offset, because the query always selects every C
        // column.
        const int b = 4 + kMaxQtyColumns;
        row.sum = r.value(b).toInt();
        row.mai = text(r, b + 1);
        row.logo = text(r, b + 2);
        row.pai = r.value(b + 3).toInt();
        row.tranForShort = text(r, b + 4);
        row.tranType = text(r, b + 5);
        d.table.rows << row;
    }
    // The sheet's sizes come from the stored WeiList, not from SizeOrder.
    d.sheet.sizes = splitSizes(o.weiList).mid(0, kMaxSpecSizes);
    QSqlQuery w = db.exec(QStringLiteral("select ID, Name, %1 from MoWei where SNO = ? order by LineID")
                              .arg(specFields().join(QLatin1Char(','))),
                          {sno});
    while (w.next()) {
        SpecRow row{text(w, 0), text(w, 1), QVector<QVariant>(kMaxSpecSizes)};
        for (int c = 0; c < kMaxSpecSizes; ++c)
            row.values[c] = w.value(2 + c);
        d.sheet.rows << row;
    }
    d.scheduled = true;
    return d;
}

QStringList orderNumbers(Database &db)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("select SNO from MOMst order by SNO"));
    while (q.next())
        out << text(q, 0);
    return out;
}

QString styleNotes(Database &db, const QString &style)
{
    return db.scalar(QStringLiteral("select BeiZhu from ChanPin where ID = ?"), {style}).toString();
}

QString factoryName(Database &db, const QString &code)
{
    if (code.trimmed().isEmpty())
        return {};
    // Blank input gives an empty name without querying. The code is matched regardless of case.
    return db.scalar(QStringLiteral("select ForShort from GongYingShang where lower(ID) = lower(?)"), {code.trimmed()})
        .toString()
        .trimmed();
}

QString factoryCode(Database &db, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return {};
    // This returns the code as stored, so typing "ab01" gives the stored spelling of that code.
    return db.scalar(QStringLiteral("select ID from GongYingShang where lower(ID) = lower(?)"), {typed.trimmed()})
        .toString()
        .trimmed();
}

bool useTemplate(Database &db, const QString &name)
{
    const QVariant rid = db.scalar(QStringLiteral("select RID from FR where FormID = ? and PrintName = ?"),
                                   {kProductionOrderForm, name});
    // This is true only when the template exists and setDefault succeeds. A missing template skips
    // setDefault.
    return rid.isValid() && !rid.isNull() && ReportStore(db).setDefault(rid.toInt());
}

} // namespace modista::production
