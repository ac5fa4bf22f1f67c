// The order road as a user walks it, on each engine, over the first-start demo data: sign
// in, choose a customer from the Customer menu, press Add on the order desk and enter an
// order in the editor with a line found through the product lookup and a line of the demand
// product with its two-level bill of materials, add a box and save. Then routing's decisions
// and the due date in business days, the confirmation mail as a real SMTP server received
// it, the pick and pack list printed from the desk as pdftotext reads it, a quick quantity
// change that sends the order through routing again, a scan that closes the shipment in the
// shipping system's database, stages set through the editor's status menu until every line
// is in an end stage and the order closes, and the order's status history window. Every step
// is checked in the database's rows.

#include "AcceptanceDesk.h"
#include "OrderRoadSteps.h"
#include "common/BusinessCalendar.h"
#include "common/Session.h"
#include "database/DemoData.h"
#include "database/OrderSample.h"
#include "database/Seed.h"
#include "orders/core/RerouteOrder.h"
#include "orders/editor/OrderEdit.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/cipher/PasswordHash.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/data/ShippingSchema.h"
#include "platform/report/Printers.h"
#include "platform/report/Report.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "support/DbFixture.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/SmtpProgramFolder.h"
#include "support/WindowRef.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QTest>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QJsonObject>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVariantHash>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

using testsupport::child;
using testsupport::click;
using testsupport::prompter;
using testsupport::typeInto;

const CustomerKey kCustomer(QStringLiteral("BRN100"), QString(), QString());
const QString kRequesterMail = QStringLiteral("siobhan.obrien@example.com");

using OrderRoadTest = acceptance::RoadTest;
using acceptance::header;
using acceptance::line;
using acceptance::scalar;
const QString& kUser = acceptance::kRoadUser;

using acceptance::choose;
using acceptance::editOnDesk;
using acceptance::scanShipment;
using acceptance::selectCurrentRow;
using acceptance::setStages;

// --- the steps --------------------------------------------------------------------------------

void fillHeader(QDialog* editor) {
    acceptance::fillOrderHeader(editor, database::sample::kRerouteType,
                                {QStringLiteral("Siobhan"), QStringLiteral("O'Brien"), kRequesterMail,
                                 QStringLiteral("Brennick Instruments"), QStringLiteral("12 Canal St"), QStringLiteral("Dayton"),
                                 QStringLiteral("OH"), QStringLiteral("45402")});
}

// Two lines through the line editor: the stock product found with the product lookup, and
// the demand product typed in.
void addLines(QDialog* editor) {
    int opened = 0;
    ui::ModalRunner::setDriver(orders::editor::kLineEditorWindow, [&opened](QDialog* d) {
        if (++opened == 1) {
            ui::ModalRunner::setDriver(QStringLiteral("PublicationLookup"), [](QDialog* lookup) {
                typeInto(lookup, QStringLiteral("txtPubId"), QStringLiteral("BK"));
                click(lookup, QStringLiteral("cmdSearch"));
                click(lookup, QStringLiteral("cmdUse"));
            });
            click(d, QStringLiteral("cmdLookup"));
            typeInto(d, QStringLiteral("txtQty"), QStringLiteral("4"));
        } else {
            typeInto(d, QStringLiteral("txtPubId"), database::sample::kDemandProduct);
            typeInto(d, QStringLiteral("txtQty"), QStringLiteral("2"));
        }
        click(d, QStringLiteral("cmdSave"));
        if (d->isVisible()) d->reject();
    });
    auto* lines = child<controls::DataControl>(editor, QStringLiteral("datWorkingOrderDetail"));
    lines->press(controls::NavButton::Add);
    lines->press(controls::NavButton::Add);
    EXPECT_EQ(opened, 2);
    // The demand line takes its product's bill of materials.
    click(editor, QStringLiteral("cmdAllBOMs"));
}

