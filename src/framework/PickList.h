#pragma once
#include "BFrmQry.h"

#include <functional>

class QAction;
class QLineEdit;

namespace modista {

// The small "…" button that edit boxes carry for their pickers.
QAction *addPickButton(QLineEdit *edit, const QString &name, const QString &tip);

// Runs a list window as a pick dialog; tests hand a driver that picks
// instead of a person.
bool runPickList(TBaseQryForm &list);
void setPickListDriver(std::function<void(TBaseQryForm &)> driver);

// The value of a field of a list row, field name compared without case.
QVariant rowField(const QVariantMap &row, const QString &field);

} // namespace modista
