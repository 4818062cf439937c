#pragma once
#include "SelectForms.h"

namespace modista {

// Customers or outside factories (ID, ForShort): fills KNO and ForShort of
// the target row.
class TSelectCusGYSForm : public TSelectBaseForm {
    Q_OBJECT
public:
    explicit TSelectCusGYSForm(Database &db, QWidget *parent = nullptr);
    FieldTarget target;
    int mode = 0;

protected:
    void choose() override;
};

// `kind` names the table (KeHu customers, GongYingShang factories); true
// when the picker was closed by a choice.
bool SelectCusSup(TMyPubClass &pub, const FieldTarget &target, const QString &kind, int mode = 0);

} // namespace modista
