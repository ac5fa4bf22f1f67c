// The stockroom dictionary import on a fixture folder: the rows it adds and changes, the
// backups, the counts, the release, the on-hand sync and the rename; a cancel halfway; a
// record it refuses; and the sync on its own.

#include "common/Session.h"
#include "common/lists/CodeTable.h"
#include "imports/ImportFile.h"
#include "imports/RefreshStockroom.h"
#include "imports/StockroomDictionary.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/StockroomMaintenance.h"
#include "support/DbFixture.h"
#include "support/FaultSweep.h"
#include "support/ImportFiles.h"
#include "support/ScriptedPrompter.h"
#include "support/Workstations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace imports;
using data::MainConnection;

namespace {

const CustomerKey kRefreshKey(QStringLiteral("DIC100"), QString(), QString());
const CustomerKey kOtherKey(QStringLiteral("OTH200"), QString(), QString());
const CustomerKey kMarcomKey(QStringLiteral("KM1000"), QString(), QString());
// The on-hand row's stockroom: the empty text, not Null.
const QString kOnHandRoom = QStringLiteral("");

using testsupport::stockroomDictionaryLine;

class RefreshStockroomTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        folder_ = db().tempPath() + QStringLiteral("/import");
        QDir().mkpath(folder_);
    }
    static data::Connection& c() { return MainConnection(); }
    void writeDictionary(const QStringList& lines, const QByteArray& extra = {}) {
        QFile f(QDir(folder_).filePath(kDictionaryFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toWindows1252(lines.join(QStringLiteral("\r\n"))) + extra);
    }
    RefreshResult run(int chunk = 100, std::function<bool()> cancelled = {}) {
        RefreshProgress progress;
        progress.show = [this](qint64 chars, const RefreshCounts&) { shownChars_ = chars; };
        progress.cancelled = std::move(cancelled);
        return runStockroomRefresh(folder_, kRefreshKey, chunk, progress, c(),
                                   QDateTime(QDate(2004, 3, 15), QTime(14, 15, 2)).addSecs(stampShift_));
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return c().scalar(sql, params); }
    int count(const QString& table, const QString& where = QStringLiteral("1 = 1"), const QVariantList& params = {}) {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(data::q(table), where), params).toInt();
    }
    QVariant product(const QString& column, const QString& id) {
        return value(QStringLiteral("SELECT %1 FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ? AND "
                                    "\"ProductIdentifier\" = ?")
                         .arg(data::q(column)),
                     {kRefreshKey.customerId, id});
    }
    QVariant placeQty(const CustomerKey& key, const QString& id, const QString& stockroom, const QString& location) {
        return value(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ? "
                                    "AND \"Stockroom\" = ? AND \"LocInStockroom\" = ? AND \"Type\" = 'P'"),
                     {key.customerId, id, stockroom, location});
    }
    void addProduct(const CustomerKey& key, const QString& id, const QString& description = QStringLiteral("Stored")) {
        c().exec(QStringLiteral("INSERT INTO \"Customer Product Identification\" (\"CustomerId\", \"Division\", \"Department\", "
                                "\"ProductIdentifier\", \"Description\", \"PackageQuantity\", \"BillType\", \"Release\") "
                                "VALUES (?, ?, ?, ?, ?, 12, 'S', 0)"),
                 {key.customerId, key.division, key.department, id, description});
    }
    void addPlace(const CustomerKey& key, const QString& id, const QString& stockroom, const QString& location, int qty,
                  const QString& type = QStringLiteral("P")) {
        c().exec(QStringLiteral("INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", "
                                "\"ProductIdentifier\", \"Stockroom\", \"LocInStockroom\", \"Qty\", \"Type\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {key.customerId, key.division, key.department, id, stockroom, location, qty, type});
    }
    bool dictionaryThere() const { return QFile::exists(QDir(folder_).filePath(kDictionaryFile)); }
    bool oldThere() const { return QFile::exists(QDir(folder_).filePath(kDictionaryOldFile)); }

    QString folder_;
    qint64 shownChars_ = 0;
    int stampShift_ = 0;  // seconds after the first stamp
};

TEST_P(RefreshStockroomTest, AddsChangesBacksUpSyncsAndRenames) {
    addProduct(kRefreshKey, QStringLiteral("FORM-7"), QStringLiteral("Kept text"));
    addPlace(kRefreshKey, QStringLiteral("FORM-7"), QStringLiteral("TRNG"), QStringLiteral("BIN 4"), 3);
    addProduct(kOtherKey, QStringLiteral("ELSEWHERE"));
    addPlace(kMarcomKey, QStringLiteral("MK-1"), QStringLiteral("QUIB"), QStringLiteral("A"), 40);
    c().exec(QStringLiteral("INSERT INTO \"Component Definition\" (\"CustomerId\", \"Division\", \"Department\", \"ComponentId\") "
                            "VALUES ('OTH200', '', '', 'ELSEWHERE')"));
    QFile::remove(QDir(folder_).filePath(kDictionaryOldFile));
    QFile stale(QDir(folder_).filePath(kDictionaryOldFile));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    stale.setPermissions(QFileDevice::ReadOwner);
    const QStringList lines = {
        stockroomDictionaryLine(QStringLiteral("SUP "), QStringLiteral("NEW-1"), QStringLiteral("ROW 1"), QStringLiteral("000007"),
                    QStringLiteral("O'Brien \"deluxe\" guide")),
        stockroomDictionaryLine(QStringLiteral("SUP "), QStringLiteral("NEW-1"), QStringLiteral("ROW 2"), QStringLiteral("000009"),
                    QStringLiteral("Second line text")),
        stockroomDictionaryLine(QStringLiteral("TRNG"), QStringLiteral("FORM-7"), QStringLiteral("BIN 4"), QStringLiteral("000021"),
                    QStringLiteral("Replaced?"), QStringLiteral("         ")),
    };
    writeDictionary(lines);  // the last line ends without a line break

    const RefreshResult r = run();
    ASSERT_EQ(r.outcome, RefreshOutcome::Done) << r.message.toStdString();
    EXPECT_EQ(r.message, "Records Read: 3\nAdded: 1\nInv Added: 3\nQV03 Added: 0");
    EXPECT_EQ(r.counts.locationsAdded, 3);  // NEW-1's on-hand row, ROW 1 and ROW 2
    EXPECT_EQ(r.backupStamp, "03152004141502");

    // The new product, changed by its second line.
    EXPECT_EQ(product(QStringLiteral("Description"), QStringLiteral("NEW-1")).toString(), "Second line text");
    EXPECT_EQ(product(QStringLiteral("BillType"), QStringLiteral("NEW-1")).toString(), "M");
    EXPECT_EQ(product(QStringLiteral("AccountNumber"), QStringLiteral("NEW-1")).toString(), "111-222-333");
    EXPECT_EQ(product(QStringLiteral("PackageQuantity"), QStringLiteral("NEW-1")).toInt(), 1);
    EXPECT_EQ(product(QStringLiteral("BreakPt"), QStringLiteral("NEW-1")).toInt(), 50);
    // New locations take the file's quantity; the on-hand row starts at 0.
    EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("NEW-1"), QStringLiteral("SUP"), QStringLiteral("ROW 1")).toInt(), 7);
    EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("NEW-1"), QStringLiteral("SUP"), QStringLiteral("ROW 2")).toInt(), 9);
    EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("NEW-1"), kOnHandRoom, QStringLiteral("TOLVANE ONHAND")).toInt(), 0);
    // The stockroom "SUP ": its row and two locations.
    EXPECT_EQ(value(QStringLiteral("SELECT \"Description\" FROM \"Stockrooms\" WHERE \"CustomerId\" = 'DIC100' AND \"Code\" = 'SUP'")).toString(),
              "SUP");
    EXPECT_EQ(count(QStringLiteral("Stockroom Detail"), QStringLiteral("\"CustomerId\" = 'DIC100' AND \"Code\" = 'SUP'")), 3);
    EXPECT_EQ(count(QStringLiteral("Stockroom Detail"),
                    QStringLiteral("\"Code\" = 'SUP' AND \"Location\" = 'TOLVANE ONHAND' AND \"Inventory\" <> 0")), 1);
    // The stored product in TRNG keeps its description, package quantity and bill type.
    EXPECT_EQ(product(QStringLiteral("Description"), QStringLiteral("FORM-7")).toString(), "Kept text");
    EXPECT_EQ(product(QStringLiteral("PackageQuantity"), QStringLiteral("FORM-7")).toInt(), 12);
    EXPECT_EQ(product(QStringLiteral("BillType"), QStringLiteral("FORM-7")).toString(), "S");
    EXPECT_EQ(product(QStringLiteral("BreakPt"), QStringLiteral("FORM-7")).toInt(), 1);
    EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("FORM-7"), QStringLiteral("TRNG"), QStringLiteral("BIN 4")).toInt(), 21);

    // Every customer's products released; the sync's rows; KM1000 zeroed.
    EXPECT_EQ(count(QStringLiteral("Customer Product Identification"), QStringLiteral("\"Release\" = 0")), 0);
    EXPECT_EQ(placeQty(kOtherKey, QStringLiteral("ELSEWHERE"), kOnHandRoom, QStringLiteral("TOLVANE ONHAND")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("Product Locations"), QStringLiteral("\"ProductIdentifier\" = 'ELSEWHERE'")), 2);
    EXPECT_EQ(placeQty(kMarcomKey, QStringLiteral("MK-1"), QStringLiteral("QUIB"), QStringLiteral("A")).toInt(), 0);

    // The backups hold the rows as they were; the file is renamed over the old one.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"CPI03152004141502\"")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"LOC03152004141502\"")).toInt(), 2);
    EXPECT_FALSE(dictionaryThere());
    EXPECT_TRUE(oldThere());

    // The same file again: nothing added, quantities set anew.
    QFile::rename(QDir(folder_).filePath(kDictionaryOldFile), QDir(folder_).filePath(kDictionaryFile));
    c().exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = 99 WHERE \"LocInStockroom\" = 'ROW 1'"));
    stampShift_ = 1;
    const RefreshResult again = run();
    ASSERT_EQ(again.outcome, RefreshOutcome::Done) << again.message.toStdString();
    EXPECT_EQ(again.message, "Records Read: 3\nAdded: 0\nInv Added: 0\nQV03 Added: 0");
    EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("NEW-1"), QStringLiteral("SUP"), QStringLiteral("ROW 1")).toInt(), 7);
}

