// A whole recordset to a sheet.

#include "platform/data/Recordset.h"
#include "platform/types/Money.h"
#include "platform/workbook/Workbook.h"

namespace workbook {

int Sheet::writeRecordset(const data::Recordset& rs, int firstRow, const QStringList& captions, const Format& captionFormat) {
    const int fields = rs.fieldCount();
    for (int c = 0; c < fields; ++c)
        write(firstRow, c, c < captions.size() ? captions[c] : rs.field(c).name, captionFormat);
    const int count = rs.count();
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < fields; ++c) {
            QVariant v = rs.valueAt(r, c);
            if (rs.field(c).type == data::ColType::Money && !v.isNull() && v.userType() != qMetaTypeId<Money>())
                v = QVariant::fromValue(Money::fromDouble(v.toDouble()));
            write(firstRow + 1 + r, c, v);
        }
    }
    return firstRow + 1 + count;
}

}  // namespace workbook
