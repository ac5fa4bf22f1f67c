#pragma once
// The shipment summary: the shipping system's shipments of one customer or all, one
// shipper or all, a reference-number pattern and a range of ship dates.

#include "common/reports/ReportWindow.h"

#include <QList>

class QComboBox;
class QLineEdit;
class QRadioButton;
namespace controls {
class DateInput;
}

namespace reports::orders {

// One row of proc_SelectCustomerNames.
struct CustomerNameRow {
    QString Name;
    QString CustomerID;
    QString Division;
    QString Department;
};

// The reference-number pattern: "%" for a blank text; the trimmed text followed by "%"
// (begins with), between two "%" (contains), or alone when neither option is chosen.
QString referencePattern(const QString& typed, bool beginsWith, bool contains);

class ShipmentSummary : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit ShipmentSummary(QWidget* parent = nullptr);

protected:
    std::optional<common::reports::Refusal> check() override;
    QVariantList parameters(common::reports::Destination destination) override;
    void activated() override;

private:
    void LoadShippers();
    QList<CustomerNameRow> LoadCustomers();

    QComboBox* cboCustomers_;
    QComboBox* cboShipper_;
    QLineEdit* txtReferenceNum_;
    QRadioButton* optBegins_;
    QRadioButton* optContains_;
    controls::DateInput* txtStartDate_;
    controls::DateInput* txtEndDate_;
    QList<CustomerNameRow> tdCustomers_;
    bool customersFilled_ = false;
    QVariantList criteria_;  // parameters 2 to 8, built by check()
};

}  // namespace reports::orders
