/*
 * Tests the lookup that fills a document line from a style code: lines::productLine reads a
 * ChanPin row by code, and TBFrmMulDataSetForm::FillProductLine writes the result into one line of
 * the open document. styleLinesModule builds a one-document module whose line table has no GuiGe,
 * so that field of the product is skipped. SetUp seeds four products, two of whose codes differ
 * only in case.
 */
#include "BFrmMulDataSet.h"
#include "LineFill.h"
#include "Workstation.h"

#include <QAction>
#include <QSqlTableModel>
#include <gtest/gtest.h>

using namespace modista;
using namespace modista::test;

namespace {

// ChanPin is the product table; LfMst and LfDtl are the document's head and lines.
ModuleDef styleLinesModule()
{
    ModuleDef m;
    m.name = "stylelines";
    m.migrations << Migration::statements(1, {
        "CREATE TABLE ChanPin (ID VARCHAR(30) NOT NULL PRIMARY KEY, Name VARCHAR(50), Color VARCHAR(20), "
        "GuiGe VARCHAR(20), Unit1 VARCHAR(10), HasModel SMALLINT)",
        "CREATE TABLE LfMst (SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), "
        "State VARCHAR(10), ShenHe SMALLINT NOT NULL DEFAULT 0)",
        // no GuiGe among the lines: a field the lines lack is skipped
        "CREATE TABLE LfDtl (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, ProductID VARCHAR(30), "
        "ProductName VARCHAR(50), Color VARCHAR(20), Unit VARCHAR(10), ModelYN VARCHAR(1), Qty {MONEY})",
    });
    // Numbering style 1 with prefix LF; the form must be known by ID before the test opens it.
    FormInfoRow f;
    f.FormID = "Lf01";
    f.FormName = f.Caption = "款式行";
    f.TBName1 = "LfMst";
    f.TBName2 = "LfDtl";
    f.XNOStyle = 1;
    f.XNO = "LF";
    f.XNOBegin = "1";
    f.XNOLength = 4;
    f.LoadStyle = "1,1";
    m.forms << f;
    m.workTables << "LfMst" << "LfDtl";
    return m;
}

} // namespace

class LineFillTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // DUP and dup differ only in case, so a case-blind lookup of "dup" finds two rows.
        startWorkstation(coreWith({styleLinesModule()}), [](Database &db) {
            db.exec("insert into ChanPin (ID, Name, Color, GuiGe, Unit1, HasModel) values "
                    "('S1', '衬衫', '白', 'M', '件', 1), ('Ab2', '长裤', '黑', 'L', '条', 0), "
                    "('DUP', '甲', '', '', '件', 0), ('dup', '乙', '', '', '件', 0)");
        });
    }
};

// productLine returns field values only for a code that matches exactly one product, ignoring case
// and surrounding blanks; otherwise the map is empty.
TEST_P(LineFillTest, AStyleCodeFillsItsLineOnlyWhenItNamesOneStyle)
{
    struct Case {
        const char *code, *name, *model;
    } cases[] = {
        {"S1", "衬衫", "N"},   // a style with a model
        {" ab2 ", "长裤", "Y"}, // case and blanks ignored
        {"dup", "", ""},        // two styles answer: nothing
        {"S9", "", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Missing keys read as empty strings, so every failing case expects empty name and model
        // values.
        const QVariantMap line = lines::productLine(db(), c.code);
        EXPECT_EQ(line.value("ProductName").toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(line.value("ModelYN").toString(), QString::fromUtf8(c.model));
    }

    // A new document is opened and a second line appended; only that line is filled.
    TBFrmMulDataSetForm form(*host);
    form.SetFormID("Lf01");
    form.InitForm();
    form.act.FileNew->trigger();
    const int second = form.appendLine();
    // The stored code replaces the typed one (ab2 becomes Ab2), and Unit1 lands in the line's Unit
    // field.
    EXPECT_TRUE(form.FillProductLine("ab2", second));
    EXPECT_EQ(form.lineValue(second, "ProductID").toString(), "Ab2");
    EXPECT_EQ(form.lineValue(second, "Unit").toString(), "条");
    EXPECT_EQ(form.lineValue(second, "ModelYN").toString(), "Y");
    EXPECT_TRUE(form.lineValue(0, "ProductID").toString().isEmpty()) << "only the line asked for";

    // An unknown code returns false, leaves the typed code and the other fields as they were, and
    // shows no message.
    form.setLineValue(0, "ProductID", "S9");
    EXPECT_FALSE(form.FillProductLine("S9", 0));
    EXPECT_EQ(form.lineValue(0, "ProductID").toString(), "S9") << "an unknown code stays as typed";
    EXPECT_TRUE(form.lineValue(0, "ProductName").toString().isEmpty());
    EXPECT_TRUE(prompts.shown.empty());
    form.act.FileCancle->trigger();
}

MODISTA_ON_EACH_BACKEND(LineFillTest);
