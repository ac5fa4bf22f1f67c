// The distance-learning import on a fixture folder: grouping into orders, the header and
// line values, the Problem flag, a failed order rolled back into its "E-" file with its line
// and reason in the summary, the processed file, records written during a run, Cancel, and
// the routine as the main window runs it (an unreadable file, lone CR line ends).

#include "common/Session.h"
#include "imports/DistanceLearningImport.h"
#include "imports/ImportFile.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Procedures.h"
#include "platform/data/Schema.h"
#include "platform/settings/IniFile.h"
#include "shell/Routines.h"
#include "support/DbFixture.h"
#include "support/FaultSweep.h"
#include "support/ScriptedPrompter.h"
#include "support/StoredTotals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace imports;
using data::MainConnection;

TEST(DistanceLearningRules, ProductCodes) {
    const struct {
        const char* field;
        const char* code;  // nullptr: the order fails
    } cases[] = {{"ABCDE-12345PG", "12345"}, {"12345678", "123456"}, {"AB-CD1234", "AB-CD12"},
                 {"ABCDE-XPGZ", "XP"},       {"ABCDEFGHPG00", "ABCDEFGH"}, {"ABCDE-X", nullptr}, {"AB", nullptr}};
    for (const auto& k : cases) {
        const std::optional<QString> code = distanceLearningProductCode(QString::fromLatin1(k.field));
        if (k.code) {
            ASSERT_TRUE(code.has_value()) << k.field;
            EXPECT_EQ(*code, QString::fromLatin1(k.code)) << k.field;
        } else {
            EXPECT_FALSE(code.has_value()) << k.field;
        }
    }
}

TEST(DistanceLearningRules, ShipMethodsAndSummary) {
    DistanceLearningSettings s;
    s.siteAddresses = {QStringLiteral("1 Main St"), QStringLiteral("2 Dock Rd"), QStringLiteral("3 Mill Ln"), QStringLiteral("4 Yard Way")};
    const struct {
        const char* country;
        const char* address;
        const char* method;
    } cases[] = {{"", "9 Elm", "FE INTL PR"},        {"Canada", "1 Main St", "FE INTL PR"}, {" usa ", "9 Elm", "FE 2D"},
                 {"U.S.A", "2 Dock Rd", "TLVN TRK"}, {"united states", "1 main st", "FE 2D"}, {"US", "1 Main St ", "FE 2D"}};
    for (const auto& k : cases)
        EXPECT_EQ(distanceLearningShipMethod(QString::fromLatin1(k.country), QString::fromLatin1(k.address), s),
                  QString::fromLatin1(k.method))
            << k.country << " / " << k.address;
    EXPECT_EQ(distanceLearningSummary(3, 1), "3 --> orders found\n2 --> orders added\n1 --> exceptions");
    EXPECT_EQ(distanceLearningSummary(2, 0), "2 --> orders found\n2 --> orders added");
}

