// Two workstations against one PostgreSQL server: two processes of this test program, each
// entering 300 orders of five lines through the order editor's working set and save, and
// both editing the same 20 orders at the same moment. Every save lands whole or is refused
// as a concurrency conflict; nothing is lost or doubled and every order number is unique.
//
// The parent test starts the program twice with TESSARY_WORKSTATION set; in those runs the
// worker test below does the work and writes what it saved to a file. Two barriers per
// round make both workstations read the shared orders before either saves, so each round
// has exactly one winner per order.

#include "common/Session.h"
#include "database/OrderSample.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "support/DbFixture.h"
#include "support/OrderFixture.h"
#include "support/Workstations.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <memory>
#include <vector>

namespace {

using database::sample::kDemandProduct;
using database::sample::kStockProduct;
using orders::core::OrderWorkingSet;
using orders::core::setField;

constexpr int kNewOrders = 300;
constexpr int kLinesPerOrder = 5;
constexpr int kSharedOrders = 20;
constexpr int kRounds = 3;
constexpr int kSharedQty = 10;  // line 1 of a stored sample order

// --- the worker -------------------------------------------------------------------------------

struct WorkerPlace {
    testsupport::Workstation station;
    QList<int> shared;
};

void addWorkingLine(OrderWorkingSet& set, int seqNo, bool demand, int qty) {
    data::Recordset& lines = set.lines();
    lines.addNew();
    lines.setValue(QStringLiteral("SeqNo"), seqNo);
    lines.setValue(QStringLiteral("PubId"), demand ? kDemandProduct : kStockProduct);
    lines.setValue(QStringLiteral("PubRev"), QStringLiteral("A"));
    lines.setValue(QStringLiteral("Status"), QStringLiteral("REC"));
    lines.setValue(QStringLiteral("Qty"), qty);
    lines.setValue(QStringLiteral("SplitType"), demand ? QStringLiteral("D") : QStringLiteral("S"));
    lines.setValue(QStringLiteral("HasBOM"), demand);
    lines.setValue(QStringLiteral("AutoAttach"), false);
    lines.setValue(QStringLiteral("Price"), QVariant::fromValue(Money::fromWhole(4)));
    lines.update();
    if (demand) {
        data::Recordset& bom = set.bomRows();
        bom.addNew();
        bom.setValue(QStringLiteral("SeqNo"), seqNo);
        bom.setValue(QStringLiteral("BOMSeq"), 10);
        bom.setValue(QStringLiteral("ProductIdentifier"), kDemandProduct);
        bom.setValue(QStringLiteral("ComponentId"), QStringLiteral("CMP-BINDER"));
        bom.setValue(QStringLiteral("Type"), QStringLiteral("C"));
        bom.setValue(QStringLiteral("Quantity"), QVariant::fromValue(Money::fromWhole(1)));
        bom.setValue(QStringLiteral("Price"), QVariant::fromValue(Money::fromWhole(3)));
        bom.setValue(QStringLiteral("ExtPrice"), QVariant::fromValue(Money::fromWhole(3)));
        bom.setValue(QStringLiteral("OverridePrice"), 0);
        bom.update();
    }
}

void addStatusRow(OrderWorkingSet& set, int seqNo, const QString& from, const QString& to) {
    data::Recordset& rows = set.lineStatHistory();
    rows.addNew();
    rows.setValue(QStringLiteral("SeqNo"), seqNo);
    rows.setValue(QStringLiteral("OldStatus"), from);
    rows.setValue(QStringLiteral("StatusDate"), QDate::currentDate());
    rows.setValue(QStringLiteral("StatusTime"), QTime::currentTime().toString(QStringLiteral("hh:mm:ss AP")));
    rows.setValue(QStringLiteral("NewStatus"), to);
    rows.update();
}

void twoWorkstationsTestAddBox(OrderWorkingSet& set, const QString& tracking) {
    data::Recordset& boxes = set.boxes();
    boxes.addNew();
    boxes.setValue(QStringLiteral("Weight"), 1.5);
    boxes.setValue(QStringLiteral("TrackingNo"), tracking);
    boxes.setValue(QStringLiteral("Courier"), QStringLiteral("UPS"));
    boxes.setValue(QStringLiteral("Qty"), 1);
    boxes.update();
}

// The editor's save: the whole order in one transaction.
orders::core::OrderWriteResult save(OrderWorkingSet& set, const QString& user) {
    data::Connection& c = data::MainConnection();
    const orders::core::OrderWriteContext context{orders::core::isNewOrderMode(set.mode()), set.mode() == orders::core::kModeAdd, user,
                                            set.headerValue(QStringLiteral("OrdTyp")),
                                            set.headerValue(QStringLiteral("OrdDte")),
                                            set.headerValue(QStringLiteral("Problem"))};
    data::Transaction transaction(c);
    const orders::core::OrderWriteResult written = orders::core::WriteOrder(set, context, c);
    transaction.commit();
    return written;
}

QJsonArray enterNewOrders(const WorkerPlace& w, const QString& user) {
    QJsonArray saved;
    for (int i = 0; i < kNewOrders; ++i) {
        auto set = OrderWorkingSet::open(orders::core::kModeAdd, testsupport::orderCustomer(), 0, data::MainConnection());
        set->setHeaderValue(QStringLiteral("OrdTyp"), database::sample::kPlainType);
        set->setHeaderValue(QStringLiteral("ShipMeth"), QStringLiteral("UPS"));
        set->setHeaderValue(QStringLiteral("ShName1"), QStringLiteral("Workstation %1 order %2").arg(w.station.number).arg(i));
        for (int seq = 1; seq <= kLinesPerOrder; ++seq) {
            addWorkingLine(*set, seq, seq % 2 == 0, seq + i % 7);
            addStatusRow(*set, seq, QString(), QStringLiteral("REC"));
        }
        twoWorkstationsTestAddBox(*set, QStringLiteral("1ZW%1N%2").arg(w.station.number).arg(i));
        saved.append(save(*set, user).orderId);
    }
    return saved;
}

struct SharedResult {
    QJsonObject commits;  // order -> saves that landed
    int refused = 0;
    QJsonArray errors;
};

// Both workstations read every shared order, then both save each one: one save lands, the
// other is refused.
void editSharedOrders(const WorkerPlace& w, const QString& user, SharedResult& out) {
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<OrderWorkingSet>> sets;
        for (int id : w.shared) {
            auto set = OrderWorkingSet::open(orders::core::kModeEdit, testsupport::orderCustomer(), id, data::MainConnection());
            set->setHeaderValue(QStringLiteral("ShName2"), QStringLiteral("W%1 R%2").arg(w.station.number).arg(round));
            set->lines().moveFirst();
            setField(set->lines(), QStringLiteral("Qty"), set->lines().value(QStringLiteral("Qty")).toInt() + 1);
            addStatusRow(*set, 1, QStringLiteral("STK"), QStringLiteral("STK"));
            twoWorkstationsTestAddBox(*set, QStringLiteral("1ZS%1R%2").arg(w.station.number).arg(round));
            sets.push_back(std::move(set));
        }
        w.station.barrier(QStringLiteral("read%1").arg(round));
        for (auto& set : sets) {
            const QString id = QString::number(set->orderId());
            try {
                save(*set, user);
                out.commits[id] = out.commits.value(id).toInt() + 1;
            } catch (const data::DbError& e) {
                if (e.kind() == data::ErrorKind::Concurrency) ++out.refused;
                else out.errors.append(e.description());
            }
        }
        w.station.barrier(QStringLiteral("saved%1").arg(round));
    }
}

