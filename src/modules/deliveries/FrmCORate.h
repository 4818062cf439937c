#pragma once
#include "BFrmQry.h"

class QComboBox;
class QRadioButton;

namespace modista {
class TPICFrame;
}

namespace modista::deliveries {

// "Sale054", delivery progress: order lines by customer and style over a
// range of order or delivery dates, all, open or fully delivered; closed
// lines in red. "结单" closes a line (audit right).
class TCORateForm : public TBaseQryForm {
    Q_OBJECT
public:
    explicit TCORateForm(ModuleHost &host, QWidget *parent = nullptr);

    QLineEdit *KNO = nullptr, *ID = nullptr;
    QComboBox *DateStyle = nullptr;
    QDateEdit *DTP1 = nullptr, *DTP2 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr; // 全部, 未交齐, 已交齐
    QAction *BitBtn2 = nullptr;
    TPICFrame *PICFrame = nullptr;

    void InitForm() override;
    void BuildWhere() override;
    void DataSelExecute() override;
    void DoPrint() override;

protected:
    // Enter in the style box finds that style's lines still open, whichever
    // choice is made; the next find shows the choice again.
    bool previewKey(QKeyEvent *e) override;

private:
    bool m_openOnly = false;
};

} // namespace modista::deliveries
