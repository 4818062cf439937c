/*
 * Converts help notes between RTF bytes, a list of styled text runs, and a QTextDocument. readRtf
 * sends RTF input through Reader, a single-pass scanner that keeps a stack of group states,
 * collects font charsets and a colour table, and buffers 8-bit bytes until something ends them and
 * they are decoded; bytes that are not RTF become one plain GB18030 run. writeRtf normalizes the
 * runs, builds a colour table from their distinct valid colours, and writes style controls only
 * where a run differs from the one before. runsToDocument and runsFromDocument map each '\n' in
 * run text to and from document blocks.
 */
#include "RtfNote.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace modista::help {

namespace {

// Maps an RTF \fcharset value to a codec name for QStringDecoder; any other value gives null, and
// the caller then falls back to the code page.
const char *codecForCharset(int charset) {
    switch (charset) {
    case 134: return "GB18030";
    case 136: return "Big5";
    case 128: return "Shift_JIS";
    default: return nullptr;
    }
}

// Maps a \ansicpg code page the same way; null leaves flushBytes with GB18030.
const char *codecForCodePage(int cp) {
    switch (cp) {
    case 936: return "GB18030";
    case 950: return "Big5";
    case 932: return "Shift_JIS";
    case 1252: return "windows-1252";
    default: return nullptr;
    }
}

// Where a group's content goes: Text becomes runs, FontTable and ColorTable fill the tables, and
// Skip is read past.
enum class Dest { Text, FontTable, ColorTable, Skip };

struct State {
    bool bold = false;
    bool italic = false;
    int color = 0;
    int font = -1;
    int ucSkip = 1;
    Dest dest = Dest::Text;
};

class Reader {
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}

    RtfRuns run() {
        State st;
        QVector<State> stack;
        // True only for the first control after '{'; that is how a destination word such as
        // \stylesheet is told apart from the same word inside text.
        bool groupStart = false;
        int pos = 0;
        const int n = int(m_data.size());
        while (pos < n) {
            const char c = m_data[pos];
            if (c == '{') {
                // Pending bytes belong to the outer style, so they are decoded before that state
                // is saved.
                flushBytes(st);
                stack.push_back(st);
                groupStart = true;
                ++pos;
                continue;
            }
            if (c == '}') {
                flushBytes(st);
                // A font entry ends with its group, so a later \fcharset is not given to that
                // font.
                if (st.dest == Dest::FontTable && m_fontPending >= 0) m_fontPending = -1;
                // An unbalanced '}' keeps the current state instead of popping an empty stack.
                if (!stack.isEmpty()) st = stack.takeLast();
                groupStart = false;
                ++pos;
                continue;
            }
            if (c == '\\') {
                pos = control(pos + 1, st, groupStart);
                groupStart = false;
                continue;
            }
            groupStart = false;
            ++pos;
            // Bare line breaks in RTF are layout only; paragraphs come from \par.
            if (c == '\r' || c == '\n') continue;
            // Each ';' closes a colour entry. An entry with no control words stays an invalid
            // QColor, so the empty first entry reads as the default colour.
            if (st.dest == Dest::ColorTable && c == ';') {
                m_colors.append(m_colorSeen ? QColor(m_r, m_g, m_b) : QColor());
                m_colorSeen = false;
                m_r = m_g = m_b = 0;
                continue;
            }
            if (st.dest != Dest::Text) continue;
            if (consumeSkip()) continue;
            flushBytes(st);
            if (static_cast<unsigned char>(c) >= 0x80) {
                // Raw 8-bit text: decode with the code page like \'xx.
                m_bytes.append(c);
                continue;
            }
            append(st, QString(QChar::fromLatin1(c)));
        }
        flushBytes(st);
        // The closing paragraph mark ends the text; it is not an empty paragraph.
        if (!m_runs.isEmpty() && m_runs.last().text.endsWith('\n')) m_runs.last().text.chop(1);
        // The chop can leave the last run empty; normalizing drops it.
        return normalizedRuns(m_runs);
    }

private:
    bool consumeSkip() {
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        return false;
    }

