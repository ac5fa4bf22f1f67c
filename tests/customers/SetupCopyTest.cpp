// The customer set-up copy: the coupling of the copy dialog's boxes as the table of clicks
// and effects, and the copy engine between two accounts on both engines: the rows expected,
// nothing on a second run or a self-copy, a failure anywhere leaving the target unchanged.

#include "CustomerTestFixture.h"

#include "customers/CopyCustomer.h"
#include "customers/SetupCopy.h"
#include "database/OrderSample.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace customertest;
using namespace testsupport;
using customers::CopyBoxes;

namespace {

// --- the coupling of the boxes ----------------------------------------------------------------

struct Click {
    const char* name;
    QStringList before;  // ticked before the click
    QString box;
    bool tick;
    QStringList after;   // ticked after it
};

const QString CD = QStringLiteral("chkComponentDefinitions"), CV = QStringLiteral("chkComponentVendors"),
              CPD = QStringLiteral("chkCustomerProductDetail"), CPI = QStringLiteral("chkCustomerProductIdentificatio"),
              CC = QStringLiteral("chkCustomerComponents"), CCP = QStringLiteral("chkCustomerComponentPricing"),
              CT = QStringLiteral("chkCustomerContacts"), TY = QStringLiteral("chkContactTypes"),
              SD = QStringLiteral("chkStockroomDetail"), SR = QStringLiteral("chkStockrooms"),
              UM = QStringLiteral("chkUnitOfMeasure");

QStringList ticked(const CopyBoxes& b) {
    QStringList out;
    for (auto it = b.begin(); it != b.end(); ++it)
        if (it.value()) out << it.key();
    out.sort();
    return out;
}

TEST(CopyCouplingTest, EveryClickHasTheEffectOfTheTable) {
    const QList<Click> clicks = {
        {"tick product detail", {}, CPD, true, {CD, CV, CPI, CPD}},
        {"untick product detail", {CD, CV, CPI, CPD}, CPD, false, {}},
        {"tick vendors", {}, CV, true, {CD, CV}},
        {"untick vendors with detail", {CD, CV, CPI, CPD}, CV, false, {}},
        {"untick vendors without detail", {CD, CV, CPI}, CV, false, {CPI}},
        {"tick products", {}, CPI, true, {CPI}},
        {"untick products with detail", {CD, CV, CPI, CPD}, CPI, false, {}},
        {"untick products alone", {CPI, CD, CV}, CPI, false, {CD, CV}},
        {"tick components", {}, CC, true, {CC, CCP}},
        {"untick components", {CC, CCP}, CC, false, {}},
        {"tick pricing", {}, CCP, true, {CCP}},
        {"untick pricing", {CC, CCP}, CCP, false, {}},
        {"tick contacts", {}, CT, true, {CT, TY}},
        {"untick contacts", {CT, TY}, CT, false, {}},
        {"tick contact types", {}, TY, true, {TY}},
        {"untick contact types", {CT, TY}, TY, false, {}},
        {"tick locations", {}, SD, true, {SD, SR}},
        {"untick locations", {SD, SR}, SD, false, {}},
        {"tick stockrooms", {}, SR, true, {SR}},
        {"untick stockrooms", {SD, SR}, SR, false, {}},
        {"a box without a rule", {}, UM, true, {UM}},
        {"setting a box to its value", {CV}, CV, true, {CV}},
    };
    for (const Click& c : clicks) {
        CopyBoxes boxes;
        for (const QString& b : c.before) boxes[b] = true;
        customers::setCopyBox(boxes, c.box, c.tick);
        QStringList want = c.after;
        want.sort();
        EXPECT_EQ(ticked(boxes), want) << c.name;
    }
}

TEST(CopyCouplingTest, TheHiddenBoxCopiesComponentDefinitionsWithTheVendors) {
    CopyBoxes boxes;
    customers::setCopyBox(boxes, CV, true);
    EXPECT_EQ(customers::tickedSteps(boxes), QSet<int>({2, 3}));
    boxes.clear();
    customers::setCopyBox(boxes, CPD, true);
    EXPECT_EQ(customers::tickedSteps(boxes), QSet<int>({2, 3, 8, 9}));
}

// --- the copy engine --------------------------------------------------------------------------

class SetupCopyTest : public CustomerAccountsTest {
protected:
    void SetUp() override {
        CustomerAccountsTest::SetUp();
        source = orderCustomer();
        for (const char* m : {"MR", "CT"}) insertFor(source, QStringLiteral("Modality Codes"), {{QStringLiteral("Modality"), QString::fromLatin1(m)}, {QStringLiteral("Description"), QStringLiteral("Scan")}});
        for (const char* c : {"MAIN", "BILL"}) insertFor(source, QStringLiteral("Contact Types"), {{QStringLiteral("Code"), QString::fromLatin1(c)}, {QStringLiteral("Description"), QStringLiteral("Type")}});
        insertFor(source, QStringLiteral("Unit Of Measure"), {{QStringLiteral("Code"), QStringLiteral("EA")}, {QStringLiteral("Description"), QStringLiteral("Each")}});
        insertFor(source, QStringLiteral("Pole Codes"), {{QStringLiteral("Pole"), QStringLiteral("N")}, {QStringLiteral("Description"), QStringLiteral("North")}});
        insertFor(source, QStringLiteral("Delivery Media Codes"), {{QStringLiteral("Code"), QStringLiteral("CD")}});
        insertFor(source, QStringLiteral("Proprietary Codes"), {{QStringLiteral("Code"), QStringLiteral("P")}, {QStringLiteral("Restricted"), 0}});
        insertFor(source, QStringLiteral("ComponentVendors"), {{QStringLiteral("ComponentId"), QStringLiteral("PAPER")}, {QStringLiteral("Type"), QStringLiteral("C")}, {QStringLiteral("VendId"), QStringLiteral("V1")}});
        insertFor(CustomerKey(QStringLiteral("ALLCUST"), QString(), QString()), QStringLiteral("ComponentVendors"),
                  {{QStringLiteral("ComponentId"), QStringLiteral("INK")}, {QStringLiteral("Type"), QStringLiteral("C")}, {QStringLiteral("VendId"), QStringLiteral("V2")}});
        addAccount(kSecondAccount, QStringLiteral("Second"));
    }

