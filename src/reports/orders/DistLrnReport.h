#pragma once
// The distance-learning report: a start and an end date, and the report for the current
// customer and that period in a preview window.

#include <QDialog>

class QPushButton;
namespace controls {
class DateInput;
}

namespace reports::orders {

class DistLrnReport : public QDialog {
    Q_OBJECT
public:
    explicit DistLrnReport(QWidget* parent = nullptr);
    void cmdOK_Click();

private:
    controls::DateInput* txtStartDate_;
    controls::DateInput* txtEndDate_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
};

}  // namespace reports::orders