    // Index 0 and indexes past the table give the default colour, so \cf0 means no colour.
    QColor color(int index) const { return index > 0 && index < m_colors.size() ? m_colors[index] : QColor(); }

    // Extends the last run when the style matches, so text split across many pieces in the file
    // arrives as one run.
    void append(const State &st, const QString &text) {
        if (st.dest != Dest::Text || text.isEmpty()) return;
        RtfRun r{text, st.bold, st.italic, color(st.color)};
        if (!m_runs.isEmpty() && m_runs.last().sameStyle(r)) m_runs.last().text += text;
        else m_runs.append(r);
    }

    // Decodes the buffered 8-bit bytes with, in order, the current font's charset, the \ansicpg
    // code page, then GB18030. Example: under \f0 with \fcharset134 the bytes go through GB18030
    // whatever the code page. It must run before any style change so the bytes keep the style they
    // were read under.
    void flushBytes(const State &st) {
        if (m_bytes.isEmpty()) return;
        const char *codec = nullptr;
        if (st.font >= 0) codec = codecForCharset(m_fontCharset.value(st.font, 0));
        if (!codec) codec = codecForCodePage(m_codePage);
        if (!codec) codec = "GB18030";  // the notes are Chinese
        QStringDecoder dec(codec);
        // A codec name the decoder does not know falls back to Latin-1.
        const QString text = dec.isValid() ? dec.decode(m_bytes) : QString::fromLatin1(m_bytes);
        m_bytes.clear();
        append(st, text);
    }

    // Reads the control after a backslash and returns the position behind it.
    int control(int pos, State &st, bool groupStart) {
        const int n = int(m_data.size());
        // A backslash at the very end of the data reads as nothing.
        if (pos >= n) return pos;
        const char c = m_data[pos];
        if (!isalpha(static_cast<unsigned char>(c))) {
            switch (c) {
            case '\'': {
                const int value = m_data.mid(pos + 1, 2).toInt(nullptr, 16);
                if (st.dest == Dest::Text && !consumeSkip()) m_bytes.append(char(value));
                return pos + 3;
            }
            // \* marks an optional destination; its whole group is read past.
            case '*':
                st.dest = Dest::Skip;
                return pos + 1;
            case '~': text(st, QString(QChar(0xA0))); return pos + 1;
            case '_': text(st, QStringLiteral("-")); return pos + 1;
            // An optional hyphen adds no text.
            case '-': return pos + 1;
            case '\r':
            case '\n': text(st, QStringLiteral("\n")); return pos + 1;
            default: text(st, QString(QChar::fromLatin1(c))); return pos + 1;  // \\ \{ \}
            }
        }
        // A control word is its letters, then an optional signed number; a '-' with no digits
        // after it is not a number, and the end falls back to the letters. Example: "\fs22 x"
        // gives word "fs", num 22, and returns the index of 'x'.
        int end = pos;
        while (end < n && isalpha(static_cast<unsigned char>(m_data[end]))) ++end;
        const QByteArray word = m_data.mid(pos, end - pos);
        int numEnd = end;
        if (numEnd < n && m_data[numEnd] == '-') ++numEnd;
        while (numEnd < n && isdigit(static_cast<unsigned char>(m_data[numEnd]))) ++numEnd;
        const bool hasNum = numEnd > end && !(numEnd == end + 1 && m_data[end] == '-');
        const int num = hasNum ? m_data.mid(end, numEnd - end).toInt() : 0;
        if (!hasNum) numEnd = end;
        if (numEnd < n && m_data[numEnd] == ' ') ++numEnd;  // the delimiter space belongs to the word
        word_(word, hasNum, num, st, groupStart);
        return numEnd;
    }

    void text(State &st, const QString &s) {
        if (st.dest != Dest::Text) return;
        if (consumeSkip()) return;
        flushBytes(st);
        append(st, s);
    }