TEST(TwoWorkstationsWorker, EntersAndEditsOrdersWhenStartedAsAWorkstation) {
    // Only in the processes the two-workstation test starts.
    const std::optional<testsupport::Workstation> station = testsupport::thisWorkstation();
    if (!station) return;
    WorkerPlace w{*station, {}};
    for (const QString& id : station->values.value(QStringLiteral("TESSARY_WORKSTATION_SHARED")).split(QLatin1Char(',')))
        w.shared << id.toInt();
    const QString user = QStringLiteral("WS%1").arg(w.station.number);
    Session::instance().setCurrentUserId(user);
    Session::instance().setCurrentCustomer(testsupport::orderCustomer(), Session::Refresh::ByCaller);

    QJsonObject result;
    w.station.barrier(QStringLiteral("start"));
    result[QStringLiteral("saved")] = enterNewOrders(w, user);
    SharedResult shared;
    editSharedOrders(w, user, shared);
    result[QStringLiteral("commits")] = shared.commits;
    result[QStringLiteral("refused")] = shared.refused;
    result[QStringLiteral("errors")] = shared.errors;
    w.station.writeResult(QJsonDocument(result).toJson());
    data::ResetConnections();
}

// --- the test ---------------------------------------------------------------------------------

class TwoWorkstationsTest : public ::testing::Test {
protected:
    static int count(const QString& sql, const QVariantList& params = {}) {
        return data::MainConnection().scalar(sql, params).toInt();
    }
};

