/*
 * Works out a form's next document number from the highest SNO already in its header table. The
 * form's XNOStyle chooses a stem, either the prefix alone or the prefix with the work date, and
 * the highest matching number is read. The digits after the stem are then incremented and
 * left-padded with zeros to XNOLength. Problems come back as a message with no number instead of
 * an exception.
 */
#include "Numbering.h"
#include "Database.h"
#include "FormInfo.h"
#include "PublicUnit.h"

namespace modista {

namespace {

QString pad(const QString &text, int length)
{
    QString s = text;
    // Text already at or beyond the length is returned unchanged.
    while (s.size() < length)
        s.prepend(QLatin1Char('0'));
    return s;
}

} // namespace

NumberResult nextDocumentNumber(Database &db, const TFormInfo &info, const QDate &workDate)
{
    NumberResult r;
    const QString table = checkedIdentifier(info.TBName1);
    QString stem;
    QVariant max;
    switch (info.XNOStyle) {
    case 1:
        stem = info.XNO + QLatin1Char('-');
        // the whole table: another form's numbers under a longer prefix count too
        max = db.scalar(QStringLiteral("select max(SNO) from %1").arg(table));
        break;
    case 2:
    case 3:
    case 4: {
        // Daily and monthly stems put a dash before the date; the yearly stem joins the four-digit
        // year straight to the prefix.
        if (info.XNOStyle == 2)
            stem = info.XNO + QLatin1Char('-') + workDate.toString(QStringLiteral("yyMMdd"));
        else if (info.XNOStyle == 3)
            stem = info.XNO + QLatin1Char('-') + workDate.toString(QStringLiteral("yyMM"));
        else
            stem = info.XNO + workDate.toString(QStringLiteral("yyyy"));
        if (db.bytewiseTextOrder()) {
            // a key range reads a few index entries; the prefix test alone reads them all
            QString after = stem;
            // Raising the last character gives the first string past every string that begins with
            // the stem. Under bytewise order the two bounds therefore cover exactly that prefix,
            // and the substr test stays as a check.
            after.back() = QChar(after.back().unicode() + 1);
            max = db.scalar(QStringLiteral("select max(SNO) from %1 where SNO >= ? and SNO < ? and substr(SNO, 1, %2) = ?")
                                .arg(table)
                                .arg(stem.size()),
                            {stem, after, stem});
        } else {
            max = db.scalar(QStringLiteral("select max(SNO) from %1 where substr(SNO, 1, %2) = ?").arg(table).arg(stem.size()),
                            {stem});
        }
        break;
    }
    default:
        // An unknown style leaves the result as constructed.
        return r;
    }
    const QString top = max.isNull() ? QString() : max.toString().trimmed();
    if (top.isEmpty()) {
        // With no earlier number, the result is the stem plus XNOBegin padded; for example "1" at
        // length 3 gives the stem plus "001".
        r.number = stem + pad(info.XNOBegin.trimmed(), info.XNOLength);
        return r;
    }
    // At most twelve characters after the stem are read as the counter.
    const QString tail = top.mid(stem.size(), 12).trimmed();
    bool ok = false;
    const qlonglong n = tail.toLongLong(&ok);
    if (!ok || tail.isEmpty()) {
        r.message = Msg::NumberSeriesEnded;
        return r;
    }
    const QString next = QString::number(n + 1);
    // Example: "999" at length 3 becomes "1000", which has four digits, so the series is reported
    // as too long rather than widened.
    if (next.size() > info.XNOLength) {
        r.message = Msg::NumberTooLong;
        return r;
    }
    r.number = stem + pad(next, info.XNOLength);
    return r;
}

} // namespace modista
