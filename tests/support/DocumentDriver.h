#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace modista {
class TBFrmMulDataSetForm;
}

namespace modista::test {

// A document as a test writes it: header fields in the order typed, then
// lines under the named columns. A line may be shorter than the columns and a
// null value is skipped: what is not given is left to the form.
struct DocumentDraft {
    QList<QPair<QString, QVariant>> header = {};
    QStringList columns = {};
    QList<QVariantList> lines = {};
};

// Drives a header-and-lines form through its actions, as a person would.
class DocumentDriver {
public:
    explicit DocumentDriver(TBFrmMulDataSetForm &form) : m_form(form) {}
    // New, header, lines, save: the number saved under, empty when refused.
    QString saveNew(const DocumentDraft &draft);
    // Types the draft into the document being edited, its lines from
    // `firstLine` on; lines past the form's last are appended.
    void fill(const DocumentDraft &draft, int firstLine = 0);

private:
    TBFrmMulDataSetForm &m_form;
};

} // namespace modista::test
