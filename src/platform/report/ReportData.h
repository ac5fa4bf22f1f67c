#pragma once
// The rows a report prints: a plain table taken from a recordset (a data set's statement,
// a data provider, or a recordset the caller hands over), the registry of data providers,
// and the text forms of values.

#include "platform/data/Recordset.h"
#include "platform/data/ColType.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace report {

struct DataTable {
    QStringList names;
    QList<data::ColType> types;
    std::vector<QVariantList> rows;

    // Index of a field by name without regard to case; -1 when there is none.
    int column(const QString& name) const;
    // All rows of a recordset (through any filter it has); its cursor is not moved. The columns
    // named in `tenThousandths` hold amounts as whole ten-thousandths (made exactly by the
    // statement) and are read as Money.
    static DataTable fromRecordset(const data::Recordset& rs, const QStringList& tenThousandths = {});
};

// A data provider: given the report's parameters in position order (converted to their
// declared types), it returns the rows of a data set.
using Provider = std::function<data::Recordset(const QVariantList& parameters)>;

// Registers a provider under a name (a later registration replaces an earlier one).
void registerProvider(const QString& name, Provider provider);
// The provider of that name (case aside), or an empty function.
Provider findProvider(const QString& name);

struct ProviderRegistration {
    ProviderRegistration(const QString& name, Provider provider) { registerProvider(name, std::move(provider)); }
};

// The text a report prints for a value in a format ("", "text", "money" (Money, two
// places), "currency" ("$1,234.50"), "date" (MM/DD/YYYY), "datetime", "int", "number:N").
QString displayText(const QVariant& value, const QString& format = QString());

// True when the value is a Money, or a number in a money format.
bool isMoneyValue(const QVariant& value, const QString& format);

}  // namespace report
