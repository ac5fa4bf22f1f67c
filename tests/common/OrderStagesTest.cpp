#include "common/OrderStages.h"

#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompter.h"

namespace {

using testsupport::prompter;

QString nonNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

const CustomerKey kOrderStagesAcme{QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("")};
const CustomerKey kBeta{QStringLiteral("BETA"), QString(), QStringLiteral("")};

class OrderStagesTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        stage(kOrderStagesAcme, QStringLiteral("PROD"), true, false);
        stage(kOrderStagesAcme, QStringLiteral("SHIP"), false, true);
        stage(kOrderStagesAcme, QStringLiteral("REC"), false, false);
        // The same codes mean other things to another customer.
        stage(kBeta, QStringLiteral("PROD"), false, true);
        stage(kBeta, QStringLiteral("SHIP"), true, false);
    }
    static void stage(const CustomerKey& key, const QString& code, bool production, bool end) {
        data::MainConnection().insert(QStringLiteral("Status Definitions"),
                                      {{QStringLiteral("CustomerId"), key.customerId},
                                       {QStringLiteral("Division"), nonNull(key.division)},
                                       {QStringLiteral("Department"), nonNull(key.department)},
                                       {QStringLiteral("Stage"), code},
                                       {QStringLiteral("InProduction"), production},
                                       {QStringLiteral("EndStatus"), end}});
    }
};

TEST_P(OrderStagesTest, StagesOfTheOrdersCustomer) {
    struct Case {
        CustomerKey customer;
        const char* stage;
        bool production;
        bool end;
    };
    const Case cases[] = {
        {kOrderStagesAcme, "PROD", true, false},
        {kOrderStagesAcme, " PROD ", true, false},  // the stage is trimmed
        {kOrderStagesAcme, "prod", true, false},    // codes compare without case
        {kOrderStagesAcme, "SHIP", false, true},
        {kOrderStagesAcme, "REC", false, false},    // defined, neither flag
        {kOrderStagesAcme, "XXXX", false, false},   // not defined by this customer
        {kOrderStagesAcme, "O'BR", false, false},   // an apostrophe is just a character
        {kBeta, "PROD", false, true},    // the other customer's own definitions
        {kBeta, "SHIP", true, false},
        {kBeta, "REC", false, false},
        {CustomerKey(QStringLiteral("ACME"), QString(), QStringLiteral("")), "PROD", false, false},  // whole key counts
    };
    for (const Case& c : cases) {
        const QString stage = QString::fromUtf8(c.stage);
        EXPECT_EQ(IsProductionStage(c.customer, stage), c.production) << c.customer.display().toStdString() << c.stage;
        EXPECT_EQ(IsEndStage(c.customer, stage), c.end) << c.customer.display().toStdString() << c.stage;
    }
}

// Order lines as the order windows hold them: an updatable recordset of line rows.
data::Table shipmentLines() {
    data::Table t;
    t.name = QStringLiteral("Test Shipment Lines");
    t.columns = {data::int32(QStringLiteral("LineNo"), false), data::int32(QStringLiteral("ShipSeqNo")),
                 data::text(QStringLiteral("Status"), 4)};
    t.primaryKey = {QStringLiteral("LineNo")};
    return t;
}
const data::TableDeclaration shipmentLinesTable(shipmentLines());


TEST_P(OrderStagesTest, EmailStagesInSeqOrderAndMatchedByWholeName) {
    auto mailed = [](const QString& code, int seq) {
        data::MainConnection().insert(QStringLiteral("Status Definitions"),
                                      {{QStringLiteral("CustomerId"), kBeta.customerId},
                                       {QStringLiteral("Division"), QStringLiteral("")},
                                       {QStringLiteral("Department"), QStringLiteral("")},
                                       {QStringLiteral("Stage"), code},
                                       {QStringLiteral("Seq"), seq},
                                       {QStringLiteral("Email"), 1}});
    };
    mailed(QStringLiteral("RSHP"), 20);
    mailed(QStringLiteral("BACK"), 10);
    EXPECT_EQ(GetEmailStages(kBeta), QStringLiteral("BACK, RSHP"));
    EXPECT_EQ(GetEmailStages(kOrderStagesAcme), QString());  // no stage of ACME is mailed

    const QString stages = GetEmailStages(kBeta);
    EXPECT_TRUE(IsEmailStage(stages, QStringLiteral("BACK")));
    EXPECT_TRUE(IsEmailStage(stages, QStringLiteral("rshp ")));
    EXPECT_FALSE(IsEmailStage(stages, QStringLiteral("SHP")));  // part of RSHP only
    EXPECT_FALSE(IsEmailStage(stages, QString()));
    EXPECT_FALSE(IsEmailStage(QString(), QStringLiteral("BACK")));
}

class CancelShipmentTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const QList<std::pair<int, const char*>> rows = {{7, "PICK"}, {8, "PICK"}, {7, "PACK"}, {0, "OPEN"}, {7, "PICK"}};
        int lineNo = 1;
        for (const auto& [ship, status] : rows)
            data::MainConnection().insert(QStringLiteral("Test Shipment Lines"),
                                          {{QStringLiteral("LineNo"), lineNo++},
                                           {QStringLiteral("ShipSeqNo"), ship},
                                           {QStringLiteral("Status"), QString::fromUtf8(status)}});
    }
    static data::Recordset lines(const QString& where = QString()) {
        return data::OpenRecordset(QStringLiteral("SELECT * FROM \"Test Shipment Lines\" ") + where +
                                   QStringLiteral(" ORDER BY \"LineNo\""));
    }
    // "LineNo:ShipSeqNo:Status" of every stored line.
    static QStringList stored() {
        QStringList out;
        data::Recordset r = lines();
        for (r.moveFirst(); !r.eof(); r.moveNext())
            out << QStringLiteral("%1:%2:%3")
                       .arg(r.value(QStringLiteral("LineNo")).toInt())
                       .arg(r.value(QStringLiteral("ShipSeqNo")).toInt())
                       .arg(r.value(QStringLiteral("Status")).toString());
        return out;
    }
};

const QStringList kBefore = {QStringLiteral("1:7:PICK"), QStringLiteral("2:8:PICK"), QStringLiteral("3:7:PACK"),
                             QStringLiteral("4:0:OPEN"), QStringLiteral("5:7:PICK")};

TEST_P(CancelShipmentTest, AsksWithTheExactTextAndNoChangesNothing) {
    data::Recordset r = lines();
    prompter().answerNo();
    EXPECT_FALSE(ConfirmCancelShipment(7, r));

    ASSERT_EQ(prompter().shown().size(), 1);
    const testsupport::Shown& asked = prompter().shown().first();
    EXPECT_EQ(asked.kind, QStringLiteral("question"));
    EXPECT_EQ(asked.title, QStringLiteral("Tessary"));
    EXPECT_EQ(asked.text,
              QStringLiteral("Changing the status, quantity, price or distribution location on this item will cancel "
                             "the shipment associated with this detail line.\r\nThis will affect ALL order detail lines "
                             "associated with the shipment.  Are you sure you want to continue? "));
    EXPECT_EQ(stored(), kBefore);
    EXPECT_EQ(r.value(QStringLiteral("ShipSeqNo")).toInt(), 7);
}

TEST_P(CancelShipmentTest, YesTakesEveryLineOfThatShipmentOutOfIt) {
    data::Recordset r = lines();
    r.setPosition(2);  // the line being edited, part of shipment 7
    prompter().answerYes();
    EXPECT_TRUE(ConfirmCancelShipment(7, r));

    // The caller's recordset shows the change at its own, unmoved position.
    EXPECT_EQ(r.position(), 2);
    EXPECT_EQ(r.value(QStringLiteral("ShipSeqNo")).toInt(), 0);
    EXPECT_EQ(r.value(QStringLiteral("Status")).toString(), QStringLiteral("REC"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1:0:REC"), QStringLiteral("2:8:PICK"), QStringLiteral("3:0:REC"),
                                     QStringLiteral("4:0:OPEN"), QStringLiteral("5:0:REC")}));
}

TEST_P(CancelShipmentTest, EmptyLinesStillAskAndYesAnswersTrue) {
    data::Recordset r = lines(QStringLiteral("WHERE \"LineNo\" > 99"));
    prompter().answerYes();
    EXPECT_TRUE(ConfirmCancelShipment(7, r));
    EXPECT_EQ(prompter().questions().size(), 1);
    EXPECT_EQ(stored(), kBefore);
}

TESSARY_ENGINES(OrderStagesTest);
TESSARY_ENGINES(CancelShipmentTest);

}  // namespace
