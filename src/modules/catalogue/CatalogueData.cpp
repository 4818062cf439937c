/*
 * Catalogue data read and written without a window: choice lists, size positions, new styles with
 * their bill-of-material rows, the company settings row, the picture search's filter, and style
 * pictures on disk. addStyle and writeCompany check their input first and then write inside
 * runTransaction, raising DbError or RuleError on refused input. writeCompany compares the
 * server's row with the caller's earlier copy before writing. storeStylePicture reads an image
 * file and passes it to storeStyleImage, which scales it, flattens it, writes a JPEG through
 * QSaveFile and removes same-named pictures with other extensions. readThumbnail reads a stored
 * picture scaled, falling back to the "skempty" picture.
 */
#include "catalogue/CatalogueData.h"
#include "Database.h"
#include "FramePIC.h"
#include "MessageCatalogue.h"
#include "warehouse/WarehouseData.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QSqlQuery>

namespace modista::catalogue {

QStringList names(Database &db, NameList list)
{
    // Suppliers come from the warehouse module's short-name list rather than a catalogue table.
    if (list == NameList::Suppliers)
        return warehouse::names(db, warehouse::NameList::SupplierShortNames);
    // Categories read ProductStyle. Every other list, that is Fabrics, reads ClothStyle.
    QSqlQuery q = db.exec(list == NameList::Categories ? QStringLiteral("select Name from ProductStyle order by Name")
                                                       : QStringLiteral("select Name from ClothStyle order by Name"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

QList<QPair<QString, QString>> sizePositions(Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("select ID, Name from POSList order by ID"));
    QList<QPair<QString, QString>> out;
    while (q.next())
        out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return out;
}

QList<QPair<QString, QString>> positionsForNewStyle(Database &db, const QString &code)
{
    // The code is trimmed before the comparison, so " X " matches a default style "X".
    if (code.trimmed() == kDefaultStyle)
        return {};
    return sizePositions(db);
}

void addStyle(Database &db, const StyleDraft &style)
{
    const QString code = style.fields.value(QStringLiteral("ID")).toString().trimmed();
    // The size list is checked before the transaction opens, so a bad list throws before any
    // write.
    checkSizeList(style.fields.value(QStringLiteral("WeiList")).toString());
    runTransaction(db, [&] {
        checkNewStyle(db, code);
        QStringList cols, marks;
        QVariantList values;
        // Every key of the map becomes a column. Names are checked because they go into the SQL
        // text, while values are bound. The ID value is replaced by the trimmed code.
        for (auto it = style.fields.begin(); it != style.fields.end(); ++it) {
            if (!isSafeIdentifier(it.key()))
                throw DbError(QStringLiteral("字段名不合法：%1").arg(it.key()));
            cols << it.key();
            marks << QStringLiteral("?");
            values << (it.key() == QLatin1String("ID") ? QVariant(code) : it.value());
        }
        db.exec(QStringLiteral("insert into ChanPin (%1) values (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
        // LineID is 1-based and positionCounts is 0-based. For example, the third position gets
        // LineID 3 and positionCounts[2]. A missing entry is an empty list, so all twelve size
        // columns become null.
        int line = 0;
        for (const auto &[id, name] : positionsForNewStyle(db, code)) {
            QVariantList row{code, line + 1, name};
            const QVariantList counts = style.positionCounts.value(line++);
            // S1..S12 are always filled. Counts short of twelve are padded with nulls, and any
            // beyond the twelfth are dropped.
            for (int k = 0; k < 12; ++k)
                row << counts.value(k);
            db.exec(QStringLiteral("insert into ChanPinBOM2 (ID, LineID, Name, S1, S2, S3, S4, S5, S6, S7, S8, S9, S10, "
                                   "S11, S12) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    row);
        }
        for (const QVariantList &a : style.accessories)
            db.exec(QStringLiteral("insert into ChanPinBOM (ID, Name, Unit, Qty, Price) values (?, ?, ?, ?, ?)"),
                    {code, a.value(0), a.value(1), a.value(2), a.value(3)});
        for (const QVariantList &a : style.colourAccessories)
            db.exec(QStringLiteral("insert into ChanPinBOM4 (ID, Name, Unit, Qty) values (?, ?, ?, ?)"),
                    {code, a.value(0), a.value(1), a.value(2)});
        for (const QVariantList &a : style.contrasts)
            db.exec(QStringLiteral("insert into ChanPinBOM5 (ID, Name, Qty) values (?, ?, ?)"), {code, a.value(0), a.value(1)});
    });
}

namespace {

CompanySettings readRow(Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("select CNName, CN, EN, HomPage, Tel, Fax, Adress, WeiList, CLX, LXSum, MLX, "
                                         "RCount, PicWidth, PicHeight from ChangGuiXinXi order by ID"));
    CompanySettings c;
    // An empty table yields a default-constructed CompanySettings.
    if (!q.next())
        return c;
    // The pointers follow the first eight columns of the select, so the two orders must match.
    QString *texts[] = {&c.CNName, &c.CN, &c.EN, &c.HomPage, &c.Tel, &c.Fax, &c.Adress, &c.WeiList};
    for (int i = 0; i < 8; ++i)
        *texts[i] = q.value(i).toString();
    c.CLX = q.value(8).toInt();
    // LXSum is normalised to 0 or 1, and MLX to a bool, so a stored 2 still compares equal to 1 or
    // true.
    c.LXSum = q.value(9).toInt() ? 1 : 0;
    c.MLX = q.value(10).toInt() != 0;
    c.RCount = q.value(11).toInt();
    c.PicWidth = q.value(12).toInt();
    c.PicHeight = q.value(13).toInt();
    return c;
}

bool same(const CompanySettings &a, const CompanySettings &b)
{
    // texts as the boxes show them: a trailing blank on the server is no change
    auto t = [](const QString &s) { return s.trimmed(); };
    return t(a.CNName) == t(b.CNName) && t(a.CN) == t(b.CN) && t(a.EN) == t(b.EN) && t(a.HomPage) == t(b.HomPage)
           && t(a.Tel) == t(b.Tel) && t(a.Fax) == t(b.Fax) && t(a.Adress) == t(b.Adress)
           && t(a.WeiList) == t(b.WeiList) && a.CLX == b.CLX && a.LXSum == b.LXSum && a.MLX == b.MLX
           && a.RCount == b.RCount && a.PicWidth == b.PicWidth && a.PicHeight == b.PicHeight;
}

} // namespace

CompanySettings readCompany(Database &db)
{
    return readRow(db);
}

void writeCompany(Database &db, const CompanySettings &seen, const CompanySettings &edited)
{
    checkCompany(edited);
    runTransaction(db, [&] {
        // Whether a row exists decides between update and insert. On an empty table there is
        // nothing to compare against, so no stale check is made.
        const bool exists = db.scalar(QStringLiteral("select count(*) from ChangGuiXinXi")).toInt() > 0;
        // The comparison uses the row now on the server against the caller's copy, read inside the
        // same transaction. Any other save in between raises StaleCopy.
        if (exists && !same(readRow(db), seen))
            throw RuleError(Msg::StaleCopy, {}, QStringLiteral("其他用户"));
        // Texts are stored trimmed, sizes are rejoined with '/' after splitSizes, and MLX is
        // stored as 1 or 0.
        const QVariantList values{edited.CNName.trimmed(), edited.CN.trimmed(), edited.EN.trimmed(),
                                  edited.HomPage.trimmed(), edited.Tel.trimmed(), edited.Fax.trimmed(),
                                  edited.Adress.trimmed(), splitSizes(edited.WeiList).join(QLatin1Char('/')),
                                  edited.CLX, edited.LXSum, edited.MLX ? 1 : 0, edited.RCount, edited.PicWidth,
                                  edited.PicHeight};
        // The update has no where clause, so it sets every row. The insert creates the row with ID
        // 1.
        if (exists)
            db.exec(QStringLiteral("update ChangGuiXinXi set CNName=?, CN=?, EN=?, HomPage=?, Tel=?, Fax=?, Adress=?, "
                                   "WeiList=?, CLX=?, LXSum=?, MLX=?, RCount=?, PicWidth=?, PicHeight=?"),
                    values);
        else
            db.exec(QStringLiteral("insert into ChangGuiXinXi (ID, CNName, CN, EN, HomPage, Tel, Fax, Adress, WeiList, "
                                   "CLX, LXSum, MLX, RCount, PicWidth, PicHeight) "
                                   "values (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    values);
    });
}

QString styleCondition(const StyleFilter &f, QVariantList *params)
{
    QStringList parts;
    const QString from = f.from.trimmed(), to = f.to.trimmed();
    // Both ends give a range. "from" alone matches one code case-insensitively. "to" alone adds
    // nothing. For example, from "K2601" with an empty "to" gives "(lower(ID) = lower(?))" with
    // one value.
    if (!from.isEmpty() && !to.isEmpty()) {
        parts << QStringLiteral("(ID between ? and ?)");
        *params << from << to;
    } else if (!from.isEmpty()) {
        parts << QStringLiteral("(lower(ID) = lower(?))");
        *params << from;
    }
    if (f.byDate) {
        parts << QStringLiteral("(DemoDate between ? and ?)");
        *params << f.first << f.second;
    }
    // The category counts only when no code is given, whatever "to" holds.
    if (from.isEmpty() && !f.category.trimmed().isEmpty()) {
        parts << QStringLiteral("LeiBie = ?");
        *params << f.category.trimmed();
    }
    return parts.join(QStringLiteral(" and "));
}

QStringList findStyles(Database &db, const StyleFilter &f)
{
    QVariantList params;
    const QString where = styleCondition(f, &params);
    // An empty condition selects every style. Values are bound in the order their placeholders
    // were appended.
    QSqlQuery q = db.exec(QStringLiteral("select ID from ChanPin") + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where)
                              + QStringLiteral(" order by ID"),
                          params);
    QStringList out;
    while (q.next()) {
        const QString id = q.value(0).toString().trimmed();
        // Blank codes are skipped.
        if (!id.isEmpty())
            out << id;
    }
    return out;
}

QString storeStyleImage(const QImage &image, const QString &folder, const QString &code)
{
    const QString target = stylePictureTarget(folder, code);
    // An empty target means the code cannot serve as a file name.
    if (target.isEmpty())
        throw RuleError(Msg::CodeNotFileName, QStringLiteral("ID"), code);
    QImage img = image;
    // The image is shrunk to fit a 1600-pixel square, keeping its proportions. For example,
    // 3200×2000 becomes 1600×1000. Smaller images are kept as they are.
    if (img.width() > kMaxPictureSide || img.height() > kMaxPictureSide)
        img = img.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (img.hasAlphaChannel()) {
        // JPEG has no transparency: what was clear becomes white
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, img);
        p.end();
        img = flat;
    }
    if (!QDir().mkpath(folder))
        throw RuleError(Msg::PictureNotStored, {}, QStringLiteral("无法建立文件夹 %1").arg(folder));
    // the old picture stays whole until the new one is written
    QSaveFile out(target);
    QImageWriter writer(&out, "jpg");
    writer.setQuality(88);
    // commit replaces the target only after a full write. On any failure the old file is left as
    // it was.
    if (!out.open(QIODevice::WriteOnly) || !writer.write(img) || !out.commit())
        throw RuleError(Msg::PictureNotStored, {}, QStringLiteral("%1（%2）").arg(target, out.errorString()));
    // an older picture under another spelling (".JPG", ".png") would be shown beside it
    const QDir dir(folder);
    // Each extension is tried in lower, upper and capitalised spelling, for example jpg, JPG and
    // Jpg. The file just written is skipped.
    for (const char *e : {"jpg", "jpeg", "png", "bmp"}) {
        const QString ext = QString::fromLatin1(e);
        for (const QString &v : {ext, ext.toUpper(), ext.left(1).toUpper() + ext.mid(1)}) {
            const QString other = dir.filePath(code + QLatin1Char('.') + v);
            if (other != target && QFileInfo(other).isFile())
                QFile::remove(other);
        }
    }
    return target;
}

QString storeStylePicture(const QString &source, const QString &folder, const QString &code)
{
    // The code is checked before the source is read, so a bad code never opens the file.
    if (!isPlainFileName(code))
        throw RuleError(Msg::CodeNotFileName, QStringLiteral("ID"), code);
    QImageReader reader(source);
    // Applies the image's stored orientation, such as an EXIF rotation, before it is scaled and
    // written.
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    if (img.isNull())
        throw RuleError(Msg::PictureUnreadable, {}, QStringLiteral("%1（%2）").arg(source, reader.errorString()));
    return storeStyleImage(img, folder, code);
}

QImage readThumbnail(const QString &folder, const QString &code, const QSize &box)
{
    QString file = stylePictureFile(folder, code);
    if (file.isEmpty())
        file = stylePictureFile(folder, QStringLiteral("skempty"));
    if (file.isEmpty() || box.isEmpty())
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    // size() can be invalid when the format does not give it. The image is then read at full size.
    // Otherwise it is only ever shrunk, for example 1600×1200 into a 200×200 box gives 200×150.
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > box.width() || full.height() > box.height()))
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace modista::catalogue
