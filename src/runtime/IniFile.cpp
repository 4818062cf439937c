/*
 * Reads, edits and writes INI data, held as an ordered list of sections, each an ordered list of
 * key/value pairs. load reads a file and passes its bytes to parse, which decodes them, builds the
 * sections and notes suspect lines. value, contains and setValue look up sections and keys without
 * case. toUtf8 and save write everything back as UTF-8 in the original order, without the source's
 * comments or blank lines.
 */
#include "IniFile.h"

#include <QRegularExpression>

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace modista {

QString decodeLegacyText(const QByteArray &bytes)
{
    // The stateless decoder flags any invalid byte in hasError; the text then falls back to
    // GB18030, or to the local 8-bit encoding if GB18030 is not available.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb.decode(bytes);
    return QString::fromLocal8Bit(bytes);
}

IniFile IniFile::load(const QString &path, bool *ok)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        // An unopened file gives an empty IniFile, the same as an empty file; only ok tells the
        // two apart.
        return {};
    }
    if (ok)
        *ok = true;
    return parse(f.readAll());
}

IniFile IniFile::parse(const QByteArray &bytes)
{
    IniFile ini;
    QString text = decodeLegacyText(bytes);
    // The byte-order mark is removed after decoding, so it is not taken as part of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Section *current = nullptr;
    // Lines are split on '\n' only; trimmed() then removes the '\r' of CRLF endings.
    const auto lines = text.split(QLatin1Char('\n'));
    // The pattern is whitespace followed by ';' or '#'. The value "abc ; old" is flagged, while
    // "a;b" is not.
    static const QRegularExpression trailingComment(QStringLiteral("\\s[;#]"));
    int number = 0;
    for (QString line : lines) {
        ++number;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A repeated section header, compared without case, continues the earlier section
            // instead of starting a new one.
            current = ini.find(name);
            if (!current) {
                ini.m_sections.append({name, {}});
                current = &ini.m_sections.last();
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // A line with no '=', or with '=' as its first character, has no key and is skipped.
        if (eq <= 0 || !current)
            continue; // text outside any section, as "(Local)", holds no key
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (value.contains(trailingComment) || value.startsWith(QLatin1Char(';')))
            ini.m_suspect << QStringLiteral("第 %1 行（%2）").arg(number).arg(key); // never the value: it may be a password
        bool replaced = false;
        for (auto &e : current->entries) {
            if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
                replaced = true; // the first one wins, as the Windows profile API does
                break;
            }
        }
        if (!replaced)
            current->entries.append({key, value});
    }
    return ini;
}

IniFile::Section *IniFile::find(const QString &section)
{
    for (auto &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const IniFile::Section *IniFile::find(const QString &section) const
{
    // The non-const find changes nothing, so the const_cast only reuses its search.
    return const_cast<IniFile *>(this)->find(section);
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    if (const Section *s = find(section))
        for (const auto &e : s->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0)
                return e.second;
    return def;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    if (const Section *s = find(section))
        for (const auto &e : s->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *s = find(section);
    // A missing section is added at the end; a matching key is updated in place and keeps the
    // spelling it was first written with.
    if (!s) {
        m_sections.append({section, {}});
        s = &m_sections.last();
    }
    for (auto &e : s->entries) {
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
            e.second = value;
            return;
        }
    }
    s->entries.append({key, value});
}

QByteArray IniFile::toUtf8() const
{
    QString out;
    for (const auto &s : m_sections) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\n");
        for (const auto &e : s.entries)
            out += e.first + QLatin1Char('=') + e.second + QLatin1Char('\n');
        // A blank line follows each section.
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

bool IniFile::save(const QString &path, QFileDevice::Permissions perms) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Returning before commit discards the temporary file.
    if (perms && !f.setPermissions(perms))
        return false;
    f.write(toUtf8());
    // A write error makes commit return false.
    return f.commit();
}

} // namespace modista