// A new product takes its stockroom's programme flags, each in the column of that name.
TEST_P(RefreshStockroomTest, NewProductsTakeTheirStockroomsProgrammeFlags) {
    const struct {
        const char* room;
        const char* flag;
    } cases[] = {{"QUIB", "InTechPub"}, {"TROB", "InPrintAndDist"}, {"FRM ", "InKaj"},
                 {"TRNG", "InPurchReqForms"}, {"SERV", "InTraining"}, {"LUM ", "InLum"}};
    QStringList lines;
    for (const auto& k : cases)
        lines << stockroomDictionaryLine(QString::fromLatin1(k.room), QStringLiteral("F-") + QString::fromLatin1(k.room).trimmed(),
                             QStringLiteral("BIN 1"), QStringLiteral("000001"), QStringLiteral("Text"));
    writeDictionary(lines);
    const RefreshResult r = run();
    ASSERT_EQ(r.outcome, RefreshOutcome::Done) << r.message.toStdString();
    for (const auto& k : cases)
        EXPECT_TRUE(product(QString::fromLatin1(k.flag), QStringLiteral("F-") + QString::fromLatin1(k.room).trimmed()).toBool())
            << k.room;
    EXPECT_FALSE(product(QStringLiteral("InKaj"), QStringLiteral("F-QUIB")).toBool());
}

