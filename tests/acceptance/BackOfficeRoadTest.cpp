// The back office as a fulfilment house uses it with the order road, on each engine, over
// the demo data, every step through windows found by name: a new vendor and a purchase
// order with two lines and a spread item; part of one line received at a stockroom
// location (a cost layer, RecQty, the received-stock mail at a real SMTP server); the units
// moved to the on-hand place; an adjustment that brings the product to its break point
// (the notice mailed) and the reorder review's proposal; an order for the product that routes to "STK" and ships; the month's
// print and distribution billing workbooks (openpyxl); a card sale at the local test
// gateway; the movement, valuation and reorder reports (pdftotext); a stockroom dictionary file and a
// distance-learning file imported from the main window's menu. Each step checks the rows.

#include "AcceptanceDesk.h"
#include "OrderRoadSteps.h"

#include "billing/CreditCardTrans.h"
#include "common/Session.h"
#include "common/card/CardGateway.h"
#include "database/OrderSample.h"
#include "database/StockSample.h"
#include "imports/ImportFile.h"
#include "imports/StockroomDictionary.h"
#include "orders/desk/OrderDesk.h"
#include "orders/editor/OrderEdit.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/cipher/TextCipher.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/settings/IniFile.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/CodeList.h"
#include "stock/movements/ProdAdjustments.h"
#include "stock/movements/ProdReceipts.h"
#include "stock/movements/ProdTransfer.h"
#include "stock/movements/ReorderReview.h"
#include "support/CardGatewayPeer.h"
#include "support/Drive.h"
#include "support/ImportFiles.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {

namespace ss = database::stocksample;
using acceptance::choose;
using acceptance::header;
using acceptance::line;
using acceptance::scalar;
using testsupport::child;
using testsupport::click;
using testsupport::prompter;
using testsupport::typeInto;

const CustomerKey kHouse(QStringLiteral("KM1000"), QString(), QString());
const QString kHouseName = QStringLiteral("Kestrow Medical Press");
const QString& kProduct = ss::kMarcomProduct;  // stocked and InMarcom: KM1000 hears of its break point
const QString kOnHand = QStringLiteral("TOLVANE ONHAND");
constexpr int kOrdered = 60;
constexpr int kReceived = 20;

class BackOfficeRoadTest : public acceptance::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        QDir(userFolder()).mkpath(QStringLiteral("export"));
        QDir(userFolder()).mkpath(QStringLiteral("import"));
        QDir(userFolder()).mkpath(QStringLiteral("dl"));
        Session::instance().settings().XlsExportDir = exportFolder();
        WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("DistanceLearningDirectory"),
                       QDir(userFolder()).filePath(QStringLiteral("dl")));
        // The sender of the break-point notices.
        Session::instance().settings().QuibEmailAddress = QStringLiteral("stock.desk@fendalux.example");
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == billing::kCreditCardTransWindow) delete w;
        Session::instance().settings().XlsExportDir.clear();
        Session::instance().settings().CcProcessor.clear();
        Session::instance().settings().QuibEmailAddress.clear();
        Session::instance().setCommandArgument(QString());
        RoadTest::TearDown();
    }
    QString exportFolder() const { return QDir(userFolder()).filePath(QStringLiteral("export")); }
    static int count(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }
    static int place(const QString& stockroom, const QString& location) {
        return count(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ? "
                                    "AND \"Stockroom\" = ? AND \"LocInStockroom\" = ? AND \"Type\" = 'P'"),
                     {kHouse.customerId, kProduct, stockroom, location});
    }
    static int total() {
        return count(QStringLiteral("SELECT SUM(\"Qty\") FROM \"Product Locations\" WHERE \"CustomerId\" = ? "
                                    "AND \"ProductIdentifier\" = ? AND \"Type\" = 'P'"),
                     {kHouse.customerId, kProduct});
    }
    QStringList subjects() const {
        QStringList out;
        for (const testsupport::ReceivedMail& m : mail_->mails()) out << m.facts.value(QStringLiteral("subject")).toString();
        return out;
    }
    std::unique_ptr<testsupport::CardGatewayPeer> gateway_ = std::make_unique<testsupport::CardGatewayPeer>();
};

// Picks the row of a value in a data-bound picker as the user does.
void pickValue(QWidget* root, const QString& picker, const QVariant& value) {
    auto* combo = child<controls::DataCombo>(root, picker);
    ASSERT_TRUE(combo->setBoundText(value)) << picker.toStdString() << " has no " << valueText(value).toStdString();
    emit combo->activated(combo->currentIndex());
    testsupport::settle();
}

