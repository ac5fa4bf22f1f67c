// The procedures over the users table and the users' default customers.

#include "platform/data/Procedures.h"

namespace {

using namespace data;

// proc_SelectDefaultCustomerByUserID @pUserId: the user's default customer as CustomerID,
// Division, Department; no row when the user has none.
void selectDefaultCustomer(ProcContext& ctx) {
    const QString sql = QStringLiteral("SELECT %1 AS %2, %3, %4 FROM %5 WHERE %6 = ?")
                            .arg(q(QStringLiteral("CustomerId")), q(QStringLiteral("CustomerID")),
                                 q(QStringLiteral("Division")), q(QStringLiteral("Department")),
                                 q(QStringLiteral("UserDefaultCustomer")), q(QStringLiteral("UserId")));
    ctx.setRows(ctx.db().select(sql, {ctx.in(QStringLiteral("@pUserId"))}, QString(), true));
}

const ProcedureRegistration selectDefaultCustomerProc({QStringLiteral("proc_SelectDefaultCustomerByUserID"),
                                                       {in(QStringLiteral("@pUserId"), ColType::Text, 5)},
                                                       selectDefaultCustomer});

}  // namespace