TEST_P(RefreshStockroomTest, CancelHalfwayKeepsTheRecordsDone) {
    QStringList lines;
    for (int i = 1; i <= 6; ++i)
        lines << stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("P-%1").arg(i), QStringLiteral("L"), QStringLiteral("000001"),
                             QStringLiteral("Item"));
    writeDictionary(lines, "\r\n");
    int asked = 0;
    const RefreshResult r = run(2, [&asked] { return ++asked > 2; });
    EXPECT_EQ(r.outcome, RefreshOutcome::Cancelled);
    EXPECT_EQ(r.message, "There was an error updating the Stockroom Dictionary:\n\nUser CANCELED!");
    EXPECT_EQ(r.counts.recordsRead, 4);
    EXPECT_EQ(count(QStringLiteral("Customer Product Identification")), 4);
    EXPECT_EQ(count(QStringLiteral("Customer Product Identification"), QStringLiteral("\"Release\" = 1")), 0);
    EXPECT_TRUE(dictionaryThere());
    EXPECT_FALSE(oldThere());
}

TEST_P(RefreshStockroomTest, MissingFileAndRefusedRecord) {
    const RefreshResult missing = run();
    EXPECT_EQ(missing.outcome, RefreshOutcome::MissingFile);
    EXPECT_TRUE(missing.message.startsWith(QStringLiteral("File 'quib0001.txt' Does Not Exist!\n \nUpdate Process FAILED!!!\n\n"
                                                          "Looked for 'quib0001.txt' in the folder '%1' (the setting "
                                                          "ImportDirectory in section [data] of ")
                                               .arg(QDir::toNativeSeparators(folder_))))
        << missing.message.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"Customer Product Identification\"")).toInt(), 0);

    writeDictionary({stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("GOOD"), QStringLiteral("L"), QStringLiteral("1"), QStringLiteral("x")),
                     stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("BAD"), QStringLiteral("L"), QStringLiteral("1"), QStringLiteral("x"),
                                 QStringLiteral("12AB     "))});
    const RefreshResult refused = run(100);  // the record before it, in the same chunk, stays
    EXPECT_EQ(refused.outcome, RefreshOutcome::Failed);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("Line 2:"))) << refused.message.toStdString();
    EXPECT_EQ(product(QStringLiteral("ProductIdentifier"), QStringLiteral("GOOD")).toString(), "GOOD");
    EXPECT_FALSE(product(QStringLiteral("ProductIdentifier"), QStringLiteral("BAD")).isValid());
    EXPECT_TRUE(dictionaryThere());
}

