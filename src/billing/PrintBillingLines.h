#pragma once
// Print billing lines: each selected made-to-order ("D") or on-release ("O") line becomes
// one line of the print line set, with its unit and extended price and seven impression
// counts taken from the line's own copy of its bill of materials.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QHash>
#include <array>
#include <limits>
#include <optional>

namespace billing {

class RunProgress;

// The impression components, in the order of the line set's impression fields.
inline constexpr std::array<const char*, 7> kImpressionCodes = {"IMP100", "IMP101", "IMP102", "IMP103",
                                                                "IMP104", "IMP105", "IMP106"};

// The 25 fields of the print line set, in order.
QList<data::FieldInfo> printLineFields();

// The quantity of one component on one order line of the customer (the first such row of
// the line's bill-of-materials copy), as a whole number; 0 when there is none.
qint64 GetLineComponentQty(const CustomerKey& key, const QString& componentId, const QString& orderId, const QString& seqNo);

// The impression counts of every line of a range of orders, read in one query.
class ImpressionCounts {
public:
    using Counts = std::array<qint64, 7>;
    void load(const CustomerKey& key, qint32 firstOrder, qint32 lastOrder);
    Counts of(qint32 orderId, qint32 seqNo) const;

private:
    struct Line {
        Counts counts{};
        // The AutoId of the row each count comes from (none yet: the largest value).
        std::array<qint64, 7> firstRow = [] {
            std::array<qint64, 7> none;
            none.fill(std::numeric_limits<qint64>::max());
            return none;
        }();
    };
    QHash<qint64, Line> lines_;
};

// Builds the print line set from the customer's selected lines (positioned on the first). On success
// the input is closed and the caller's recordset cleared. A failure is shown with the line
// it happened on, and no line set comes back; "No Print records to process!" is shown when
// no line was built (the line set is then empty).
std::optional<data::Recordset> BuildPrintBillingLines(const CustomerKey& key, data::Recordset& input,
                                                      RunProgress* progress = nullptr);

// The same lines written straight into a new print billing workbook at the path as they are
// built, with no line set kept: says what BuildPrintBillingLines and then
// ExportPrintBillingToExcel would say, and true once the workbook is saved.
bool ExportPrintBilling(const CustomerKey& key, data::Recordset& input, const QString& path,
                        RunProgress* progress = nullptr);

}  // namespace billing
