// A newcomer's first start: the application creates its database with the demo data and
// the administrator signs in; the order desk's list for the administrator's customer has
// open and closed orders whose lines stand in many stages of the order road.

#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "support/AppRun.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FirstStartDesk, TheAdministratorsCustomerHasOrdersInSeveralStatuses) {
    QTemporaryDir home;
    const shelltest::AppRun first = shelltest::runApp({home.path(), {}, {}, {}, {}});
    ASSERT_EQ(first.exitCode, 3) << first.err.toStdString();
    const auto password = QRegularExpression(QStringLiteral("Sign in as ADMIN with the password ([A-Z0-9]{12})")).match(first.out);
    ASSERT_TRUE(password.hasMatch()) << first.out.toStdString();
    const shelltest::AppRun second = shelltest::runApp({home.path(), QStringLiteral("ADMIN"), password.captured(1), {}, {}});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();

    data::ConnectionSpec spec;
    spec.database = home.filePath(QStringLiteral("data/Tessary/tessary.db"));
    data::Connection c(spec);
    c.open();
    data::Recordset customer = c.select(QStringLiteral(
        "SELECT \"CustomerId\", \"Division\", \"Department\" FROM \"UserDefaultCustomer\" WHERE \"UserId\" = 'ADMIN'"));
    ASSERT_EQ(customer.count(), 1);
    customer.moveFirst();
    auto orders = [&](const QString& ordStatus, const QString& lineStatus) {
        // The desk's call: every filter given, the unused ones empty.
        QList<std::pair<QString, QVariant>> inputs;
        for (const char* name : {"pOrderId", "pOrdTyp", "pStartDate", "pEndDate", "pReqFirst", "pReqLast", "pShName1",
                                 "pShName2", "pPubId"})
            inputs.append({QString::fromLatin1(name), QString()});
        inputs << std::pair{QStringLiteral("pCustomerId"), customer.value(0)}
               << std::pair{QStringLiteral("pDivision"), customer.value(1)}
               << std::pair{QStringLiteral("pDepartment"), customer.value(2)}
               << std::pair{QStringLiteral("pOrdStatus"), QVariant(ordStatus)}
               << std::pair{QStringLiteral("pPubStatus"), QVariant(lineStatus)};
        return data::CallProcedure(QStringLiteral("proc_SelectOrders"), inputs, c).rows;
    };
    data::Recordset all = orders(QString(), QString());
    EXPECT_GE(all.count(), 60);
    QSet<QString> statuses;
    QSet<QDate> dates;
    for (all.moveFirst(); !all.eof(); all.moveNext()) {
        statuses << all.value(QStringLiteral("OrdStatus")).toString();
        dates << all.value(QStringLiteral("OrdDte")).toDate();
    }
    EXPECT_EQ(statuses, (QSet<QString>{QStringLiteral("OPEN"), QStringLiteral("CLSD")}));
    EXPECT_GE(dates.size(), 30);  // spread over the weeks before the first start
    EXPECT_GE(orders(QStringLiteral("OPEN"), QString()).count(), 20);
    for (const char* stage : {"REC", "HOLD", "STK", "BACK", "DMND", "PROD", "SHIP", "COMP", "CANC"})
        EXPECT_GT(orders(QString(), QString::fromLatin1(stage)).count(), 0) << stage;
    c.close();
}

}  // namespace
