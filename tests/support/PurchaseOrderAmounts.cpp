#include "support/PurchaseOrderAmounts.h"

#include "platform/data/Connections.h"
#include "platform/types/Money.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QStringList>

namespace testsupport {

const std::vector<POAmounts>& halfCentPurchaseOrders() {
    static const std::vector<POAmountLine> lines{{2, "2.0000", "$4.00"},  {3, "2.0250", "$6.08"},   {3, "0.3350", "$1.00"},
                                                 {7, "2.0350", "$14.24"}, {10, "2.0005", "$20.00"}, {3, "0.3350", "$1.00", true}};
    static const std::vector<POAmounts> orders{
        {"in order", lines, "$45.33", "$1.00"},
        {"reversed", {lines.rbegin(), lines.rend()}, "$45.33", "$1.00"},
        {"a sum beside its half cent", {{1, "2.0000", "$2.00"}, {1, "0.7550", "$0.76"}, {1, "10.0000", "$10.00"}}, "$12.76", "$0.00"},
    };
    return orders;
}

void insertPOAmountLines(int purchaseId, const QString& customerId, const POAmounts& order) {
    int seq = 0;
    for (const POAmountLine& l : order.lines) {
        ++seq;
        const QVariant cost = QVariant::fromValue(*Money::parse(QString::fromLatin1(l.cost)));
        data::MainConnection().insert(QStringLiteral("PurchaseDetail"),
                                      {{QStringLiteral("PurchaseId"), purchaseId},
                                       {QStringLiteral("SeqNo"), seq},
                                       {QStringLiteral("Status"), 1},
                                       {QStringLiteral("CustomerId"), customerId},
                                       {QStringLiteral("Division"), QString()},
                                       {QStringLiteral("Department"), QString()},
                                       {QStringLiteral("ProductIdentifier"), QStringLiteral("AMT-%1").arg(seq)},
                                       {QStringLiteral("OrderQty"), l.qty},
                                       {QStringLiteral("VendorCost"), cost},
                                       {QStringLiteral("VKCost"), cost},
                                       {QStringLiteral("SpreadItem"), l.spread ? 1 : 0}});
    }
}

namespace {

// The last amount of the printout's line that holds `marker`.
QString lastAmountOfLine(const QString& text, const QRegularExpression& marker) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!marker.match(line).hasMatch()) continue;
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        return words.isEmpty() ? QString() : words.last();
    }
    return QStringLiteral("<no line>");
}

}  // namespace

void expectPOAmountsByTheRule(const QString& text, const POAmounts& order) {
    SCOPED_TRACE(std::string(order.name) + "\n" + text.toStdString());
    int seq = 0;
    for (const POAmountLine& l : order.lines) {
        ++seq;
        EXPECT_EQ(lastAmountOfLine(text, QRegularExpression(QStringLiteral("\\bAMT-%1\\b").arg(seq))), QLatin1String(l.extended))
            << l.qty << " x " << l.cost;
    }
    // The lines' column total, and the totals under it, are one figure.
    EXPECT_EQ(lastAmountOfLine(text, QRegularExpression(QStringLiteral("^\\s*Lines \\(\\d+\\)"))), QLatin1String(order.lineTotal));
    const QString flat = text.simplified();
    EXPECT_TRUE(
        flat.contains(QStringLiteral("Lines: %1 Spread items: %2").arg(QLatin1String(order.lineTotal), QLatin1String(order.spreadTotal))));
    EXPECT_TRUE(flat.contains(QStringLiteral("Landed total: %1").arg(QLatin1String(order.lineTotal))));
}

}  // namespace testsupport
