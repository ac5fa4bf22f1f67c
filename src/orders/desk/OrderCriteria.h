#pragma once
// "Criteria" (`OrderCriteria`): the date range and order billing status of an order or
// billing listing, handed back through `CriteriaStartDate`, `CriteriaEndDate` and
// `CriteriaBillingStatus` ("CANCEL" after Cancel).

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace orders::desk {

class OrderCriteria : public QDialog {
public:
    explicit OrderCriteria(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    QComboBox* cBillingStatus_;
    QLineEdit* cStartDate_;
    QLineEdit* cEndDate_;
};

}  // namespace orders::desk
