#include "billing/DistributionBillingLines.h"

#include "billing/BillingRun.h"
#include "billing/BillingWorkbooks.h"
#include "billing/DistributionCharges.h"
#include "platform/data/DbError.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace billing {

namespace {

using data::ColType;
using data::FieldInfo;

int fieldOf(const data::Recordset& rs, const char* name) {
    const int i = rs.fieldIndex(QLatin1String(name));
    if (i < 0) data::throwUnknownName(QLatin1String(name), QStringLiteral("the selected distribution lines"));
    return i;
}

// The folding key of a line: order, ship date (time included) and trimmed product.
struct LineKey {
    QVariant order, ship;
    QString pub;
    bool complete = false;
    bool operator==(const LineKey& o) const {
        return complete && o.complete && order == o.order && ship == o.ship && pub == o.pub;
    }
};

// Where the quantity of a selected line is read.
struct QuantityFields {
    int type, sdQty;
    int items[5];
    int flags[2];
    explicit QuantityFields(const data::Recordset& rs)
        : type(fieldOf(rs, "OrdTyp")),
          sdQty(fieldOf(rs, "SDQty")),
          items{fieldOf(rs, "masters"), fieldOf(rs, "FullBks"), fieldOf(rs, "updateno"), fieldOf(rs, "tabdist"),
                fieldOf(rs, "asiapole")},
          flags{fieldOf(rs, "proof"), fieldOf(rs, "microfiche")} {}

    qint64 of(const data::Recordset& rs, int row) const {
        if (trimmedText(rs.valueAt(row, type)) != QLatin1String("PD")) return wholeNumber(rs.valueAt(row, sdQty));
        qint64 q = 0;
        for (int item : items) q += wholeNumber(rs.valueAt(row, item));
        for (int flag : flags) {
            const QVariant v = rs.valueAt(row, flag);
            if (!v.isNull() && v.toInt() != 0) ++q;
        }
        return q;
    }
};

}  // namespace

QList<FieldInfo> distributionLineFields() {
    // Dept, city and postal code are as wide as the order's own columns, so that no order
    // fails the export.
    return {
        {QStringLiteral("OrderId"), ColType::Int32},         {QStringLiteral("OrdDte"), ColType::DateTime},
        {QStringLiteral("Dept"), ColType::Text, 30},         {QStringLiteral("AccountNumber"), ColType::Text, 40},
        {QStringLiteral("ShCity"), ColType::Text, 64},       {QStringLiteral("ShStProv"), ColType::Text, 25},
        {QStringLiteral("ShPostal"), ColType::Text, 50},     {QStringLiteral("OrdTyp"), ColType::Text, 2},
        {QStringLiteral("PubId"), ColType::Text, 40},        {QStringLiteral("Courier"), ColType::Text, 10},
        {QStringLiteral("SDQty"), ColType::Int32},           {QStringLiteral("ShipDte"), ColType::DateTime},
        {QStringLiteral("Requestor"), ColType::Text, 36},    {QStringLiteral("Email"), ColType::Text, 100},
        {QStringLiteral("ClockNo"), ColType::Text, 15},      {QStringLiteral("BillType"), ColType::Text, 2},
        {QStringLiteral("DistChargeCode"), ColType::Text, 4}, {QStringLiteral("DistributionFee"), ColType::Money},
        {QStringLiteral("Stockroom"), ColType::Text, 30},
    };
}

