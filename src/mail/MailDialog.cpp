#include "mail/MailDialog.h"

#include "platform/trace/Trace.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MailDialog::MailDialog(const QString& name, const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    resize(520, 320);
    txtEmailTo_ = new QLineEdit(this);
    txtEmailTo_->setObjectName(QStringLiteral("txtEmailTo"));
    txtEmailSubject_ = new QLineEdit(this);
    txtEmailSubject_->setObjectName(QStringLiteral("txtEmailSubject"));
    txtEmailHeader_ = new QPlainTextEdit(this);
    txtEmailHeader_->setObjectName(QStringLiteral("txtEmailHeader"));
    txtEmailHeader_->setTabChangesFocus(true);
    auto* send = new QPushButton(QStringLiteral("Email"), this);
    send->setObjectName(QStringLiteral("cmdSave"));
    send->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(send, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cancel, &QPushButton::clicked, this, &MailDialog::cmdCancel_Click);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Email To:"), txtEmailTo_);
    form->addRow(QStringLiteral("Email Subject:"), txtEmailSubject_);
    form->addRow(QStringLiteral("Email Header:"), txtEmailHeader_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
}

void MailDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    trace::guard(objectName(), QStringLiteral("Form_Load"), [this] { Form_Load(); });
}

void MailDialog::cmdCancel_Click() {
    QApplication::processEvents();
    reject();
}

QString MailDialog::headerText() const {
    return txtEmailHeader_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void MailDialog::setHeaderText(QString text) { txtEmailHeader_->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))); }
