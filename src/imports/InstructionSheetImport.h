#pragma once
// The instruction-sheet import (`ImportInstructionSheets`): the tab-separated file
// "pn_isheets.txt" puts each instruction sheet ("J" and five digits) into the bill of
// materials of its kit, in the catalogue of customer PN1000. It adds the sheet and the kit
// as products (with their on-hand rows) and the bill-of-materials line when they are
// missing, and never changes a row that exists, so a second run adds nothing. The whole
// file is read and checked before anything is written.

#include <QList>
#include <QString>
#include <functional>

namespace data {
class Connection;
}

namespace imports {

inline const QString kInstructionSheetFile = QStringLiteral("pn_isheets.txt");

struct InstructionSheetRow {
    int line = 0;         // its line in the file
    QString sheet;        // "J" + the last five of "00000" + field 1
    QString revision;     // field 2 without "-"; "NULL" is empty
    QString modality;     // field 3; "NULL" is empty
    QString kit;          // field 4 in upper case
    QString description;  // field 5 in upper case, at most 65 characters; "NULL" is empty
};

// The rows of the file's lines; throws ImportError naming the first line it cannot read (fewer
// than four tabs, no kit, or a line the reader refuses).
QList<InstructionSheetRow> readInstructionSheets(const QString& path);

struct InstructionSheetCounts {
    int rows = 0;           // lines of the file written
    int productsAdded = 0;  // sheets and kits
    int sheetsAdded = 0;
    int billLinesAdded = 0;
    bool cancelled = false;
};

// The closing message: "Done." and what the run stored, of `lineCount` lines read.
QString instructionSheetSummary(const InstructionSheetCounts& counts, int lineCount);

// Writes the rows, committing every `chunkSize` rows. `onRow` is called after each row with
// its index; it returns false to stop (the rows done stay). A row the database refuses
// throws ImportError naming its line; the rows before it stay.
InstructionSheetCounts importInstructionSheetRows(const QList<InstructionSheetRow>& rows, int chunkSize, data::Connection& c,
                                                  const std::function<bool(int index)>& onRow = {});

// The percentage shown after the row of that index: index / count × 100, halves to even.
int instructionSheetPercent(int index, int count);

// The whole import as the main window runs it: progress with Cancel, then "Done." with what
// it stored.
void ImportInstructionSheets();

}  // namespace imports
