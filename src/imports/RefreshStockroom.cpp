#include "imports/RefreshStockroom.h"

#include "common/NamedCustomers.h"
#include "common/Session.h"
#include "common/dialogs/Processing.h"
#include "database/OnHand.h"
#include "imports/ImportChunks.h"
#include "imports/ImportFile.h"
#include "imports/StockroomDictionary.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Transaction.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "stock/levels/BreakPoint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>

namespace imports {
namespace {

const QString kRefreshFailedLead = QStringLiteral("There was an error updating the Stockroom Dictionary:");

const QString kFindProduct =
    QStringLiteral("SELECT \"PackageQuantity\" FROM \"Customer Product Identification\" WHERE ") + CustomerKey::where() +
    QStringLiteral(" AND \"ProductIdentifier\" = ?");
const QString kUpdateProductHead = QStringLiteral(
    "UPDATE \"Customer Product Identification\" SET \"Modality\" = ?, \"RevisionNumber\" = ?, \"ProprietaryCode\" = ?, "
    "\"SDType\" = ?, \"PackageQuantity\" = COALESCE(\"PackageQuantity\", 1), \"BreakPt\" = ?, \"AccountNumber\" = ?, "
    "\"BillType\" = CASE WHEN \"BillType\" IS NULL OR TRIM(\"BillType\") = '' THEN ? ELSE \"BillType\" END");
const QString kUpdateProductTail =
    QStringLiteral(" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ?");
const QString kUpdateLocation =
    QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = ? WHERE ") + CustomerKey::where() +
    QStringLiteral(" AND \"ProductIdentifier\" = ? AND \"Stockroom\" = ? AND \"LocInStockroom\" = ? AND \"Type\" = 'P'");
const QString kAddLocation = QStringLiteral(
    "INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", "
    "\"Stockroom\", \"LocInStockroom\", \"Qty\", \"Type\") VALUES (?, ?, ?, ?, ?, ?, ?, 'P')");
const QString kAddStockroomLocation = QStringLiteral(
    "INSERT INTO \"Stockroom Detail\" (\"CustomerId\", \"Division\", \"Department\", \"Code\", \"Location\") "
    "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
const QString kAddStockroom = QStringLiteral(
    "INSERT INTO \"Stockrooms\" (\"CustomerId\", \"Division\", \"Department\", \"Code\", \"Description\") "
    "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");

// A record the import cannot take, with the reason.
struct RefusedRecord {
    QString reason;
};


void addProduct(data::Connection& c, const CustomerKey& key, const StockroomDictionaryRecord& r, const DictionaryValues& v) {
    QStringList columns = {QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"),
                           QStringLiteral("Modality"), QStringLiteral("ProductIdentifier"), QStringLiteral("RevisionNumber"),
                           QStringLiteral("ProprietaryCode"), QStringLiteral("PackageQuantity"), QStringLiteral("BreakPt"),
                           QStringLiteral("Description"), QStringLiteral("SDType"), QStringLiteral("BillType"),
                           QStringLiteral("AccountNumber")};
    QVariantList values = key.values();
    values << r.modality << r.productId << r.revision << r.proprietary << 1 << v.breakPoint << v.description << v.sdType
           << v.billType << v.accountNumber;
    for (const QString& flag : v.programmeFlags) {
        columns << flag;
        values << 1;
    }
    QStringList quoted;
    for (const QString& col : columns) quoted << data::q(col);
    const QString sql = QStringLiteral("INSERT INTO \"Customer Product Identification\" (%1) VALUES (%2)")
                            .arg(quoted.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    c.exec(sql, values);
}

// The writes of one record; the counts grow with what was added.
void importDictionaryRecord(data::Connection& c, const CustomerKey& key, const StockroomDictionaryRecord& r,
                            RefreshCounts& counts) {
    const DictionaryValues v = deriveDictionaryValues(r);
    if (!v.refusal.isEmpty()) throw RefusedRecord{v.refusal};
    // The stockroom's lock before any write: a delete of the stockroom either ends first (the
    // record then adds the stockroom again) or counts the stock the record puts there.
    database::lockStockrooms(c, key, {r.stockroom});
    const QVariantList productKey = key.values() << r.productId;
    const bool found = c.scalar(kFindProduct, productKey).isValid();
    if (!found) {
        if (!v.breakPointIsNumber) throw RefusedRecord{QStringLiteral("the break point '%1' is not a number").arg(r.breakPoint)};
        addProduct(c, key, r, v);
        ++counts.productsAdded;
        if (database::ensureOnHandRow(c, key, r.productId)) ++counts.locationsAdded;
    } else {
        QVariantList values = {r.modality, r.revision, r.proprietary, v.sdType, v.breakPoint, v.accountNumber, v.billType};
        QString sql = kUpdateProductHead;
        if (!v.keepsDescription) {
            sql += QStringLiteral(", \"Description\" = ?");
            values << v.description;
        }
        c.exec(sql + kUpdateProductTail, values + productKey);
    }
    const QVariantList place = productKey + QVariantList{r.stockroom, r.location};
    if (c.exec(kUpdateLocation, QVariantList{v.quantity} + place).rowsAffected == 0) {
        c.exec(kAddLocation, place + QVariantList{v.quantity});
        ++counts.locationsAdded;
    }
    c.exec(kAddStockroomLocation, key.values() << r.stockroom << r.location);
    if (c.exec(kAddStockroom, key.values() << r.stockroom << r.stockroom).rowsAffected > 0)
        database::ensureStockroomOnHandLocation(c, key, r.stockroom);
}

QString failedMessage(const QString& description) {
    return kRefreshFailedLead + QStringLiteral("\n\n") + description + QStringLiteral("\n\nUpdate FAILED!");
}

QString writeFailureMessage(const data::DbError& e) {
    if (e.kind() == data::ErrorKind::Concurrency) return data::kConcurrencyMessage;
    return data::failedWriteMessage(QStringLiteral("Unable to update record."), e);
}

// The last line of the file that holds a record, read on from where the run stopped (`from`
// when none after it does); none when the rest cannot be read.
std::optional<int> lastRecordLine(ImportLineReader& reader, int from) {
    int last = from;
    try {
        ImportLine line;
        while (reader.next(line))
            if (!line.refusal.isEmpty() || !line.text.trimmed().isEmpty()) last = line.number;
    } catch (const ImportError&) {
        return std::nullopt;
    }
    return last;
}

// Which lines a run that failed on a write stored: the records committed before the failure
// (`recordLines` holds each record's line, `committed` how many of them are stored), and that
// the file stays to be run again (a second run writes every line again, to the same result).
QString storedLinesText(const QList<int>& recordLines, int committed, std::optional<int> lastLine) {
    const int lastStored = committed > 0 ? recordLines.at(committed - 1) : 0;
    const int firstNot = recordLines.value(committed, lastStored + 1);
    QString stored = QStringLiteral("No line was stored");
    if (lastStored == 1) stored = QStringLiteral("Line 1 was stored");
    if (lastStored > 1) stored = QStringLiteral("Lines 1 to %1 were stored").arg(lastStored);
    QString notStored = QStringLiteral("the lines from line %1 on were not").arg(firstNot);
    if (lastLine && *lastLine <= firstNot) notStored = QStringLiteral("line %1 was not").arg(firstNot);
    if (lastLine && *lastLine > firstNot) notStored = QStringLiteral("lines %1 to %2 were not").arg(firstNot).arg(*lastLine);
    return stored + QStringLiteral("; ") + notStored +
           QStringLiteral(". The file '%1' is kept: run the import again to store %2.")
               .arg(kDictionaryFile, lastStored > 0 ? QStringLiteral("the rest") : QStringLiteral("it"));
}

// Copies the two tables into "CPI" and "LOC" + stamp; when a run of the same second has
// taken those names, "_2", "_3" ... is added. Returns the stamp used.
QString backUp(data::Connection& c, const QString& stamp) {
    QSet<QString> taken;
    for (const QString& table : c.dialect().existingTables(c)) taken.insert(table.toLower());
    QString used = stamp;
    for (int n = 2; taken.contains(QStringLiteral("cpi") + used) || taken.contains(QStringLiteral("loc") + used); ++n)
        used = stamp + QStringLiteral("_%1").arg(n);
    c.exec(
        QStringLiteral("CREATE TABLE %1 AS SELECT * FROM \"Customer Product Identification\"").arg(data::q(QStringLiteral("CPI") + used)));
    c.exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM \"Product Locations\"").arg(data::q(QStringLiteral("LOC") + used)));
    return used;
}

}  // namespace

QString backupStamp(const QDateTime& at) { return at.toString(QStringLiteral("MMddyyyyHHmmss")); }

RefreshResult runStockroomRefresh(const QString& folder, const CustomerKey& key, int chunkSize,
                                  const RefreshProgress& progress, data::Connection& c, const QDateTime& stampAt) {
    RefreshResult result;
    const QString path = QDir(folder).filePath(kDictionaryFile);
    if (!QFileInfo::exists(path)) {
        result.outcome = RefreshOutcome::MissingFile;
        result.message = QStringLiteral("File '%1' Does Not Exist!\n \nUpdate Process FAILED!!!\n\n").arg(kDictionaryFile) +
                         importFolderLookedFor(kDictionaryFile, folder);
        return result;
    }
    RefreshCounts& counts = result.counts;
    int lineNumber = 0;
    int chunkFirst = 0, chunkLast = 0;  // the lines of the records of the open chunk
    QList<int> recordLines;             // the line of each record, in order
    ImportChunks<RefreshCounts> chunks(c, chunkSize, counts);
    std::optional<ImportLineReader> reader;
    try {
        reader.emplace(path);
        if (progress.start) progress.start(reader->size());
        result.backupStamp = backUp(c, backupStamp(stampAt));

        qint64 charactersRead = 0;
        ImportLine line;
        while (reader->next(line)) {
            lineNumber = line.number;
            if (chunks.betweenChunks()) {
                if (progress.show) progress.show(charactersRead, counts);
                if (progress.cancelled && progress.cancelled()) {
                    result.outcome = RefreshOutcome::Cancelled;
                    result.message = kRefreshFailedLead + QStringLiteral("\n\nUser CANCELED!");
                    return result;
                }
            }
            charactersRead += line.bytes.size();
            if (!line.refusal.isEmpty()) {
                chunks.finish();  // the records before it stay
                throw RefusedRecord{line.refusal};
            }
            if (line.text.trimmed().isEmpty()) continue;
            const StockroomDictionaryRecord record = readDictionaryRecord(line.text);
            if (chunks.betweenChunks()) chunkFirst = line.number;
            chunkLast = line.number;
            recordLines << line.number;
            chunks.record([&c, &key, &counts, record] {
                importDictionaryRecord(c, key, record, counts);
                ++counts.recordsRead;
            });
        }
        chunks.finish();
        lineNumber = 0;
        if (progress.show) progress.show(charactersRead, counts);
        {
            data::Transaction closing(c);
            c.exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"Release\" = 1"));
            EnsureOnHandLocations(c);
            closing.commit();
        }
    } catch (const RefusedRecord& refused) {
        result.outcome = RefreshOutcome::Failed;
        result.message = failedMessage(QStringLiteral("Line %1: %2.").arg(lineNumber).arg(refused.reason));
        return result;
    } catch (const data::DbError& e) {
        result.outcome = RefreshOutcome::Failed;
        if (e.kind() == data::ErrorKind::CommitUnknown) {
            // Perhaps saved: said as such, never as a failed update.
            result.outcome = RefreshOutcome::Unknown;
            const QString closing = QStringLiteral(
                                        "Every line of '%1' was saved before it; the release of the products and their "
                                        "on-hand places were being saved.")
                                        .arg(kDictionaryFile);
            result.message = lineNumber > 0 ? unknownChunkMessage(e, kDictionaryFile, chunkFirst, chunkLast)
                                            : e.description() + QStringLiteral("\n\n") + closing;
            result.message += QStringLiteral("\n\n'%1' was not renamed.").arg(kDictionaryFile);
            return result;
        }
        result.message = lineNumber > 0 ? QStringLiteral("Line %1: ").arg(lineNumber) + writeFailureMessage(e) + QStringLiteral("\n\n") +
                                              storedLinesText(recordLines, chunks.committed(), lastRecordLine(*reader, lineNumber))
                                        : failedMessage(e.description());
        return result;
    } catch (const ImportError& e) {
        chunks.finish();
        result.outcome = RefreshOutcome::Failed;
        result.message = failedMessage(e.message());
        return result;
    }

    const QString old = QDir(folder).filePath(kDictionaryOldFile);
    QString renameFault;
    if (QFileInfo::exists(old)) {
        QFile::setPermissions(old, QFile::permissions(old) | QFileDevice::WriteOwner);
        if (!QFile::remove(old)) renameFault = QStringLiteral("'%1' cannot be deleted.").arg(kDictionaryOldFile);
    }
    if (renameFault.isEmpty() && !QFile::rename(path, old))
        renameFault = QStringLiteral("'%1' cannot be renamed.").arg(kDictionaryFile);
    if (!renameFault.isEmpty()) {
        result.outcome = RefreshOutcome::RenameFailed;
        result.message = QStringLiteral("There was an error RENAMING QUIB0001: \n\n") + renameFault;
        return result;
    }
    result.outcome = RefreshOutcome::Done;
    result.message = QStringLiteral("Records Read: %1\nAdded: %2\nInv Added: %3\nQV03 Added: 0")
                         .arg(counts.recordsRead)
                         .arg(counts.productsAdded)
                         .arg(counts.locationsAdded);
    return result;
}

