#pragma once
// The inventory movement report: how one product of the current customer moved over a
// period. Its ledger balance before the first day, what was received, what left on
// ordinary and on reprint orders, its balance at the end of the last day, each as a
// quantity and as a value at the product's rolled-up cost, and every ledger entry of the
// period by date and time. Shown in the window's own viewer.

#include "platform/data/Recordset.h"
#include "platform/report/Report.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"
#include "reports/inventory/InventoryReportData.h"

#include <QDate>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;
namespace controls {
class DateInput;
}
namespace report {
class ReportViewer;
}

namespace reports::inventory {

// The product's figures over the period (both whole days), the customer's own ledger and
// order lines only. A count ("PHYSCL") counts as its change, Qty - oldQty, which is unknown
// when oldQty is empty (database::ledgerChangeSql); received is the sum of the known
// positive changes of the period other than transfers (a transfer's pair moves stock
// between places and nets to nothing); shipped and reprint are the order lines of orders
// that left in the period, reprint for the order types "RP" and "PR". A balance that takes
// in an unknown change is unknown.
struct Movement {
    QString productId;
    QString description;
    Money cost;  // RolledUpCost, 0 when missing
    qint64 beginning = 0, received = 0, shipped = 0, reprint = 0, ending = 0;
    bool beginningKnown = true, endingKnown = true;
};
// Null when the customer has no such product.
std::optional<Movement> productMovement(const CustomerKey& key, const QString& productId, const QDate& start, const QDate& end,
                                        const ComputeStep& step = {});

// The movement row (ProductId, ProductDesc, bQty, bDoll, ... eQty, eDoll) of a movement; an
// unknown balance is Null.
data::Recordset movementRecordset(const std::optional<Movement>& m);
// The product's ledger entries of the period by date, time and entry (aReason, aPubId,
// aQty, aDoll, aDate, aTime, aUserId), each counted as its change (Null when unknown).
data::Recordset ledgerEntries(const CustomerKey& key, const std::optional<Movement>& m, const QDate& start, const QDate& end,
                              const ComputeStep& step = {});

class InventoryReport : public QWidget {
    Q_OBJECT
public:
    explicit InventoryReport(QWidget* parent = nullptr);
    const report::Report& currentReport() const { return report_; }

    void cmdShowReport_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdLookUp_Click();

    controls::DateInput* txtStartDate_;
    controls::DateInput* txtEndDate_;
    QLineEdit* txtPubId_;
    QPushButton* cmdLookUp_;
    QPushButton* cmdShowReport_;
    QPushButton* cmdCancel_;
    QWidget* criteria_;
    report::ReportViewer* crviewer1_;
    report::Report report_;
    // The current customer; the report is of this one.
    CustomerKey customer_;
};

}  // namespace reports::inventory
