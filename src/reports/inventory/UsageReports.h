#pragma once
// The detailed inventory usage, cycle count and aged inventory reports: parameter windows
// whose reports read the current customer's order lines, stock counts and stock.

#include "common/reports/ReportWindow.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QDate>
#include <QStringList>

class QLineEdit;

namespace reports::orders {
class CodeList;
}

namespace reports::inventory {

// The customer's order lines of orders placed in the period (both whole days), of one
// product (every product when empty) and in one of the stages (every stage when none):
// PubId, Description, OrderId, OrdDte, OrdTyp, Status, ActualDte, Qty, by product, order
// date, order and line.
data::Recordset usageRows(const CustomerKey& key, const QString& product, const QDate& start, const QDate& end,
                          const QStringList& stages);

// The customer's counts ("PHYSCL" ledger rows) of the period (both whole days), by date,
// time and entry: AdjDate, AdjTime, Type, PubId, Stockroom, LocInStockroom, oldQty, Qty,
// Difference (Qty - oldQty; Null, unknown, when oldQty is empty), UserId.
data::Recordset cycleCountRows(const CustomerKey& key, const QDate& start, const QDate& end);

// The customer's products with stock on hand (the on-hand row) that have not moved since
// before the cutoff day: no ledger entry other than a count, and no shipped order line, on
// or after it. ProductIdentifier, Description, OnHand, LastActivity (empty when it never
// moved), DaysIdle (to the cutoff), Cost (RolledUpCost), Value (OnHand × Cost), by product.
data::Recordset agedRows(const CustomerKey& key, const QDate& cutoff);

class DetailedInventoryUsage : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit DetailedInventoryUsage(QWidget* parent = nullptr);

protected:
    std::optional<common::reports::Refusal> check() override;
    QVariantList parameters(common::reports::Destination destination) override;
    void fillLists() override;

private:
    QLineEdit* txtProductIdentifier_;
    controls::DateInput* txtStartDate_;
    controls::DateInput* txtEndDate_;
    reports::orders::CodeList* lstStatusCode_;
};

class frmCycleCountReport : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit frmCycleCountReport(QWidget* parent = nullptr);

protected:
    std::optional<common::reports::Refusal> check() override;
    QVariantList parameters(common::reports::Destination destination) override;

private:
    controls::DateInput* txtStartDate_;
    controls::DateInput* txtEndDate_;
};

class AgedInventoryReport : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit AgedInventoryReport(QWidget* parent = nullptr);

protected:
    std::optional<common::reports::Refusal> check() override;
    QVariantList parameters(common::reports::Destination destination) override;

private:
    controls::DateInput* txtCutOff_;
};

}  // namespace reports::inventory
