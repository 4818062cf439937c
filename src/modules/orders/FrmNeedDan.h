#pragma once
#include "BFrmMulDataSet.h"
#include "orders/ColourSizeSheet.h"

#include <optional>

class QComboBox;
class QPushButton;

namespace modista {

class TPICFrame;

// The customer order: a customer, its order number, invoice and delivery
// date over lines by style, colour and size with the marks to apply.
class TNeedDanForm : public TBFrmMulDataSetForm {
    Q_OBJECT
public:
    explicit TNeedDanForm(ModuleHost &host, QWidget *parent = nullptr);
    ~TNeedDanForm() override;
    void InitForm() override;
    void NewDocument() override;
    void SetBrowseMode(bool browse) override;
    void NewLine(int row) override;
    bool BeforeLinePost(int row) override;
    bool SaveDocument() override;
    bool AfterServerWrite(Database &server, const QString &sno) override;
    void DoPrint() override;
    void ReopenLocal() override;

    // The customer picker on the code box; true when one was chosen.
    bool BtnAllClick();
    // A typed customer code brings the customer; an unknown one changes nothing.
    void customerCodeEntered();
    // "单行复制": the current line again as a new line, without its number and marks.
    void copyLine();
    // The colour-by-size window for `style` (the current line's when empty).
    void enterByColourSize(const QString &style = {});
    // The sheet of `style` as this order holds it; nothing (and the message
    // shown) for a code no style has.
    std::optional<orders::ColourSizeSheet> sheetFor(const QString &style);
    // The typed sheet becomes lines of the work copy.
    void applySheet(const orders::ColourSizeSheet &sheet);
    // The header's values as report variables, for the printout.
    void fillReportVars();

    QComboBox *cbFaPiao = nullptr;
    QAction *btnAll = nullptr;
    QPushButton *Button1 = nullptr;     // 单行复制 (Ctrl+A)
    QPushButton *btnColourSize = nullptr; // 按颜色尺码录入
    TPICFrame *PICFrame = nullptr;

protected:
    bool previewKey(QKeyEvent *e) override;

private:
    QList<orders::SheetLine> sheetLines() const;
    QString headerText(const QString &field) const;
    // the header's boxes hold what was typed until the save; keep it when
    // the form sets a header value itself
    void keepTypedHeader();
    void focusLine(int row, int column);
    void showPicture(int row);
    void styleTyped(int row);
    QString m_lastStyle, m_lastColour;
};

} // namespace modista