// A NUL byte in a number field (the quantity or the break point, at its start or further on)
// refuses the record with its line: nothing of it is stored, never as a quantity of 0 or a
// break point of 1, and the record before it stays.
TEST_P(RefreshStockroomTest, ANulInANumberFieldRefusesTheRecordWithItsLine) {
    const struct {
        const char* what;
        const char* qty;
        const char* breakPoint;
        const char* field;
    } cases[] = {{"a quantity that begins with NUL", "~00012", "000000010", "quantity"},
                 {"a quantity with NUL further on", "0001~2", "000000010", "quantity"},
                 {"a break point that begins with NUL", "000012", "~00000010", "break point"},
                 {"a break point with NUL further on", "000012", "0000~0010", "break point"}};
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString bad = QStringLiteral("BAD-%1").arg(++n);
        stampShift_ = n;
        const auto nul = [](const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('~'), QChar(0)); };
        writeDictionary({stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("GOOD"), QStringLiteral("L"),
                                                 QStringLiteral("000003"), QStringLiteral("x")),
                         stockroomDictionaryLine(QStringLiteral("QUIB"), bad, QStringLiteral("L"), nul(k.qty), QStringLiteral("x"),
                                                 nul(k.breakPoint))});
        const RefreshResult r = run();
        EXPECT_EQ(r.outcome, RefreshOutcome::Failed);
        EXPECT_TRUE(r.message.contains(QStringLiteral("Line 2: the %1 holds a NUL character").arg(QLatin1String(k.field))))
            << r.message.toStdString();
        EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("GOOD"), QStringLiteral("QUIB"), QStringLiteral("L")).toInt(), 3);
        EXPECT_FALSE(product(QStringLiteral("ProductIdentifier"), bad).isValid());
        EXPECT_FALSE(placeQty(kRefreshKey, bad, QStringLiteral("QUIB"), QStringLiteral("L")).isValid());
    }
}

// Lines ending in a lone CR, blank lines between them, and a second run within the same
// second: both runs complete, each with backup tables of its own.
TEST_P(RefreshStockroomTest, LoneCrBlankLinesAndTwoRunsInOneSecond) {
    const QString one = stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("CR-1"), QStringLiteral("L"),
                                                QStringLiteral("000003"), QStringLiteral("One"));
    const QString two = stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("CR-2"), QStringLiteral("L"),
                                                QStringLiteral("000004"), QStringLiteral("Two"));
    for (const char* stamp : {"03152004141502", "03152004141502_2"}) {
        writeDictionary({one + QStringLiteral("\r\r   \r") + two + QStringLiteral("\r")});
        const RefreshResult r = run();
        ASSERT_EQ(r.outcome, RefreshOutcome::Done) << r.message.toStdString();
        EXPECT_EQ(r.counts.recordsRead, 2);
        EXPECT_EQ(r.backupStamp, QString::fromLatin1(stamp));
        EXPECT_TRUE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(data::q(QStringLiteral("LOC") + r.backupStamp))).isValid());
    }
    EXPECT_EQ(count(QStringLiteral("Customer Product Identification")), 2);
    EXPECT_EQ(count(QStringLiteral("Customer Product Identification"), QStringLiteral("TRIM(\"ProductIdentifier\") = ''")), 0);
    EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("CR-2"), QStringLiteral("QUIB"), QStringLiteral("L")).toInt(), 4);
}

