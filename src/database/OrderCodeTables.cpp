// Order code tables kept per customer account.

#include "platform/data/Schema.h"

namespace {

using namespace data;

// The stages an order line passes through. The key GENERIC/GEN/GEN holds the shared set.
Table statusDefinitions() {
    Table t;
    t.name = QStringLiteral("Status Definitions");
    t.columns = {
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
        text(QStringLiteral("Stage"), 4, false),
        text(QStringLiteral("Description"), 40),
        int32(QStringLiteral("Seq")),
        int32(QStringLiteral("Email")),  // not 0: a line entering the stage is mailed
        text(QStringLiteral("SplitType"), 1),
        yesNo(QStringLiteral("InProduction")),
        yesNo(QStringLiteral("EndStatus")),
        yesNo(QStringLiteral("HoldInventory")),
    };
    t.primaryKey = {QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"),
                    QStringLiteral("Stage")};
    return t;
}

const TableDeclaration statusDefinitionsTable(statusDefinitions());

}  // namespace
