#pragma once
// A workbook of one sheet written as its rows come, for sheets too large to keep: a row is
// handed to the file once a later row starts. Column formats, widths and fitting are set
// before the first cell, a row's format before that row's cells, and rows come in order.
// In a cell the cell's own format wins over its row's, and the row's over its column's.
// Values are typed as Sheet::write types them; fitted columns count every cell written.

#include "platform/workbook/Workbook.h"

namespace workbook {

class StreamedWorkbook {
public:
    // Throws WorkbookError for a folder that does not exist or a file that cannot be made.
    // Nothing is at the path before save(); a workbook dropped unsaved leaves nothing.
    StreamedWorkbook(const QString& path, const QString& sheetName);
    ~StreamedWorkbook();
    StreamedWorkbook(const StreamedWorkbook&) = delete;
    StreamedWorkbook& operator=(const StreamedWorkbook&) = delete;

    void setColumnFormat(int col, const Format& format);
    void setColumnWidth(int col, double width);
    void autofitColumn(int col);
    void setRowFormat(int row, const Format& format);

    // A cell format made once for many cells; -1 for an empty one (no format).
    int cellFormat(const Format& format);
    // A value as a typed cell in the given cell format; a row before the current one throws.
    void write(int row, int col, const QVariant& value, int cellFormat = -1);

    // Writes the file, replacing one that is there; throws WorkbookError with the path and the
    // reason when it cannot be written.
    void save();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace workbook
