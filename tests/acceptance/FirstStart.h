#pragma once
// A newcomer's first start, as the acceptance tests make it: the application run once in a
// private home creates its settings and its SQLite databases with the demo data; a scope
// then points this process's connections and session at those databases, signed in as
// the administrator with the default customer, and puts everything back at its end.

#include "platform/types/CustomerKey.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace acceptance {

struct FirstStartHome {
    QTemporaryDir home;
    QString adminPassword;  // empty when the first start failed (the test has failed then)
    QString error;

    FirstStartHome();
    QString mainDatabase() const;
    QString shippingDatabase() const;
};

class FirstStartSession {
public:
    explicit FirstStartSession(const FirstStartHome& home);
    ~FirstStartSession();
    FirstStartSession(const FirstStartSession&) = delete;
    FirstStartSession& operator=(const FirstStartSession&) = delete;

    const CustomerKey& customer() const { return customer_; }

private:
    QString mainBefore_;
    QString qelmBefore_;
    CustomerKey customer_;
};

// A suite whose tests share one first start: each test has a session on it while it runs. A
// fixture that derives from it calls SetUp first (and stops when it failed) and TearDown last.
class FirstStartSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static FirstStartHome* home_;
    std::unique_ptr<FirstStartSession> session_;
};

}  // namespace acceptance
