#pragma once
// Distribution charges: the lines of one order that share one ship date (date and time) form
// a shipment; its total quantity is priced from the customer's ranges in `Distrib Charges`
// for the order type and charge code of its last line (a block row, then the each-unit rows
// with their packaging), and the charge is spread over its lines by quantity.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace billing {

class RunProgress;

// The customer's block and each-unit ranges, read once per export.
class ChargeRanges {
public:
    struct Row {
        QVariant startQty, endQty, amount, pAmount;
        qint64 autoId = 0;
    };
    void load(const CustomerKey& key);
    // The charge of a shipment of `quantity` units of an order type and charge code (a blank
    // code is the customer's default for the order type): the block's amount, the units past
    // it at their ranges' amounts and the packaging, made exactly. The quantities of a
    // shipment add up in 64 bits.
    Money shipmentCharge(const QString& orderType, const QString& chargeCode, qint64 quantity) const;

private:
    // Rows by order type, code and kind ("B" block rows with the minimum flag, "E" each-unit
    // rows), ordered by EndQty (Null first), then AutoId.
    QHash<QString, QList<Row>> rows_;
    const QList<Row>& rows(const QString& orderType, const QString& code, QChar kind) const;
    // The rows of the order types and codes asked for so far, as they were asked: a month
    // has few of them, so a shipment finds its rows without making a key.
    struct Ranges {
        const QList<Row>* block;
        const QList<Row>* each;
    };
    struct Found {
        QString orderType, code;
        Ranges ranges;
    };
    mutable std::vector<Found> found_;
    Ranges find(const QString& orderType, const QString& code) const;
};

// A line's share of its shipment's charge: the charge times the line's quantity divided by
// the shipment's, rounded once to ten-thousandths, half to even. A shipment of no units
// charges each line its quantity times the charge.
Money shipmentShare(Money charge, qint64 lineQty, qint64 shipmentQty);

// Fills DistributionFee on every line of the distribution line set (ordered by order, ship
// date and product) and leaves it on its first line. A range row that is used without an
// end quantity or an amount fails the calculation.
void CalcDistributionCharges(data::Recordset& lines, const CustomerKey& key, RunProgress* progress = nullptr);

}  // namespace billing
