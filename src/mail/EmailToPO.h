#pragma once
// `frmEmailToPO` ("Email PO To"): mails one purchase order to its vendor, the printout as a
// PDF attachment under a short text that tells how to print it.

#include "mail/MailDialog.h"

class frmEmailToPO : public MailDialog {
    Q_OBJECT
public:
    explicit frmEmailToPO(QWidget* parent = nullptr);

    // The purchase order to mail; set before the window is shown.
    qint32 PurchaseId = 0;

protected:
    void Form_Load() override;
    void cmdSave_Click() override;

private:
    // Renders the purchase order into the file and sends it; false when the attachment
    // could not be made (the user has been told).
    bool renderAndSend(const QString& pdfPath);
};
