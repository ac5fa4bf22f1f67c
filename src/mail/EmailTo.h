#pragma once
// `frmEmailTo` ("Email To"): mails the confirmation of the order desk's current order to an
// address and under a subject of the user's choice. The desk hands over its order list's
// recordset, whose current record the window reads and never moves.

#include "mail/MailDialogForm.h"
#include "platform/data/Recordset.h"

#include <QDialog>

class frmEmailTo : public QDialog {
    Q_OBJECT
public:
    explicit frmEmailTo(QWidget* parent = nullptr);
    // The desk's order list (`OrderMaint.datOrders`), standing on the order to mail.
    void setOrders(const data::Recordset& orders);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void cmdSave_Click();
    void cmdCancel_Click();

    data::Recordset orders_;
    bool loaded_ = false;
    ordermail::MailDialogForm form_;
};
