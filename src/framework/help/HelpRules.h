#pragma once

// Where help notes live and how their text is marked: reminder words in
// bold red, {remarks} in blue italic, [headings] in blue bold.

#include "RtfNote.h"

#include <QStringList>

class QTextDocument;

namespace modista::help {

enum class MarkStyle { KeyWord, Remark, Heading };

struct MarkSpan {
    int start = 0;
    int length = 0;
    MarkStyle style = MarkStyle::KeyWord;
    bool operator==(const MarkSpan &) const = default;
};

// "要点", "注意事项", "特别提示", in the order they are marked.
QStringList markerWords();

// Every whole-word occurrence of word; a hit that word breaking sees as part
// of a longer word is skipped.
QVector<MarkSpan> findWord(const QString &text, const QString &word);

// Spans from each opening mark to the next closing mark, both included. The
// next search starts right behind the closing mark, so "{a}{b}" gives two
// spans; an opening mark with no closing mark after it ends the pass.
QVector<MarkSpan> findEnclosed(const QString &text, QChar open, QChar close, MarkStyle style);

// All passes in order: the marker words, then {..}, then [..]. A later span
// replaces the style an earlier one gave.
QVector<MarkSpan> markAll(const QString &text);

void styleRun(RtfRun *run, MarkStyle style);
RtfRuns applyMarks(const RtfRuns &runs);
void applyMarks(QTextDocument *doc);

// A key names a file in the help folder: refused when empty or when it could
// reach another folder or device.
bool isPlainHelpKey(const QString &key);

// The folder the notes are in: the first line of Update.ini in appFolder
// followed by "Help/" when that file exists, else appFolder + "/Help/".
// Always ends with "/".
QString helpFolder(const QString &appFolder);

// helpFolder + key + ".ini"; empty for a refused key.
QString notePath(const QString &helpFolder, const QString &key);

// A missing note reads as empty and is no error.
bool loadNote(const QString &path, RtfRuns *runs, QString *error);
bool saveNote(const QString &path, const RtfRuns &runs, QString *error);

struct HelpCategory {
    QString title;
    QString code;
    bool operator==(const HelpCategory &) const = default;
};

// Company notices ("000") and system basics ("001") first, then one entry
// per (Style, Remark) row, trimmed; the table holds 21 codes, further rows
// are left out.
QVector<HelpCategory> helpCategories(const QVector<QPair<QString, QString>> &styleRemarkRows);
inline constexpr int kMaxHelpCategories = 21;

// The statement listing a category's topics as (FormID, FormName); the
// code, when used, is its single bound value.
struct TopicQuery {
    QString sql;
    QStringList values;
};
TopicQuery topicQuery(const QString &code);

}  // namespace modista::help
