#pragma once
// What a PDF's text layer says, beside what the report drew: both page by
// page in drawing order, without white space (layout spaces are not text).

#include "ReportRenderer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace modista::test {

inline QString withoutSpaces(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

// pdftotext's text per page; an empty list when it does not run.
inline QStringList pdfPageTexts(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\f'));
    if (!pages.isEmpty() && withoutSpaces(pages.last()).isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = withoutSpaces(page);
    return pages;
}

// The texts a document draws per page, in the order it draws them.
inline QStringList drawnPageTexts(const report::ReportDocument &doc)
{
    QStringList pages;
    for (int i = 0; i < doc.pageCount(); ++i) {
        QString page;
        for (const report::RenderedItem &it : doc.page(i).items) {
            const report::ReportObject &ob = doc.object(it);
            if (ob.type == report::ObjectType::Text || (ob.type == report::ObjectType::Barcode && ob.showText))
                page += withoutSpaces(it.text);
        }
        pages << page;
    }
    return pages;
}

} // namespace modista::test
