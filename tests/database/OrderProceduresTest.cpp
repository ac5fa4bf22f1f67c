// The order procedures on both engines: new numbers, row versions compared inside the
// statement, values kept exactly, closing, histories and all-or-nothing saves.

#include "database/OrderColumns.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "support/DbFixture.h"
#include "support/FaultSweep.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace data;

namespace {

using Inputs = QList<std::pair<QString, QVariant>>;

const Inputs kKey = {{QStringLiteral("@pCustomerId"), QStringLiteral("ACME   ")},
                     {QStringLiteral("@pDivision"), QStringLiteral("EAST      ")},
                     {QStringLiteral("@pDepartment"), QStringLiteral("SALES     ")}};

Inputs with(Inputs inputs, const QList<std::pair<QString, QVariant>>& more) { return inputs << more; }

// Every value input of the column list: the given values, Null for the others.
Inputs valuesOf(const QList<Column>& columns, const QHash<QString, QVariant>& given) {
    Inputs out;
    for (const Column& c : columns) out.append({QStringLiteral("@p") + c.name, given.value(c.name)});
    return out;
}

int insertOrder(const QHash<QString, QVariant>& values = {}) {
    const ProcResult r = CallProcedure(QStringLiteral("proc_InsertOrder"),
                                       kKey + valuesOf(database::orderHeaderValueColumns(), values));
    return r.out(QStringLiteral("@pOrderId")).toInt();
}

void updateOrder(int orderId, const QVariant& version, const QHash<QString, QVariant>& values = {}) {
    CallProcedure(QStringLiteral("proc_UpdateOrder"),
                  with(kKey, {{QStringLiteral("@pOrderId"), orderId}}) +
                      valuesOf(database::orderHeaderValueColumns(), values) +
                      Inputs{{QStringLiteral("@pLastTimestamp"), version}});
}

Inputs lineInputs(int orderId, int seqNo, const QHash<QString, QVariant>& values) {
    QHash<QString, QVariant> all = values;
    all.insert(QStringLiteral("SeqNo"), seqNo);
    return with(kKey, {{QStringLiteral("@pOrderId"), orderId}}) + valuesOf(database::orderDetailValueColumns(), all);
}

void insertLine(int orderId, int seqNo, const QHash<QString, QVariant>& values = {}) {
    CallProcedure(QStringLiteral("proc_InsertOrderDetail"),
                  lineInputs(orderId, seqNo, values) << std::pair{QStringLiteral("@pBlank"), QVariant(QStringLiteral(" "))});
}

void updateLine(int orderId, int seqNo, const QVariant& version, const QHash<QString, QVariant>& values = {}) {
    CallProcedure(QStringLiteral("proc_UpdateOrderDetail"),
                  lineInputs(orderId, seqNo, values) << std::pair{QStringLiteral("@pLastTimestamp"), version});
}

Inputs boxInputs(int orderId, const QVariant& boxId, const QHash<QString, QVariant>& values) {
    QHash<QString, QVariant> all = values;
    all.insert(QStringLiteral("BoxId"), boxId);
    return with(kKey, {{QStringLiteral("@pOrderId"), orderId}}) + valuesOf(database::shippingDetailValueColumns(), all);
}

void insertBox(int orderId, const QVariant& boxId, const QHash<QString, QVariant>& values = {}) {
    CallProcedure(QStringLiteral("proc_InsertOrderShippingDetail2"), boxInputs(orderId, boxId, values));
}

void updateBox(int orderId, int boxId, const QVariant& version, const QHash<QString, QVariant>& values = {}) {
    CallProcedure(QStringLiteral("proc_UpdateOrderShippingDetail"),
                  boxInputs(orderId, boxId, values) << std::pair{QStringLiteral("@pLastTimestamp"), version});
}

void insertBomRow(int orderId, int seqNo, const QHash<QString, QVariant>& values) {
    QHash<QString, QVariant> all = values;
    all.insert(QStringLiteral("SeqNo"), seqNo);
    CallProcedure(QStringLiteral("proc_InsertQVCustProdDetails"),
                  with(kKey, {{QStringLiteral("@pOrderId"), orderId}}) + valuesOf(database::qvDetailValueColumns(), all));
}

QVariant stored(const QString& table, const QString& column, const QString& where, const QVariantList& params) {
    return MainConnection().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(q(column), q(table), where), params);
}

