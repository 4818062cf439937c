#pragma once
#include "DocumentEngine.h"
#include "Money.h"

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

// One warehouse's stock of one material. The value is kept beside the
// quantity so that a movement taken back leaves exactly what was there.
struct StockBalance {
    Money qty, value, average;
    bool operator==(const StockBalance &) const = default;
};

// Goods in: onto a negative balance the goods take their own price (the
// shortage was already valued at the old average); otherwise the values add
// up and the average is their blend, held between the old average and the
// price so that a value left at quantity 0 cannot make it absurd.
StockBalance receiveStock(const StockBalance &b, Money qty, Money price);
// Goods out: what remains stays valued at the average; at 0 nothing is left.
// A balance without an average yet takes `price`.
StockBalance issueStock(const StockBalance &b, Money qty, Money price);
// Stock-take: the counted quantity at the average.
StockBalance countStock(const StockBalance &b, Money qty, Money price);
// Takes back what a posting moved (`moved` = after - before), exactly; the
// average follows the remaining value where quantity and value agree in sign.
StockBalance takeBackStock(const StockBalance &b, const StockBalance &moved);

// Stock balance changes of all lines of one saved document, as the per-line
// procedures in line order. sign +1 posts and records per material what it
// moved; -1 takes that record back.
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