    static QSet<int> allSteps() {
        QSet<int> all;
        for (int i = 1; i <= 19; ++i) all.insert(i);
        return all;
    }
    // Distinct test keys of a step's table under a key.
    static int distinctKeys(const customers::CopyStep& step, const CustomerKey& key) {
        QStringList cols;
        for (const QString& c : step.testKey) cols << data::q(c);
        return data::MainConnection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM %2 WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ?) d")
                        .arg(cols.join(QStringLiteral(", ")), data::q(step.table)),
                    {key.customerId, key.division, key.department})
            .toInt();
    }

    CustomerKey source;
};

}  // namespace

TEST_P(SetupCopyTest, EveryDeclaredStepAddsTheSourcesRowsUnderTheTargetKeyAndOnlyOnce) {
    // The target has one order type already, with other values: it stays as it is.
    insertFor(kSecondAccount, QStringLiteral("Order Types"), {{QStringLiteral("OrdTyp"), database::sample::kRerouteType}, {QStringLiteral("Description"), QStringLiteral("Kept")}});
    // Two bill-of-materials rows with one test key: only the first is copied.
    const int bom = rowsOf(QStringLiteral("Customer Product Detail"), source);
    ASSERT_GT(bom, 0);
    data::MainConnection().exec(QStringLiteral("INSERT INTO \"Customer Product Detail\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", \"ComponentId\", \"Type\", \"Quantity\") "
                                               "SELECT \"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", \"ComponentId\", \"Type\", 99 FROM \"Customer Product Detail\" "
                                               "WHERE \"CustomerId\" = ? AND \"AutoId\" = (SELECT MIN(\"AutoId\") FROM \"Customer Product Detail\" WHERE \"CustomerId\" = ?)"),
                                {source.customerId, source.customerId});

    const int added = customers::CopySetup(source, kSecondAccount, allSteps());
    int expected = 0;
    for (const customers::CopyStep& step : customers::copySteps()) {
        if (!data::Schema::table(step.table)) continue;  // not built yet: passed over
        const int want = distinctKeys(step, source);
        EXPECT_EQ(rowsOf(step.table, kSecondAccount), want) << step.table.toStdString();
        expected += want;
    }
    EXPECT_EQ(added, expected - 1);  // the order type the target had
    EXPECT_GT(rowsOf(QStringLiteral("Customer Product Detail"), kSecondAccount), 0);
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT \"Description\" FROM \"Order Types\" WHERE \"CustomerId\" = ? AND \"OrdTyp\" = ?"),
                                            {kSecondAccount.customerId, database::sample::kRerouteType}).toString(),
              QStringLiteral("Kept"));
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Customer Product Detail\" WHERE \"CustomerId\" = ? AND \"Quantity\" = 99"),
                                            {kSecondAccount.customerId}).toInt(), 0);
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"ComponentVendors\" WHERE \"CustomerId\" = ? AND \"VendId\" = 'V2'"),
                                            {kSecondAccount.customerId}).toInt(), 0);  // shared rows stay shared

    EXPECT_EQ(customers::CopySetup(source, kSecondAccount, allSteps()), 0);  // a second run
    EXPECT_EQ(customers::CopySetup(source, source, allSteps()), 0);          // onto itself
}