int headerVersion(int orderId) {
    return stored(QStringLiteral("Order Header"), QStringLiteral("LastTimestamp"), QStringLiteral("\"OrderId\" = ?"),
                  {orderId})
        .toInt();
}

int lineVersion(int orderId, int seqNo) {
    return stored(QStringLiteral("Order Detail"), QStringLiteral("LastTimestamp"),
                  QStringLiteral("\"OrderId\" = ? AND \"SeqNo\" = ?"), {orderId, seqNo})
        .toInt();
}

int boxVersion(int orderId, int boxId) {
    return stored(QStringLiteral("Order Shipping Detail"), QStringLiteral("LastTimestamp"),
                  QStringLiteral("\"OrderId\" = ? AND \"BoxId\" = ?"), {orderId, boxId})
        .toInt();
}

class OrderProceduresTest : public testsupport::DbTest {};

TEST_P(OrderProceduresTest, InsertHandsBackANewNumberUniqueAcrossCustomers) {
    const int first = insertOrder({{QStringLiteral("OrdTyp"), QStringLiteral("ST")}});
    const int second = insertOrder();
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(stored(QStringLiteral("Order Header"), QStringLiteral("nOrderId"), QStringLiteral("\"OrderId\" = ?"), {first})
                  .toInt(),
              first);
    EXPECT_EQ(stored(QStringLiteral("Order Header"), QStringLiteral("CustomerId"), QStringLiteral("\"OrderId\" = ?"),
                     {second})
                  .toString(),
              QStringLiteral("ACME"));
}

TEST_P(OrderProceduresTest, EveryUpdateRaisesTheRowVersion) {
    const int order = insertOrder();
    insertLine(order, 1);
    insertBox(order, 1);
    const int header = headerVersion(order), line = lineVersion(order, 1), box = boxVersion(order, 1);
    updateOrder(order, header, {{QStringLiteral("OrdStatus"), QStringLiteral("OPEN")}});
    updateLine(order, 1, line, {{QStringLiteral("Status"), QStringLiteral("STK")}});
    updateBox(order, 1, box, {{QStringLiteral("Weight"), 2.5}});
    EXPECT_EQ(headerVersion(order), header + 1);
    EXPECT_EQ(lineVersion(order, 1), line + 1);
    EXPECT_EQ(boxVersion(order, 1), box + 1);
    // A Null version is taken as the stored one.
    updateOrder(order, QVariant(), {{QStringLiteral("OrdStatus"), QStringLiteral("CLSD")}});
    EXPECT_EQ(headerVersion(order), header + 2);
}