    // Handles one control word. Table destinations are checked first, then skipped destinations,
    // then words inside the tables, then \ansicpg, and last text formatting, which applies only in
    // Text.
    void word_(const QByteArray &w, bool hasNum, int num, State &st, bool groupStart) {
        if (w == "fonttbl") {
            st.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            st.dest = Dest::ColorTable;
            return;
        }
        static const QList<QByteArray> skipped{"stylesheet", "info",   "pict",     "object",    "header",
                                               "footer",     "headerl", "headerr", "footerl",   "footerr",
                                               "listtable",  "listoverridetable",  "rsidtbl",  "generator",
                                               "xmlnstbl",   "themedata", "colorschememapping", "latentstyles",
                                               "datastore",  "fldinst"};
        // Only as the first word after '{' does one of these start a skipped group; anywhere else
        // it falls through to the checks below.
        if (groupStart && skipped.contains(w)) {
            st.dest = Dest::Skip;
            return;
        }
        if (st.dest == Dest::FontTable) {
            // \fN opens a font entry, and its \fcharset is recorded under that number for
            // flushBytes.
            if (w == "f") m_fontPending = num;
            else if (w == "fcharset" && m_fontPending >= 0) m_fontCharset[m_fontPending] = num;
            return;
        }
        if (st.dest == Dest::ColorTable) {
            // Any control word in an entry makes it a real colour, even when a channel stays 0.
            m_colorSeen = true;
            if (w == "red") m_r = num;
            else if (w == "green") m_g = num;
            else if (w == "blue") m_b = num;
            return;
        }
        // Taken before the Text-only check below, so a header group's \ansicpg still counts.
        if (w == "ansicpg") {
            m_codePage = num;
            return;
        }
        if (st.dest != Dest::Text) return;
        if (w == "uc") {
            // A negative count is clamped to 0.
            st.ucSkip = qMax(0, num);
        } else if (w == "u") {
            flushBytes(st);
            m_skip = 0;
            append(st, QString(QChar(static_cast<char16_t>(num < 0 ? num + 65536 : num))));
            m_skip = st.ucSkip;
        } else if (w == "par" || w == "line") {
            text(st, QStringLiteral("\n"));
        } else if (w == "tab") {
            text(st, QStringLiteral("\t"));
        } else if (w == "b" || w == "i" || w == "cf" || w == "plain" || w == "f") {
            // Flushing first keeps buffered bytes in the style they were read under.
            flushBytes(st);
            // \b or \i alone, or with a non-zero number, turns the style on; \b0 turns it off.
            if (w == "b") st.bold = !hasNum || num != 0;
            else if (w == "i") st.italic = !hasNum || num != 0;
            else if (w == "cf") st.color = num;
            else if (w == "f") st.font = num;
            else {
                // \plain resets bold, italic and colour but keeps the font.
                st.bold = st.italic = false;
                st.color = 0;
            }
        }
    }

    const QByteArray &m_data;
    RtfRuns m_runs;
    QByteArray m_bytes;
    QVector<QColor> m_colors;
    QHash<int, int> m_fontCharset;
    int m_fontPending = -1;
    int m_codePage = 0;
    int m_skip = 0;
    bool m_colorSeen = false;
    int m_r = 0, m_g = 0, m_b = 0;
};

void writeEscaped(QByteArray &out, const QString &text) {
    QStringEncoder enc("GB18030");
    QStringDecoder dec("GB18030");
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\n') {
            out += "\\par\r\n";
            continue;
        }
        if (c == '\t') {
            out += "\\tab ";
            continue;
        }
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c.unicode());
            continue;
        }
        if (c.unicode() >= 0x20 && c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        QString unit(c);
        if (c.isHighSurrogate() && i + 1 < text.size()) unit += text[++i];
        const QByteArray bytes = enc.encode(unit);
        // Only one- and two-byte GBK codes are understood by the older readers.
        if (!enc.hasError() && bytes.size() <= 2 && dec.decode(bytes) == unit) {
            // Each byte is written as two lowercase hex digits; for example 0xB0 0xA1 becomes
            // \'b0\'a1.
            for (const char b : bytes) out += "\\'" + QByteArray::number(static_cast<unsigned char>(b), 16).rightJustified(2, '0');
            continue;
        }
        for (const QChar u : unit) out += "\\u" + QByteArray::number(static_cast<qint16>(u.unicode())) + '?';
    }
}

}  // namespace