namespace {

const CustomerKey kDlKey(QStringLiteral("DLC100"), QString(), QString());

// A record: product code, names, address line 1 and the rest of the twelve fields.
QByteArray dlLine(const char* code, const char* first, const char* last, const char* addr1, const char* country = "USA",
                  const char* phone = "", const char* state = "IL") {
    return QByteArray(code) + "|\"" + first + "\"|" + last + "|" + addr1 + "|Suite 2|Springfield|" + state + "|" + country +
           "|62701|" + phone + "|a@b.example|Training";
}

class DistanceLearningImportTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        folder_ = db().tempPath() + QStringLiteral("/dl");
        QDir().mkpath(folder_);
        settings_.firmPhone = QStringLiteral("8005550134");
        settings_.siteAddresses = {QStringLiteral("1 Main St"), QString(), QString(), QString()};
        addProduct("BOOK1", "1", 4, "12.5000");
        addProduct("KIT22", "0", 1, "3.0000");  // not released
        addProduct("FREE9", "1", 1, nullptr);   // no price
    }
    static data::Connection& c() { return MainConnection(); }
    void addProduct(const char* id, const char* release, int pkg, const char* price) {
        c().exec(QStringLiteral("INSERT INTO \"Customer Product Identification\" (\"CustomerId\", \"Division\", \"Department\", "
                                "\"ProductIdentifier\", \"RevisionNumber\", \"Description\", \"BillType\", \"SDType\", \"Release\", "
                                "\"PackageQuantity\", \"Price\") VALUES (?, '', '', ?, 'B  ', ' Guide ', 'G', 'S', ?, ?, ?)"),
                 {kDlKey.customerId, QString::fromLatin1(id), QString::fromLatin1(release).toInt(), pkg,
                  price ? QVariant(QString::fromLatin1(price).toDouble()) : QVariant()});
    }
    void writeFile(const QString& name, const QList<QByteArray>& lines) {
        QFile f(QDir(folder_).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join("\r\n"));
    }
    QByteArray readFile(const QString& path) {
        QFile f(QDir(folder_).filePath(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    DistanceLearningRun run(const std::function<bool(int)>& onOrder = {}) {
        return importDistanceLearningFiles(folder_, distanceLearningFiles(folder_), kDlKey, settings_, c(), onOrder);
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return c().scalar(sql, params); }
    int orders() { return value(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\"")).toInt(); }
    int lines() { return value(QStringLiteral("SELECT COUNT(*) FROM \"Order Detail\"")).toInt(); }
    QVariant header(int orderId, const QString& column) {
        return value(QStringLiteral("SELECT %1 FROM \"Order Header\" WHERE \"OrderId\" = ?").arg(data::q(column)), {orderId});
    }
    QVariant line(int orderId, int seqNo, const QString& column) {
        return value(QStringLiteral("SELECT %1 FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ?").arg(data::q(column)),
                     {orderId, seqNo});
    }
    QList<int> orderIds() {
        QList<int> ids;
        data::Recordset r = c().select(QStringLiteral("SELECT \"OrderId\" FROM \"Order Header\" ORDER BY \"OrderId\""));
        for (r.moveFirst(); !r.eof(); r.moveNext()) ids << r.value(0).toInt();
        return ids;
    }

    QString folder_;
    DistanceLearningSettings settings_;
};

TEST_P(DistanceLearningImportTest, GroupsRecordsIntoOrdersWithTheirValues) {
    const QByteArray a1 = dlLine("ABCDE-BOOK1PG", "Ann", "O\x92" "Brien", "9 Elm St", "usa", "#EMPTY", "");
    const QByteArray a2 = dlLine("XXXXX-KIT22", "Ann", "O\x92" "Brien", "9 Elm St");
    const QByteArray a3 = dlLine("NOTINCAT00", "Ann", "O\x92" "Brien", "9 Elm St");
    const QByteArray b = dlLine("ABCDE-FREE9", "Bo", "Caf\xe9", "1 Main St", "US", "1234567890123456789012345");
    writeFile(QStringLiteral("orders.txt"), {a1, a2, a3, b, a1});
    const int provisional = data::CallProcedure(QStringLiteral("NextOrder"),
                                                {{QStringLiteral("@pCustomerId"), kDlKey.customerId},
                                                 {QStringLiteral("@pDivision"), QString()},
                                                 {QStringLiteral("@pDepartment"), QString()}},
                                                c())
                                .out(QStringLiteral("@pOrderId"))
                                .toInt();

    const DistanceLearningRun r = run();
    EXPECT_EQ(r.found, 3);
    EXPECT_EQ(r.exceptions, 0);
    const QList<int> ids = orderIds();
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(ids.first(), provisional);
    EXPECT_EQ(r.lastOrderId, ids.last());
    const int a = ids.at(0), bo = ids.at(1);

    // Order A: three lines; the unreleased product sets Problem.
    EXPECT_EQ(header(a, QStringLiteral("OrdTyp")).toString(), "DL");
    EXPECT_EQ(header(a, QStringLiteral("OrdStatus")).toString(), "OPEN");
    EXPECT_EQ(header(a, QStringLiteral("ReqLast")).toString(), QStringLiteral("O\u2019Brien"));
    EXPECT_EQ(header(a, QStringLiteral("ShName1")).toString(), QStringLiteral("Ann O\u2019Brien"));
    EXPECT_EQ(header(a, QStringLiteral("ReqPhone")).toString(), "8005550134");
    EXPECT_EQ(header(a, QStringLiteral("ShStprov")).toString(), "*");
    EXPECT_EQ(header(a, QStringLiteral("ShipMeth")).toString(), "FE 2D");
    EXPECT_EQ(header(a, QStringLiteral("Originator")).toString(), "F");
    EXPECT_EQ(header(a, QStringLiteral("Dept")).toString(), "Training");
    EXPECT_EQ(header(a, QStringLiteral("OrdDte")).toDate(), QDate::currentDate());
    EXPECT_TRUE(header(a, QStringLiteral("Problem")).toBool());
    EXPECT_EQ(line(a, 1, QStringLiteral("PubId")).toString(), "BOOK1");
    EXPECT_EQ(line(a, 1, QStringLiteral("PkgQty")).toInt(), 4);
    EXPECT_EQ(line(a, 1, QStringLiteral("Description")).toString(), "Guide");
    EXPECT_EQ(line(a, 1, QStringLiteral("Status")).toString(), "REC");
    EXPECT_EQ(line(a, 1, QStringLiteral("Qty")).toInt(), 1);
    EXPECT_EQ(line(a, 1, QStringLiteral("SplitType")).toString(), "S");
    EXPECT_EQ(line(a, 2, QStringLiteral("PubId")).toString(), "KIT22");
    EXPECT_EQ(line(a, 3, QStringLiteral("PubId")).toString(), "NOTINCAT");
    EXPECT_TRUE(line(a, 3, QStringLiteral("PubRev")).toString().isEmpty());  // a short line
    EXPECT_TRUE(line(a, 3, QStringLiteral("Description")).toString().isEmpty());
    // Order B: the firm's site by truck, the telephone cut to 20, a product without a price.
    EXPECT_EQ(header(bo, QStringLiteral("ShipMeth")).toString(), "TLVN TRK");
    EXPECT_EQ(header(bo, QStringLiteral("ReqPhone")).toString(), "12345678901234567890");
    EXPECT_EQ(header(bo, QStringLiteral("ReqLast")).toString(), QStringLiteral("Caf\u00e9"));
    EXPECT_FALSE(header(bo, QStringLiteral("Problem")).toBool());
    EXPECT_EQ(line(bo, 1, QStringLiteral("PubId")).toString(), "FREE9");
    EXPECT_EQ(lines(), 5);

    // Every record in the processed file, byte for byte, an empty line after each order.
    EXPECT_EQ(readFile(QStringLiteral("processed/orders.txt")), a1 + "\r\n" + a2 + "\r\n" + a3 + "\r\n\r\n" + b + "\r\n\r\n" + a1 + "\r\n\r\n");
    EXPECT_FALSE(QFile::exists(QDir(folder_).filePath(QStringLiteral("orders.txt"))));
    EXPECT_FALSE(QFile::exists(QDir(folder_).filePath(QStringLiteral("E-orders.txt"))));

    // The same name on a later day appends to the processed file.
    writeFile(QStringLiteral("orders.txt"), {b});
    EXPECT_EQ(run().found, 1);
    EXPECT_TRUE(readFile(QStringLiteral("processed/orders.txt")).endsWith(a1 + "\r\n\r\n" + b + "\r\n\r\n"));
}

// A file saved with a UTF-8 byte-order mark: the mark is no part of the first product code,
// nor of the record kept in the processed file.
TEST_P(DistanceLearningImportTest, AByteOrderMarkIsSkipped) {
    const QByteArray record = dlLine("BOOK100", "Ann", "Lee", "9 Elm St");
    writeFile(QStringLiteral("marked.txt"), {"\xEF\xBB\xBF" + record});
    const DistanceLearningRun r = run();
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.exceptions, 0);
    ASSERT_EQ(orderIds().size(), 1);
    EXPECT_EQ(line(orderIds().first(), 1, QStringLiteral("PubId")).toString(), "BOOK1");
    EXPECT_EQ(readFile(QStringLiteral("processed/marked.txt")), record + "\r\n\r\n");
}