// A file saved with a UTF-8 byte-order mark: its first line is read in its own columns.
TEST_P(RefreshStockroomTest, AByteOrderMarkIsSkipped) {
    QFile f(QDir(folder_).filePath(kDictionaryFile));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" +
            toWindows1252(stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("BOM-1"), QStringLiteral("L"),
                                                  QStringLiteral("000006"), QStringLiteral("Marked"))) +
            "\r\n");
    f.close();
    const RefreshResult r = run();
    ASSERT_EQ(r.outcome, RefreshOutcome::Done) << r.message.toStdString();
    EXPECT_EQ(r.counts.recordsRead, 1);
    EXPECT_EQ(product(QStringLiteral("ProductIdentifier"), QStringLiteral("BOM-1")).toString(), "BOM-1");
    EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("BOM-1"), QStringLiteral("QUIB"), QStringLiteral("L")).toInt(), 6);
}

TEST_P(RefreshStockroomTest, FailedWriteKeepsTheRecordsBeforeIt) {
    QStringList lines;
    for (int i = 1; i <= 4; ++i)
        lines << stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("P-%1").arg(i), QStringLiteral("L"), QStringLiteral("000001"),
                             QStringLiteral("Item"));
    writeDictionary(lines);
    // Two backups, eight statements for the first record (its stockroom is new; on PostgreSQL
    // a ninth takes the stockroom's lock, which the chunk then holds), seven for the second;
    // the next is the insert of the third record's product.
    const int thirdProduct = engine() == data::Engine::PostgreSQL ? 20 : 19;
    data::failStatement(c(), thirdProduct, data::ErrorKind::Constraint, QStringLiteral("refused"));
    const RefreshResult r = run();
    data::clearFault(c());
    EXPECT_EQ(r.outcome, RefreshOutcome::Failed);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Line 3: Unable to update record."))) << r.message.toStdString();
    EXPECT_EQ(r.counts.recordsRead, 2);
    EXPECT_EQ(count(QStringLiteral("Customer Product Identification")), 2);
    EXPECT_EQ(count(QStringLiteral("Product Locations")), 4);
    EXPECT_TRUE(dictionaryThere());
}

