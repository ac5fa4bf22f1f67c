#pragma once
// The billing-details export window (`BillingDetailsReport`): the order types and a range
// of dates chosen, the database's billing-details procedure selects the rows, and they are
// written, columns and names as the procedure gives them, to a new workbook in the export
// folder. The window stays open after an export; a second Export while one runs is ignored.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace controls {
class DateInput;
}

namespace billing {

// Writes a result to a workbook at the path: sheet "Billing Details", the title in A1, the
// columns' names in bold in row 3 and the rows from row 4; money columns in "$#,##0.00",
// a column "Account Number" in forty "#". At most 60 columns. Says where it was saved, or
// shows what failed; false then.
bool ExportBillingDetails(const data::Recordset& result, const QString& path);

class BillingDetailsReport : public QDialog {
    Q_OBJECT
public:
    explicit BillingDetailsReport(QWidget* parent = nullptr);
    bool isRunning() const { return running_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdExport_Click();
    void GetBillingDetails();

    void fillOrderTypeList();

    // The customer whose details go out and whose order types are listed: the current one.
    CustomerKey customer_;
    QTableWidget* lstOrderTypes_ = nullptr;
    controls::DateInput* txtStartDate_ = nullptr;
    controls::DateInput* txtEndDate_ = nullptr;
    QPushButton* cmdExport_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool running_ = false;
};

}  // namespace billing