TEST_P(OrderProceduresTest, StaleVersionIsRefusedAndWritesNothing) {
    const int order = insertOrder({{QStringLiteral("OrdStatus"), QStringLiteral("OPEN")}});
    insertLine(order, 1, {{QStringLiteral("Status"), QStringLiteral("REC")}});
    insertBox(order, 1, {{QStringLiteral("TrackingNo"), QStringLiteral("T1")}});
    struct Case {
        const char* name;
        std::function<void(int stale)> write;
        std::function<int()> version;
        QString table, column, where;
        QVariantList params;
        QString expectedText;
    };
    const QList<Case> cases = {
        {"header", [&](int v) { updateOrder(order, v, {{QStringLiteral("OrdStatus"), QStringLiteral("CLSD")}}); },
         [&] { return headerVersion(order); }, QStringLiteral("Order Header"), QStringLiteral("OrdStatus"),
         QStringLiteral("\"OrderId\" = ?"), {order}, QStringLiteral("Order: %1").arg(order)},
        {"line", [&](int v) { updateLine(order, 1, v, {{QStringLiteral("Status"), QStringLiteral("SHIP")}}); },
         [&] { return lineVersion(order, 1); }, QStringLiteral("Order Detail"), QStringLiteral("Status"),
         QStringLiteral("\"OrderId\" = ? AND \"SeqNo\" = 1"), {order}, QStringLiteral("Order: %1, Seq No: 1").arg(order)},
        {"box", [&](int v) { updateBox(order, 1, v, {{QStringLiteral("TrackingNo"), QStringLiteral("T2")}}); },
         [&] { return boxVersion(order, 1); }, QStringLiteral("Order Shipping Detail"), QStringLiteral("TrackingNo"),
         QStringLiteral("\"OrderId\" = ? AND \"BoxId\" = 1"), {order}, QStringLiteral("Order: %1, Box Id: 1").arg(order)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Another workstation writes the row after it was read.
        const int read = c.version();
        auto other = db().otherConnection();
        other->exec(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %3").arg(q(c.table), q(c.column), c.where), c.params);
        const QVariant before = stored(c.table, c.column, c.where, c.params);
        try {
            Transaction tx;
            c.write(read);
            tx.commit();
            ADD_FAILURE() << "a stale write went through";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Concurrency);
            EXPECT_EQ(e.number(), DbError::numberOf(ErrorKind::Concurrency));
            EXPECT_TRUE(e.description().endsWith(c.expectedText)) << e.description().toStdString();
        }
        EXPECT_EQ(stored(c.table, c.column, c.where, c.params), before);
        EXPECT_EQ(c.version(), read + 1);
    }
    // An order that is gone is refused too, never reported as written.
    EXPECT_THROW(updateOrder(order + 1000, 0), DbError);
}

// Header values that must come back exactly as written.
QHash<QString, QVariant> awkwardHeader() {
    return {
        {QStringLiteral("OrdTyp"), QStringLiteral("ST")},
        {QStringLiteral("ReqLast"), QStringLiteral("O'Brien-Ñúñez")},
        {QStringLiteral("ShName1"), QString(128, QLatin1Char('N'))},
        {QStringLiteral("ShAddr1"), QStringLiteral("Straße 5 \"Hof\" 東京")},
        {QStringLiteral("TaxExemptNum"), QString(15, QLatin1Char('9'))},
        {QStringLiteral("CCNo"), QString(120, QLatin1Char('x'))},
        {QStringLiteral("Comment"), QString(9000, QLatin1Char('c')) + QStringLiteral("'\"")},
        {QStringLiteral("OrdTim"), QStringLiteral("09:05:07")},
        {QStringLiteral("OrdDte"), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {QStringLiteral("DueDte"), QVariant()},
        {QStringLiteral("HomeAddr"), true},
        {QStringLiteral("Problem"), false},
        {QStringLiteral("BulkCnt"), 40000},
        {QStringLiteral("Viewed"), -1},
        {QStringLiteral("OrderTotal"), QVariant::fromValue(Money::fromRaw(123456789))},
        {QStringLiteral("DiscPercent"), QVariant::fromValue(Money::fromRaw(-525))},
        {QStringLiteral("CheckAmt"), QVariant::fromValue(Money::fromRaw(1))},
        {QStringLiteral("LastShipSeqNo"), 7},
    };
}

TEST_P(OrderProceduresTest, HeaderValuesRoundTripUnchanged) {
    const QHash<QString, QVariant> values = awkwardHeader();
    const int order = insertOrder(values);
    Recordset row = MainConnection().select(QStringLiteral("SELECT * FROM \"Order Header\" WHERE \"OrderId\" = ?"),
                                            {order}, QStringLiteral("Order Header"), true);
    ASSERT_FALSE(row.isEmpty());
    row.moveFirst();
    for (const Column& c : database::orderHeaderValueColumns()) {
        SCOPED_TRACE(c.name.toStdString());
        const QVariant got = row.value(c.name);
        const QVariant want = values.value(c.name);
        if (!want.isValid()) {
            // Not given: Null, except the yes/no columns, which are never empty.
            if (c.type == ColType::Bool) EXPECT_EQ(got.toBool(), false);
            else EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
            continue;
        }
        EXPECT_EQ(got.toString(), want.toString());
    }
}

TEST_P(OrderProceduresTest, TooLongTextIsRefusedBeforeAnythingIsWritten) {
    EXPECT_THROW(insertOrder({{QStringLiteral("TaxExemptNum"), QString(16, QLatin1Char('9'))}}), DbError);
    EXPECT_EQ(MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\"")).toInt(), 0);
}

