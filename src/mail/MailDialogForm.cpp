#include "mail/MailDialogForm.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ordermail {

MailDialogForm buildMailDialogForm(QDialog* dialog, const QString& caption) {
    dialog->setWindowTitle(caption);
    dialog->resize(520, 320);
    MailDialogForm f;
    f.to = new QLineEdit(dialog);
    f.to->setObjectName(QStringLiteral("txtEmailTo"));
    f.subject = new QLineEdit(dialog);
    f.subject->setObjectName(QStringLiteral("txtEmailSubject"));
    f.header = new QPlainTextEdit(dialog);
    f.header->setObjectName(QStringLiteral("txtEmailHeader"));
    f.header->setTabChangesFocus(true);
    f.send = new QPushButton(QStringLiteral("Email"), dialog);
    f.send->setObjectName(QStringLiteral("cmdSave"));
    f.send->setDefault(true);
    f.cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    f.cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Email To:"), f.to);
    form->addRow(QStringLiteral("Email Subject:"), f.subject);
    form->addRow(QStringLiteral("Email Header:"), f.header);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(f.send);
    buttons->addWidget(f.cancel);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    return f;
}

QString headerText(const MailDialogForm& form) {
    return form.header->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

}  // namespace ordermail
