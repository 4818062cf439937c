#pragma once

// The rich-text subset help notes are written in: paragraphs, bold, italic,
// a colour table, Chinese text as GBK bytes (\'xx) or \uN with its skip
// count. Everything else in a file is read past and not kept.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>

class QTextDocument;

namespace modista::help {

struct RtfRun {
    QString text{};  // "\n" ends a paragraph, "\t" is a tab
    bool bold = false;
    bool italic = false;
    QColor color{};  // invalid: the default colour
    bool sameStyle(const RtfRun &o) const { return bold == o.bold && italic == o.italic && color == o.color; }
    bool operator==(const RtfRun &) const = default;
};

using RtfRuns = QVector<RtfRun>;

// Merges neighbours of one style and drops empty runs.
RtfRuns normalizedRuns(const RtfRuns &runs);
QString plainText(const RtfRuns &runs);

// Reads RTF; bytes that are not RTF are read as GBK plain text.
RtfRuns readRtf(const QByteArray &data);

struct RtfWriteOptions {
    QString fontName = QStringLiteral("宋体");
    int halfPoints = 22;  // \fs: the notes' 15-pixel font
};

// Writes RTF that the old rich-text editor reads: characters GBK can hold
// as \'xx bytes, the rest as \uN with '?' for readers without Unicode.
QByteArray writeRtf(const RtfRuns &runs, const RtfWriteOptions &options = {});

void runsToDocument(const RtfRuns &runs, QTextDocument *doc);
RtfRuns runsFromDocument(const QTextDocument &doc);

}  // namespace modista::help
