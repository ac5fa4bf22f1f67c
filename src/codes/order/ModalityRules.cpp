#include "codes/order/ModalityRules.h"

#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"

namespace codes::order {

using data::q;

void DeleteModalityContacts(data::Connection& connection, const data::Recordset& code) {
    const QVariantList link = {code.value(QStringLiteral("CustomerId")), code.value(QStringLiteral("Division")),
                               code.value(QStringLiteral("Department")), code.value(QStringLiteral("Modality"))};
    connection.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ? AND %5 = ?")
                        .arg(q(QStringLiteral("Modality Responsibility")), q(QStringLiteral("CustomerId")),
                             q(QStringLiteral("Division")), q(QStringLiteral("Department")), q(QStringLiteral("Modality"))),
                    link);
}

void DeleteModalityCode(data::Recordset& codes) {
    data::Transaction transaction;
    DeleteModalityContacts(data::MainConnection(), codes);
    codes.remove();
    transaction.commit();
}

}  // namespace codes::order
