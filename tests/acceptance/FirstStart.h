#pragma once
// A newcomer's first start, as the acceptance tests make it: the application run once in a
// private home creates its settings and its SQLite databases with the demo data; a scope
// then points this process's connections and session at those databases, signed in as
// the administrator with the default customer, and puts everything back at its end.

#include "platform/types/CustomerKey.h"

#include <QString>
#include <QTemporaryDir>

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

}  // namespace acceptance
