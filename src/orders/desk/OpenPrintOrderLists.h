#pragma once
// The lists of the current customer's open print ("PR") and re-print ("RP") orders that hold
// one product, shown before a new order for it is made: "Current Print/Reprint Orders"
// (`CurrentReprints`) and "Duplicate Publications" (`DuplicatePublications`). Each leaves
// the user's answer in its hand-over; the close box leaves it unchanged.

#include <QDialog>

class QTableWidget;

namespace orders::desk {

// The order lines of the product in the current customer's open print and re-print orders
// (any order status but COMP, SHIP, CANC and REJ), by order and line; the columns named,
// from the header (OrderId, OrdTyp, OrdStatus) or the line (PubId, Description, FullBks, Qty).
class OpenPrintOrderList : public QDialog {
public:
    struct Column {
        QString caption;
        QString field;
    };
    OpenPrintOrderList(const QString& name, const QString& caption, const QString& gridName,
                       const QList<Column>& columns, const QString& pubId, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void list(const QList<Column>& columns, const QString& pubId);
    QTableWidget* grid_;
};

class CurrentReprints : public OpenPrintOrderList {
public:
    explicit CurrentReprints(QWidget* parent = nullptr);
};

class DuplicatePublications : public OpenPrintOrderList {
public:
    explicit DuplicatePublications(QWidget* parent = nullptr);
};

}  // namespace orders::desk
