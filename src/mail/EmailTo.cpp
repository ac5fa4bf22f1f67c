#include "mail/EmailTo.h"

#include "common/UserEmailAddress.h"
#include "mail/OrderMail.h"
#include "mail/UnsentOrderMail.h"
#include "platform/data/Connections.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kSource = QStringLiteral("frmEmailTo");

ui::WindowRegistration registration({kSource, ui::WindowKind::Dialog, [] { return new frmEmailTo; }});

QVariant field(const data::Recordset& rs, const char* name) {
    return rs.isOpen() && !rs.eof() && !rs.bof() ? rs.value(QString::fromLatin1(name)) : QVariant();
}

}  // namespace

frmEmailTo::frmEmailTo(QWidget* parent) : MailDialog(kSource, QStringLiteral("Email To"), parent) {}

void frmEmailTo::setOrders(const CustomerKey& customer, const data::Recordset& orders) {
    customer_ = customer;
    orders_ = orders;
}

void frmEmailTo::Form_Load() {
    const CustomerKey& key = customer_;
    const data::Recordset types = data::MainConnection().select(
        QStringLiteral("SELECT \"EmailSubject\", \"EmailText\" FROM \"Order Types\" "
                       "WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrdTyp\" = ?"),
        key.values() << valueText(field(orders_, "OrdTyp")), QString(), true);
    const QString typeSubject = types.isEmpty() ? QString() : NullToText(types.value(QStringLiteral("EmailSubject")));
    const QString typeText = types.isEmpty() ? QString() : NullToText(types.value(QStringLiteral("EmailText")));
    const QString orderId = valueText(field(orders_, "OrderId"));
    txtEmailSubject_->setText(typeSubject.isEmpty() ? QStringLiteral("Fendalux-DRN Order: ") + orderId
                                                 : typeSubject + QStringLiteral(": ") + orderId);
    OrderMailState greeting;
    BuildGreeting(greeting, valueText(field(orders_, "REQFIRST")) + QLatin1Char(' ') + valueText(field(orders_, "REQLAST")),
                  typeText);
    setHeaderText(greeting.PlainTextBody.replace(QStringLiteral("<br>"), QStringLiteral("\r\n")));
    txtEmailTo_->setText(valueText(field(orders_, "Email")));
}

void frmEmailTo::cmdSave_Click() {
    if (txtEmailTo_->text().trimmed().isEmpty()) {
        ui::msg(QStringLiteral("You must enter an email address."));
        return;
    }
    // The window closes after the send; a mail that did not go out is told once it has.
    mail::UnsentOrderMail unsent;
    const bool sent = trace::guard(kSource, QStringLiteral("cmdSave_Click"), [this] {
        const CustomerKey& key = customer_;
        OrderMailRequest request;
        request.customerId = key.paddedId();
        request.division = key.paddedDivision();
        request.department = key.paddedDepartment();
        request.orderId = field(orders_, "OrderId");
        request.orderStatus = valueText(field(orders_, "OrdStatus"));
        request.sender = GetUserEmailAddress();
        request.recipient = txtEmailTo_->text();
        request.subject = txtEmailSubject_->text();
        request.headerText = headerText();
        request.attachments = {QString(), QString()};
        mail::sendOrderMail(data::MainConnection(), request);
    });
    QApplication::processEvents();
    if (sent) accept();
    unsent.tell();
}
