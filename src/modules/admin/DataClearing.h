#pragma once
#include "admin/AdminRules.h"

#include <QDate>
#include <QStringList>

namespace modista::admin {

// What "数据清空" removes: the documents dated before `before`, or with
// `basicData` every business table, basic data included.
struct ClearRequest {
    QDate before;
    bool basicData = false;
};

struct ClearResult {
    int headers = 0; // document headers (or, with basic data, rows) removed
    // Documents before the date kept because the books still rest on them:
    // stock notes after the last stock closing, finance documents after
    // the last finance closing, orders a kept production order took,
    // cutting orders kept piece work was booked on.
    QStringList kept;
};

// The default date of the window: 60 days before `today`.
QDate defaultClearDate(const QDate &today);

// Runs the clearing in one transaction, lines with their headers; needs the
// edit right of Ctrl05 on the server. Users, rights, form data, layouts,
// templates, company settings, the log, stock balances and the closing
// tables are never touched by a dated clearing. Logged.
ClearResult clearData(Database &db, const Actor &actor, const ClearRequest &request);

} // namespace modista::admin
