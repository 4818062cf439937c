/*
 * Reads back the .xlsx files an export writes. unzip inflates every member of the zip archive into
 * a map keyed by member name. sheetRow pulls one row's cell texts out of a worksheet's XML with
 * regular expressions, and xlsxRow joins the two for the first sheet.
 */
#pragma once
// Just enough of an .xlsx file to check what an export wrote.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <zlib.h>

namespace modista::test {

// The members of a zip file by name, inflated: enough to read an .xlsx.
inline QMap<QString, QByteArray> unzip(const QString &path)
{
    QMap<QString, QByteArray> out;
    QFile f(path);
    // An unreadable file yields an empty map, and so an empty row from xlsxRow.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray z = f.readAll();
    // Zip fields are little-endian; the quint8 cast keeps bytes above 0x7f from sign-extending
    // into the high bits.
    auto u16 = [&](qsizetype at) { return quint32(quint8(z[at])) | quint32(quint8(z[at + 1])) << 8; };
    auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    // The end-of-central-directory record is at least 22 bytes, so the search starts that far from
    // the end and walks back over any trailing archive comment.
    qsizetype end = z.size() - 22;
    while (end >= 0 && u32(end) != 0x06054b50)
        --end;
    if (end < 0)
        return out;
    const int entries = int(u16(end + 10));
    qsizetype at = u32(end + 16);
    // Walks the central directory from the offset stored at +16, stopping early at the first entry
    // that lacks the central header signature.
    for (int i = 0; i < entries && u32(at) == 0x02014b50; ++i) {
        const int method = int(u16(at + 10));
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLen = int(u16(at + 28)), extra = int(u16(at + 30)), comment = int(u16(at + 32));
        const qsizetype local = u32(at + 42);
        const QString name = QString::fromUtf8(z.mid(at + 46, nameLen));
        // Member data follows the 30-byte local header plus that header's own name and extra
        // lengths, which can differ from the central entry's.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray body;
        // Method 0 is stored data; anything else goes to zlib as raw deflate, with negative window
        // bits meaning no zlib header.
        if (method == 0) {
            body = z.mid(data, packed);
        } else {
            body.resize(size);
            z_stream s{};
            inflateInit2(&s, -MAX_WBITS);
            s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(z.constData() + data));
            s.avail_in = packed;
            s.next_out = reinterpret_cast<Bytef *>(body.data());
            s.avail_out = size;
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
        }
        out.insert(name, body);
        at += 46 + nameLen + extra + comment;
    }
    return out;
}

// The cell texts of one sheet row (inline strings and numbers), in order.
inline QStringList sheetRow(const QByteArray &xml, int row)
{
    const QString s = QString::fromUtf8(xml);
    const QRegularExpression rowRe(QStringLiteral("<row r=\"%1\"[^>]*>(.*?)</row>").arg(row));
    const QRegularExpressionMatch m = rowRe.match(s);
    QStringList out;
    if (!m.hasMatch())
        return out;
    // A cell gives either an inline string in capture 1 or a plain value in capture 2; only &amp;
    // is turned back into &.
    static const QRegularExpression cell(QStringLiteral("<c [^>]*>(?:<is><t[^>]*>([^<]*)</t></is>|<v>([^<]*)</v>)</c>"));
    for (auto it = cell.globalMatch(m.captured(1)); it.hasNext();) {
        const auto c = it.next();
        out << (c.captured(1).isNull() ? c.captured(2) : c.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
    }
    return out;
}

// Row `row` (from 1) of the first sheet of an .xlsx file.
inline QStringList xlsxRow(const QString &path, int row)
{
    // A missing sheet member gives an empty array, so no row matches and the list comes back
    // empty.
    return sheetRow(unzip(path).value(QStringLiteral("xl/worksheets/sheet1.xml")), row);
}

} // namespace modista::test
