#pragma once
#include <QDate>
#include <QString>
#include <optional>
#include "MessageCatalogue.h"

namespace modista {

class Database;
class TFormInfo;

struct NumberResult {
    QString number;  // empty when none could be made
    std::optional<Msg> message; // the series cannot go on, or the number is too long
};

// The next document number of a form from its numbering columns: style 1
// prefix-running, 2 prefix-yymmdd-running, 3 prefix-yymm-running, 4
// prefix+yyyy+running. Read inside the save transaction so that the unique
// index on the number catches a concurrent save.
NumberResult nextDocumentNumber(Database &db, const TFormInfo &info, const QDate &workDate);

} // namespace modista
