#include "deliveries/StylePicture.h"
#include "BFrmQry.h"
#include "FramePIC.h"
#include "LazyQueryModel.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTableView>

namespace modista::deliveries {

TPICFrame *addStylePicture(TBaseQryForm &form)
{
    auto *frame = new TPICFrame(form.host(), &form);
    frame->setFixedWidth(180);
    // the list and the picture share the list's place, whatever later
    // stands beside the list (a chart) or under it (lines)
    auto *row = new QWidget(&form);
    row->setObjectName(QStringLiteral("DataGridRow"));
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    delete form.body()->replaceWidget(form.DataGrid, row);
    lay->addWidget(form.DataGrid, 1);
    lay->addWidget(frame);

    TBaseQryForm *list = &form;
    auto show = [list, frame] {
        const int r = list->currentRowIndex();
        frame->ShowStylePicture(r < 0 ? QString() : list->MDataSet->value(r, QStringLiteral("ID")).toString().trimmed());
    };
    // made after the query form's own: its cell click runs first
    QObject::connect(form.DataGrid, &QTableView::clicked, frame, show);
    QObject::connect(form.DataGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, frame, show);
    return frame;
}

} // namespace modista::deliveries