void EnsureOnHandLocations(data::Connection& c) {
    data::Transaction sync(c);
    const QString onHand = QStringLiteral("'") + database::kOnHandLocation + QStringLiteral("'");
    c.exec(QStringLiteral(
               "INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", "
               "\"Stockroom\", \"LocInStockroom\", \"Type\", \"Qty\") "
               "SELECT p.\"CustomerId\", p.\"Division\", p.\"Department\", p.\"ProductIdentifier\", '', %1, 'P', 0 "
               "FROM \"Customer Product Identification\" p WHERE NOT EXISTS (SELECT 1 FROM \"Product Locations\" l "
               "WHERE l.\"CustomerId\" = p.\"CustomerId\" AND l.\"Division\" = p.\"Division\" "
               "AND l.\"Department\" = p.\"Department\" AND l.\"ProductIdentifier\" = p.\"ProductIdentifier\" "
               "AND l.\"Stockroom\" = '' AND l.\"LocInStockroom\" = %1 AND l.\"Type\" = 'P')")
               .arg(onHand));
    c.exec(QStringLiteral(
               "INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", "
               "\"Stockroom\", \"LocInStockroom\", \"Type\", \"Qty\") "
               "SELECT d.\"CustomerId\", d.\"Division\", d.\"Department\", d.\"ComponentId\", '', %1, 'C', 0 "
               "FROM \"Component Definition\" d WHERE NOT EXISTS (SELECT 1 FROM \"Product Locations\" l "
               "WHERE l.\"CustomerId\" = d.\"CustomerId\" AND l.\"Division\" = d.\"Division\" "
               "AND l.\"Department\" = d.\"Department\" AND l.\"ProductIdentifier\" = d.\"ComponentId\" "
               "AND l.\"Stockroom\" = '' AND l.\"LocInStockroom\" = %1 AND l.\"Type\" = 'C')")
               .arg(onHand));
    c.exec(QStringLiteral(
               "INSERT INTO \"Stockroom Detail\" (\"CustomerId\", \"Division\", \"Department\", \"Code\", \"Location\", "
               "\"Inventory\") SELECT s.\"CustomerId\", s.\"Division\", s.\"Department\", s.\"Code\", %1, 1 "
               "FROM \"Stockrooms\" s WHERE NOT EXISTS (SELECT 1 FROM \"Stockroom Detail\" d "
               "WHERE d.\"CustomerId\" = s.\"CustomerId\" AND d.\"Division\" = s.\"Division\" "
               "AND d.\"Department\" = s.\"Department\" AND d.\"Code\" = s.\"Code\" AND d.\"Location\" = %1)")
               .arg(onHand));
    c.exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = 0 WHERE \"CustomerId\" = ? AND \"Division\" = '' "
                          "AND \"Department\" = ''"),
           {common::kStockroomRefreshCustomer});
    sync.commit();
}