// A write that another workstation wins over (a deadlock it loses, a row changed meanwhile)
// stops the run from the menu's window: its message names the line, which lines were stored
// for the chunks MAXCYCLES makes, and that the file is kept to run again; exactly those
// lines are stored.
TEST_P(RefreshStockroomTest, ALostWriteSaysWhichLinesWereStoredAndKeepsTheFile) {
    const QString programFolder = settings::programFolder();
    settings::setProgramFolder(db().tempPath());
    const std::shared_ptr<void> restore(nullptr, [programFolder](void*) { settings::setProgramFolder(programFolder); });
    WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("ImportDirectory"), folder_);
    Session::instance().setCurrentCustomer(kRefreshKey, Session::Refresh::ByCaller);
    const QString kept = QStringLiteral(" The file '%1' is kept: run the import again to store ").arg(kDictionaryFile);
    const struct {
        const char* maxCycles;
        QList<int> failing;  // which product inserts fail, counted from the run's first
        int line;            // the line the run stops at
        QString told;
        int stored;  // products of the file stored, from the first
    } cases[] = {
        {"1", {2}, 2, QStringLiteral("Line 1 was stored; lines 2 to 4 were not.") + kept + QStringLiteral("the rest."), 1},
        {"2", {3}, 3, QStringLiteral("Lines 1 to 2 were stored; lines 3 to 4 were not.") + kept + QStringLiteral("the rest."), 2},
        {"2", {4}, 4, QStringLiteral("Lines 1 to 3 were stored; line 4 was not.") + kept + QStringLiteral("the rest."), 3},
        // The chunk's lines before the failing one are written again and kept...
        {"3", {2}, 2, QStringLiteral("Line 1 was stored; lines 2 to 4 were not.") + kept + QStringLiteral("the rest."), 1},
        // ...unless that fails too.
        {"3", {3, 4}, 3, QStringLiteral("No line was stored; lines 1 to 4 were not.") + kept + QStringLiteral("it."), 0},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.told.toStdString());
        const QString id = QStringLiteral("D%1-").arg(++n);
        QStringList lines;
        for (int i = 1; i <= 4; ++i)
            lines << stockroomDictionaryLine(QStringLiteral("QUIB"), id + QString::number(i), QStringLiteral("L"), QStringLiteral("7"),
                                             QStringLiteral("Item"));
        writeDictionary(lines << QStringLiteral("   "));  // a blank last line holds no record
        WriteIniString(settings::sharedIniPath(), QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("MAXCYCLES"),
                       QString::fromLatin1(k.maxCycles));
        int inserts = 0;
        data::watchStatements(c(), [&inserts, &k](const QString& sql) {
            if (sql.startsWith(QStringLiteral("INSERT INTO \"Customer Product Identification\"")) && k.failing.contains(++inserts))
                throw data::DbError(data::ErrorKind::Concurrency, data::kConcurrencyMessage);
        });
        testsupport::prompter().reset();
        ASSERT_NE(ui::WindowRegistry::open("Processing", ui::OpenPattern::O), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([] { return !ui::WindowRegistry::find("Processing"); }, 10000));
        data::clearFault(c());
        EXPECT_EQ(testsupport::prompter().messages().join(QLatin1Char('|')).toStdString(),
                  (QStringLiteral("Line %1: ").arg(k.line) + data::kConcurrencyMessage + QStringLiteral("\n\n") + k.told).toStdString());
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(product(QStringLiteral("ProductIdentifier"), id + QString::number(i)).isValid(), i <= k.stored) << i;
        EXPECT_TRUE(dictionaryThere());
        EXPECT_FALSE(oldThere());
    }
}

// A commit that loses its answer while the server cannot be asked may have stored its
// lines: the run says so and which lines they were, never that the update failed.
TEST_P(RefreshStockroomTest, ACommitOfUnknownOutcomeNamesItsLinesAndIsNoFailure) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    QStringList lines;
    for (int i = 1; i <= 3; ++i)
        lines << stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("U-%1").arg(i), QStringLiteral("L"),
                                         QStringLiteral("000001"), QStringLiteral("Item"));
    const QString plain = data::DbError::plainDescription(data::ErrorKind::CommitUnknown) + QStringLiteral("\n\n");
    const QString notRenamed = QStringLiteral("\n\n'%1' was not renamed.").arg(kDictionaryFile);
    const struct {
        int commit;  // of the two chunks of two lines and the closing update
        QString told;
    } cases[] = {
        {1, QStringLiteral("Lines 1 to 2 of '%1' were being saved. The lines before them were saved, and those after them were not "
                           "imported.")
                .arg(kDictionaryFile)},
        {2, QStringLiteral("Line 3 of '%1' was being saved. The lines before it were saved, and those after it were not imported.")
                .arg(kDictionaryFile)},
        {3, QStringLiteral("Every line of '%1' was saved before it; the release of the products and their on-hand places were being "
                           "saved.")
                .arg(kDictionaryFile)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.commit);
        writeDictionary(lines);
        ++stampShift_;
        data::loseCommit(c(), k.commit, true, false);
        const RefreshResult r = run(2);
        data::clearFault(c());
        EXPECT_EQ(r.outcome, RefreshOutcome::Unknown);
        EXPECT_EQ(r.message.toStdString(), (plain + k.told + notRenamed).toStdString());
        EXPECT_TRUE(dictionaryThere());
    }
}

