/*
 * Handles help notes stored as RTF files. It finds the help folder and the file for each key,
 * loads and saves notes, and builds the category list and the query listing each category's
 * topics. markAll gathers the spans of marker words and bracketed text, and applyMarks styles
 * those spans either in a run list or in a QTextDocument. Spans are applied in order and each one
 * restyles its characters, so bracket spans, applied last, win over marker words.
 */
#include "HelpRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

namespace modista::help {

QStringList markerWords() {
    return {QStringLiteral("要点"), QStringLiteral("注意事项"), QStringLiteral("特别提示")};
}

// A match counts only when word boundaries fall at both of its ends. After a match of length 2 at
// 5, the search resumes at 7, so matches never overlap.
QVector<MarkSpan> findWord(const QString &text, const QString &word) {
    QVector<MarkSpan> out;
    if (word.isEmpty()) return out;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    for (int at = int(text.indexOf(word)); at >= 0; at = int(text.indexOf(word, at + 1))) {
        words.setPosition(at);
        const bool startOk = words.isAtBoundary();
        words.setPosition(at + int(word.size()));
        if (startOk && words.isAtBoundary()) {
            out.append({at, int(word.size()), MarkStyle::KeyWord});
            at += int(word.size()) - 1;
        }
    }
    return out;
}

// Each open is paired with the first close after it, with no nesting. "{a}{b" gives one span,
// start 0 and length 3, brackets included; an unclosed open ends the search.
QVector<MarkSpan> findEnclosed(const QString &text, QChar open, QChar close, MarkStyle style) {
    QVector<MarkSpan> out;
    int from = 0;
    while (true) {
        const int a = int(text.indexOf(open, from));
        if (a < 0) break;
        const int b = int(text.indexOf(close, a + 1));
        if (b < 0) break;
        out.append({a, b - a + 1, style});
        from = b + 1;
    }
    return out;
}

QVector<MarkSpan> markAll(const QString &text) {
    QVector<MarkSpan> out;
    for (const QString &w : markerWords()) out += findWord(text, w);
    out += findEnclosed(text, '{', '}', MarkStyle::Remark);
    out += findEnclosed(text, '[', ']', MarkStyle::Heading);
    return out;
}

// KeyWord is bold red, Heading is bold blue, and Remark is italic blue without bold.
void styleRun(RtfRun *run, MarkStyle style) {
    run->bold = style != MarkStyle::Remark;
    run->italic = style == MarkStyle::Remark;
    run->color = style == MarkStyle::KeyWord ? QColor(Qt::red) : QColor(Qt::blue);
}

RtfRuns applyMarks(const RtfRuns &runs) {
    // One run per character makes overlapping passes simple; merged at the end.
    RtfRuns chars;
    for (const auto &r : runs)
        for (const QChar c : r.text) chars.append(RtfRun{QString(c), r.bold, r.italic, r.color});
    const QString text = plainText(runs);
    for (const MarkSpan &s : markAll(text))
        for (int i = s.start; i < s.start + s.length; ++i) styleRun(&chars[i], s.style);
    return normalizedRuns(chars);
}

void applyMarks(QTextDocument *doc) {
    const QString text = doc->toPlainText();
    QTextCursor cur(doc);
    cur.beginEditBlock();
    // mergeCharFormat changes only weight, italics and colour, so the font and size stay; the edit
    // block makes this a single undo step.
    for (const MarkSpan &s : markAll(text)) {
        RtfRun styled;
        styleRun(&styled, s.style);
        QTextCharFormat f;
        f.setFontWeight(styled.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(styled.italic);
        f.setForeground(styled.color);
        cur.setPosition(s.start);
        cur.setPosition(s.start + s.length, QTextCursor::KeepAnchor);
        cur.mergeCharFormat(f);
    }
    cur.endEditBlock();
}

// Accepts only a key usable as one file name inside the folder. "Sales" passes; "a/b", " a", ".x"
// and "a..b" are refused.
bool isPlainHelpKey(const QString &key) {
    if (key.isEmpty() || key.size() > 100 || key.startsWith('.') || key != key.trimmed()) return false;
    for (const QChar c : key) {
        if (c.unicode() < 0x20 || c == QChar(0x7f)) return false;
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) return false;
    }
    return !key.contains(QStringLiteral(".."));
}

// The first line of Update.ini names a base folder, read as UTF-8 with a fallback to GB18030 when
// it does not decode. "D:\Share" gives "D:/Share/Help/". A missing file or an empty line gives the
// application folder's Help/.
QString helpFolder(const QString &appFolder) {
    QString base = QDir::fromNativeSeparators(appFolder);
    if (!base.endsWith('/')) base += '/';
    QFile ini(base + QStringLiteral("Update.ini"));
    if (ini.open(QIODevice::ReadOnly)) {
        QByteArray first = ini.readLine();
        while (first.endsWith('\n') || first.endsWith('\r')) first.chop(1);
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString folder = utf8.decode(first);
        if (utf8.hasError()) folder = QStringDecoder("GB18030").decode(first);
        folder = folder.trimmed().replace('\\', '/');
        if (!folder.isEmpty()) {
            if (!folder.endsWith('/')) folder += '/';
            return folder + QStringLiteral("Help/");
        }
    }
    return base + QStringLiteral("Help/");
}

// Folder "/h" with key "A1" gives "/h/A1.ini". A refused key gives an empty path, which loadNote
// reads as an empty note and saveNote refuses.
QString notePath(const QString &folder, const QString &key) {
    if (!isPlainHelpKey(key)) return {};
    QString f = folder;
    if (!f.endsWith('/')) f += '/';
    return f + key + QStringLiteral(".ini");
}

// A missing file is not an error: the runs stay empty and the call succeeds. Only a file that
// exists but will not open reports an error.
bool loadNote(const QString &path, RtfRuns *runs, QString *error) {
    runs->clear();
    if (path.isEmpty() || !QFileInfo::exists(path)) return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("无法读取文档：%1").arg(path);
        return false;
    }
    *runs = readRtf(f.readAll());
    return true;
}