TEST_P(SetupCopyTest, AnUntickedStepWritesNothingOfItsTable) {
    EXPECT_EQ(customers::CopySetup(source, kSecondAccount, {16}), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("Unit Of Measure"), kSecondAccount), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("Order Types"), kSecondAccount), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("Stockrooms"), kSecondAccount), 0);
}

TEST_P(SetupCopyTest, CopiedProductsComponentsAndStockroomsGetTheirOnHandRowsAndLocations) {
    insertFor(source, QStringLiteral("Component Definition"), {{QStringLiteral("ComponentId"), QStringLiteral("PAPER")}});
    insertFor(source, QStringLiteral("Stockrooms"), {{QStringLiteral("Code"), QStringLiteral("WEST")}});
    customers::CopySetup(source, kSecondAccount, {2, 9, 15});  // without the stockroom locations
    const QVariantList key{kSecondAccount.customerId, kSecondAccount.division, kSecondAccount.department};
    const struct {
        const char* what;
        const char* missing;
    } checks[] = {
        {"products", "SELECT COUNT(*) FROM \"Customer Product Identification\" p WHERE p.\"CustomerId\" = ? AND "
                     "p.\"Division\" = ? AND p.\"Department\" = ? AND NOT EXISTS (SELECT 1 FROM \"Product Locations\" l "
                     "WHERE l.\"CustomerId\" = p.\"CustomerId\" AND l.\"Division\" = p.\"Division\" AND l.\"Department\" = "
                     "p.\"Department\" AND l.\"ProductIdentifier\" = p.\"ProductIdentifier\" AND l.\"Type\" = 'P' AND "
                     "l.\"Stockroom\" = '' AND l.\"LocInStockroom\" = 'TOLVANE ONHAND')"},
        {"components", "SELECT COUNT(*) FROM \"Component Definition\" p WHERE p.\"CustomerId\" = ? AND "
                       "p.\"Division\" = ? AND p.\"Department\" = ? AND NOT EXISTS (SELECT 1 FROM \"Product Locations\" l "
                       "WHERE l.\"CustomerId\" = p.\"CustomerId\" AND l.\"Division\" = p.\"Division\" AND l.\"Department\" = "
                       "p.\"Department\" AND l.\"ProductIdentifier\" = p.\"ComponentId\" AND l.\"Type\" = 'C' AND "
                       "l.\"Stockroom\" = '' AND l.\"LocInStockroom\" = 'TOLVANE ONHAND')"},
        {"stockrooms", "SELECT COUNT(*) FROM \"Stockrooms\" s WHERE s.\"CustomerId\" = ? AND s.\"Division\" = ? AND "
                       "s.\"Department\" = ? AND NOT EXISTS (SELECT 1 FROM \"Stockroom Detail\" d WHERE d.\"CustomerId\" = "
                       "s.\"CustomerId\" AND d.\"Division\" = s.\"Division\" AND d.\"Department\" = s.\"Department\" AND "
                       "d.\"Code\" = s.\"Code\" AND d.\"Location\" = 'TOLVANE ONHAND')"},
    };
    EXPECT_GT(rowsOf(QStringLiteral("Customer Product Identification"), kSecondAccount), 0);
    EXPECT_GT(rowsOf(QStringLiteral("Component Definition"), kSecondAccount), 0);
    EXPECT_GT(rowsOf(QStringLiteral("Stockrooms"), kSecondAccount), 0);
    for (const auto& c : checks)
        EXPECT_EQ(data::MainConnection().scalar(QString::fromLatin1(c.missing), key).toInt(), 0) << c.what;
    // The copied on-hand rows start empty: stock is not copied.
    EXPECT_EQ(data::MainConnection()
                  .scalar(QStringLiteral("SELECT COALESCE(SUM(\"Qty\"), 0) FROM \"Product Locations\" WHERE \"CustomerId\" = ? "
                                         "AND \"Division\" = ? AND \"Department\" = ?"),
                          key)
                  .toInt(),
              0);
}

