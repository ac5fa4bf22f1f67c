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

// A yes/no column that may hold no value (the readers give an empty flag its own meaning).
Column nullableYesNo(const QString& name) {
    return {name, ColType::Bool, 0, true, {}};
}

QStringList codeKeyAnd(const QString& column) {
    return {QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"), column};
}

Table poleCodes() {
    Table t;
    t.name = QStringLiteral("Pole Codes");
    t.columns = {
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
        text(QStringLiteral("Pole"), 1, false),
        text(QStringLiteral("Description"), 20),
    };
    t.primaryKey = codeKeyAnd(QStringLiteral("Pole"));
    return t;
}

// The two-character types every order carries in OrdTyp, with fees, handling flags, the
// texts of the order mails, the business days to the due date and an own report file.
Table orderTypes() {
    Table t;
    t.name = QStringLiteral("Order Types");
    t.columns = {
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
        text(QStringLiteral("OrdTyp"), 2, false),
        text(QStringLiteral("Description"), 20),
        nullableYesNo(QStringLiteral("EmailSurvey")),
        nullableYesNo(QStringLiteral("AutoShippingInv")),
        nullableYesNo(QStringLiteral("CheckBOM")),  // empty: bills of materials are checked
        nullableYesNo(QStringLiteral("AutoReroute")),
        money(QStringLiteral("OrderFee")),
        int32(QStringLiteral("LinesIncluded")),
        money(QStringLiteral("LineFee")),
        money(QStringLiteral("FaxFee")),
        longText(QStringLiteral("EmailText")),
        text(QStringLiteral("EmailSubject"), 30),
        nullableYesNo(QStringLiteral("PrintPrice")),
        nullableYesNo(QStringLiteral("AutoPrint")),
        nullableYesNo(QStringLiteral("LandedCost")),
        int32(QStringLiteral("Days")),  // business days from order date to due date
        text(QStringLiteral("OrderReport"), 100),  // report file of the type's own documents
    };
    t.primaryKey = codeKeyAnd(QStringLiteral("OrdTyp"));
    return t;
}

Table modalityCodes() {
    Table t;
    t.name = QStringLiteral("Modality Codes");
    t.columns = {
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
        text(QStringLiteral("Modality"), 4, false),
        text(QStringLiteral("Description"), 20),
        text(QStringLiteral("AccountNumber"), 15),
        nullableYesNo(QStringLiteral("MarcomFlag")),
        nullableYesNo(QStringLiteral("EmailOnReceipt")),
    };
    t.primaryKey = codeKeyAnd(QStringLiteral("Modality"));
    return t;
}

// The responsible contacts of a modality code, linked to it by the customer key and
// Modality (by value; deleting the code deletes them with it).
Table modalityResponsibility() {
    Table t;
    t.name = QStringLiteral("Modality Responsibility");
    t.columns = {
        identity(QStringLiteral("AutoId")),
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
        text(QStringLiteral("Modality"), 4, false),
        text(QStringLiteral("Name"), 50),
        text(QStringLiteral("Email"), 65),
        text(QStringLiteral("Phone"), 20),
        int32(QStringLiteral("Type")),  // user type 0 to 4
    };
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {codeKeyAnd(QStringLiteral("Modality"))};
    return t;
}

const TableDeclaration statusDefinitionsTable(statusDefinitions());
const TableDeclaration poleCodesTable(poleCodes());
const TableDeclaration orderTypesTable(orderTypes());
const TableDeclaration modalityCodesTable(modalityCodes());
const TableDeclaration modalityResponsibilityTable(modalityResponsibility());

}  // namespace
