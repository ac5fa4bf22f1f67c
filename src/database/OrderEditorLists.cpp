// The lists of the order editor and the line editor, each for the customer key given
// (@pCustomerId, @pDivision, @pDepartment) unless said otherwise, in the order offered.
//
// proc_SelectOrderTypes: OrdTyp, Description, Days.  proc_SelectUserCategories: Code,
// Description.  proc_SelectModalityCodes: Modality, Description, AccountNumber,
// MarcomFlag.  proc_SelectPoleCodes: Pole, Description.  proc_SelectShipService: Code,
// FriendlyCode (the code), Description.  proc_SelectPayMethod (no parameters):
// PayMethod, Description.  proc_SelectStatusDefinitions: Stage, Description, Seq and
// the stage's flags, by Seq.  proc_SelectOrderHeaderStatuses: Stage, by Seq (the order
// desk's line-status filter).

#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

namespace {

using namespace data;
using namespace database;

// A list of the customer's rows of a table: "SELECT <columns> FROM <table> WHERE key ORDER BY <order>".
ProcedureDef customerList(const QString& name, const QString& columns, const QString& table, const QString& order) {
    const QString sql = (QStringLiteral("SELECT %1 FROM %2 WHERE ") + CustomerKey::where() + QStringLiteral(" ORDER BY %3"))
                            .arg(columns, q(table), order);
    return {name, customerKeyParams(),
            [sql](ProcContext& ctx) { ctx.setRows(ctx.db().select(sql, customerKeyInputs(ctx), QString(), true)); }};
}

// The pay methods an order may name, kept outside the system.
Table payMethods() {
    Table t;
    t.name = QStringLiteral("Pay Methods");
    t.columns = {text(QStringLiteral("PayMethod"), 2, false), text(QStringLiteral("Description"), 30)};
    t.primaryKey = {QStringLiteral("PayMethod")};
    return t;
}

const TableDeclaration payMethodsTable(payMethods());

const ProcedureRegistration orderTypesProc(customerList(QStringLiteral("proc_SelectOrderTypes"),
                                                        QStringLiteral("\"OrdTyp\", \"Description\", \"Days\""),
                                                        QStringLiteral("Order Types"), QStringLiteral("\"OrdTyp\"")));
const ProcedureRegistration modalityCodesProc(customerList(
    QStringLiteral("proc_SelectModalityCodes"),
    QStringLiteral("\"Modality\", \"Description\", \"AccountNumber\", \"MarcomFlag\""), QStringLiteral("Modality Codes"),
    QStringLiteral("\"Modality\"")));
const ProcedureRegistration poleCodesProc(customerList(QStringLiteral("proc_SelectPoleCodes"),
                                                       QStringLiteral("\"Pole\", \"Description\""),
                                                       QStringLiteral("Pole Codes"), QStringLiteral("\"Pole\"")));
const ProcedureRegistration shipServiceProc(customerList(
    QStringLiteral("proc_SelectShipService"), QStringLiteral("\"Code\", \"Code\" AS \"FriendlyCode\", \"Description\""),
    QStringLiteral("Shipping Methods"), QStringLiteral("\"Description\", \"Code\"")));
const ProcedureRegistration statusDefinitionsProc(customerList(
    QStringLiteral("proc_SelectStatusDefinitions"),
    QStringLiteral("\"Stage\", \"Description\", \"Seq\", \"Email\", \"InProduction\", \"EndStatus\""),
    QStringLiteral("Status Definitions"), QStringLiteral("\"Seq\" NULLS LAST, \"Stage\"")));
const ProcedureRegistration orderHeaderStatusesProc(customerList(QStringLiteral("proc_SelectOrderHeaderStatuses"),
                                                                 QStringLiteral("\"Stage\""), QStringLiteral("Status Definitions"),
                                                                 QStringLiteral("\"Seq\" NULLS LAST, \"Stage\"")));
const ProcedureRegistration userCategoriesProc(customerList(QStringLiteral("proc_SelectUserCategories"),
                                                           QStringLiteral("\"Code\", \"Description\""),
                                                           QStringLiteral("User Categories"), QStringLiteral("\"Code\"")));

const ProcedureRegistration payMethodProc({
    QStringLiteral("proc_SelectPayMethod"),
    {},
    [](ProcContext& ctx) {
        ctx.setRows(ctx.db().select(
            QStringLiteral("SELECT \"PayMethod\", \"Description\" FROM \"Pay Methods\" ORDER BY \"PayMethod\""), {},
            QString(), true));
    },
});

}  // namespace