TEST_P(DistanceLearningImportTest, FailedOrderGoesWholeToItsExceptionFile) {
    const QByteArray good = dlLine("ABCDE-BOOK1", "Ann", "Lee", "9 Elm St");
    const QByteArray bad1 = dlLine("ABCDE-BOOK1", "Cy", "Moe", "5 Oak Ave");
    const QByteArray bad2 = dlLine("ABCDE-X", "Cy", "Moe", "5 Oak Ave");
    const QByteArray shortRecord = "ABCDE-BOOK1|Di|Ng|7 Pine Rd";
    writeFile(QStringLiteral("batch.txt"), {good, bad1, bad2, shortRecord});
    const DistanceLearningRun r = run();
    EXPECT_EQ(r.found, 3);
    EXPECT_EQ(r.exceptions, 2);
    EXPECT_EQ(r.failures, QStringList({QStringLiteral("batch.txt, line 3: the product code 'ABCDE-X' is too short"),
                                       QStringLiteral("batch.txt, line 4: the record has 4 of the 12 fields")}));
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(lines(), 1);
    const QByteArray exceptions = bad1 + "\r\n" + bad2 + "\r\n\r\n" + shortRecord + "\r\n\r\n";
    EXPECT_EQ(readFile(QStringLiteral("E-batch.txt")), exceptions);
    EXPECT_EQ(readFile(QStringLiteral("processed/batch.txt")), good + "\r\n\r\n");

    // The exception file waits for the user: a later run does not read it.
    EXPECT_EQ(run().found, 0);
    EXPECT_EQ(readFile(QStringLiteral("E-batch.txt")), exceptions);
    EXPECT_FALSE(QFile::exists(QDir(folder_).filePath(QStringLiteral("E-E-batch.txt"))));
}

