#pragma once
// The order reports of the report window family: order status, open orders, open print
// orders and order volume.

#include "common/reports/ReportWindow.h"

namespace controls {
class DateInput;
}
class QLineEdit;

namespace reports::orders {

class CodeList;

class OrderStatusReport : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit OrderStatusReport(QWidget* parent = nullptr);

protected:
    QVariantList parameters(common::reports::Destination destination) override;
    void activated() override;
    void fillLists() override;

private:
    controls::DateInput* txtBeginDate_;
    controls::DateInput* txtEndDate_;
    QLineEdit* txtProductIdentifier_;
    CodeList* lstOrderTypes_;
    CodeList* lstStatuses_;
};

class OpenOrderReport : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit OpenOrderReport(QWidget* parent = nullptr);

protected:
    QVariantList parameters(common::reports::Destination destination) override;
    void fillLists() override;

private:
    CodeList* lstOrderTypes_;
};

class OpenPrintOrderReport : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit OpenPrintOrderReport(QWidget* parent = nullptr);

protected:
    QVariantList parameters(common::reports::Destination destination) override;
};

class frmOrderVolume : public common::reports::ReportWindow {
    Q_OBJECT
public:
    explicit frmOrderVolume(QWidget* parent = nullptr);

protected:
    std::optional<common::reports::Refusal> check() override;
    QVariantList parameters(common::reports::Destination destination) override;

private:
    controls::DateInput* txtStartDate_;
    controls::DateInput* txtEndDate_;
};

}  // namespace reports::orders