TEST_P(OrderProceduresTest, LinesAndBoxesComeBackInTheEditorsColumns) {
    const int order = insertOrder();
    insertLine(order, 2, {{QStringLiteral("PubId"), QStringLiteral("BOOK-2")}, {QStringLiteral("Qty"), 3},
                          {QStringLiteral("Price"), QVariant::fromValue(Money::fromRaw(12345))},
                          {QStringLiteral("HasBOM"), true}, {QStringLiteral("DistributionLocationID"), 4}});
    insertLine(order, 1, {{QStringLiteral("PubId"), QStringLiteral("BOOK-1")}});
    insertBox(order, QVariant());  // no BoxId: the first box gets 1
    insertBox(order, 5);
    insertBox(order, QVariant());  // then 1 + the highest
    const ProcResult lines = CallProcedure(QStringLiteral("proc_SelectOrderDetails"),
                                           with(kKey, {{QStringLiteral("@pOrderId"), order}}));
    ASSERT_EQ(lines.rows.count(), 2);
    EXPECT_EQ(lines.rows.fieldCount(), 66);
    EXPECT_EQ(lines.rows.field(23).name, QStringLiteral("Location"));
    EXPECT_EQ(lines.rows.field(64).name, QStringLiteral("LastTimestamp"));
    Recordset rows = lines.rows;
    rows.moveFirst();
    EXPECT_EQ(rows.value(QStringLiteral("PubId")).toString(), QStringLiteral("BOOK-1"));
    rows.moveNext();
    EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), 3);
    EXPECT_EQ(rows.value(QStringLiteral("Price")).value<Money>().raw(), 12345);
    EXPECT_TRUE(rows.value(QStringLiteral("HasBOM")).toBool());
    EXPECT_EQ(rows.value(QStringLiteral("DistributionLocationID")).toInt(), 4);
    const ProcResult boxes = CallProcedure(QStringLiteral("proc_SelectShipDetails"),
                                           with(kKey, {{QStringLiteral("@pOrderId"), order}}));
    QList<int> ids;
    Recordset b = boxes.rows;
    for (b.moveFirst(); !b.eof(); b.moveNext()) ids << b.value(QStringLiteral("BoxId")).toInt();
    EXPECT_EQ(ids, (QList<int>{1, 5, 6}));
}

TEST_P(OrderProceduresTest, BomRowsKeepComponentRevAndAreReplacedPerOrder) {
    const int order = insertOrder();
    const int other = insertOrder();
    insertBomRow(order, 1, {{QStringLiteral("ProductIdentifier"), QStringLiteral("KIT")},
                            {QStringLiteral("ComponentId"), QString(40, QLatin1Char('C'))},
                            {QStringLiteral("ComponentRev"), QStringLiteral("B2")},
                            {QStringLiteral("Quantity"), QVariant::fromValue(Money::fromRaw(15000))},
                            {QStringLiteral("OrigPrice"), QVariant()}});
    insertBomRow(other, 1, {{QStringLiteral("ComponentId"), QStringLiteral("X")}});
    ProcResult r = CallProcedure(QStringLiteral("proc_SelectQVCustProdDetails"),
                                 with(kKey, {{QStringLiteral("@pOrderId"), order}}));
    ASSERT_EQ(r.rows.count(), 1);
    r.rows.moveFirst();
    EXPECT_EQ(r.rows.value(QStringLiteral("ComponentRev")).toString(), QStringLiteral("B2"));
    EXPECT_EQ(r.rows.value(QStringLiteral("ComponentId")).toString().size(), 40);
    EXPECT_EQ(r.rows.value(QStringLiteral("Quantity")).value<Money>().raw(), 15000);
    EXPECT_TRUE(r.rows.value(QStringLiteral("OrigPrice")).isNull());
    CallProcedure(QStringLiteral("proc_DeleteQVCustProdDetails"), with(kKey, {{QStringLiteral("@pOrderId"), order}}));
    EXPECT_EQ(CallProcedure(QStringLiteral("proc_SelectQVCustProdDetails"),
                            with(kKey, {{QStringLiteral("@pOrderId"), order}}))
                  .rows.count(),
              0);
    EXPECT_EQ(CallProcedure(QStringLiteral("proc_SelectQVCustProdDetails"),
                            with(kKey, {{QStringLiteral("@pOrderId"), other}}))
                  .rows.count(),
              1);
}

