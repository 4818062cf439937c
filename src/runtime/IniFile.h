#pragma once
#include <QFileDevice>
#include <QHash>
#include <QString>
#include <QStringList>

namespace modista {

// Windows-style INI file: sections and keys compare without case, values are
// kept as written. Files written by old Windows tools are often GBK, so bytes
// that are not valid UTF-8 are read as GB18030.
class IniFile {
public:
    IniFile() = default;
    static IniFile load(const QString &path, bool *ok = nullptr);
    static IniFile parse(const QByteArray &bytes);

    QString value(const QString &section, const QString &key, const QString &def = {}) const;
    bool contains(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QByteArray toUtf8() const;
    // perms, when given, are the file's mode before anything is written to it.
    bool save(const QString &path, QFileDevice::Permissions perms = {}) const;
    // Lines whose value looks like it carries a trailing comment ("x  ; note"):
    // an INI value runs to the end of its line, so the note became part of it.
    QStringList suspectLines() const { return m_suspect; }

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    QList<Section> m_sections;
    QStringList m_suspect;
    Section *find(const QString &section);
    const Section *find(const QString &section) const;
};

QString decodeLegacyText(const QByteArray &bytes);

} // namespace modista
