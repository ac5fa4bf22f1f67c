#pragma once
// The order mail goes out after the work it belongs to (a save, a reroute, a reprint): a
// mail that cannot go out (no mail server set, the servers refused it, the order unreadable)
// never breaks off that work. The work keeps such failures while it runs and, once it is
// done, tells the user once in plain words whose mail was not sent and why.
//
//   mail::UnsentOrderMail unsent;
//   RerouteOrder(...);   // its status mail, should it fail, is kept by `unsent`
//   ui::WindowRegistry::openAvailable(...);
//   unsent.tell();

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace data {
class Connection;
}
struct OrderMailRequest;

namespace mail {

class UnsentOrderMail {
public:
    // Keeps the failures of the order mail sent while it lives (the innermost one does).
    UnsentOrderMail();
    // Tells what is still untold.
    ~UnsentOrderMail();
    UnsentOrderMail(const UnsentOrderMail&) = delete;
    UnsentOrderMail& operator=(const UnsentOrderMail&) = delete;

    bool isEmpty() const { return failures_.isEmpty(); }
    // Whose mail was not sent and why; empty when every mail went out.
    QString text() const;
    // Shows `lead` followed by text() in one message, once; nothing when every mail went out.
    void tell(const QString& lead = QString());

    // Keeps one failure in the innermost collector; without one it is told at once.
    static void keep(const QVariant& orderId, const QString& reason);

private:
    QList<std::pair<QString, QString>> failures_;  // order number, reason
    UnsentOrderMail* outer_;
};

// Sends the order mail as SendOrderEmail does and returns what it returns (the address the
// mail went to, or empty). A mail that cannot go out is kept (UnsentOrderMail::keep), never
// thrown.
QString sendOrderMail(data::Connection& connection, OrderMailRequest& request);

}  // namespace mail
