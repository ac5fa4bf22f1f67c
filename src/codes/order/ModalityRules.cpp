#include "codes/order/ModalityRules.h"

#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"

namespace codes::order {

using data::q;

void DeleteModalityContacts(data::Connection& connection, const data::Recordset& code) {
    const CustomerKey key(code.value(QStringLiteral("CustomerId")).toString(),
                          code.value(QStringLiteral("Division")).toString(),
                          code.value(QStringLiteral("Department")).toString());
    connection.exec(QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 = ?")
                        .arg(q(QStringLiteral("Modality Responsibility")), CustomerKey::where(), q(QStringLiteral("Modality"))),
                    key.values() << code.value(QStringLiteral("Modality")));
}

void DeleteModalityCode(data::Recordset& codes) {
    data::Transaction transaction;
    DeleteModalityContacts(data::MainConnection(), codes);
    codes.remove();
    transaction.commit();
}

}  // namespace codes::order