namespace {

void refreshFromWindow(Processing& window) {
    RefreshProgress progress;
    progress.start = [&window](qint64 length) { window.setProgressMaximum(static_cast<int>(qMin<qint64>(length, INT_MAX))); };
    progress.show = [&window](qint64 chars, const RefreshCounts& n) {
        window.showProgress(static_cast<int>(qMin<qint64>(chars, INT_MAX)), n.recordsRead, n.productsAdded, n.locationsAdded);
    };
    progress.cancelled = [] { return refreshState().RefreshCancelled; };
    RefreshResult result;
    {
        ui::BusyCursor busy;
        result = runStockroomRefresh(settings::importFolder(), Session::instance().currentCustomer(), settings::maxCycles(), progress,
                                     data::MainConnection());
    }
    switch (result.outcome) {
    case RefreshOutcome::Done:
        ui::msg(result.message);
        ui::msg(QStringLiteral("Stockroom Dictionary Updated Successfully!"));
        break;
    case RefreshOutcome::Failed:
        ui::msg(result.message, ui::MessageIcon::Critical);
        window.unload();
        break;
    case RefreshOutcome::Unknown:
        ui::msg(result.message, ui::MessageIcon::Warning);
        window.unload();
        break;
    default:
        ui::msg(result.message, ui::MessageIcon::Warning);
        break;
    }
}

const RefreshStockroomRegistration refreshStockroomRoutine([](Processing& window) { refreshFromWindow(window); });

}  // namespace

}  // namespace imports