// A NUL byte in a header field, at its start or further on: the record is refused with its line
// and kept in the exception file, never stored with that field empty.
TEST_P(DistanceLearningImportTest, AFieldHoldingANulIsRefusedWithItsLine) {
    const struct {
        const char* what;
        const char* first;
        const char* addr1;
    } cases[] = {{"a first name that begins with NUL", "~Cy", "5 Oak Ave"},
                 {"an address that begins with NUL", "Cy", "~5 Oak Ave"},
                 {"a first name with NUL further on", "C~y", "5 Oak Ave"}};
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString name = QStringLiteral("nul%1.txt").arg(++n);
        const int before = orders();
        const QByteArray good = dlLine("ABCDE-BOOK1", "Ann", "Lee", "9 Elm St");
        const QByteArray bad = dlLine("ABCDE-BOOK1", k.first, "Moe", k.addr1).replace('~', '\0');
        writeFile(name, {good, bad});
        const DistanceLearningRun r = run();
        EXPECT_EQ(r.found, 2);
        EXPECT_EQ(r.exceptions, 1);
        ASSERT_EQ(r.failures.size(), 1);
        EXPECT_TRUE(r.failures.first().startsWith(name + QStringLiteral(", line 2"))) << r.failures.first().toStdString();
        EXPECT_EQ(orders(), before + 1);
        EXPECT_EQ(readFile(QStringLiteral("E-") + name), bad + "\r\n\r\n");
    }
}

