#include "stock/levels/BreakPoint.h"

#include "common/NamedCustomers.h"
#include "common/SendMail.h"
#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/settings/IniFile.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QDateTime>

namespace stock::levels {
namespace {

using data::Connection;

// The catalogue values the test and the notice read, and the product's stock: the sum of
// its "P" places, nothing when it has none.
struct ProductFacts {
    bool found = false;
    QString description;
    QString sdType;
    bool obsolete = false;
    bool inMarcom = false;
    QVariant breakPt;
    QVariant maxOh;
    std::optional<qint64> stock;
};

// Both in one statement: the test runs twice in every stock movement.
ProductFacts productFacts(Connection& c, const QString& productId, const CustomerKey& key) {
    static const QString sql = QStringLiteral(
                                   "SELECT p.\"Description\", p.\"SDType\", p.\"Obsolete\", p.\"InMarcom\", p.\"BreakPt\", p.\"MaxOH\", "
                                   "s.\"Places\", s.\"Stock\" FROM \"Customer Product Identification\" p CROSS JOIN "
                                   "(SELECT COUNT(*) AS \"Places\", SUM(\"Qty\") AS \"Stock\" FROM \"Product Locations\" WHERE ") +
                               CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ? AND \"Type\" = 'P') s WHERE ") +
                               CustomerKey::where(QStringLiteral("p")) + QStringLiteral(" AND p.\"ProductIdentifier\" = ?");
    const QVariantList item = key.values() << productId.trimmed();
    data::Recordset rows = c.select(sql, item + item, QString(), true);
    ProductFacts f;
    if (rows.isEmpty()) return f;
    rows.moveFirst();
    f.found = true;
    f.description = NullToText(rows.value(QStringLiteral("Description")));
    f.sdType = NullToText(rows.value(QStringLiteral("SDType"))).toUpper();
    f.obsolete = rows.value(QStringLiteral("Obsolete")).toInt() != 0;
    f.inMarcom = rows.value(QStringLiteral("InMarcom")).toInt() != 0;
    f.breakPt = rows.value(QStringLiteral("BreakPt"));
    f.maxOh = rows.value(QStringLiteral("MaxOH"));
    if (rows.value(QStringLiteral("Places")).toLongLong() > 0)
        f.stock = rows.value(QStringLiteral("Stock")).isNull() ? 0 : rows.value(QStringLiteral("Stock")).toLongLong();
    return f;
}

bool atBreakPoint(const ProductFacts& f, std::optional<qint64> stock) {
    if (!stock || !f.found || f.obsolete || f.breakPt.isNull()) return false;
    if (f.sdType != QLatin1String("S") && f.sdType != QLatin1String("O")) return false;
    return *stock <= f.breakPt.toLongLong();
}

struct Notice {
    QString subject;
    QString body;
    QStringList recipients;
};

Notice noticeOf(Connection& c, const QString& productId, const CustomerKey& key, const ProductFacts& f, qint64 stock) {
    Notice n;
    const QString product = productId.trimmed();
    n.subject = QStringLiteral("Break point reached: %1").arg(product);
    n.body = QStringLiteral("Customer: %1\nProduct: %2\nDescription: %3\nQuantity on hand: %4\nBreak point: %5\n"
                            "Maximum on hand: %6\n")
                 .arg(key.display(), product, f.description, QString::number(stock), valueText(f.breakPt), valueText(f.maxOh));
    data::Recordset contacts =
        data::CallProcedurePositional(QStringLiteral("proc_SelectProductMREmail"),
                                      key.values() << product << 1, c)
            .rows;
    for (contacts.moveFirst(); contacts.isOpen() && !contacts.eof(); contacts.moveNext()) {
        const QString address = NullToText(contacts.value(QStringLiteral("Email")));
        if (!address.isEmpty()) n.recipients << address;
    }
    return n;
}

}  // namespace

bool IsAtBreakPoint(const QString& productId, const CustomerKey& key) {
    const ProductFacts f = productFacts(data::MainConnection(), productId, key);
    return atBreakPoint(f, f.stock);
}

UnsentNotices CheckBreakPoint(const QString& productId, bool wasAtBreakPoint, const QString& /*stockroom*/, const QString& /*location*/,
                              const CustomerKey& key) {
    auto unsent = std::make_shared<QStringList>();
    Connection& c = data::MainConnection();
    const ProductFacts f = productFacts(c, productId, key);
    if (!f.found || wasAtBreakPoint) return unsent;
    if (common::isNamedCustomer(common::kMarcomBreakPointCustomers, key.customerId) && !f.inMarcom) return unsent;
    const std::optional<qint64> stock = f.stock;
    if (!atBreakPoint(f, stock)) return unsent;
    c.insert(QStringLiteral("Break Point History"), {{QStringLiteral("CustomerId"), key.customerId},
                                                     {QStringLiteral("Division"), key.division},
                                                     {QStringLiteral("Department"), key.department},
                                                     {QStringLiteral("ProductIdentifier"), productId.trimmed()},
                                                     {QStringLiteral("BreakDate"), QDateTime::currentDateTime()},
                                                     {QStringLiteral("QtyOnHand"), *stock},
                                                     {QStringLiteral("BreakPt"), f.breakPt},
                                                     {QStringLiteral("MaxOH"), f.maxOh},
                                                     {QStringLiteral("UserId"), Session::instance().currentUserId()}});
    const Notice notice = noticeOf(c, productId, key, f, *stock);
    const QString sender = Session::instance().settings().QuibEmailAddress.trimmed();
    // One mail per contact, after the movement's commit; none when it rolls back. Each one
    // that does not go out is kept with its reason.
    c.afterCommit([notice, sender, unsent] {
        for (const QString& to : notice.recipients) {
            const QString reason =
                sender.isEmpty() ? QStringLiteral(
                                       "No sender address is set: [DATA] QUIBEmailAddress in %1 named none when the program started; a "
                                       "change there counts after a restart.")
                                       .arg(settings::sharedIniPath())
                                 : SendMailWithReason(sender, to, QString(), notice.subject, notice.body, QString(), {});
            if (!reason.isEmpty()) *unsent << QStringLiteral("Break-point notice to %1: %2").arg(to, reason);
        }
        // Sent once a lost commit answer was found stored: the movement's window is gone, so
        // what was not sent is told here.
        if (data::Connection::runsLateFollowUp() && !unsent->isEmpty())
            ui::msg(
                QStringLiteral("The stock movement was saved, but the notice was not sent:\r\n\r\n") + unsent->join(QStringLiteral("\r\n")),
                ui::MessageIcon::Warning);
    });
    return unsent;
}

}  // namespace stock::levels
