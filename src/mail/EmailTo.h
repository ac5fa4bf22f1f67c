#pragma once
// `frmEmailTo` ("Email To"): mails the confirmation of the order desk's current order to an
// address and under a subject of the user's choice. The desk hands over its order list's
// recordset, whose current record the window reads and never moves, with the customer whose
// orders the list holds.

#include "mail/MailDialog.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

class frmEmailTo : public MailDialog {
    Q_OBJECT
public:
    explicit frmEmailTo(QWidget* parent = nullptr);
    // The desk's order list (`OrderMaint.datOrders`), standing on the order to mail, and the
    // customer whose orders it holds.
    void setOrders(const CustomerKey& customer, const data::Recordset& orders);

protected:
    void Form_Load() override;
    void cmdSave_Click() override;

private:
    CustomerKey customer_;
    data::Recordset orders_;
};
