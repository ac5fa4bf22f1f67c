#pragma once
// "Order Status History" (`OrderStatHist`): the recorded status changes of the order named by
// `HistoryOrderId` under the customer it names, oldest first. Read only.

#include <QDialog>

class QTableWidget;

namespace orders::desk {

class OrderStatHist : public QDialog {
public:
    explicit OrderStatHist(QWidget* parent = nullptr);

private:
    void TData1_OpenData();
    QTableWidget* tgHist_;
};

}  // namespace orders::desk