// Opens a window by name, shown, and held until the end of the step.
template <typename W = QWidget>
testsupport::WindowRef<W> openWindow(const QString& name) {
    testsupport::WindowRef<W> w = qobject_cast<W*>(ui::WindowRegistry::create(name));
    EXPECT_FALSE(w.isNull()) << name.toStdString();
    if (w) w->show();
    testsupport::settle();
    return w;
}

// The stock windows read the product and the movement from the hand-over.
template <typename W>
testsupport::WindowRef<W> openStockWindow(const QString& name, const QString& kind) {
    Session::instance().stock().StockProductId = kProduct;
    Session::instance().stock().StockMovementKind = kind;
    prompter().reset();
    return openWindow<W>(name);
}

QString messages() { return prompter().messages().join(QLatin1Char('|')); }

// The text of the report a window's viewer shows.
QString shownReport(QWidget* w, const QString& folder, const QString& name) {
    for (report::ReportViewer* v : w->findChildren<report::ReportViewer*>())
        if (!v->report().isNull()) {
            const QString pdf = QDir(folder).filePath(name + QStringLiteral(".pdf"));
            v->report().exportPdf(pdf);
            return testsupport::pdfText(pdf);
        }
    return QString();
}

// The newest workbook of the export folder whose name starts with the prefix, as openpyxl
// reads it, and the rows of its sheet from row 4 on as (column letter -> value).
QList<QJsonObject> workbookRows(const QString& folder, const QString& prefix, const QString& sheet) {
    const QStringList files =
        QDir(folder).entryList({prefix + QStringLiteral("*.xlsx")}, QDir::Files, QDir::Time);
    EXPECT_FALSE(files.isEmpty()) << prefix.toStdString();
    if (files.isEmpty()) return {};
    const QJsonObject wb = testsupport::readWorkbook(QDir(folder).filePath(files.first()));
    const QJsonObject cells = wb.value(sheet).toObject().value(QStringLiteral("cells")).toObject();
    QMap<int, QJsonObject> rows;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QString ref = it.key();
        qsizetype split = 0;
        while (split < ref.size() && ref.at(split).isLetter()) ++split;
        const int row = ref.mid(split).toInt();
        if (row >= 4) rows[row].insert(ref.left(split), it.value().toObject().value(QStringLiteral("v")));
    }
    return rows.values();
}