void addBox(QDialog* editor) {
    ui::ModalRunner::setDriver(orders::editor::kBoxEditorWindow, [](QDialog* d) {
        choose(d, QStringLiteral("cboCourier"), QStringLiteral("UPS Ground"));
        choose(d, QStringLiteral("cboAccount"), QStringLiteral("UPS-4471"));
        typeInto(d, QStringLiteral("txtWeight"), QStringLiteral("3.5"));
        click(d, QStringLiteral("cmdSave"));
        if (d->isVisible()) d->reject();
    });
    child<controls::DataControl>(editor, QStringLiteral("Shipping"))->press(controls::NavButton::Add);
}

// Enters the order in the editor that the desk's Add opens, and saves it. The desk then
// lists that order and stands on it.
void enterOrderFromDesk(orders::desk::OrderMaint& desk) {
    ui::ModalRunner::setDriver(orders::editor::kOrderEditWindow, [](QDialog* editor) {
        fillHeader(editor);
        addLines(editor);
        addBox(editor);
        click(editor, QStringLiteral("cmdSave"));
        if (editor->isVisible()) {
            ADD_FAILURE() << "The editor stayed open: " << prompter().lastMessage().toStdString();
            editor->reject();
        }
    });
    child<controls::DataControl>(&desk, QStringLiteral("datOrders"))->press(controls::NavButton::Add);
}

// Types a quantity into a row of the quick quantity window's grid.
void typeQuickQty(QDialog* w, int row, const QString& text) {
    auto* grid = child<controls::DataGrid>(w, QStringLiteral("tgOrderDetail"));
    ASSERT_TRUE(testsupport::typeIntoCell(grid, row, 4, text)) << prompter().lastMessage().toStdString();
}

// The desk's quick quantity change on its current order: the first line's quantity, saved.
bool quickQuantityChange(orders::desk::OrderMaint& desk, int qty) {
    bool opened = false;
    ui::ModalRunner::setDriver(QStringLiteral("QuickQtyChange"), [&opened, qty](QDialog* w) {
        opened = true;
        typeQuickQty(w, 0, QString::number(qty));
        click(w, QStringLiteral("cmdSave"));
        if (w->isVisible()) {
            ADD_FAILURE() << "The window stayed open: " << prompter().lastMessage().toStdString();
            w->reject();
        }
    });
    click(&desk, QStringLiteral("cmdQuickQtyChange"));
    return opened;
}

// The new statuses the order's status history window lists.
QStringList orderHistoryShown(int orderId) {
    Session::instance().historyOrderId() = {orderId, 0, kCustomer};
    testsupport::OwnedWindow<QWidget> w(ui::WindowRegistry::create(QStringLiteral("OrderStatHist")));
    QStringList shown;
    auto* grid = w ? child<QTableWidget>(w.get(), QStringLiteral("tgHist")) : nullptr;
    for (int r = 0; grid && r < grid->rowCount(); ++r) shown << grid->item(r, 1)->text();
    return shown;
}

