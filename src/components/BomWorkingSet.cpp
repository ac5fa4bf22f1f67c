#include "components/BomWorkingSet.h"

namespace components {

const QList<data::FieldInfo>& bomWorkingFields() {
    using data::ColType;
    static const QList<data::FieldInfo> fields = {
        {QStringLiteral("ProductIdentifier"), ColType::Text, 40}, {QStringLiteral("RevisionNumber"), ColType::Text, 8},
        {QStringLiteral("ComponentId"), ColType::Text, 40},       {QStringLiteral("ComponentRev"), ColType::Text, 8},
        {QStringLiteral("BOMSeq"), ColType::Int32},               {QStringLiteral("Type"), ColType::Text, 1},
        {QStringLiteral("NUV"), ColType::Int16},                  {QStringLiteral("Invoice"), ColType::Int16},
        {QStringLiteral("Comments"), ColType::Text, 250},         {QStringLiteral("Quantity"), ColType::Double},
        {QStringLiteral("Price"), ColType::Money},                {QStringLiteral("ExtPrice"), ColType::Money},
        {QStringLiteral("Cost"), ColType::Money},                 {QStringLiteral("ExtCost"), ColType::Money},
        {QStringLiteral("Description"), ColType::Text, 65},       {QStringLiteral("OverridePrice"), ColType::Int16},
        {QStringLiteral("OrigPrice"), ColType::Money},            {QStringLiteral("KeyNo"), ColType::Int32},
    };
    return fields;
}

data::Recordset newBomWorkingSet() { return data::Recordset::inMemory(bomWorkingFields()); }

void appendBomRow(data::Recordset& lines, const QVariantHash& row) {
    lines.addNew();
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (lines.hasField(it.key())) lines.setValue(it.key(), it.value());
    lines.update();
}

QVariantHash bomRowValues(const data::Recordset& lines) {
    QVariantHash out;
    for (int i = 0; i < lines.fieldCount(); ++i) out.insert(lines.field(i).name, lines.value(i));
    return out;
}

QString bomProductKey(const QString& id) { return id.trimmed().toUpper(); }

}  // namespace components