TEST_F(TwoWorkstationsTest, EverySaveLandsWholeOrIsRefusedAndNothingIsLostOrDoubled) {
    if (!testsupport::pgServer()) {
        ASSERT_NE(qEnvironmentVariable("CI"), QStringLiteral("true")) << "CI runs this test on PostgreSQL";
        GTEST_SKIP() << "needs the PostgreSQL server of scripts/test.sh (TESSARY_TEST_PG)";
    }
    testsupport::TestDatabase db(data::Engine::PostgreSQL);
    testsupport::seedOrderWorld();
    QStringList shared;
    {
        data::Connection& c = data::MainConnection();
        data::Transaction tx(c);
        for (int i = 0; i < kSharedOrders; ++i)
            shared << QString::number(database::sample::insertOrder(c, testsupport::orderCustomer(), QDate(2024, 3, 4)));
        tx.commit();
    }
    const int ordersBefore = count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\""));

    QList<QJsonObject> results;
    for (const QString& result :
         testsupport::runTwoWorkstations(db, QStringLiteral("TwoWorkstationsWorker.*"),
                                         {{QStringLiteral("TESSARY_WORKSTATION_SHARED"), shared.join(QLatin1Char(','))}}))
        results << QJsonDocument::fromJson(result.toUtf8()).object();

    // Every new order is there once, whole: five lines, one box, five history rows, the
    // demand lines' BOM rows.
    QSet<int> saved;
    int refused = 0;
    QHash<QString, int> commits;
    for (const QJsonObject& r : results) {
        ASSERT_EQ(r.value(QStringLiteral("saved")).toArray().size(), kNewOrders);
        for (const QJsonValue& id : r.value(QStringLiteral("saved")).toArray()) saved.insert(id.toInt());
        refused += r.value(QStringLiteral("refused")).toInt();
        EXPECT_TRUE(r.value(QStringLiteral("errors")).toArray().isEmpty())
            << QJsonDocument(r.value(QStringLiteral("errors")).toArray()).toJson().toStdString();
        const QJsonObject c = r.value(QStringLiteral("commits")).toObject();
        for (auto it = c.begin(); it != c.end(); ++it) commits[it.key()] += it.value().toInt();
    }
    EXPECT_EQ(saved.size(), 2 * kNewOrders);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\"")), ordersBefore + 2 * kNewOrders);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT \"OrderId\") FROM \"Order Header\"")), ordersBefore + 2 * kNewOrders);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\" WHERE \"nOrderId\" <> \"OrderId\"")), 0);
    const QString perOrder = QStringLiteral(
        "SELECT COUNT(*) FROM \"Order Header\" h WHERE h.\"ShName1\" LIKE 'Workstation %' AND (%1) <> ?");
    const std::pair<const char*, int> parts[] = {
        {"SELECT COUNT(*) FROM \"Order Detail\" x WHERE x.\"OrderId\" = h.\"OrderId\"", kLinesPerOrder},
        {"SELECT COUNT(*) FROM \"Order Shipping Detail\" x WHERE x.\"OrderId\" = h.\"OrderId\"", 1},
        {"SELECT COUNT(*) FROM \"Order Status History\" x WHERE x.\"OrderId\" = h.\"OrderId\"", kLinesPerOrder},
        {"SELECT COUNT(*) FROM \"Qv Customer Product Detail\" x WHERE x.\"OrderId\" = h.\"OrderId\"", kLinesPerOrder / 2},
    };
    for (const auto& [part, expected] : parts)
        EXPECT_EQ(count(perOrder.arg(QString::fromLatin1(part)), {expected}), 0) << part;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\" WHERE \"ShName1\" LIKE 'Workstation %'")),
              2 * kNewOrders);

    // Each round of the shared orders: one save landed per order, the other was refused; the
    // rows show exactly the saves that landed.
    EXPECT_EQ(refused, kSharedOrders * kRounds);
    for (const QString& id : shared) {
        EXPECT_EQ(commits.value(id), kRounds) << "order " << id.toStdString();
        const int n = commits.value(id);
        EXPECT_EQ(count(QStringLiteral("SELECT \"Qty\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 1"), {id.toInt()}),
                  kSharedQty + n);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Shipping Detail\" WHERE \"OrderId\" = ?"), {id.toInt()}), 2 + n);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Status History\" WHERE \"OrderId\" = ?"), {id.toInt()}), n);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Detail\" WHERE \"OrderId\" = ?"), {id.toInt()}), 3);
        EXPECT_TRUE(data::MainConnection()
                        .scalar(QStringLiteral("SELECT \"ShName2\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {id.toInt()})
                        .toString()
                        .endsWith(QStringLiteral("R%1").arg(kRounds - 1)));
    }
}

}  // namespace