TEST_P(SetupCopyTest, AStatusThatTheTargetHoldsUnderAnotherSequenceDoesNotFailTheCopy) {
    data::Recordset stage = data::MainConnection().select(
        QStringLiteral("SELECT \"Stage\", \"Seq\" FROM \"Status Definitions\" WHERE \"CustomerId\" = ? ORDER BY \"Seq\""), {source.customerId});
    stage.moveFirst();
    insertFor(kSecondAccount, QStringLiteral("Status Definitions"), {{QStringLiteral("Stage"), stage.value(0)}, {QStringLiteral("Seq"), stage.value(1).toInt() + 100}});
    const int sourceStages = rowsOf(QStringLiteral("Status Definitions"), source);
    EXPECT_EQ(customers::CopySetup(source, kSecondAccount, {13, 16}), sourceStages - 1 + 1);
    EXPECT_EQ(rowsOf(QStringLiteral("Status Definitions"), kSecondAccount), sourceStages);
}

TEST_P(SetupCopyTest, AFailureAnywhereLeavesTheTargetUnchanged) {
    const int statements = expectAllOrNothing(data::MainConnection(), [&] { customers::CopySetup(source, kSecondAccount, allSteps()); });
    EXPECT_GE(statements, 10);
}

TEST_P(SetupCopyTest, TheDialogAsksForABoxThenConfirmsWithBothNames) {
    QWidget editor;
    auto* id = new QLineEdit(kSecondAccount.customerId, &editor);
    id->setObjectName(QStringLiteral("cCustomerId"));
    (new QLineEdit(kSecondAccount.division, &editor))->setObjectName(QStringLiteral("cDIVISION"));
    (new QLineEdit(QString(), &editor))->setObjectName(QStringLiteral("cDEPARTMENT"));
    (new QLineEdit(QStringLiteral("Second   "), &editor))->setObjectName(QStringLiteral("cNAME"));
    customers::CopyCustomer dialog(&editor);
    click(&dialog, QStringLiteral("cmdCopy"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("You Must Choose At Least 1 Table to Copy!"));
    EXPECT_TRUE(child(&dialog, CD)->isHidden());

    auto* source = child<controls::DataControl>(&dialog, QStringLiteral("TData1"));
    ASSERT_TRUE(source->find([](const data::Recordset& r) { return r.value(QStringLiteral("CustomerId")).toString() == QLatin1String("ORD100"); }, true));
    child<QCheckBox>(&dialog, QStringLiteral("chkStockroomDetail"))->click();
    EXPECT_TRUE(child<QCheckBox>(&dialog, QStringLiteral("chkStockrooms"))->isChecked());
    prompter().answerNo();
    click(&dialog, QStringLiteral("cmdCopy"));
    EXPECT_EQ(prompter().questions().value(0),
              QStringLiteral("This Will Copy ALL SELECTED Tables From Customer Ordway Supply To New Customer Second! Continue?"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(rowsOf(QStringLiteral("Stockrooms"), kSecondAccount), 0);
}

TESSARY_ENGINES(SetupCopyTest);
