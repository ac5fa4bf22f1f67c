// A newcomer's first start: the application creates its database with the demo data and
// the administrator signs in; the order desk's list for the administrator's customer has
// open and closed orders whose lines stand in many stages of the order road, and the desk
// window itself, opened over that database, lists them.

#include "AcceptanceDesk.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "support/AppRun.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The order statuses the desk lists, by its rows.
QSet<QString> firstStartDeskStatuses(controls::DataControl* list) {
    QSet<QString> out;
    for (int i = 0; list->isOpen() && i < list->rowCount(); ++i) {
        list->setPosition(i);
        out << list->value(QStringLiteral("OrdStatus")).toString().trimmed();
    }
    return out;
}

// Opens the order desk as the administrator over the first start's database: a new desk
// lists the customer's open orders, and a cleared filter lists the closed ones too.
void checkFirstStartDesk(const QString& databaseFile, const CustomerKey& customer) {
    data::ResetConnections();
    data::ConnectionSpec spec;
    spec.database = databaseFile;
    const QString before = data::ConnectionSettings::instance().ConnectString;
    data::ConnectionSettings::instance().ConnectString = spec.toConnectString();
    Session::instance().reset();
    Session::instance().setCurrentUserId(QStringLiteral("ADMIN"));
    Session::instance().setCurrentCustomer(customer, Session::Refresh::ByCaller);
    ResetUserRights();
    {
        const std::unique_ptr<orders::desk::OrderMaint> desk = acceptance::openOrderDesk();
        ASSERT_NE(desk, nullptr);
        controls::DataControl* list = desk->orderList();
        EXPECT_GE(list->rowCount(), 20);
        EXPECT_EQ(firstStartDeskStatuses(list), QSet<QString>{QStringLiteral("OPEN")});
        testsupport::click(desk.get(), QStringLiteral("cmdClear"));
        testsupport::click(desk.get(), QStringLiteral("cmdFilter"));
        EXPECT_GE(list->rowCount(), 60);
        EXPECT_EQ(firstStartDeskStatuses(list), (QSet<QString>{QStringLiteral("OPEN"), QStringLiteral("CLSD")}));
        EXPECT_TRUE(testsupport::prompter().messages().isEmpty()) << testsupport::prompter().lastMessage().toStdString();
    }
    Session::instance().reset();
    data::ResetConnections();
    data::ConnectionSettings::instance().ConnectString = before;
}

TEST(FirstStartDesk, TheAdministratorsCustomerHasOrdersInSeveralStatuses) {
    QTemporaryDir home;
    const shelltest::AppRun first = shelltest::runApp({home.path(), {}, {}, {}, {}});
    ASSERT_EQ(first.exitCode, 3) << first.err.toStdString();
    const auto password = QRegularExpression(QStringLiteral("Sign in as Administrator with the password ([A-Z0-9]{12})")).match(first.out);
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
    const CustomerKey key(customer.value(0).toString().trimmed(), customer.value(1).toString().trimmed(),
                          customer.value(2).toString().trimmed());
    c.close();
    checkFirstStartDesk(spec.database, key);
}

}  // namespace
