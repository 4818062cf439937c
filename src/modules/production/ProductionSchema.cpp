#include "production/ProductionSchema.h"
#include "production/ProductionData.h"
#include "production/ProductionDemo.h"
#include "production/ProductionTemplates.h"
#include "ModuleKit.h"

namespace modista::production {

ModuleDef productionOrderSchema()
{
    ModuleDef m;
    m.name = QStringLiteral("production");
    m.migrations << Migration::statements(1, {
        // ID holds the style codes joined by commas when several styles
        // share one order; sTitle and sField name the quantity columns used.
        QStringLiteral("CREATE TABLE MOMst (SNO VARCHAR(30) NOT NULL PRIMARY KEY, SDate {DATE}, Writer VARCHAR(50), "
                       "State VARCHAR(10) NOT NULL DEFAULT '未审核', ShenHe SMALLINT NOT NULL DEFAULT 0, "
                       "ID VARCHAR(200), SumQty INTEGER, LimitDate {DATE}, KNO VARCHAR(30), BeiZhu TEXT, "
                       "sTitle VARCHAR(400), sField VARCHAR(200), WeiList VARCHAR(200))"),
        QStringLiteral("CREATE INDEX MOMst_Date ON MOMst (SDate)"),
        // KNO is the customer code the marks and transport were joined by
        QStringLiteral("CREATE TABLE MODtl (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, LineID INTEGER, KNO VARCHAR(30), "
                       "Forshort VARCHAR(50), ID VARCHAR(30), LX VARCHAR(50), "
                       "C1 INTEGER, C2 INTEGER, C3 INTEGER, C4 INTEGER, C5 INTEGER, C6 INTEGER, C7 INTEGER, "
                       "C8 INTEGER, C9 INTEGER, C10 INTEGER, C11 INTEGER, C12 INTEGER, C13 INTEGER, C14 INTEGER, "
                       "C15 INTEGER, C16 INTEGER, C17 INTEGER, C18 INTEGER, SumQty INTEGER, Mai VARCHAR(10), "
                       "Logo VARCHAR(2), Pai SMALLINT, TranForShort VARCHAR(50), TranType VARCHAR(20))"),
        QStringLiteral("CREATE INDEX MODtl_SNO ON MODtl (SNO, LineID)"),
        // ID: the style a row measures, so that several styles keep their own rows
        QStringLiteral("CREATE TABLE MoWei (SYSNO {ID}, SNO VARCHAR(30) NOT NULL, ID VARCHAR(30), Name VARCHAR(30), "
                       "S1 NUMERIC(19,4), S2 NUMERIC(19,4), S3 NUMERIC(19,4), S4 NUMERIC(19,4), S5 NUMERIC(19,4), "
                       "S6 NUMERIC(19,4), S7 NUMERIC(19,4), S8 NUMERIC(19,4), S9 NUMERIC(19,4), S10 NUMERIC(19,4), "
                       "S11 NUMERIC(19,4), S12 NUMERIC(19,4), LineID INTEGER)"),
        QStringLiteral("CREATE INDEX MoWei_SNO ON MoWei (SNO, LineID)"),
        QStringLiteral("CREATE INDEX MoWei_ID ON MoWei (ID)"),
        QStringLiteral("CREATE INDEX NeedDan2_MONO ON NeedDan2 (MONO)"),
        // styles with order lines in no production order yet
        QStringLiteral("CREATE VIEW vOrderForMO AS SELECT ID, SUM(Qty) AS Qty FROM NeedDan2 "
                       "WHERE MONO IS NULL OR MONO = '' GROUP BY ID"),
        QStringLiteral("CREATE VIEW vMOWei AS SELECT w.SNO, w.ID, w.Name, m.WeiList, m.SDate FROM MoWei w "
                       "JOIN MOMst m ON m.SNO = w.SNO"),
    });

    using namespace kit;
    Forms forms(m, QStringLiteral("排单送货"));
    forms.document("Sale005", "生产单", "MOMst", "MODtl", "SC");
    addProductionOrderTemplates(m);
    m.demo = loadProductionDemo;
    return m;
}

} // namespace modista::production
