#pragma once
// What the tests of the distance-learning import cut off or stopped share: two customers, the
// records of their order files, and a fixture that runs the import in a process of its own
// (the worker DistanceLearningCutWorker.*, in DistanceLearningCutTest.cpp) cut at a named
// point, or waiting there for the test.

#include "imports/DistanceLearningImport.h"
#include "imports/OrderFileReading.h"
#include "platform/data/Connections.h"
#include "support/DbFixture.h"
#include "support/Workstations.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace dlcut {

using namespace imports;
using data::MainConnection;

inline const CustomerKey kCutKey(QStringLiteral("DLC100"), QString(), QString());
inline const CustomerKey kNextKey(QStringLiteral("DLC200"), QString(), QString());

inline const QString kFolder = QStringLiteral("DL_FOLDER");
inline const QString kPoint = QStringLiteral("DL_POINT");     // where the run is cut
inline const QString kAt = QStringLiteral("DL_AT");           // at the how-manieth time it gets there
inline const QString kStopAfter = QStringLiteral("DL_STOP");  // orders after which the run is stopped (0: none)
inline const QString kWait = QStringLiteral("DL_WAIT");       // "1": the run waits there for the test rather than being cut

inline DistanceLearningSettings cutSettings() {
    DistanceLearningSettings s;
    s.firmPhone = QStringLiteral("8005550134");
    s.siteAddresses = {QStringLiteral("1 Main St"), QString(), QString(), QString()};
    return s;
}

inline QByteArray cutLine(const char* code, const char* first) {
    return QByteArray(code) + "|" + first + "|Lee|9 Elm St|Suite 2|Springfield|IL|USA|62701||a@b.example|Training";
}

inline const QByteArray kAnn1 = cutLine("ABCDE-BOOK1", "Ann");
inline const QByteArray kAnn2 = cutLine("ABCDE-KIT22", "Ann");
inline const QByteArray kBo = cutLine("ABCDE-X", "Bo");  // a product code too short: refused
inline const QByteArray kCy = cutLine("ABCDE-BOOK1", "Cy");
inline const QByteArray kDi1 = cutLine("ABCDE-BOOK1", "Di");
inline const QByteArray kDi2 = cutLine("ABCDE-KIT22", "Di");
inline const QByteArray kEd = cutLine("ABCDE-BOOK1", "Ed");
inline const QByteArray kFay = cutLine("ABCDE-BOOK1", "Fay");
inline const QByteArray kGus = cutLine("ABCDE-BOOK1", "Gus");  // arrives under the order file's name during a run

class DistanceLearningCutFixture : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        folder_ = db().tempPath() + QStringLiteral("/dl");
        QDir().mkpath(folder_);
        for (const CustomerKey& key : {kCutKey, kNextKey})
            for (const char* id : {"BOOK1", "KIT22"})
                c().exec(QStringLiteral("INSERT INTO \"Customer Product Identification\" (\"CustomerId\", \"Division\", "
                                        "\"Department\", \"ProductIdentifier\", \"RevisionNumber\", \"Description\", \"BillType\", "
                                        "\"SDType\", \"Release\", \"PackageQuantity\", \"Price\") VALUES (?, '', '', ?, 'A', 'Guide', "
                                        "'G', 'S', 1, 1, 12.5)"),
                         {key.customerId, QString::fromLatin1(id)});
    }
    static data::Connection& c() { return MainConnection(); }
    QString path(const QString& name) const { return QDir(folder_).filePath(name); }
    void writeFile(const QString& name, const QList<QByteArray>& lines) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join("\r\n"));
    }
    QByteArray readFile(const QString& name) {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The files of the folder and of its processed folder.
    QStringList files() {
        QStringList names = QDir(folder_).entryList(QDir::Files | QDir::System, QDir::Name);
        for (const QString& n : QDir(path(QStringLiteral("processed"))).entryList(QDir::Files | QDir::System, QDir::Name))
            names << QStringLiteral("processed/") + n;
        return names;
    }
    // Each order: its requester, lines and customer, sorted.
    QStringList stored() {
        QStringList out;
        data::Recordset r =
            c().select(QStringLiteral("SELECT h.\"ReqFirst\", h.\"CustomerId\", (SELECT COUNT(*) FROM \"Order Detail\" d "
                                      "WHERE d.\"OrderId\" = h.\"OrderId\") FROM \"Order Header\" h"));
        for (r.moveFirst(); !r.eof(); r.moveNext())
            out << r.value(0).toString() + QLatin1Char(':') + r.value(2).toString() + QLatin1Char(':') + r.value(1).toString();
        out.sort();
        return out;
    }
    // Starts the import in a process of its own, with `values` naming where it is cut.
    std::unique_ptr<QProcess> startCutRun(const QTemporaryDir& marks, QHash<QString, QString> values) {
        values.insert(kFolder, folder_);
        return testsupport::startWorkstation(1, marks.path(), db(), QStringLiteral("DistanceLearningCutWorker.*"), values);
    }
    // Until the database has let go of the locks of the readings a killed run held: a server
    // ends the session of a process that ended only once it notices.
    void waitUntilNoRunHoldsItsFiles() {
        QElapsedTimer waited;
        waited.start();
        QStringList ids = OrderFileReading::openIds(c());
        for (const OrderFileLeftover& left : orderFileLeftovers(QDir(path(QStringLiteral("processed")))))
            if (left.kind != OrderFileLeftover::Kept) ids << left.id;
        for (const QString& id : ids) {
            const QString lock = OrderFileReading(c(), id).lockName();
            while (data::ProcessLockHeld(lock)) {
                ASSERT_LT(waited.elapsed(), 120000) << "the killed run's lock was never let go of";
                QThread::msleep(5);
            }
        }
    }
    // Runs the import in a process of its own, cut where `values` name, and waits until the
    // database has let go of what it held.
    void runCutOff(const QHash<QString, QString>& values) {
        QTemporaryDir marks;
        const std::unique_ptr<QProcess> cut = startCutRun(marks, values);
        ASSERT_TRUE(cut->waitForFinished(120000));
        ASSERT_EQ(cut->exitStatus(), QProcess::CrashExit) << cut->readAll().toStdString();
        waitUntilNoRunHoldsItsFiles();
    }
    // A run cut once it has written its first order; `reading` is the one reading it left.
    void cutAfterTheFirstOrder(QString& reading) {
        ASSERT_NO_FATAL_FAILURE(runCutOff({{kPoint, QStringLiteral("written")}, {kAt, QStringLiteral("1")}}));
        ASSERT_NO_FATAL_FAILURE(theReadingLeft(reading));
    }
    // The path of the one reading that cut runs left.
    void theReadingLeft(QString& reading) {
        const QList<OrderFileLeftover> left = orderFileLeftovers(QDir(path(QStringLiteral("processed"))));
        ASSERT_EQ(left.size(), 1);
        reading = left.first().path;
    }
    DistanceLearningRun runFor(const CustomerKey& key) {
        return importDistanceLearningFiles(folder_, distanceLearningFiles(folder_), key, cutSettings(), c());
    }
    DistanceLearningRun nextRun() { return runFor(kNextKey); }
    // A run for `key` that the clerk stops once it has read its first order.
    DistanceLearningRun stopAfterTheFirstOrder(const CustomerKey& key) {
        return importDistanceLearningFiles(folder_, distanceLearningFiles(folder_), key, cutSettings(), c(),
                                           [](int done) { return done < 1; });
    }
    // No orders, readings or files.
    void startOver() {
        for (const char* table : {"Order Detail", "Order Header", "Order File Readings"})
            c().exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
    }

    QString folder_;
};

}  // namespace dlcut
