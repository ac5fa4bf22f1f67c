#pragma once
// The form the two e-mail windows share: recipients, subject and a header text, with the
// "Email" and "Cancel" buttons.

#include <QString>

class QDialog;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ordermail {

struct MailDialogForm {
    QLineEdit* to = nullptr;
    QLineEdit* subject = nullptr;
    QPlainTextEdit* header = nullptr;
    QPushButton* send = nullptr;
    QPushButton* cancel = nullptr;
};

MailDialogForm buildMailDialogForm(QDialog* dialog, const QString& caption);

// The header as typed, with CR LF line ends.
QString headerText(const MailDialogForm& form);

}  // namespace ordermail
