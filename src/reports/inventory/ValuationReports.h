#pragma once
// The product valuation reports: the value of the current customer's open cost layers, and
// the valuation summary of a period (what the layers held at its start, what came in, what
// was used and what they held at its end), for all layers or the firm-owned or other ones.

#include "common/reports/ReportWindow.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QDate>

class QComboBox;
class QGroupBox;

namespace reports::inventory {

// The open layers (Qty > 0) of the customer's products by product, layer date and layer:
// ProductIdentifier, Description, ValDate, Qty, Cost, Value (Qty × Cost), Sell, Owned.
data::Recordset valuationRows(const CustomerKey& key);

// Which layers the summary counts.
enum class Ownership { All, FirmOwned, NotFirmOwned };

// Per product, from the layers' history over the period (both whole days): ProductIdentifier,
// Description, BeginQty, BeginValue (before the first day), InQty, InValue (additions of the
// period), OutQty, OutValue (what the period took, as positive figures), EndQty, EndValue (up
// to the end of the last day). Values are quantity × the layer's cost, exact. Products with
// nothing to show are left out.
data::Recordset valuationSummaryRows(const CustomerKey& key, const QDate& start, const QDate& end, Ownership ownership);

class ProductValuationReport : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit ProductValuationReport(QWidget* parent = nullptr);

protected:
    QVariantList parameters(common::reports::Destination destination) override;
};

class ProductValuationSummaryRpt : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit ProductValuationSummaryRpt(QWidget* parent = nullptr);

protected:
    std::optional<common::reports::Refusal> check() override;
    QVariantList parameters(common::reports::Destination destination) override;

private:
    controls::DateInput* txtStartDate_;
    controls::DateInput* txtEndDate_;
    QComboBox* cboOwnership_;
};

}  // namespace reports::inventory
