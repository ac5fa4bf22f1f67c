#pragma once
// The billing workbooks: one sheet with the title in A1 ("MS Sans Serif", bold, 18), an
// empty row, bold captions in row 3 and one typed row per line from row 4, with the
// columns' number formats, widths and alignments.

#include "platform/data/Recordset.h"

#include <QString>

#include <functional>
#include <memory>

namespace workbook {
class Sheet;
class Workbook;
struct Format;
}

namespace billing {

class RunProgress;
enum class BillingKind;

// A billing workbook written a line at a time, for lines built as they are read: the
// workbook is made at the first line (so no line makes no file) and nothing is at the path
// before save(). Each value is taken as a line set of these fields would hold it. Throws
// workbook::WorkbookError when the workbook cannot be made, written or saved.
class BillingSheetWriter {
public:
    BillingSheetWriter(BillingKind kind, const QString& path, QList<data::FieldInfo> fields);
    ~BillingSheetWriter();
    BillingSheetWriter(const BillingSheetWriter&) = delete;
    BillingSheetWriter& operator=(const BillingSheetWriter&) = delete;
    void line(const QVariantList& values);
    int lines() const;
    void save();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Write the line set to a new workbook at the path and say where it was saved. A workbook
// that cannot be written or saved (a missing or read-only folder) is reported with the
// reason; false then, and no file is left. Nothing is written for an empty line set.
bool ExportPrintBillingToExcel(const data::Recordset& lines, const QString& path, RunProgress* progress = nullptr);
bool ExportDistributionBillingToExcel(const data::Recordset& lines, const QString& path,
                                      RunProgress* progress = nullptr);

// The title cell and a worksheet value as the billing workbooks write it: a date-time at
// midnight as a date.
workbook::Format billingTitleFormat();
void writeBillingTitle(workbook::Sheet& sheet, const QString& title);
QVariant billingCellValue(const QVariant& value);

// Runs `write`, which writes and saves the workbook at the path, then says where it was
// saved; a workbook that cannot be written or saved is reported with the reason (false).
bool reportSave(const QString& path, const std::function<void()>& write);
// As reportSave, but a `write` that returns false (having said why) saved nothing and is
// not reported.
bool reportSaveIf(const QString& path, const std::function<bool()>& write);
// Writes the kind's workbook at the path from the lines `build` hands to the sheet as it
// makes them, saves it and says where, as reportSaveIf does; `build` returns false (having
// said why) when nothing is to be saved.
bool exportBillingLines(BillingKind kind, const QString& path, const QList<data::FieldInfo>& fields,
                        const std::function<bool(BillingSheetWriter&)>& build);
// Makes a workbook at the path, lets `fill` write it and saves it, reported as reportSave does.
bool saveWorkbook(const QString& path, const std::function<void(workbook::Workbook&)>& fill);

}  // namespace billing