TEST_P(RefreshStockroomTest, OnHandSyncAddsOnlyWhatIsMissingAllOrNothing) {
    addProduct(kRefreshKey, QStringLiteral("SAME"));
    addPlace(kRefreshKey, QStringLiteral("SAME"), kOnHandRoom, QStringLiteral("TOLVANE ONHAND"), 5);
    addProduct(kRefreshKey, QStringLiteral("BARE"));
    c().exec(QStringLiteral("INSERT INTO \"Component Definition\" (\"CustomerId\", \"Division\", \"Department\", \"ComponentId\") "
                            "VALUES ('DIC100', '', '', 'SAME')"));
    c().exec(QStringLiteral("INSERT INTO \"Stockrooms\" (\"CustomerId\", \"Division\", \"Department\", \"Code\") VALUES ('DIC100', '', '', 'ROOM')"));
    addPlace(CustomerKey(QStringLiteral("KM1000"), QStringLiteral("EAST"), QString()), QStringLiteral("K"), QStringLiteral("R"), QStringLiteral("L"), 8);
    addPlace(kMarcomKey, QStringLiteral("K"), QStringLiteral("R"), QStringLiteral("L"), 8, QStringLiteral("C"));

    testsupport::expectAllOrNothing(c(), [] { EnsureOnHandLocations(MainConnection()); });
    EnsureOnHandLocations(c());
    EnsureOnHandLocations(c());  // a second run adds nothing
    EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("SAME"), kOnHandRoom, QStringLiteral("TOLVANE ONHAND")).toInt(), 5);
    EXPECT_EQ(count(QStringLiteral("Product Locations"), QStringLiteral("\"ProductIdentifier\" = 'SAME' AND \"Type\" = 'C'")), 1);
    EXPECT_EQ(count(QStringLiteral("Product Locations"), QStringLiteral("\"ProductIdentifier\" = 'BARE'")), 1);
    EXPECT_EQ(count(QStringLiteral("Stockroom Detail"), QStringLiteral("\"Code\" = 'ROOM' AND \"Location\" = 'TOLVANE ONHAND'")), 1);
    EXPECT_EQ(count(QStringLiteral("Product Locations"), QStringLiteral("\"CustomerId\" = 'KM1000' AND \"Qty\" = 8")), 1);  // EAST kept
    EXPECT_EQ(count(QStringLiteral("Product Locations"), QStringLiteral("\"CustomerId\" = 'KM1000' AND \"Qty\" = 0")), 1);
}

// The import puts stock into a stockroom while another workstation deletes the stockroom:
// the delete waits for the import's lock (PostgreSQL) or comes after it (SQLite), counts what
// it put there and is refused, so no stock is left in a stockroom that is gone.
TEST_P(RefreshStockroomTest, AStockroomBeingGivenStockIsNotDeleted) {
    addProduct(kRefreshKey, QStringLiteral("FORM-7"));
    c().exec(
        QStringLiteral("INSERT INTO \"Stockrooms\" (\"CustomerId\", \"Division\", \"Department\", \"Code\") "
                       "VALUES ('DIC100', '', '', 'TRNG')"));
    c().exec(
        QStringLiteral("INSERT INTO \"Stockroom Detail\" (\"CustomerId\", \"Division\", \"Department\", \"Code\", \"Location\") "
                       "VALUES ('DIC100', '', '', 'TRNG', 'BIN 4')"));
    addPlace(kRefreshKey, QStringLiteral("FORM-7"), QStringLiteral("TRNG"), QStringLiteral("BIN 4"), 0);
    writeDictionary({stockroomDictionaryLine(QStringLiteral("TRNG"), QStringLiteral("FORM-7"), QStringLiteral("BIN 4"),
                                             QStringLiteral("000021"), QStringLiteral("Form seven"))});
    RefreshResult imported;
    std::optional<QString> refused;
    testsupport::actWhileAnotherWorkstationWrites(
        db(), [&](data::Connection& other) { imported = runStockroomRefresh(folder_, kRefreshKey, 100, {}, other); },
        [&] {
            data::Transaction tx(c());
            try {
                stock::levels::deleteEmptyPlaces(c(), kRefreshKey, QStringLiteral("TRNG"), QString());
                c().exec(QStringLiteral("DELETE FROM \"Stockrooms\" WHERE \"CustomerId\" = 'DIC100' AND \"Code\" = 'TRNG'"));
                tx.commit();
            } catch (const common::lists::DeleteRefused& r) {
                refused = r.message;
            }
        });
    ASSERT_EQ(imported.outcome, RefreshOutcome::Done) << imported.message.toStdString();
    EXPECT_EQ(refused.value_or(QString()), stock::levels::kStockroomHeldMessage);
    EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("FORM-7"), QStringLiteral("TRNG"), QStringLiteral("BIN 4")).toInt(), 21);
    EXPECT_EQ(count(QStringLiteral("Stockrooms"), QStringLiteral("\"Code\" = 'TRNG'")), 1);
    EXPECT_EQ(count(QStringLiteral("Stockroom Detail"), QStringLiteral("\"Code\" = 'TRNG' AND \"Location\" = 'BIN 4'")), 1);
}

