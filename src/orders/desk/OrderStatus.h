#pragma once
// `OrderStatus` ("Order Status Report"): the status report of the order the desk chose
// (Session::currentOrder().CurrentOrderId) for the current customer, shown maximised in a
// report viewer from which the user prints it. It writes nothing.

#include <QDialog>

namespace report {
class ReportViewer;
}

namespace orders::desk {

class OrderStatus : public QDialog {
    Q_OBJECT
public:
    explicit OrderStatus(QWidget* parent = nullptr);
    report::ReportViewer* viewer() const { return crViewer_; }
    // False when the report could not be run (the user has been told); the window is then
    // not shown.
    bool loaded() const { return loaded_; }

private:
    void Form_Load();
    void crViewer_PrintButtonClicked(bool* useDefault);

    report::ReportViewer* crViewer_;
    bool loaded_ = false;
};

}  // namespace orders::desk
