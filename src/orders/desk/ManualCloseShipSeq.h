#pragma once
// "Manual Close Order" (`ManualCloseShipSeq`): closes one open shipment of the order desk's
// order (`CurrentOrderId`, under the customer the desk handed over with it) with a manual
// shipping transaction and its shipment total.

#include "platform/data/Recordset.h"
#include "platform/types/OrderRef.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace orders::desk {

class ManualCloseShipSeq : public QDialog {
public:
    explicit ManualCloseShipSeq(QWidget* parent = nullptr);

private:
    void cmdClose_Click();

    OrderRef order_;
    data::Recordset datShipments_;
    QComboBox* cboPackShipNum_;
    QLineEdit* txtTotal_;
};

}  // namespace orders::desk
