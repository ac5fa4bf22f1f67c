#include "common/SiteOptions.h"

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"

QString GetSiteOptionValue(const QString& optionName, const QString& customerId, qint16 cultureId) {
    data::ProcResult result = data::CallProcedure(QStringLiteral("proc_GetSiteOptionValue"),
                                                  {
                                                      {QStringLiteral("@pSiteOptionName"), optionName},
                                                      {QStringLiteral("@pCustomerId"), customerId},
                                                      {QStringLiteral("@pCultureId"), int(cultureId)},
                                                  },
                                                  data::MainConnection());
    data::Recordset& rows = result.rows;
    if (!rows.isOpen() || rows.isEmpty()) return QString();
    rows.moveFirst();
    const QVariant value = rows.value(QStringLiteral("Value"));
    return value.isNull() ? QString() : value.toString();
}
