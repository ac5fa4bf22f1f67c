#include "imports/InstructionSheetImport.h"

#include "common/Session.h"
#include "common/dialogs/Progress.h"
#include "database/OnHand.h"
#include "imports/ImportChunks.h"
#include "imports/ImportFile.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "shell/Routines.h"

#include <QDir>
#include <cmath>

namespace imports {
namespace {

// The catalogue the sheets belong to.
const CustomerKey kSheetCustomer(QStringLiteral("PN1000"), QString(), QString());

QString sheetNullToEmpty(const QString& text) { return text.trimmed() == QLatin1String("NULL") ? QString() : text; }

const QString kAddSheetProduct = QStringLiteral(
    "INSERT INTO \"Customer Product Identification\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", "
    "\"RevisionNumber\", \"Modality\", \"Description\") VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
const QString kAddKitProduct = QStringLiteral(
    "INSERT INTO \"Customer Product Identification\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", "
    "\"RevisionNumber\", \"Description\", \"InTechPub\") VALUES (?, ?, ?, ?, ?, ?, 1) ON CONFLICT DO NOTHING");
const QString kFindBillLine =
    QStringLiteral("SELECT 1 FROM \"Customer Product Detail\" WHERE ") + CustomerKey::where() +
    QStringLiteral(" AND \"ProductIdentifier\" = ? AND \"ComponentId\" = ?");
const QString kAddBillLine = QStringLiteral(
    "INSERT INTO \"Customer Product Detail\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", "
    "\"ComponentId\", \"RevisionNumber\", \"Type\", \"Quantity\", \"NUV\") VALUES (?, ?, ?, ?, ?, ?, 'P', 1, 1)");


void importSheetRow(data::Connection& c, const InstructionSheetRow& r, InstructionSheetCounts& counts) {
    if (c.exec(kAddSheetProduct, kSheetCustomer.values() << r.sheet << r.revision << r.modality << r.description).rowsAffected > 0) {
        ++counts.productsAdded;
        ++counts.sheetsAdded;
        database::ensureOnHandRow(c, kSheetCustomer, r.sheet);
    }
    if (c.exec(kAddKitProduct, kSheetCustomer.values() << r.kit << r.revision << r.description).rowsAffected > 0) {
        ++counts.productsAdded;
        database::ensureOnHandRow(c, kSheetCustomer, r.kit);
    }
    if (!c.scalar(kFindBillLine, kSheetCustomer.values() << r.kit << r.sheet).isValid()) {
        c.exec(kAddBillLine, kSheetCustomer.values() << r.kit << r.sheet << r.revision);
        ++counts.billLinesAdded;
    }
}

}  // namespace

QList<InstructionSheetRow> readInstructionSheets(const QString& path) {
    QList<InstructionSheetRow> rows;
    if (!settings::fileIsThere(path)) throw ImportError(QStringLiteral("File '%1' Does Not Exist!").arg(kInstructionSheetFile));
    ImportLineReader reader(path);
    ImportLine line;
    while (reader.next(line)) {
        if (!line.refusal.isEmpty())
            throw ImportError(QStringLiteral("Line %1 of '%2': %3.").arg(line.number).arg(kInstructionSheetFile, line.refusal),
                              line.number);
        const QStringList parts = line.text.split(QLatin1Char('\t'));
        if (parts.size() < 5)
            throw ImportError(QStringLiteral("Line %1 of '%2' has fewer than five fields.").arg(line.number).arg(kInstructionSheetFile),
                              line.number);
        InstructionSheetRow r;
        r.line = line.number;
        r.sheet = QStringLiteral("J") + (QStringLiteral("00000") + parts.at(0).trimmed()).right(5);
        r.revision = sheetNullToEmpty(parts.at(1).trimmed().remove(QLatin1Char('-')));
        r.modality = sheetNullToEmpty(parts.at(2).trimmed());
        r.kit = parts.at(3).toUpper().trimmed();
        // The fifth field runs to the end of the line, further tabs included.
        r.description = sheetNullToEmpty(parts.mid(4).join(QLatin1Char('\t')).toUpper().left(65).trimmed());
        if (r.kit.isEmpty())
            throw ImportError(QStringLiteral("Line %1 of '%2' names no kit.").arg(line.number).arg(kInstructionSheetFile), line.number);
        rows << r;
    }
    return rows;
}

InstructionSheetCounts importInstructionSheetRows(const QList<InstructionSheetRow>& rows, int chunkSize, data::Connection& c,
                                                  const std::function<bool(int)>& onRow) {
    InstructionSheetCounts counts;
    ImportChunks<InstructionSheetCounts> chunks(c, chunkSize, counts);
    int chunkStart = 0;  // the row the open chunk began with
    // A commit whose outcome is not known names the chunk's lines, never "not added".
    const auto committing = [&](int i, const std::function<void()>& step) {
        try {
            step();
        } catch (const data::DbError& e) {
            if (e.kind() != data::ErrorKind::CommitUnknown) throw;
            throw ImportError(unknownChunkMessage(e, kInstructionSheetFile, rows.at(chunkStart).line, rows.at(i).line), rows.at(i).line);
        }
    };
    for (int i = 0; i < rows.size(); ++i) {
        const InstructionSheetRow row = rows.at(i);
        if (chunks.betweenChunks()) chunkStart = i;
        try {
            committing(i, [&] {
                chunks.record([&c, &counts, row] {
                    importSheetRow(c, row, counts);
                    ++counts.rows;
                });
            });
        } catch (const data::DbError& e) {
            throw ImportError(QStringLiteral("Line %1 of '%2': %3")
                                  .arg(row.line)
                                  .arg(kInstructionSheetFile, data::failedWriteMessage(QStringLiteral("Unable to add record."), e)),
                              row.line);
        }
        const bool last = i + 1 == rows.size();
        if (last) committing(i, [&] { chunks.finish(); });
        // The user interface runs only between chunks, outside the transaction.
        if (chunks.betweenChunks() && onRow && !onRow(i) && !last) {
            counts.cancelled = true;
            break;
        }
    }
    return counts;
}

QString instructionSheetSummary(const InstructionSheetCounts& counts, int lineCount) {
    return QStringLiteral(
               "Done.\n\nLines of '%1' imported: %2 of %3\nNew instruction sheets: %4\nNew kits: %5\n"
               "New bill-of-materials lines: %6")
        .arg(kInstructionSheetFile)
        .arg(counts.rows)
        .arg(lineCount)
        .arg(counts.sheetsAdded)
        .arg(counts.productsAdded - counts.sheetsAdded)
        .arg(counts.billLinesAdded);
}

int instructionSheetPercent(int index, int count) {
    if (count <= 0) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(index) / count * 100.0));
}

