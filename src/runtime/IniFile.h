#pragma once
#include <QHash>
#include <QString>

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
    bool save(const QString &path) const;

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    QList<Section> m_sections;
    Section *find(const QString &section);
    const Section *find(const QString &section) const;
};

QString decodeLegacyText(const QByteArray &bytes);

} // namespace modista
