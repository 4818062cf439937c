#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace modista {
class Database;
}

namespace modista::deliveries {

// A delivery note as code writes it, without a window.
struct DeliveryLine {
    QString cono, id, color, size;
    int qty = 0;
    QVariant price;
};
struct DeliveryDraft {
    QString customer, quickCom, accCom;
    QDate date;
    QList<DeliveryLine> lines;
};

// Saves a new note through the note's own engine, writer and checks on a
// scratch work store, as a workstation's save does; its number, or throws
// DbError with the refusal.
QString saveDeliveryNote(Database &db, const QString &userId, const QString &userName, const DeliveryDraft &draft);

// Deliveries against part of the demo orders: some lines fully, some partly.
void loadDeliveriesDemo(Database &db);

} // namespace modista::deliveries