void ImportInstructionSheets() {
    static bool running = false;
    if (running) {
        ui::msg(QStringLiteral("The instruction sheet import is already running."), ui::MessageIcon::Warning);
        return;
    }
    running = true;
    struct SheetsDone {
        ~SheetsDone() { running = false; }
    } done;
    const int chunkSize = settings::maxCycles();
    QString failure;
    InstructionSheetCounts counts;
    int lineCount = 0;
    {
        ui::BusyCursor busy;
        Progress progress;
        progress.allowCancel();
        progress.setStage(QStringLiteral("Reading File ...."));
        progress.show();
        Progress::yield();
        try {
            const QList<InstructionSheetRow> rows = readInstructionSheets(QDir(settings::importFolder()).filePath(kInstructionSheetFile));
            lineCount = static_cast<int>(rows.size());
            progress.setProgress(0, static_cast<int>(rows.size()));
            progress.setStage(QStringLiteral("Importing Products ...."));
            Progress::yield();
            counts = importInstructionSheetRows(rows, chunkSize, data::MainConnection(), [&](int index) {
                progress.setProgress(index, static_cast<int>(rows.size()));
                progress.setPercent(instructionSheetPercent(index, static_cast<int>(rows.size())));
                Progress::yield();
                return !progress.cancelled();
            });
        } catch (const ImportError& e) {
            failure = e.message();
            if (e.lineNumber() == 0)
                failure += QStringLiteral("\n\n") + importFolderLookedFor(kInstructionSheetFile, settings::importFolder());
        } catch (const data::DbError& e) {
            failure = data::failedWriteMessage(QStringLiteral("Unable to add record."), e);
        }
        progress.unload();
    }
    if (!failure.isEmpty()) {
        ui::msg(failure, ui::MessageIcon::Critical);
        return;
    }
    ui::msg(instructionSheetSummary(counts, lineCount));
}

namespace {
const shell::RoutineRegistration instructionSheetRoutine(QStringLiteral("ImportInstructionSheets"), [] { ImportInstructionSheets(); });
}  // namespace

}  // namespace imports