TEST_P(BackOfficeRoadTest, TheBackOfficeWorksWithTheOrderRoad) {
    auto menu = acceptance::signIn(acceptance::kRoadUser, acceptance::kRoadPassword);
    ASSERT_EQ(Session::instance().currentCustomer(), kHouse);
    const int mailsAtStart = int(mail_->mails().size());

    // --- Step 1: a new vendor, approved, through the vendor list and its editor.
    SCOPED_TRACE("step 1: vendor");
    {
        testsupport::OwnedWindow<QWidget> vendors(ui::WindowRegistry::create(QStringLiteral("VendorMaintenance")));
        ASSERT_NE(vendors, nullptr);
        vendors->show();
        testsupport::settle();
        ui::ModalRunner::setDriver(QStringLiteral("VendorUpdate"), [](QDialog* d) {
            typeInto(d, QStringLiteral("TxtDescription"), QStringLiteral("Quarry Paper Mills"));
            typeInto(d, QStringLiteral("cAddr1"), QStringLiteral("8 Quarry Rd"));
            typeInto(d, QStringLiteral("cCity"), QStringLiteral("Columbus"));
            auto* state = child<QComboBox>(d, QStringLiteral("cState"));
            state->setCurrentIndex(state->findText(QStringLiteral("Ohio")));
            typeInto(d, QStringLiteral("cZip"), QStringLiteral("43215"));
            auto* approved = child<QComboBox>(d, QStringLiteral("cApproved"));
            approved->setCurrentIndex(approved->findText(QStringLiteral("Approved")));
            click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) d->reject();
        });
        prompter().reset();
        click(vendors.get(), QStringLiteral("cmdAdd1"));
        EXPECT_TRUE(prompter().messages().isEmpty()) << messages().toStdString();
    }
    const int vendorId = count(QStringLiteral("SELECT \"VendorId\" FROM \"Vendor Identification\" WHERE \"VendName\" = ?"),
                               {QStringLiteral("Quarry Paper Mills")});
    ASSERT_GT(vendorId, 0);
    EXPECT_NE(count(QStringLiteral("SELECT \"Approved\" FROM \"Vendor Identification\" WHERE \"VendorId\" = ?"), {vendorId}), 0);

    // --- Step 2: a purchase order with two product lines and a spread freight item.
    SCOPED_TRACE("step 2: purchase order");
    {
        auto list = openWindow(QStringLiteral("PurchasingMaint"));
        ASSERT_FALSE(list.isNull());
        struct PoLine {
            QString product;
            QString qty;
            QString cost;
            bool spread;
        };
        const QList<PoLine> poLines{{kProduct, QString::number(kOrdered), QStringLiteral("2.00"), false},
                                    {database::sample::kStockProduct, QStringLiteral("40"), QStringLiteral("3.00"), false},
                                    {QStringLiteral("FREIGHT"), QStringLiteral("1"), QStringLiteral("20.00"), true}};
        int next = 0;
        ui::ModalRunner::setDriver(QStringLiteral("PurchasingLineEdit"), [&](QDialog* d) {
            const PoLine& l = poLines.at(next++);
            auto* customer = child<QComboBox>(d, QStringLiteral("cboCustomer"));
            customer->setCurrentIndex(customer->findText(kHouseName));
            if (l.spread) {
                child<QCheckBox>(d, QStringLiteral("chkNonStock"))->setChecked(true);
                child<QCheckBox>(d, QStringLiteral("chkSpreadItem"))->setChecked(true);
                typeInto(d, QStringLiteral("txtDescription"), QStringLiteral("Freight in"));
            }
            typeInto(d, QStringLiteral("txtProductIdentifier"), l.product);
            typeInto(d, QStringLiteral("txtOrderQty"), l.qty);
            typeInto(d, QStringLiteral("txtCost"), l.cost);
            click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) {
                ADD_FAILURE() << "the line editor stayed open: " << messages().toStdString();
                d->reject();
            }
        });
        ui::ModalRunner::setDriver(QStringLiteral("PurchasingEdit"), [&](QDialog* d) {
            child<controls::DataCombo>(d, QStringLiteral("cboVendor"))->setBoundText(vendorId);
            typeInto(d, QStringLiteral("cboDueDate"), QDate::currentDate().addDays(14).toString(QStringLiteral("MM/dd/yyyy")));
            auto* lines = child<controls::DataControl>(d, QStringLiteral("datWorkingPurchaseDetail"));
            for (int i = 0; i < 3; ++i) lines->press(controls::NavButton::Add);
            click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) {
                ADD_FAILURE() << "the purchase order editor stayed open: " << messages().toStdString();
                d->reject();
            }
        });
        prompter().reset();
        child<controls::DataControl>(list, QStringLiteral("datPurchaseHeaders"))->press(controls::NavButton::Add);
        EXPECT_EQ(next, 3);
        delete list.data();
    }
    const int purchaseId = count(QStringLiteral("SELECT MAX(\"PurchaseId\") FROM \"PurchaseHeader\" WHERE \"VendorId\" = ?"), {vendorId});
    ASSERT_GT(purchaseId, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Status\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {purchaseId}).toString(),
              QStringLiteral("OPEN"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT \"PurchaseOrder\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {purchaseId})
                    .toString()
                    .startsWith(QDate::currentDate().toString(QStringLiteral("yyMMdd"))));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ?"), {purchaseId}), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ? AND \"SpreadItem\" <> 0"),
                    {purchaseId}),
              1);
    const int productSeq = count(QStringLiteral("SELECT \"SeqNo\" FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ? AND "
                                                "\"ProductIdentifier\" = ?"),
                                 {purchaseId, kProduct});
    // The freight is spread over the product lines: their landed cost is above the vendor's.
    EXPECT_GT(scalar(QStringLiteral("SELECT \"VKCost\" FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ? AND \"SeqNo\" = ?"),
                     {purchaseId, productSeq})
                  .toDouble(),
              2.0);

    // --- Step 3: part of the product's line received at a stockroom location.
    SCOPED_TRACE("step 3: receipt");
    const int totalBefore = total();
    const int atABefore = place(ss::kStockroom, ss::kLocationA);
    {
        auto w = openStockWindow<stock::movements::ProdReceipts>(stock::movements::kReceiptWindow, QStringLiteral("REC"));
        ASSERT_FALSE(w.isNull());
        ASSERT_TRUE(w->keepsLayers()) << "KM1000 keeps cost layers";
        pickValue(w, QStringLiteral("cboStockroom"), ss::kStockroom);
        pickValue(w, QStringLiteral("cboLocation"), ss::kLocationA);
        pickValue(w, QStringLiteral("cboPO"), purchaseId);
        ASSERT_EQ(w->tdPurchaseDetail->rowCount(), 1) << "the product's open line";
        typeInto(w, QStringLiteral("txtQty"), QString::number(kReceived));
        click(w, QStringLiteral("cmdSave"));
        EXPECT_TRUE(prompter().messages().isEmpty()) << messages().toStdString();
        delete w.data();
    }
    EXPECT_EQ(place(ss::kStockroom, ss::kLocationA), atABefore + kReceived);
    EXPECT_EQ(total(), totalBefore + kReceived);
    EXPECT_EQ(count(QStringLiteral("SELECT \"RecQty\" FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ? AND \"SeqNo\" = ?"),
                    {purchaseId, productSeq}),
              kReceived);
    EXPECT_EQ(count(QStringLiteral("SELECT \"Status\" FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ? AND \"SeqNo\" = ?"),
                    {purchaseId, productSeq}),
              1)
        << "a part received leaves the line open";
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(\"Qty\") FROM \"ProductValuations\" WHERE \"CustomerId\" = ? AND \"RefId\" = ? "
                                   "AND \"ProductIdentifier\" = ?"),
                    {kHouse.customerId, purchaseId, kProduct}),
              kReceived)
        << "one cost layer for the receipt";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\" WHERE \"CustomerId\" = ? AND \"PubId\" = ? AND "
                                   "\"ReasonCode\" = 'REC' AND \"Qty\" = ? AND \"Stockroom\" = ? AND \"LocInStockroom\" = ?"),
                    {kHouse.customerId, kProduct, kReceived, ss::kStockroom, ss::kLocationA}),
              1);
    {
        const QStringList mailed = subjects().mid(mailsAtStart);
        EXPECT_FALSE(mailed.isEmpty()) << "the received-stock mail";
        for (const QString& s : mailed)
            EXPECT_TRUE(s.startsWith(QStringLiteral("Received %1 on ").arg(kProduct))) << s.toStdString();
    }

    // --- Step 4: the received units moved to the on-hand place.
    SCOPED_TRACE("step 4: transfer");
    const int onHandBefore = place(QString(), kOnHand);
    {
        auto w = openStockWindow<stock::movements::ProdTransfer>(stock::movements::kTransferWindow, QStringLiteral("TRAN"));
        ASSERT_FALSE(w.isNull());
        pickValue(w, QStringLiteral("cboStockroom"), ss::kStockroom);
        pickValue(w, QStringLiteral("cboLocation"), ss::kLocationA);
        pickValue(w, QStringLiteral("cboLocation2"), kOnHand);
        typeInto(w, QStringLiteral("txtQty"), QString::number(kReceived));
        click(w, QStringLiteral("cmdSave"));
        EXPECT_TRUE(prompter().messages().isEmpty()) << messages().toStdString();
        delete w.data();
    }
    EXPECT_EQ(place(QString(), kOnHand), onHandBefore + kReceived);
    EXPECT_EQ(place(ss::kStockroom, ss::kLocationA), atABefore);
    EXPECT_EQ(total(), totalBefore + kReceived);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\" WHERE \"CustomerId\" = ? AND \"PubId\" = ? AND "
                                   "\"ReasonCode\" = 'TRAN' AND \"AdjDate\" = ?"),
                    {kHouse.customerId, kProduct, QDate::currentDate()}),
              2);

    // --- Step 5: an adjustment that brings the product to its break point.
    SCOPED_TRACE("step 5: adjustment at the break point");
    const int breakPoint = count(QStringLiteral("SELECT \"BreakPt\" FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ? "
                                                "AND \"ProductIdentifier\" = ?"),
                                 {kHouse.customerId, kProduct});
    const int down = breakPoint - total();  // negative: what takes the product to its break point
    ASSERT_LT(down, 0);
    const int mailsBeforeAdjustment = int(mail_->mails().size());
    {
        auto w = openStockWindow<stock::movements::ProdAdjustments>(stock::movements::kAdjustmentWindow, QStringLiteral("ADJ"));
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(w->cboLocation->currentText(), kOnHand);
        auto* reasons = child<QComboBox>(w, QStringLiteral("cboReason"));
        reasons->setCurrentIndex(1);
        emit reasons->activated(1);
        typeInto(w, QStringLiteral("txtDesc"), QStringLiteral("Damaged in the dock"));
        typeInto(w, QStringLiteral("txtQty"), QString::number(down));
        click(w, QStringLiteral("cmdSave"));
        EXPECT_TRUE(prompter().messages().isEmpty()) << messages().toStdString();
        delete w.data();
    }
    EXPECT_EQ(total(), breakPoint);
    EXPECT_EQ(place(QString(), kOnHand), onHandBefore + kReceived + down);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Break Point History\" WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ?"),
                    {kHouse.customerId, kProduct}),
              1);
    {
        const QList<testsupport::ReceivedMail> mails = mail_->mails().mid(mailsBeforeAdjustment);
        QStringList to;
        for (const auto& m : mails) {
            EXPECT_EQ(m.facts.value(QStringLiteral("subject")).toString(), QStringLiteral("Break point reached: %1").arg(kProduct));
            to << m.rcptTos;
        }
        EXPECT_TRUE(to.contains(ss::kContact1) && to.contains(ss::kContact2)) << to.join(QLatin1Char(',')).toStdString();
    }
    const int stockAfterMovements = place(QString(), kOnHand);

    // --- Step 5b: the reorder review proposes an open reorder record for the product.
    SCOPED_TRACE("step 5b: reorder review");
    {
        auto review = openWindow<stock::movements::ReorderReview>(stock::movements::kReorderReview);
        ASSERT_FALSE(review.isNull()) << messages().toStdString();
        auto* products = review->TDCProducts;
        bool found = false;
        for (int at = 0; at < products->rowCount() && !found; ++at) {
            products->setPosition(at);
            found = products->value(QStringLiteral("ProductIdentifier")).toString().trimmed() == kProduct;
        }
        ASSERT_TRUE(found) << "the product at its break point is reviewed";
        review->Form_Activate();
        EXPECT_EQ(review->txtPRODUCTNO->text(), kProduct);
        delete review.data();
    }
    {
        const int maxOnHand = count(QStringLiteral("SELECT \"MaxOH\" FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ? "
                                                   "AND \"ProductIdentifier\" = ?"),
                                    {kHouse.customerId, kProduct});
        const data::Recordset proposed = data::MainConnection().select(
            QStringLiteral("SELECT \"Qty\", \"Released\" FROM \"ReOrders\" WHERE \"CustomerId\" = ? AND \"PubId\" = ?"),
            {kHouse.customerId, kProduct});
        ASSERT_EQ(proposed.count(), 1);
        EXPECT_EQ(proposed.valueAt(0, 0).toInt(), maxOnHand - breakPoint) << "up to the maximum on hand";
        EXPECT_EQ(proposed.valueAt(0, 1).toInt(), 0);
    }

    // --- Step 6: an order for the product, entered on the desk, routes to "STK".
    SCOPED_TRACE("step 6: order");
    const std::unique_ptr<orders::desk::OrderMaint> desk = acceptance::openOrderDesk();
    ASSERT_NE(desk, nullptr);
    ui::ModalRunner::setDriver(orders::editor::kOrderEditWindow, [](QDialog* editor) {
        acceptance::fillOrderHeader(editor, database::sample::kRerouteType,
                                    {QStringLiteral("Dana"), QStringLiteral("Whit"), QStringLiteral("dana.whit@example.com"),
                                     kHouseName, QStringLiteral("400 High St"), QStringLiteral("Columbus"), QStringLiteral("OH"),
                                     QStringLiteral("43215")});
        int opened = 0;
        ui::ModalRunner::setDriver(orders::editor::kLineEditorWindow, [&opened](QDialog* d) {
            ++opened;
            typeInto(d, QStringLiteral("txtPubId"), opened == 1 ? kProduct : database::sample::kDemandProduct);
            typeInto(d, QStringLiteral("txtQty"), opened == 1 ? QStringLiteral("5") : QStringLiteral("1"));
            click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) d->reject();
        });
        auto* lines = child<controls::DataControl>(editor, QStringLiteral("datWorkingOrderDetail"));
        lines->press(controls::NavButton::Add);
        lines->press(controls::NavButton::Add);
        click(editor, QStringLiteral("cmdAllBOMs"));
        click(editor, QStringLiteral("cmdSave"));
        if (editor->isVisible()) {
            ADD_FAILURE() << "the order editor stayed open: " << messages().toStdString();
            editor->reject();
        }
    });
    prompter().reset();
    child<controls::DataControl>(desk.get(), QStringLiteral("datOrders"))->press(controls::NavButton::Add);
    const int orderId = count(QStringLiteral("SELECT MAX(\"OrderId\") FROM \"Order Header\" WHERE \"CustomerId\" = ?"), {kHouse.customerId});
    ASSERT_EQ(desk->orderList()->value(QStringLiteral("OrderId")).toInt(), orderId);
    EXPECT_EQ(line(orderId, 1, "PubId").toString(), kProduct);
    EXPECT_EQ(line(orderId, 1, "Status").toString(), QStringLiteral("STK"));
    EXPECT_EQ(line(orderId, 2, "Status").toString(), QStringLiteral("DMND"));

    // --- Step 7: it ships: the pick list printed, the shipment scanned, the stages set.
    SCOPED_TRACE("step 7: shipping");
    prompter().reset();
    acceptance::selectCurrentRow(*desk);
    click(desk.get(), QStringLiteral("cmdPrint"));
    const int shipment = line(orderId, 1, "ShipSeqNo").toInt();
    ASSERT_GT(shipment, 0) << messages().toStdString();
    const QString code = QStringLiteral("VK%1-%2").arg(orderId).arg(shipment);
    EXPECT_EQ(acceptance::scanShipment(code), code) << messages().toStdString();
    EXPECT_EQ(data::QelmConnection()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM \"Manual Shipping Transactions\" WHERE \"ScanCode\" = ?"), {code})
                  .toInt(),
              1);
    prompter().reset();
    acceptance::selectCurrentRow(*desk);
    acceptance::editOnDesk(*desk, [](QDialog* editor) {
        choose(editor, QStringLiteral("txtOrderType"), database::sample::kPlainType);
        acceptance::setStages(editor, {1, 2}, QStringLiteral("SHIP"));
    });
    EXPECT_TRUE(prompter().messages().isEmpty()) << messages().toStdString();
    for (int seq : {1, 2}) EXPECT_EQ(line(orderId, seq, "Status").toString(), QStringLiteral("SHIP")) << seq;
    EXPECT_EQ(header(orderId, "OrdStatus").toString().trimmed(), QStringLiteral("CLSD"));
    EXPECT_EQ(place(QString(), kOnHand), stockAfterMovements) << "stock leaves through the shipping system";

    // --- Step 8: the month's print and distribution billing workbooks list it once.
    SCOPED_TRACE("step 8: billing");
    for (const auto& [window, prefix, sheet] :
         {std::tuple{"PrintBillingReport", "PrintBilling", "Print Billing"},
          std::tuple{"DistBillingReport", "DistBilling", "Distribution Billing"}}) {
        SCOPED_TRACE(window);
        auto w = openWindow(QString::fromLatin1(window));
        ASSERT_FALSE(w.isNull());
        const QDate today = QDate::currentDate();
        typeInto(w, QStringLiteral("txtSdte"), QDate(today.year(), today.month(), 1).toString(QStringLiteral("MM/dd/yyyy")));
        typeInto(w, QStringLiteral("txtEdte"), today.toString(QStringLiteral("MM/dd/yyyy")));
        auto* types = child<QTableWidget>(w, QStringLiteral("TDBList1"));
        for (int r = 0; r < types->rowCount(); ++r)
            if (types->item(r, 0)->data(Qt::UserRole).toString() == database::sample::kPlainType)
                types->setCurrentCell(r, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        prompter().reset();
        click(w, QStringLiteral("cmdOK"));
        testsupport::settle();
        delete w.data();
        // Print billing lists the made-to-order line; distribution billing each shipped line.
        QStringList listed;
        for (const QJsonObject& row : workbookRows(exportFolder(), QString::fromLatin1(prefix), QString::fromLatin1(sheet)))
            if (row.value(QStringLiteral("A")).toInt() == orderId) listed << row.value(QStringLiteral("I")).toString();
        const QStringList expected = QLatin1String(prefix) == QLatin1String("PrintBilling")
                                         ? QStringList{QStringLiteral("1")}
                                         : QStringList{kProduct, database::sample::kDemandProduct};
        EXPECT_EQ(listed.size(), expected.size()) << listed.join(QLatin1Char(',')).toStdString() << messages().toStdString();
        if (QLatin1String(prefix) != QLatin1String("PrintBilling")) {
            listed.sort();
            QStringList sorted = expected;
            sorted.sort();
            EXPECT_EQ(listed, sorted);
        }
    }

    // --- Step 9: a card sale at the local test gateway records its row.
    SCOPED_TRACE("step 9: card sale");
    ASSERT_TRUE(gateway_->started());
    gateway_->writeGatewaySettings(QDir(mail_->folder()).filePath(settings::kSharedIniName));
    Session::instance().settings().CcProcessor = common::card::kPayflow;
    data::MainConnection().exec(
        QStringLiteral("UPDATE \"Order Header\" SET \"CCNo\" = ?, \"CCExpM\" = 5, \"CCExpY\" = ?, \"OrderTotal\" = 90 WHERE \"OrderId\" = ?"),
        {cipher::TextCipher().Encrypt(QStringLiteral("4111 1111 1111 1111")).text, QDate::currentDate().year() + 2, orderId});
    {
        orders::desk::showOrderOnDesk(orderId);
        testsupport::settle();
        click(desk.get(), QStringLiteral("cmdCC"));
        testsupport::settle();
        QPointer<QWidget> card = ui::WindowRegistry::find(billing::kCreditCardTransWindow);
        ASSERT_FALSE(card.isNull()) << messages().toStdString();
        card->activateWindow();
        QApplication::setActiveWindow(card);
        testsupport::settle();
        auto* shipments = child<QComboBox>(card, QStringLiteral("cboPackShipNum"));
        ASSERT_GT(shipments->count(), 0);
        shipments->setCurrentIndex(0);
        gateway_->answer({200, QStringLiteral("RESULT=0&PNREF=V100&RESPMSG=Approved&AUTHCODE=123456"), 0, false});
        typeInto(card, QStringLiteral("txtChargeAmount"), QStringLiteral("$45.00"));
        prompter().reset();
        click(card, QStringLiteral("cmdCharge"));
        EXPECT_EQ(child<QLabel>(card, QStringLiteral("lblChargedMessage"))->text(), billing::kChargedMessage) << messages().toStdString();
        delete card.data();
    }
    {
        const data::Recordset rows = data::MainConnection().select(
            QStringLiteral("SELECT \"Result\", \"Amount\", \"Account\", \"PNRef\" FROM \"CreditCardTransactions\" WHERE \"OrderId\" = ?"),
            {orderId});
        ASSERT_EQ(rows.count(), 1);
        EXPECT_EQ(rows.valueAt(0, 0).toString(), QStringLiteral("0"));
        EXPECT_EQ(valueText(rows.valueAt(0, 1)), QStringLiteral("45"));
        EXPECT_TRUE(rows.valueAt(0, 2).toString().endsWith(QStringLiteral("1111")));
        EXPECT_FALSE(rows.valueAt(0, 2).toString().contains(QStringLiteral("4111")));
        EXPECT_EQ(rows.valueAt(0, 3).toString(), QStringLiteral("V100"));
    }

    // --- Step 10: the movement and reorder reports show what the steps made.
    SCOPED_TRACE("step 10: reports");
    {
        auto w = openWindow(QStringLiteral("InventoryReport"));
        ASSERT_FALSE(w.isNull());
        child<controls::DateInput>(w, QStringLiteral("txtStartDate"))->setValue(QDate::currentDate());
        child<controls::DateInput>(w, QStringLiteral("txtEndDate"))->setValue(QDate::currentDate());
        typeInto(w, QStringLiteral("txtPubId"), kProduct);
        prompter().reset();
        click(w, QStringLiteral("cmdShowReport"));
        const QString text = shownReport(w, userFolder(), QStringLiteral("movement"));
        for (const QString& s : {kProduct, QStringLiteral("REC"), QStringLiteral("TRAN"), QStringLiteral("ADJ"),
                                 QString::number(kReceived), QString::number(down)})
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString() << messages().toStdString();
        delete w.data();
    }
    {
        // Today's layer figures: the demo's layers at the start, the units received came in and
        // the adjustment took its units out.
        auto w = openWindow(QStringLiteral("ProductValuationSummaryRpt"));
        ASSERT_FALSE(w.isNull());
        child<controls::DateInput>(w, QStringLiteral("txtStartDate"))->setValue(QDate::currentDate());
        child<controls::DateInput>(w, QStringLiteral("txtEndDate"))->setValue(QDate::currentDate());
        child<QComboBox>(w, QStringLiteral("cboOwnership"))->setCurrentIndex(0);
        click(w, QStringLiteral("optDisplay"));
        prompter().reset();
        click(w, QStringLiteral("cmdPrint"));
        const QString text = shownReport(w, userFolder(), QStringLiteral("valuation"));
        QString row;
        for (const QString& l : text.split(QLatin1Char('\n')))
            if (l.startsWith(kProduct)) row = l.simplified();
        const QRegularExpression figures(QStringLiteral(" %1 [0-9.]+ %2 [0-9.]+ %3 [0-9.]+ %4 [0-9.]+$")
                                             .arg(totalBefore)
                                             .arg(kReceived)
                                             .arg(-down)
                                             .arg(totalBefore + kReceived + down));
        EXPECT_TRUE(row.contains(figures)) << row.toStdString() << "\n" << text.toStdString() << messages().toStdString();
        delete w.data();
    }
    {
        auto w = openWindow(QStringLiteral("ReorderReport"));
        ASSERT_FALSE(w.isNull());
        for (const char* name : {"lstStockrooms", "lstInventoryProc"}) {
            auto* list = child<reports::orders::CodeList>(w, QString::fromLatin1(name));
            for (int i = 0; i < list->topLevelItemCount(); ++i) list->selectCode(list->codeAt(i));
        }
        click(w, QStringLiteral("optDisplay"));
        prompter().reset();
        click(w, QStringLiteral("cmdOK"));
        const QString text = shownReport(w, userFolder(), QStringLiteral("reorder"));
        EXPECT_TRUE(text.contains(kProduct) && text.contains(QString::number(stockAfterMovements)))
            << text.toStdString() << messages().toStdString();
        delete w.data();
    }

    // --- Step 11: a stockroom dictionary file and a distance-learning file imported from the
    // main window's Utilities menu.
    SCOPED_TRACE("step 11: imports");
    auto trigger = [&](const QString& caption) {
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->text() == caption) {
                a->trigger();
                return true;
            }
        return false;
    };
    {
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\" WHERE \"CustomerId\" = ? AND \"OrdTyp\" = 'DL'"),
                                 {kHouse.customerId});
        QFile f(QDir(userFolder()).filePath(QStringLiteral("dl/course.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("ABCDE-") + kProduct.toLatin1() +
                "|\"Lee\"|Ann|9 Elm St|Suite 2|Springfield|IL|USA|62701|2175550100|ann@example.com|Training");
        f.close();
        prompter().reset();
        prompter().answerYes();
        ASSERT_TRUE(trigger(QStringLiteral("Distance Learning Import")));
        EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("1 --> orders found\n1 --> orders added")});
        const int dlOrder = count(QStringLiteral("SELECT MAX(\"OrderId\") FROM \"Order Header\" WHERE \"CustomerId\" = ? AND \"OrdTyp\" = 'DL'"),
                                  {kHouse.customerId});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\" WHERE \"CustomerId\" = ? AND \"OrdTyp\" = 'DL'"),
                        {kHouse.customerId}),
                  before + 1);
        EXPECT_EQ(line(dlOrder, 1, "PubId").toString(), kProduct);
        EXPECT_EQ(header(dlOrder, "ShCity").toString(), QStringLiteral("Springfield"));
    }
    {
        // The dictionary of another customer (a refresh sets KM1000's quantities to zero).
        // The utility runs when the program was started with REFRESH, and asks first.
        acceptance::chooseCustomerFromMenu(*menu, QStringLiteral("Brennick Instruments"));
        const CustomerKey other(QStringLiteral("BRN100"), QString(), QString());
        ASSERT_EQ(Session::instance().currentCustomer(), other);
        Session::instance().setCommandArgument(QStringLiteral("REFRESH"));
        const QString folder = QDir(userFolder()).filePath(QStringLiteral("import"));
        WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("ImportDirectory"), folder);
        QFile f(QDir(folder).filePath(imports::kDictionaryFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(imports::toWindows1252(testsupport::stockroomDictionaryLine(ss::kStockroom, QStringLiteral("DICT-77"), QStringLiteral("R-9"),
                                                                            QStringLiteral("12"), QStringLiteral("Dictionary guide"))));
        f.close();
        prompter().reset();
        prompter().answerYes();
        ASSERT_TRUE(trigger(QStringLiteral("Refresh Stockroom Dict.")));
        EXPECT_TRUE(QTest::qWaitFor([] { return !ui::WindowRegistry::find(QStringLiteral("Processing")); }, 20000));
        EXPECT_TRUE(prompter().messages().contains(QStringLiteral("Stockroom Dictionary Updated Successfully!"))) << messages().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ? "
                                       "AND \"Stockroom\" = ? AND \"LocInStockroom\" = ?"),
                        {other.customerId, QStringLiteral("DICT-77"), ss::kStockroom, QStringLiteral("R-9")}),
                  12);
    }
}

TESSARY_ENGINES(BackOfficeRoadTest);

}  // namespace
