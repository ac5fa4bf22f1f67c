// Per-window control rules: hidden and disabled controls for every customer, and per
// customer the disabled and required controls with the captions they are known by.

#include "platform/data/Schema.h"

namespace {

using namespace data;

Table qvFieldControl() {
    Table t;
    t.name = QStringLiteral("QVFieldControl");
    t.columns = {
        text(QStringLiteral("Form"), 50, false),
        text(QStringLiteral("Field"), 50, false),
        text(QStringLiteral("Action"), 1, false),
    };
    t.primaryKey = {QStringLiteral("Form"), QStringLiteral("Field"), QStringLiteral("Action")};
    return t;
}

// The rows of the key ALL/ALL/ALL are the default set of customers without rows of their
// own. One control may be named twice; the rows keep the order they were added in.
Table formFieldsRequired() {
    Table t;
    t.name = QStringLiteral("Form_Fields_Required");
    t.columns = {
        identity(QStringLiteral("AutoId")),
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
        text(QStringLiteral("FormName"), 50, false),
        text(QStringLiteral("FormColumnName"), 50, false),
        yesNo(QStringLiteral("Disabled")),
        yesNo(QStringLiteral("Required")),
    };
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {{QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"),
                  QStringLiteral("FormName")}};
    return t;
}

Table formFieldDefinitions() {
    Table t;
    t.name = QStringLiteral("Form_Field_Definitions");
    t.columns = {
        text(QStringLiteral("FormName"), 50, false),
        text(QStringLiteral("FormColumnName"), 50, false),
        text(QStringLiteral("FormUserColName"), 100),
        int16(QStringLiteral("ssTabFieldON")),
    };
    t.primaryKey = {QStringLiteral("FormName"), QStringLiteral("FormColumnName")};
    return t;
}

const TableDeclaration qvFieldControlTable(qvFieldControl());
const TableDeclaration formFieldsRequiredTable(formFieldsRequired());
const TableDeclaration formFieldDefinitionsTable(formFieldDefinitions());

}  // namespace