namespace {

// The fields of a built line that pricing reads and writes.
constexpr int kLineOrder = 0, kLineType = 7, kLineQty = 10, kLineShip = 11, kLineCode = 16, kLineFee = 17;

// Builds the distribution lines of the selection in turn, each priced by its shipment, and
// hands them to `line`: a shipment's lines wait until its last one is built, since its
// charge is for their total. On success the input is closed and the caller's recordset
// cleared. Failures are thrown; a shipment's lines then never reach `line`.
void buildDistributionLines(const CustomerKey& customer, data::Recordset& input, RunProgress* progress,
                            const std::function<void(const QVariantList&)>& line) {
    const int n = input.count();
    if (n == 0) return;
    const int fOrder = fieldOf(input, "OrderID"), fShip = fieldOf(input, "SHIPDATE"), fPub = fieldOf(input, "PubID"),
              fOrdDte = fieldOf(input, "OrdDte"), fDept = fieldOf(input, "Dept"),
              fAccount = fieldOf(input, "AccountNumber"), fCity = fieldOf(input, "shcity"),
              fState = fieldOf(input, "shstprov"), fPostal = fieldOf(input, "shpostal"), fType = fieldOf(input, "OrdTyp"),
              fCourier = fieldOf(input, "courier"), fReq = fieldOf(input, "Requestor"), fEmail = fieldOf(input, "EMAIL"),
              fClock = fieldOf(input, "ClockNo"), fBill = fieldOf(input, "BillType"),
              fCode = fieldOf(input, "DistChargeCode"), fStock = fieldOf(input, "stockroom");
    const QuantityFields quantity(input);
    ChargeRanges ranges;
    ranges.load(customer);
    auto keyOf = [&](int r) {
        LineKey k;
        const QVariant order = input.valueAt(r, fOrder), ship = input.valueAt(r, fShip), pub = input.valueAt(r, fPub);
        k.complete = !order.isNull() && !ship.isNull() && !pub.isNull();
        if (k.complete) {
            k.order = order.toInt();
            k.ship = dateTimeValue(ship);
            k.pub = trimBlanks(pub.toString());
        }
        return k;
    };
    // The lines of the shipment being built (one order, one ship date) and their total.
    std::vector<QVariantList> shipment;
    qint64 shipped = 0;
    auto price = [&] {
        if (shipment.empty()) return;
        const QVariantList& last = shipment.back();
        const Money charge = ranges.shipmentCharge(last[kLineType].toString(), last[kLineCode].toString(), shipped);
        for (QVariantList& l : shipment) l[kLineFee] = QVariant::fromValue(shipmentShare(charge, l[kLineQty].toLongLong(), shipped));
        for (const QVariantList& l : shipment) line(l);
        shipment.clear();
        shipped = 0;
    };
    if (progress) progress->stage(QStringLiteral("Building distribution billing lines....."), n);
    qint64 carried = 0;
    LineKey next = keyOf(0);
    for (int r = 0; r < n; ++r) {
        if (progress) progress->step(r + 1);
        const LineKey key = next;
        if (!key.complete)
            throw std::runtime_error(QStringLiteral("A selected line has no order number, ship date or product "
                                                    "(order %1).")
                                         .arg(valueText(input.valueAt(r, fOrder)))
                                         .toStdString());
        const qint64 q = quantity.of(input, r) + carried;
        carried = 0;
        if (r + 1 < n) {
            next = keyOf(r + 1);
            if (next == key) {
                carried = q;
                continue;
            }
        }
        if (!shipment.empty() && (shipment.front()[kLineOrder] != key.order || shipment.front()[kLineShip] != key.ship))
            price();
        const QVariant dept = input.valueAt(r, fDept), account = input.valueAt(r, fAccount),
                       code = input.valueAt(r, fCode);
        QVariantList row;
        row.reserve(19);
        row << key.order << dateTimeValue(input.valueAt(r, fOrdDte)) << (dept.isNull() ? QString() : dept.toString())
            << (account.isNull() ? QString() : account.toString()) << trimmedText(input.valueAt(r, fCity))
            << trimmedText(input.valueAt(r, fState)) << trimmedText(input.valueAt(r, fPostal)) << trimmedText(input.valueAt(r, fType))
            << key.pub << trimmedText(input.valueAt(r, fCourier)) << q << key.ship << trimmedText(input.valueAt(r, fReq))
            << trimmedText(input.valueAt(r, fEmail)) << trimmedText(input.valueAt(r, fClock)) << trimmedText(input.valueAt(r, fBill))
            << (code.isNull() ? QStringLiteral(" ") : code.toString()) << QVariant::fromValue(Money())
            << trimmedText(input.valueAt(r, fStock));
        shipment.push_back(std::move(row));
        shipped += q;
    }
    price();
    input.close();
    input = data::Recordset();
}

}  // namespace

data::Recordset BuildDistributionBillingLines(const CustomerKey& customer, data::Recordset& input, RunProgress* progress) {
    data::Recordset out = data::Recordset::inMemory(distributionLineFields());
    buildDistributionLines(customer, input, progress, [&](const QVariantList& row) { out.appendRow(row); });
    out.moveFirst();
    return out;
}

bool ExportDistributionBilling(const CustomerKey& customer, data::Recordset& input, const QString& path,
                               RunProgress* progress) {
    return exportBillingLines(BillingKind::Distribution, path, distributionLineFields(), [&](BillingSheetWriter& sheet) {
        buildDistributionLines(customer, input, progress, [&](const QVariantList& row) { sheet.line(row); });
        return sheet.lines() > 0;
    });
}

}  // namespace billing
