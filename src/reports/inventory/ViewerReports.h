#pragma once
// The report windows that run their report as they open and show it in a viewer that
// fills the window: the current customer's obsolete products with their on-hand
// quantities, and the product price list.

#include "common/reports/ReportViewerWindow.h"
#include "platform/data/Recordset.h"
#include "platform/report/Report.h"
#include "platform/types/CustomerKey.h"

namespace reports::inventory {

// The customer's obsolete products (ProductIdentifier, RevisionNumber, Description, OnHand)
// by product and revision; OnHand is empty for a product without an on-hand row.
data::Recordset obsoleteRows(const CustomerKey& key);

using common::reports::ReportViewerWindow;

class ObsoleteReport : public ReportViewerWindow {
    Q_OBJECT
public:
    explicit ObsoleteReport(QWidget* parent = nullptr);

protected:
    report::Report load() override;
};

class ProductPricesReport : public ReportViewerWindow {
    Q_OBJECT
public:
    explicit ProductPricesReport(QWidget* parent = nullptr);

protected:
    report::Report load() override;
};

}  // namespace reports::inventory