TEST_P(OrderRoadTest, AnOrderEnteredAsAUserDoesIsRoutedMailedPrintedReroutedAndItsHistoryShown) {
    auto menu = acceptance::signIn(kUser, acceptance::kRoadPassword);
    EXPECT_EQ(Session::instance().currentUserId(), kUser);
    EXPECT_EQ(Session::instance().currentCustomer(), CustomerKey(QStringLiteral("KM1000"), QString(), QString()));
    acceptance::chooseCustomerFromMenu(*menu, QStringLiteral("Brennick Instruments"));
    ASSERT_EQ(Session::instance().currentCustomer(), kCustomer);

    const std::unique_ptr<orders::desk::OrderMaint> desk = acceptance::openOrderDesk();
    ASSERT_NE(desk, nullptr);
    enterOrderFromDesk(*desk);
    for (const testsupport::Shown& s : prompter().shown())
        ADD_FAILURE() << s.kind.toStdString() << ": " << s.text.toStdString();
    const int id = scalar(QStringLiteral("SELECT MAX(\"OrderId\") FROM \"Order Header\" WHERE \"CustomerId\" = ?"),
                          {kCustomer.customerId})
                       .toInt();
    ASSERT_GT(id, 0);
    ASSERT_EQ(desk->orderList()->value(QStringLiteral("OrderId")).toInt(), id);

    // The order as stored: the customer chosen, what was typed, two lines, the demand line's
    // two-level bill of materials and the box.
    EXPECT_EQ(header(id, "CustomerId").toString(), kCustomer.customerId);
    EXPECT_EQ(header(id, "nOrderId").toInt(), id);
    EXPECT_EQ(header(id, "OrdTyp").toString(), database::sample::kRerouteType);
    EXPECT_EQ(header(id, "ReqLast").toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(header(id, "ShCity").toString(), QStringLiteral("Dayton"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Detail\" WHERE \"OrderId\" = ?"), {id}).toInt(), 2);
    EXPECT_EQ(line(id, 1, "PubId").toString(), database::sample::kStockProduct);
    EXPECT_EQ(line(id, 1, "Qty").toInt(), 4);
    EXPECT_EQ(line(id, 2, "PubId").toString(), database::sample::kDemandProduct);
    EXPECT_EQ(line(id, 2, "Qty").toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM \"Qv Customer Product Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 2 "
                                    "AND \"ProductIdentifier\" = ?"),
                     {id, database::sample::kSubProduct})
                  .toInt(),
              2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Courier\" FROM \"Order Shipping Detail\" WHERE \"OrderId\" = ? AND \"BoxId\" = 1"), {id})
                  .toString(),
              QStringLiteral("UPS"));

    // Routing decided each line against stock, wrote each decision into the line's history,
    // and set the due date three business days after the order date.
    EXPECT_EQ(line(id, 1, "Status").toString(), QStringLiteral("STK"));
    EXPECT_EQ(line(id, 2, "Status").toString(), QStringLiteral("DMND"));
    for (int seq : {1, 2})
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"NewStatus\" FROM \"Order Status History\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ? "
                                        "ORDER BY \"AutoId\" DESC LIMIT 1"),
                         {id, seq})
                      .toString(),
                  line(id, seq, "Status").toString())
            << "line " << seq;
    const QDate ordered = header(id, "OrdDte").toDate();
    EXPECT_EQ(ordered, QDate::currentDate());
    EXPECT_EQ(header(id, "DueDte").toDate(), AddBusinessDays(ordered, database::sample::kRerouteDays));

    // The confirmation reached the SMTP server, addressed to the requester, about this order.
    const QList<testsupport::ReceivedMail> mails = mail_->mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].rcptTos.contains(kRequesterMail)) << mails[0].rcptTos.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(mails[0].facts.value(QStringLiteral("subject")).toString().contains(QString::number(id)))
        << mails[0].facts.value(QStringLiteral("subject")).toString().toStdString();

    // The desk prints the pick and pack list of the selected order: the stock line makes
    // shipment 1 and the list names it.
    prompter().reset();
    selectCurrentRow(*desk);
    click(desk.get(), QStringLiteral("cmdPrint"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(line(id, 1, "ShipSeqNo").toInt(), 1);
    ASSERT_EQ(printer_->jobs.size(), 1);
    const QString list = testsupport::pdfText(printer_->jobs[0]);
    EXPECT_TRUE(list.contains(QStringLiteral("Order %1 Shipment 1").arg(id))) << list.toStdString();
    EXPECT_TRUE(list.contains(database::sample::kStockProduct)) << list.toStdString();

    // A quick quantity change from the desk sends the open lines through routing again: the
    // stock line is decided again and travels in the order's next shipment, whose list is
    // printed.
    prompter().reset();
    selectCurrentRow(*desk);
    ASSERT_TRUE(quickQuantityChange(*desk, 6)) << prompter().lastMessage().toStdString();
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(line(id, 1, "Qty").toInt(), 6);
    EXPECT_EQ(line(id, 1, "Status").toString(), QStringLiteral("STK"));
    const int shipment = line(id, 1, "ShipSeqNo").toInt();
    EXPECT_GT(shipment, 1);
    // The documents of the rerouted order were printed again: one of them is the new
    // shipment's pick and pack list.
    ASSERT_GT(printer_->jobs.size(), 1);
    QStringList reprinted;
    for (qsizetype j = 1; j < printer_->jobs.size(); ++j) reprinted << testsupport::pdfText(printer_->jobs[j]);
    EXPECT_TRUE(reprinted.join(QChar('\f')).contains(QStringLiteral("Order %1 Shipment %2").arg(id).arg(shipment)))
        << reprinted.join(QStringLiteral("\n----\n")).toStdString();

    // A scan of the shipment's code closes it in the shipping system's database.
    prompter().reset();
    const QString code = QStringLiteral("VK%1-%2").arg(id).arg(shipment);
    EXPECT_EQ(scanShipment(code), code);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    const data::Recordset closed = data::QelmConnection().select(
        QStringLiteral("SELECT \"OrderId\", \"ShipSeqNo\", \"CustomerId\", \"UserId\" FROM \"Manual Shipping Transactions\" "
                       "WHERE \"ScanCode\" = ?"),
        {code});
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.valueAt(0, 0).toInt(), id);
    EXPECT_EQ(closed.valueAt(0, 1).toInt(), shipment);
    EXPECT_EQ(closed.valueAt(0, 2).toString().trimmed(), kCustomer.customerId);
    EXPECT_EQ(closed.valueAt(0, 3).toString(), kUser);

    // The clerk moves the shipped stock line on through the editor's status menu; the order
    // stays open while a line is short of an end stage.
    prompter().reset();
    selectCurrentRow(*desk);
    editOnDesk(*desk, [](QDialog* editor) { setStages(editor, {1}, QStringLiteral("PROD")); });
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(line(id, 1, "Status").toString(), QStringLiteral("PROD"));
    EXPECT_EQ(header(id, "OrdStatus").toString().trimmed(), QStringLiteral("OPEN"));

    // The order's type leaves shipping stages to the shipping system, whose confirmations
    // nothing here reads back. The clerk finishes the order by hand: its type becomes the
    // plain purchase order (recorded in the type history) and both lines are marked shipped
    // today. With every line in an end stage the save closes the order.
    prompter().reset();
    selectCurrentRow(*desk);
    editOnDesk(*desk, [](QDialog* editor) {
        choose(editor, QStringLiteral("txtOrderType"), database::sample::kPlainType);
        setStages(editor, {1, 2}, QStringLiteral("SHIP"));
    });
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_TRUE(prompter().questions().isEmpty()) << prompter().questions().join(QChar('|')).toStdString();
    for (int seq : {1, 2}) {
        EXPECT_EQ(line(id, seq, "Status").toString(), QStringLiteral("SHIP")) << "line " << seq;
        EXPECT_EQ(line(id, seq, "ShipDate").toDate(), QDate::currentDate()) << "line " << seq;
    }
    EXPECT_EQ(header(id, "OrdStatus").toString().trimmed(), QStringLiteral("CLSD"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"NewType\" FROM \"Order Type History\" WHERE \"OrderId\" = ?"), {id}).toString(),
              database::sample::kPlainType);

    // The order's status history window shows every change its lines went through.
    const data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT \"NewStatus\" FROM \"Order Status History\" WHERE \"OrderId\" = ? ORDER BY \"AutoId\""), {id});
    QStringList stored;
    for (int r = 0; r < rows.count(); ++r) stored << rows.valueAt(r, 0).toString();
    for (const char* stage : {"PROD", "SHIP"})
        EXPECT_TRUE(stored.contains(QLatin1String(stage))) << stored.join(QChar(' ')).toStdString();
    QStringList shown = orderHistoryShown(id);
    std::sort(stored.begin(), stored.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, stored);
}

TESSARY_ENGINES(OrderRoadTest);

}  // namespace
