#pragma once
// The print and distribution billing export windows (`PrintBillingReport`,
// `DistBillingReport`): a period of ship dates and the order types chosen, checked on OK;
// the lines due for that kind of billing are built and written to a time-stamped workbook
// in the export folder, and the window closes.

#include "billing/BillingRun.h"
#include "platform/types/CustomerKey.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace controls {
class DateInput;
}

namespace billing {

class BillingExportWindow : public QDialog {
    Q_OBJECT
public:
    explicit BillingExportWindow(BillingKind kind, QWidget* parent = nullptr);
    BillingKind kind() const { return kind_; }

    // The selection and export of one run, from the run state and the window's customer
    // (`GetRecords` / `getRecords`).
    void getRecords();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
    // The checks of OK in their order; false (after the message) when one refuses.
    bool checkEntries();
    QString sourceName() const;
    void fillOrderTypeList();

    BillingKind kind_;
    // The customer billed and whose order types are listed: the current one.
    CustomerKey customer_;
    QTableWidget* TDBList1_ = nullptr;
    controls::DateInput* txtSdte_ = nullptr;
    controls::DateInput* txtEdte_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool running_ = false;
};

}  // namespace billing