// Empty runs are skipped before the comparison, so neighbours split by an empty run still merge.
RtfRuns normalizedRuns(const RtfRuns &runs) {
    RtfRuns out;
    for (const auto &r : runs) {
        if (r.text.isEmpty()) continue;
        if (!out.isEmpty() && out.last().sameStyle(r)) out.last().text += r.text;
        else out.append(r);
    }
    return out;
}

QString plainText(const RtfRuns &runs) {
    QString s;
    for (const auto &r : runs) s += r.text;
    return s;
}

RtfRuns readRtf(const QByteArray &data) {
    // Input counts as RTF only when it begins with {\rtf after leading whitespace. Anything else
    // is GB18030 text with CRLF turned into '\n', kept as one unstyled run, or no run at all when
    // empty.
    if (!data.trimmed().startsWith("{\\rtf")) {
        QStringDecoder dec("GB18030");
        QString text = dec.decode(data);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return normalizedRuns({RtfRun{text}});
    }
    return Reader(data).run();
}

QByteArray writeRtf(const RtfRuns &input, const RtfWriteOptions &options) {
    const RtfRuns runs = normalizedRuns(input);
    QVector<QColor> colors;
    for (const auto &r : runs)
        if (r.color.isValid() && !colors.contains(r.color)) colors.append(r.color);
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 ";
    writeEscaped(out, options.fontName);
    // The leading ';' is the empty entry 0, which the reader turns into the default colour.
    out += ";}}\r\n{\\colortbl ;";
    for (const QColor &c : colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ';';
    out += "}\r\n\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs" + QByteArray::number(options.halfPoints) + ' ';
    // cur starts unstyled, so the first run writes only where it differs from plain text.
    RtfRun cur;
    for (const auto &r : runs) {
        if (r.bold != cur.bold) out += r.bold ? "\\b " : "\\b0 ";
        if (r.italic != cur.italic) out += r.italic ? "\\i " : "\\i0 ";
        if (r.color != cur.color)
            out += "\\cf" + QByteArray::number(r.color.isValid() ? colors.indexOf(r.color) + 1 : 0) + ' ';
        cur = r;
        writeEscaped(out, r.text);
    }
    // The final \par is the closing paragraph mark that Reader chops off again, so a written note
    // reads back unchanged.
    out += "\\par\r\n}\r\n";
    return out;
}

// Each '\n' in a run starts a new block, and every piece is inserted with that run's format.
void runsToDocument(const RtfRuns &runs, QTextDocument *doc) {
    doc->clear();
    QTextCursor cur(doc);
    for (const auto &r : runs) {
        QTextCharFormat f;
        f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(r.italic);
        // An invalid colour leaves the foreground unset, so the text keeps the document's default
        // colour.
        if (r.color.isValid()) f.setForeground(r.color);
        const QStringList paras = r.text.split('\n');
        for (int i = 0; i < paras.size(); ++i) {
            if (i > 0) cur.insertBlock();
            cur.insertText(paras[i], f);
        }
    }
}

// Blocks are joined by unstyled '\n' runs, which normalizing merges into unstyled neighbours. Any
// weight from QFont::Bold up counts as bold, and a colour is kept only when the fragment sets a
// foreground.
RtfRuns runsFromDocument(const QTextDocument &doc) {
    RtfRuns runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin()) runs.append(RtfRun{QStringLiteral("\n")});
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            RtfRun r{frag.text(), f.fontWeight() >= QFont::Bold, f.fontItalic(),
                     f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor()};
            runs.append(r);
        }
    }
    return normalizedRuns(runs);
}

}  // namespace modista::help
