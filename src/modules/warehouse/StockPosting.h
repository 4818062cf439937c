#pragma once
#include "DocumentEngine.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace modista {

class Database;
class LocalStore;
class ProcedureRegistry;
struct ModuleDef;

void registerWarehouseProcedures(ProcedureRegistry &reg);

enum class StockDocKind { In, Out, Check };

// Stock balance changes of all lines of one saved document, set-based: the
// same effect as the per-line procedures called in line order, in one
// statement. sign +1 posts, -1 takes back.
void postGoodsIn(Database &db, const QString &sno, const QString &stor, int sign);
void postGoodsOut(Database &db, const QString &sno, const QString &stor, int sign);
void postStockTake(Database &db, const QString &sno, const QString &stor);

// Writes a stock document and moves the stock in the save's transaction.
class StockWriter : public DocumentWriter {
public:
    StockWriter(StockDocKind kind, int decimals) : m_kind(kind), m_decimals(decimals) {}
    void takeBack(Database &server, const QString &sno) override;
    void write(Database &server, LocalStore &local, const QString &sno) override;

private:
    StockDocKind m_kind;
    int m_decimals;
    QStringList m_headerCols; // shared by the work and server headers, read once
};

// Month-end closing. check() throws the rule that refuses a closing, and
// is false where the closing stops without a word.
struct StockClosing {
    QString period, previous;
    QDate start, cutoff;
    QStringList warehouses;
    bool check(Database &db) const;
    // Every warehouse in one transaction; the last one records the period.
    void run(Database &db, const ProcedureRegistry &procs) const;
};
// Latest closing: its period and cut-off; empty when none.
QPair<QString, QDate> latestClosing(Database &db);
// The period the opening closing is recorded under.
inline const QString kOpeningPeriod = QStringLiteral("00-BS");
void openingClosing(Database &db, const QDate &start, const QDate &cutoff);
// Removes the latest closing other than the opening one, its period into
// `period`; false when there is none.
bool reverseLastClosing(Database &db, QString *period = nullptr);
void clearStock(Database &db, const QString &warehouse);
void clearEmptyStock(Database &db);

} // namespace modista