// The menu's window, run twice at once on a file whose lines end in a lone CR with a blank
// line between them: both runs complete (whether or not they fall in one second).
TEST_P(RefreshStockroomTest, RunsFromTheProcessingWindow) {
    const QString programFolder = settings::programFolder();
    settings::setProgramFolder(db().tempPath());
    WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("ImportDirectory"), folder_);
    Session::instance().setCurrentCustomer(kRefreshKey, Session::Refresh::ByCaller);
    for (int n = 0; n < 2; ++n) {
        testsupport::prompter().reset();
        writeDictionary({stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("W-1"), QStringLiteral("L"), QStringLiteral("4"),
                                                 QStringLiteral("x")) +
                         QStringLiteral("\r\r") +
                         stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("W-2"), QStringLiteral("L"), QStringLiteral("5"),
                                                 QStringLiteral("y"))},
                        "\r");
        ASSERT_NE(ui::WindowRegistry::open("Processing", ui::OpenPattern::O), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([] { return !ui::WindowRegistry::find("Processing"); }, 10000));
        EXPECT_EQ(testsupport::prompter().messages(),
                  QStringList({n == 0 ? QStringLiteral("Records Read: 2\nAdded: 2\nInv Added: 4\nQV03 Added: 0")
                                      : QStringLiteral("Records Read: 2\nAdded: 0\nInv Added: 0\nQV03 Added: 0"),
                               QStringLiteral("Stockroom Dictionary Updated Successfully!")}));
    }
    settings::setProgramFolder(programFolder);
    EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("W-1"), QStringLiteral("QUIB"), QStringLiteral("L")).toInt(), 4);
    EXPECT_EQ(placeQty(kRefreshKey, QStringLiteral("W-2"), QStringLiteral("QUIB"), QStringLiteral("L")).toInt(), 5);
    EXPECT_TRUE(oldThere());
}

// The boxes that tell how a run from the menu's window went are shown by the workstation's own
// message boxes: short as their text is, each is wide enough to show its title whole.
TEST_P(RefreshStockroomTest, TheResultBoxesOfTheMenusWindowShowTheirTitleWhole) {
    const QString programFolder = settings::programFolder();
    settings::setProgramFolder(db().tempPath());
    WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("ImportDirectory"), folder_);
    Session::instance().setCurrentCustomer(kRefreshKey, Session::Refresh::ByCaller);
    writeDictionary({stockroomDictionaryLine(QStringLiteral("QUIB"), QStringLiteral("W-1"), QStringLiteral("L"), QStringLiteral("4"),
                                             QStringLiteral("x"))});
    ui::Prompter::install(std::make_shared<ui::WidgetPrompter>());
    const std::shared_ptr<void> scripted(nullptr, [programFolder](void*) {
        ui::Prompter::install(std::shared_ptr<ui::Prompter>(&testsupport::prompter(), [](ui::Prompter*) {}));
        settings::setProgramFolder(programFolder);
    });
    // Reads each box as it shows and answers it with its OK button.
    QStringList boxes;
    QTimer reader;
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        const int needed = ui::titleWidth(box);
        boxes << box->windowTitle() + QLatin1Char('|') + box->text() + QLatin1Char('|') +
                     (box->width() >= needed ? QStringLiteral("whole")
                                             : QStringLiteral("%1 wide, %2 needed").arg(box->width()).arg(needed));
        box->button(QMessageBox::Ok)->click();
    });
    reader.start();
    ASSERT_NE(ui::WindowRegistry::open("Processing", ui::OpenPattern::O), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return !ui::WindowRegistry::find("Processing"); }, 10000));
    EXPECT_EQ(boxes.join(QLatin1Char('\n')).toStdString(),
              "Tessary|Records Read: 1\nAdded: 1\nInv Added: 2\nQV03 Added: 0|whole\n"
              "Tessary|Stockroom Dictionary Updated Successfully!|whole");
}

TESSARY_ENGINES(RefreshStockroomTest);

}  // namespace
