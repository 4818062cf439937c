#pragma once
#include "Prompter.h"

#include <QFileInfo>
#include <QString>

namespace modista {

// Asks where to write a file of kind `suffix` ("pdf", "xlsx", "png"); the
// suffix is added when the user left it off. Empty when cancelled.
inline QString askSaveFile(const QString &title, const QString &filter, const QString &suffix)
{
    QString file = prompter().saveFileName(title, filter);
    if (!file.isEmpty() && QFileInfo(file).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        file += QLatin1Char('.') + suffix;
    return file;
}

} // namespace modista
