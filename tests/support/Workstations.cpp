#include "support/Workstations.h"

#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

const QString kNumber = QStringLiteral("TESSARY_WORKSTATION");
const QString kFolder = QStringLiteral("TESSARY_WORKSTATION_DIR");
const QString kDatabase = QStringLiteral("TESSARY_WORKSTATION_DB");
const QString kUser = QStringLiteral("TESSARY_WORKSTATION_USER");
constexpr int kPatienceMs = 120000;  // only a hung workstation waits this long

QString markFile(const QString& folder, const QString& point, int number) {
    return QDir(folder).filePath(QStringLiteral("%1-%2").arg(point).arg(number));
}

QString resultFile(const QString& folder, int number) { return QDir(folder).filePath(QStringLiteral("result-%1").arg(number)); }

}  // namespace

bool anotherSessionWaitsForALock(data::Connection& connection) { return sessionsWaitingForALock(connection) > 0; }

int sessionsWaitingForALock(data::Connection& connection) {
    // The server shows a transaction one picture of the sessions, taken when it first looks:
    // without dropping it, a transaction that looked before the other session began to wait
    // would never see it wait.
    connection.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                               "AND pid <> pg_backend_pid() AND wait_event_type = 'Lock'"))
        .toInt();
}

bool anotherSessionWaitsFor(data::Connection& holder) {
    holder.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
    return holder
               .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                      "AND pid <> pg_backend_pid() AND pg_backend_pid() = ANY(pg_blocking_pids(pid))"))
               .toInt() > 0;
}

void commitOnceAnotherSessionWaits(data::Connection& conn, data::Transaction& tx, const char* never, const std::atomic<bool>* gaveUp) {
    QElapsedTimer waited;
    waited.start();
    while (!anotherSessionWaitsForALock(conn)) {
        if ((gaveUp && *gaveUp) || waited.elapsed() > kPatienceMs) throw std::runtime_error(never);
        QThread::msleep(2);
    }
    tx.commit();
}

void actWhileAnotherWorkstationWrites(const TestDatabase& db, const QString& sql, const QVariantList& values,
                                      const std::function<void()>& act) {
    actWhileAnotherWorkstationWrites(
        db, [&](data::Connection& conn) { conn.exec(sql, values); }, act);
}

void actWhileAnotherWorkstationWrites(const TestDatabase& db, const std::function<void(data::Connection&)>& write,
                                      const std::function<void()>& act) {
    if (db.engine() != data::Engine::PostgreSQL) {
        {
            auto conn = db.otherConnection();
            data::Transaction tx(*conn);
            write(*conn);
            tx.commit();
        }
        act();
        return;
    }
    std::atomic<bool> holding{false};
    std::atomic<bool> acted{false};
    QString failure;
    std::thread other([&] {
        try {
            auto conn = db.otherConnection();
            data::Transaction tx(*conn);
            write(*conn);
            holding = true;
            commitOnceAnotherSessionWaits(*conn, tx, "this workstation never waited for the other's write", &acted);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            holding = true;
        }
    });
    while (!holding) QThread::msleep(1);
    try {
        act();
    } catch (...) {
        acted = true;
        other.join();
        throw;
    }
    acted = true;
    other.join();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
}

void Workstation::mark(const QString& point) const {
    QFile file(markFile(folder, point, number));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

bool Workstation::otherReached(const QString& point) const { return QFile::exists(markFile(folder, point, 3 - number)); }

void Workstation::barrier(const QString& point) const {
    mark(point);
    waitFor(point);
}

void Workstation::waitFor(const QString& point) const {
    QElapsedTimer waited;
    waited.start();
    while (!otherReached(point)) {
        ASSERT_LT(waited.elapsed(), kPatienceMs) << "the other workstation did not reach " << point.toStdString();
        QThread::msleep(5);
    }
}

void Workstation::writeResult(const QByteArray& result) const {
    QFile file(resultFile(folder, number));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(result);
}

void Workstation::waitForOrForItsLockWait(const QString& point) const {
    QElapsedTimer waited;
    waited.start();
    while (!otherReached(point) && !anotherSessionWaitsFor(data::MainConnection())) {
        ASSERT_LT(waited.elapsed(), kPatienceMs) << "the other workstation neither reached " << point.toStdString() << " nor waits";
        QThread::msleep(5);
    }
}

std::optional<Workstation> thisWorkstation() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(kNumber)) return std::nullopt;
    Workstation w;
    w.number = env.value(kNumber).toInt();
    w.folder = env.value(kFolder);
    w.values = env;
    auto& cs = data::ConnectionSettings::instance();
    cs.ConnectString = env.value(kWorkstationConnectString, env.value(kDatabase));
    cs.Provider = cs.ConnectString.contains(QStringLiteral("Provider=SQLite"), Qt::CaseInsensitive) ? QStringLiteral("SQLite")
                                                                                                    : QStringLiteral("PostgreSQL");
    cs.UserName = env.value(kUser);
    return w;
}

std::unique_ptr<QProcess> startWorkstation(int number, const QString& folder, const TestDatabase& db, const QString& filter,
                                           const QHash<QString, QString>& values) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kNumber, QString::number(number));
    env.insert(kFolder, folder);
    env.insert(kDatabase, db.connectString());
    env.insert(kUser, db.userName());
    for (auto it = values.cbegin(); it != values.cend(); ++it) env.insert(it.key(), it.value());
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    return p;
}

QByteArray finishWorkstation(QProcess& p, int number, const QString& folder) {
    const bool ended = p.waitForFinished(2 * kPatienceMs);
    if (!ended) p.kill();
    const QString output = QString::fromLocal8Bit(p.readAll());
    EXPECT_TRUE(ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        << "workstation " << number << " ended " << ended << ", status " << p.exitStatus() << ", code " << p.exitCode() << ":\n"
        << output.toStdString();
    QFile file(resultFile(folder, number));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QStringList runTwoWorkstations(const TestDatabase& db, const QString& filter, const QHash<QString, QString>& values) {
    QTemporaryDir folder;
    auto first = startWorkstation(1, folder.path(), db, filter, values);
    auto second = startWorkstation(2, folder.path(), db, filter, values);
    QStringList results = {QString::fromUtf8(finishWorkstation(*first, 1, folder.path())),
                           QString::fromUtf8(finishWorkstation(*second, 2, folder.path()))};
    results.sort();
    return results;
}

void writeOverlapping(const Workstation& w, const std::function<void()>& write) {
    w.barrier(QStringLiteral("start"));
    data::Transaction transaction;
    write();
    w.mark(QStringLiteral("written"));
    QElapsedTimer waited;
    waited.start();
    while (!w.otherReached(QStringLiteral("written")) && !anotherSessionWaitsForALock(data::MainConnection())) {
        ASSERT_LT(waited.elapsed(), kPatienceMs) << "the other workstation neither wrote nor waits";
        QThread::msleep(5);
    }
    transaction.commit();
}

}  // namespace testsupport