TEST_P(OrderProceduresTest, OrderClosesOnlyWhenEveryLineIsCancelledOrInAnEndStage) {
    MainConnection().exec(QStringLiteral("INSERT INTO \"Status Definitions\" (\"CustomerId\", \"Division\", \"Department\", "
                                         "\"Stage\", \"EndStatus\") VALUES ('ACME', 'EAST', 'SALES', 'SHIP', 1), "
                                         "('ACME', 'EAST', 'SALES', 'PACK', 0), ('OTHER', 'EAST', 'SALES', 'PACK', 1)"));
    struct Case {
        const char* name;
        QStringList statuses;
        QString expected;
    };
    const QList<Case> cases = {
        {"no lines", {}, QStringLiteral("OPEN")},
        {"all shipped or cancelled", {QStringLiteral("SHIP"), QStringLiteral("canc")}, QStringLiteral("CLSD")},
        {"one line still packing", {QStringLiteral("SHIP"), QStringLiteral("PACK")}, QStringLiteral("OPEN")},
        {"a line without status", {QStringLiteral("SHIP"), QString()}, QStringLiteral("OPEN")},
        {"all cancelled", {QStringLiteral("CANC")}, QStringLiteral("CLSD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int order = insertOrder({{QStringLiteral("OrdStatus"), QStringLiteral("OPEN")}});
        int seq = 0;
        for (const QString& s : c.statuses)
            insertLine(order, ++seq, {{QStringLiteral("Status"), s.isNull() ? QVariant() : QVariant(s)}});
        const int version = headerVersion(order);
        CallProcedure(QStringLiteral("proc_UpdateOrdersToClosed"), with(kKey, {{QStringLiteral("@pOrderId"), order}}));
        EXPECT_EQ(stored(QStringLiteral("Order Header"), QStringLiteral("OrdStatus"), QStringLiteral("\"OrderId\" = ?"),
                         {order})
                      .toString(),
                  c.expected);
        EXPECT_EQ(headerVersion(order), c.expected == QLatin1String("CLSD") ? version + 1 : version);
    }
}

TEST_P(OrderProceduresTest, LineStatusHistoryCountsBusinessDaysSinceThePreviousChange) {
    // Saturday 6 and Sunday 7 January 2024 are not working days.
    MainConnection().exec(QStringLiteral("INSERT INTO \"Calendar\" (\"dDate\") VALUES (?), (?)"),
                          {QDate(2024, 1, 6), QDate(2024, 1, 7)});
    const int order = insertOrder({{QStringLiteral("OrdDte"), QDateTime(QDate(2024, 1, 3), QTime(10, 0))}});
    const QList<std::tuple<QString, QString, QDate>> changes = {
        {QStringLiteral("REC"), QStringLiteral("STK"), QDate(2024, 1, 4)},
        {QStringLiteral("STK"), QStringLiteral("PACK"), QDate(2024, 1, 8)},
        {QStringLiteral("PACK"), QStringLiteral("SHIP"), QDate(2024, 1, 8)},
    };
    for (const auto& [from, to, day] : changes)
        CallProcedurePositional(QStringLiteral("proc_InsertOrderLineStatHist"),
                                {QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"), order, 1, from,
                                 day, QStringLiteral("9:15:00 AM"), QStringLiteral("JQ"), to, 0});
    CallProcedurePositional(QStringLiteral("proc_InsertOrderLineStatHist"),
                            {QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"), order, 2,
                             QStringLiteral("REC"), QDate(2024, 1, 5), QString(), QStringLiteral("JQ"),
                             QStringLiteral("CANC"), 0});
    ProcResult r = CallProcedure(QStringLiteral("proc_SelectOrderLineStatHist"),
                                 with(kKey, {{QStringLiteral("@pOrderId"), order}, {QStringLiteral("@pSeqNo"), 1}}));
    QStringList got;
    for (r.rows.moveFirst(); !r.rows.eof(); r.rows.moveNext())
        got << QStringLiteral("%1>%2 %3 %4")
                   .arg(r.rows.value(QStringLiteral("OldStatus")).toString(),
                        r.rows.value(QStringLiteral("NewStatus")).toString(),
                        r.rows.value(QStringLiteral("EmpId")).toString(),
                        r.rows.value(QStringLiteral("Workdays")).toString());
    EXPECT_EQ(got, (QStringList{QStringLiteral("REC>STK JQ 1"), QStringLiteral("STK>PACK JQ 2"),
                                QStringLiteral("PACK>SHIP JQ 0")}));
}

TEST_P(OrderProceduresTest, ValuationRequestIsRecordedOnceAndOnlyForTheOrdersCustomer) {
    MainConnection().exec(QStringLiteral("INSERT INTO \"Customer Identification\" (\"CustomerId\", \"Division\", "
                                         "\"Department\", \"ProductValuation\") VALUES ('ACME', 'EAST', 'SALES', 1)"));
    ProcResult uses = CallProcedure(QStringLiteral("proc_SelectIsCustomerUsingValuations"), kKey);
    ASSERT_EQ(uses.rows.count(), 1);
    uses.rows.moveFirst();
    EXPECT_TRUE(uses.rows.value(QStringLiteral("ProductValuation")).toBool());
    EXPECT_EQ(CallProcedure(QStringLiteral("proc_SelectIsCustomerUsingValuations"),
                            {{QStringLiteral("@pCustomerID"), QStringLiteral("NOBODY")},
                             {QStringLiteral("@pDivision"), QString()},
                             {QStringLiteral("@pDepartment"), QString()}})
                  .rows.count(),
              0);
    for (int i = 0; i < 2; ++i)
        CallProcedurePositional(QStringLiteral("proc_InsertPendingOrdersCPIPriceAdj"),
                                {42, QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES")});
    EXPECT_EQ(MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"PendingOrdersCPIPriceAdj\"")).toInt(), 1);
}

// A whole order as the editor's save writes it: header, lines, box, histories, BOM rows,
// closing call; every statement failing in turn leaves the database as it was.
TEST_P(OrderProceduresTest, OrderSaveThroughTheProceduresIsAllOrNothing) {
    const int stored = insertOrder({{QStringLiteral("OrdStatus"), QStringLiteral("OPEN")}});
    insertLine(stored, 1, {{QStringLiteral("Status"), QStringLiteral("REC")}});
    const int statements = testsupport::expectAllOrNothing(MainConnection(), [&] {
        Transaction tx;
        updateOrder(stored, headerVersion(stored), {{QStringLiteral("OrdStatus"), QStringLiteral("OPEN")}});
        updateLine(stored, 1, lineVersion(stored, 1), {{QStringLiteral("Status"), QStringLiteral("CANC")}});
        insertLine(stored, 2, {{QStringLiteral("Status"), QStringLiteral("CANC")}});
        insertBox(stored, QVariant());
        CallProcedurePositional(QStringLiteral("proc_InsertOrderModHistory"),
                                {QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"), stored, 0,
                                 QDate(2024, 1, 2), QDate(2024, 1, 1), QDate(2024, 1, 9), QStringLiteral("JQ"), 3,
                                 QStringLiteral("it's late")});
        CallProcedurePositional(QStringLiteral("proc_InsertOrderTypeHist"),
                                {QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"), stored,
                                 QDate(2024, 1, 1), QStringLiteral("ST"), QStringLiteral("RP"),
                                 QDateTime(QDate(2024, 1, 2), QTime(8, 0)), QStringLiteral("JQ")});
        CallProcedurePositional(QStringLiteral("proc_InsertDiscrepancyHist"),
                                {QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"), stored,
                                 QDateTime(QDate(2024, 1, 2), QTime(8, 0)), QStringLiteral("JQ"), -1});
        CallProcedure(QStringLiteral("proc_DeleteQVCustProdDetails"), with(kKey, {{QStringLiteral("@pOrderId"), stored}}));
        insertBomRow(stored, 2, {{QStringLiteral("ComponentId"), QStringLiteral("C1")}});
        CallProcedure(QStringLiteral("proc_UpdateOrdersToClosed"), with(kKey, {{QStringLiteral("@pOrderId"), stored}}));
        tx.commit();
    });
    EXPECT_GE(statements, 11);
}

TESSARY_ENGINES(OrderProceduresTest);

}  // namespace