// Two files joined without a line end where one order ends and the next begins: the joined
// line holds Bo's last record and Cy's first. Neither order is stored short, also when the
// run is stopped right after Bo's order; the summary names both.
TEST_P(DistanceLearningImportTest, OrdersOnBothSidesOfAJoinedLineFailWhole) {
    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray ann = dlLine("ABCDE-BOOK1", "Ann", "Lee", "9 Elm St");
    const QByteArray bo = dlLine("ABCDE-BOOK1", "Bo", "Lee", "9 Elm St");
    const QByteArray cy = dlLine("ABCDE-BOOK1", "Cy", "Lee", "9 Elm St");
    const QByteArray di = dlLine("ABCDE-BOOK1", "Di", "Lee", "9 Elm St");
    const QByteArray joinedLine = bo + mark + cy;  // line 4
    const QString refusal =
        QStringLiteral("the line holds a byte-order mark after its start, as when two files are joined without a line end between them");
    const QStringList failures = {QStringLiteral("orders.txt, line 4, order of Bo Lee: ") + refusal,
                                  QStringLiteral("orders.txt, line 4, order of Cy Lee: ") + refusal};
    const QByteArray exceptions = bo + "\r\n" + joinedLine + "\r\n\r\n" + cy + "\r\n\r\n";
    // Each stored order's requester and its number of lines.
    const auto stored = [this] {
        QStringList texts;
        for (const int id : orderIds())
            texts << header(id, QStringLiteral("ReqFirst")).toString() + QLatin1Char(':') +
                         value(QStringLiteral("SELECT COUNT(*) FROM \"Order Detail\" WHERE \"OrderId\" = ?"), {id}).toString();
        return texts;
    };
    const struct {
        const char* name;
        int stopAfter;  // orders done when the run is stopped; 0 for none
        int found;
        QStringList stored;
        QString waiting;  // what the stop leaves for the next run
    } cases[] = {
        {"whole run", 0, 4, {QStringLiteral("Ann:2"), QStringLiteral("Di:2")}, QString()},
        {"stopped after the order before the mark",
         2,
         3,
         {QStringLiteral("Ann:2")},
         QStringLiteral("orders.txt, from line 6: 1 order (lines 6 to 7) of DLC100")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM \"Order Detail\""));
        c().exec(QStringLiteral("DELETE FROM \"Order Header\""));
        for (const QString& name : {QStringLiteral("E-orders.txt"), QStringLiteral("processed/orders.txt")})
            QFile::remove(QDir(folder_).filePath(name));
        {
            QFile f(QDir(folder_).filePath(QStringLiteral("orders.txt")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(mark + ann + "\r\n" + ann + "\r\n" + bo + "\r\n" + joinedLine + "\r\n" + cy + "\r\n" + di + "\r\n" + di + "\r\n");
        }
        const int stopAfter = k.stopAfter;
        const DistanceLearningRun r = run([stopAfter](int done) { return stopAfter == 0 || done < stopAfter; });
        EXPECT_EQ(r.cancelled, k.stopAfter != 0);
        EXPECT_EQ(r.found, k.found);
        EXPECT_EQ(r.exceptions, 2);
        EXPECT_EQ(r.failures.join(QLatin1Char('\n')).toStdString(), failures.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), k.stored.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(readFile(QStringLiteral("E-orders.txt")), exceptions);
        EXPECT_EQ(readFile(QStringLiteral("orders.txt")), "<missing>");
        EXPECT_EQ(r.waiting.join(QLatin1Char('\n')).section(QStringLiteral(", in '"), 0, 0).toStdString(), k.waiting.toStdString());
        // A later run takes what was left, whole.
        run();
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:2 Di:2");
    }
}

TEST_P(DistanceLearningImportTest, RecordsWrittenDuringTheRunWaitForTheNext) {
    const QByteArray a = dlLine("ABCDE-BOOK1", "Ann", "Lee", "9 Elm St");
    const QByteArray b = dlLine("ABCDE-BOOK1", "Bo", "Lee", "9 Elm St");
    const QByteArray late = dlLine("ABCDE-BOOK1", "Cy", "Lee", "9 Elm St");
    writeFile(QStringLiteral("a.txt"), {a, b});
    const DistanceLearningRun r = run([&](int done) {
        QFile f(QDir(folder_).filePath(QStringLiteral("a.txt")));
        if (done == 1 && f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(late + "\r\n");
        return true;
    });
    EXPECT_EQ(r.found, 2);
    EXPECT_EQ(readFile(QStringLiteral("a.txt")), late + "\r\n");
    EXPECT_EQ(readFile(QStringLiteral("processed/a.txt")), a + "\r\n\r\n" + b + "\r\n\r\n");
    EXPECT_EQ(run().found, 1);
    EXPECT_EQ(readFile(QStringLiteral("processed/a.txt")), a + "\r\n\r\n" + b + "\r\n\r\n" + late + "\r\n\r\n");
    EXPECT_FALSE(QFile::exists(QDir(folder_).filePath(QStringLiteral("a.txt"))));
    EXPECT_EQ(orders(), 3);
}

// An imported order's current charges are those the order editor's save stores: its lines'
// prices (one without a price counts 0), handling per product and shipping by the subtotal.
TEST_P(DistanceLearningImportTest, OrdersStoreTheirTotalsAsTheEditorWould) {
    const struct {
        const char* code;
        const char* range;
        double amount;
    } charges[] = {{"HAND", "E", 1.25}, {"SHIP", "B", 6}};
    for (const auto& ch : charges)
        c().insert(QStringLiteral("Distrib Charges"), {{"CustomerId", kDlKey.customerId},
                                                       {"Division", QString()},
                                                       {"Department", QString()},
                                                       {"OrderType", "DL"},
                                                       {"DistChargeCode", ch.code},
                                                       {"RangeType", ch.range},
                                                       {"StartQty", 0},
                                                       {"EndQty", 999},
                                                       {"Amount", ch.amount}});
    writeFile(QStringLiteral("totals.txt"),
              {dlLine("ABCDE-BOOK1", "Ann", "Lee", "9 Elm St"), dlLine("ABCDE-KIT22", "Ann", "Lee", "9 Elm St"),
               dlLine("ABCDE-FREE9", "Ann", "Lee", "9 Elm St")});
    EXPECT_EQ(run().exceptions, 0);
    ASSERT_EQ(orderIds().size(), 1);
    const int id = orderIds().first();
    EXPECT_EQ(testsupport::storedAmount(id, "CurOrderSubtotal"), "15.5000");
    EXPECT_EQ(testsupport::storedAmount(id, "CurOrderTotal"), "25.2500");  // 15.50 + 3 x 1.25 + 6.00
    EXPECT_EQ(testsupport::totalsUnlikeTheEditors(kDlKey, id), "");
}

// Every table but the record of how far a file was read, which a refused order moves on. The
// run ends at the order's commit: closing the reading after it is no part of the order's write.
TEST_P(DistanceLearningImportTest, OrderWritesAreAllOrNothing) {
    const QByteArray rec = dlLine("ABCDE-BOOK1", "Ann", "Lee", "9 Elm St");
    QStringList tables;
    for (const data::Table* t : data::Schema::tables())
        if (t->name != QLatin1String("Order File Readings")) tables << t->name;
    struct Committed {};
    setDistanceLearningTestPoint([](const QString& point) {
        if (point == QLatin1String("recorded")) throw Committed{};
    });
    testsupport::expectAllOrNothing(
        c(),
        [&] {
            QFile::remove(QDir(folder_).filePath(QStringLiteral("E-one.txt")));  // a failed run's records are not read again
            // Each run starts as the first: no reading is left from the one before.
            QDir(QDir(folder_).filePath(QStringLiteral("processed"))).removeRecursively();
            c().exec(QStringLiteral("DELETE FROM \"Order File Readings\""));
            writeFile(QStringLiteral("one.txt"), {rec, dlLine("ABCDE-KIT22", "Ann", "Lee", "9 Elm St")});
            try {
                run();
            } catch (const Committed&) {
            }
        },
        tables);
    setDistanceLearningTestPoint({});
}

// An order file whose name the import could not record and find again (a line end in it, or
// bytes that are no UTF-8 text) is refused before anything of it is recorded or moved, and the
// message names it as a user can read it. Every run says so until it is renamed.
TEST_P(DistanceLearningImportTest, ANameTheImportCannotFindAgainIsRefusedBeforeTheMove) {
    const QByteArray rec = dlLine("ABCDE-BOOK1", "Ann", "Lee", "9 Elm St");
    const struct {
        const char* what;
        QByteArray name;  // as on the disk
        QString shown;
        QString why;
    } cases[] = {
        {"a line feed", "a\nb.txt", QStringLiteral("a\\nb.txt"),
         QStringLiteral("its name holds a line end, so the import cannot record it and find it again. Nothing of it was imported; it "
                        "was left in the folder. Give it a name without one, and the next run reads it.")},
        {"no UTF-8", "caf\xE9.txt", QStringLiteral("caf\\xE9.txt"),
         QStringLiteral("its name is not UTF-8 text (what is shown as \\x and two digits is not), so the import cannot record it "
                        "and find it again. Nothing of it was imported; it was left in the folder. Give it a name of UTF-8 text, "
                        "and the next run reads it.")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        const QByteArray raw = QFile::encodeName(folder_) + "/" + k.name;
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, rec.constData(), rec.size()), rec.size());
        ::close(fd);
        for (int n = 0; n < 2; ++n) {
            const DistanceLearningRun r = run();
            EXPECT_EQ(r.found, 0);
            EXPECT_EQ(r.unreadable.join(QLatin1Char('\n')).toStdString(),
                      QStringLiteral("The order file '%1' was not read: %2")
                          .arg(QDir::toNativeSeparators(folder_ + QLatin1Char('/') + k.shown), k.why)
                          .toStdString());
        }
        // Run from the main window, where no other order file is found.
        const QString programFolder = settings::programFolder();
        settings::setProgramFolder(db().tempPath());
        WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("DistanceLearningDirectory"), folder_);
        testsupport::prompter().reset();
        // A name that is no UTF-8 text is not listed: no order file is found, and it is named.
        const bool listed = k.name.contains('\n');
        if (listed) testsupport::prompter().answerYes();
        ImportDistanceLearningOrders();
        settings::setProgramFolder(programFolder);
        const QStringList messages = testsupport::prompter().messages();
        ASSERT_EQ(messages.size(), 2) << messages.join(QStringLiteral("\n--\n")).toStdString();
        EXPECT_EQ(messages.at(listed ? 0 : 1).toStdString(), QStringLiteral("The order file '%1' was not read: %2")
                                                                 .arg(QDir::toNativeSeparators(folder_ + QLatin1Char('/') + k.shown), k.why)
                                                                 .toStdString());
        if (listed) EXPECT_EQ(messages.at(1), QStringLiteral("0 --> orders found\n0 --> orders added"));
        else EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("Text file could NOT be found!"))) << messages.at(0).toStdString();
        EXPECT_EQ(orders(), 0);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM \"Order File Readings\"")).toInt(), 0);
        EXPECT_EQ(::access(raw.constData(), F_OK), 0);
        EXPECT_FALSE(QDir(QDir(folder_).filePath(QStringLiteral("processed"))).exists());
    }
}