// QSaveFile replaces the note only on commit, so a failed write leaves the old file as it was.
bool saveNote(const QString &path, const RtfRuns &runs, QString *error) {
    QSaveFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(writeRtf(runs)) < 0 || !f.commit()) {
        if (error)
            *error = path.isEmpty() ? QStringLiteral("请先选择一个文档。") : QStringLiteral("无法保存文档：%1").arg(path);
        return false;
    }
    return true;
}

// The two fixed categories always come first. Each row is read as (code, name) and stored as name
// then code. kMaxHelpCategories counts the fixed two, so extra rows are dropped.
QVector<HelpCategory> helpCategories(const QVector<QPair<QString, QString>> &rows) {
    QVector<HelpCategory> out{{QStringLiteral("公司公告"), QStringLiteral("000")},
                              {QStringLiteral("系统基础说明"), QStringLiteral("001")}};
    for (const auto &r : rows) {
        if (out.size() >= kMaxHelpCategories) break;
        out.append({r.second.trimmed(), r.first.trimmed()});
    }
    return out;
}

// Codes "000" and "001" get fixed queries with no parameter; any other code is bound as the one
// parameter. Every query yields FormID and FormName columns.
TopicQuery topicQuery(const QString &code) {
    if (code == QLatin1String("000"))
        return {QStringLiteral("select ID as FormID, Name as FormName from UseFile where LimitDate is null"), {}};
    if (code == QLatin1String("001"))
        return {QStringLiteral("select ID as FormID, Name as FormName from SoftFile"), {}};
    return {QStringLiteral("select FormID, FormName from FormInfo where LeiXing=?"), {code}};
}

}  // namespace modista::help
