#include "FirstStart.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "support/AppRun.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace acceptance {

FirstStartHome::FirstStartHome() {
    const shelltest::AppRun first = shelltest::runApp({home.path(), {}, {}, {}, {}});
    if (first.exitCode != 3) {
        error = QStringLiteral("the first start ended with %1: %2").arg(first.exitCode).arg(first.err);
        return;
    }
    const auto password =
        QRegularExpression(QStringLiteral("Sign in as Administrator with the password ([A-Z0-9]{12})")).match(first.out);
    if (!password.hasMatch()) error = QStringLiteral("no password printed: ") + first.out;
    else adminPassword = password.captured(1);
}

QString FirstStartHome::mainDatabase() const { return home.filePath(QStringLiteral("data/Tessary/tessary.db")); }
QString FirstStartHome::shippingDatabase() const { return home.filePath(QStringLiteral("data/Tessary/shipping.db")); }

FirstStartSession::FirstStartSession(const FirstStartHome& home) {
    data::ResetConnections();
    auto& settings = data::ConnectionSettings::instance();
    mainBefore_ = settings.ConnectString;
    qelmBefore_ = settings.QelmConnectString;
    data::ConnectionSpec spec;
    spec.database = home.mainDatabase();
    settings.ConnectString = spec.toConnectString();
    settings.QelmConnectString = QStringLiteral("Provider=SQLite;Data Source=") + home.shippingDatabase();
    data::Recordset customer = data::MainConnection().select(QStringLiteral(
        "SELECT \"CustomerId\", \"Division\", \"Department\" FROM \"UserDefaultCustomer\" WHERE \"UserId\" = 'ADMIN'"));
    EXPECT_EQ(customer.count(), 1);
    if (customer.count() == 1) {
        customer.moveFirst();
        customer_ = CustomerKey(customer.value(0).toString().trimmed(), customer.value(1).toString().trimmed(),
                                customer.value(2).toString().trimmed());
    }
    Session::instance().reset();
    Session::instance().setCurrentUserId(QStringLiteral("ADMIN"));
    Session::instance().setCurrentCustomer(customer_, Session::Refresh::ByCaller);
    ResetUserRights();
}

FirstStartSession::~FirstStartSession() {
    Session::instance().reset();
    ResetUserRights();
    data::ResetConnections();
    auto& settings = data::ConnectionSettings::instance();
    settings.ConnectString = mainBefore_;
    settings.QelmConnectString = qelmBefore_;
}

FirstStartHome* FirstStartSuite::home_ = nullptr;

void FirstStartSuite::SetUpTestSuite() { home_ = new FirstStartHome; }

void FirstStartSuite::TearDownTestSuite() {
    delete home_;
    home_ = nullptr;
}

void FirstStartSuite::SetUp() {
    ASSERT_TRUE(home_->error.isEmpty()) << home_->error.toStdString();
    session_ = std::make_unique<FirstStartSession>(*home_);
}

void FirstStartSuite::TearDown() { session_.reset(); }

}  // namespace acceptance