TEST_P(DistanceLearningImportTest, CancelKeepsTheUnreadRecords) {
    const QByteArray a = dlLine("ABCDE-BOOK1", "Ann", "Lee", "9 Elm St");
    const QByteArray b = dlLine("ABCDE-BOOK1", "Bo", "Lee", "9 Elm St");
    const QByteArray c2 = dlLine("ABCDE-BOOK1", "Cy", "Lee", "9 Elm St");
    writeFile(QStringLiteral("a.txt"), {a, b, c2});
    writeFile(QStringLiteral("b.txt"), {a});
    const DistanceLearningRun r = run([](int done) { return done < 1; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(orders(), 1);
    // Nothing goes back into the order file: the rest waits in its reading for the next run.
    EXPECT_EQ(readFile(QStringLiteral("a.txt")), "<missing>");
    EXPECT_EQ(r.waiting.size(), 1);
    EXPECT_EQ(readFile(QStringLiteral("b.txt")), a);
    const DistanceLearningRun rest = run();
    EXPECT_EQ(rest.found, 3);
    EXPECT_EQ(orders(), 4);
}

// The folder is read from the settings file as it stands when the import runs: a folder set
// there while the program runs counts at once.
TEST_P(DistanceLearningImportTest, RunFromTheMainWindow) {
    Session& session = Session::instance();
    session.setCurrentCustomer(kDlKey, Session::Refresh::ByCaller);
    const QString programFolder = settings::programFolder();
    settings::setProgramFolder(db().tempPath());
    ImportDistanceLearningOrders();
    ASSERT_EQ(testsupport::prompter().messages().size(), 1);
    EXPECT_TRUE(testsupport::prompter().messages().first().startsWith(
        QStringLiteral("Text file could NOT be found!\n\nLooked for '*.txt', but no folder is set: the setting "
                       "DistanceLearningDirectory in section [data] of ")))
        << testsupport::prompter().messages().first().toStdString();

    WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("DistanceLearningDirectory"), folder_);
    testsupport::prompter().reset();
    ImportDistanceLearningOrders();
    ASSERT_EQ(testsupport::prompter().messages().size(), 1);
    const QString missing = testsupport::prompter().messages().first();
    EXPECT_TRUE(missing.startsWith(QStringLiteral("Text file could NOT be found!\n\nLooked for '*.txt' in the folder '%1' "
                                                  "(the setting DistanceLearningDirectory in section [data] of ")
                                       .arg(QDir::toNativeSeparators(folder_))))
        << missing.toStdString();

    writeFile(QStringLiteral("x.txt"), {dlLine("ABCDE-BOOK1", "Ann", "Lee", "9 Elm St"), dlLine("ABCDE-X", "Bo", "Lee", "9 Elm St")});
    testsupport::prompter().reset();
    testsupport::prompter().answerNo();
    ImportDistanceLearningOrders();
    EXPECT_EQ(testsupport::prompter().questions(), QStringList({QStringLiteral("Distance Learning file found. Continue with load?")}));
    EXPECT_TRUE(QFile::exists(QDir(folder_).filePath(QStringLiteral("x.txt"))));
    EXPECT_EQ(orders(), 0);

    testsupport::prompter().reset();
    testsupport::prompter().answerYes();
    ImportDistanceLearningOrders();
    EXPECT_EQ(testsupport::prompter().messages(), QStringList({QStringLiteral("2 --> orders found\n1 --> orders added\n1 --> exceptions\n\n"
                                                                              "Orders not added (their records are in the \"E-\" files):\n"
                                                                              "x.txt, line 2: the product code 'ABCDE-X' is too short")}));
    EXPECT_EQ(session.currentOrder().CurrentOrderId, orderIds().value(0));
    settings::setProgramFolder(programFolder);
}

// The menu's command on a folder with an order file that cannot be read, one whose lines end
// in a lone CR, and an exception file of an earlier run: the unreadable file is named and
// left in place, every record of the other lands in the processed or the exception file, and
// the summary closes the run.
TEST_P(DistanceLearningImportTest, MenuCommandReadsEveryFileItCan) {
    Session& session = Session::instance();
    session.setCurrentCustomer(kDlKey, Session::Refresh::ByCaller);
    const QString programFolder = settings::programFolder();
    settings::setProgramFolder(db().tempPath());
    WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("DistanceLearningDirectory"), folder_);
    const QString unreadable = QDir(folder_).filePath(QStringLiteral("a.txt"));
    if (::geteuid() == 0) {
        // The superuser reads any file; this one opens but cannot be read.
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), unreadable));
    } else {
        writeFile(QStringLiteral("a.txt"), {dlLine("ABCDE-BOOK1", "Al", "Lee", "9 Elm St")});
        QFile::setPermissions(unreadable, QFileDevice::Permissions());
    }
    const QByteArray a1 = dlLine("ABCDE-BOOK1", "Ann", "Lee", "9 Elm St");
    const QByteArray a2 = dlLine("ABCDE-KIT22", "Ann", "Lee", "9 Elm St");
    const QByteArray bad = dlLine("ABCDE-X", "Bo", "Lee", "9 Elm St");
    const QByteArray c1 = dlLine("ABCDE-BOOK1", "Cy", "Lee", "9 Elm St");
    {
        QFile f(QDir(folder_).filePath(QStringLiteral("b.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(a1 + "\r" + a2 + "\r" + bad + "\r" + c1 + "\r");
    }
    writeFile(QStringLiteral("E-old.txt"), {c1});

    testsupport::prompter().answerYes();
    ASSERT_TRUE(shell::Routines::run(QStringLiteral("ImportDistanceLearningOrders")));
    const QStringList messages = testsupport::prompter().messages();
    ASSERT_EQ(messages.size(), 2) << messages.join(QStringLiteral("\n--\n")).toStdString();
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("File '%1' cannot be read").arg(QDir::toNativeSeparators(unreadable))))
        << messages.at(0).toStdString();
    EXPECT_TRUE(messages.at(0).endsWith(QStringLiteral("Nothing of it was imported; it was left in the folder.")));
    EXPECT_EQ(messages.at(1), QStringLiteral("3 --> orders found\n2 --> orders added\n1 --> exceptions\n\n"
                                             "Orders not added (their records are in the \"E-\" files):\n"
                                             "b.txt, line 3: the product code 'ABCDE-X' is too short"));
    EXPECT_EQ(orders(), 2);
    EXPECT_EQ(lines(), 3);
    EXPECT_TRUE(QFileInfo(unreadable).isSymLink() || QFile::exists(unreadable));
    EXPECT_FALSE(QFile::exists(QDir(folder_).filePath(QStringLiteral("b.txt"))));
    EXPECT_EQ(readFile(QStringLiteral("processed/b.txt")), a1 + "\r\n" + a2 + "\r\n\r\n" + c1 + "\r\n\r\n");
    EXPECT_EQ(readFile(QStringLiteral("E-b.txt")), bad + "\r\n\r\n");
    EXPECT_EQ(readFile(QStringLiteral("E-old.txt")), c1);
    EXPECT_EQ(QDir(QDir(folder_).filePath(QStringLiteral("processed"))).entryList(QDir::Files | QDir::System),
              QStringList({QStringLiteral("b.txt")}));
    settings::setProgramFolder(programFolder);
}

TESSARY_ENGINES(DistanceLearningImportTest);

}  // namespace
