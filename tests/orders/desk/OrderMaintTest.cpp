// The order desk as its user meets it: which orders a new desk lists, the filter and its
// date checks, the customer change, the button rules by right and customer, the messages
// of the row buttons on an empty list, printing the selected orders in the order they were
// picked, and the status report read back through its PDF.

#include "common/Session.h"
#include "common/UserRights.h"
#include "database/OnHand.h"
#include "orders/core/RerouteOrder.h"
#include "orders/desk/OrderDesk.h"
#include "orders/desk/OrderListFilter.h"
#include "orders/desk/OrderMaint.h"
#include "orders/desk/OrderStatus.h"
#include "orders/documents/DocumentFixture.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/LockHolder.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/SmtpProgramFolder.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace doctest;
using database::sample::kPlainType;
using database::sample::kRerouteType;
using database::sample::kStockProduct;
using orders::desk::OrderMaint;
using testsupport::prompter;

namespace {

// A window taken out of the registry for one test and put back afterwards.
struct Unregistered {
    explicit Unregistered(const QString& name) : name_(name) {
        if (const ui::WindowInfo* info = ui::WindowRegistry::info(name)) saved_ = *info;
        ui::WindowRegistry::remove(name);
    }
    ~Unregistered() {
        if (saved_) ui::WindowRegistry::add(*saved_);
    }
    QString name_;
    std::optional<ui::WindowInfo> saved_;
};

int orderAt(controls::DataControl* dc, int row) {
    return dc->recordset().valueAt(row, dc->recordset().fieldIndex(QStringLiteral("OrderId"))).toInt();
}

const CustomerKey kOtherCustomer(QStringLiteral("QX2000"), QString(), QString());

class OrderMaintTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        useOrderPrinters();
        signIn({QStringLiteral("PrintOrders")});
    }
    void TearDown() override {
        desk_.reset();
        DocumentTest::TearDown();
    }
    void signIn(const QStringList& rights) {
        data::Connection& c = data::MainConnection();
        c.exec(QStringLiteral("DELETE FROM \"Security\" WHERE \"UserId\" = 'DESK'"));
        QVariantHash row{{QStringLiteral("UserId"), QStringLiteral("DESK")}, {QStringLiteral("UserName"), QStringLiteral("Desk")}};
        for (const QString& r : rights) row.insert(r, true);
        c.insert(QStringLiteral("Security"), row);
        Session::instance().setCurrentUserId(QStringLiteral("DESK"));
        ResetUserRights();
    }
    OrderMaint* openDesk() {
        desk_.reset(qobject_cast<OrderMaint*>(ui::WindowRegistry::create(orders::desk::kOrderMaintWindow)));
        EXPECT_NE(desk_, nullptr);
        desk_->setAttribute(Qt::WA_DeleteOnClose, false);
        desk_->show();
        testsupport::settle();
        return desk_.get();
    }
    controls::DataControl* list() { return testsupport::child<controls::DataControl>(desk_.get(), QStringLiteral("datOrders")); }
    QSet<int> listed() {
        QSet<int> out;
        controls::DataControl* dc = list();
        if (!dc->isOpen()) return out;
        for (int i = 0; i < dc->rowCount(); ++i) out << orderAt(dc, i);
        return out;
    }
    void clickDesk(const char* name) { testsupport::click(desk_.get(), QString::fromLatin1(name)); }
    int rowOf(int order) {
        controls::DataControl* dc = list();
        for (int i = 0; i < dc->rowCount(); ++i)
            if (orderAt(dc, i) == order) return i;
        return -1;
    }
    // Selects the orders' rows in the order given, as a user picks them one by one.
    void pick(const QList<int>& orders) {
        auto* grid = testsupport::child<controls::DataGrid>(desk_.get(), QStringLiteral("tgOrders"));
        grid->clearSelection();
        for (int order : orders)
            grid->selectionModel()->select(grid->model()->index(rowOf(order), 2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Another customer with one open order; the fixture's customer stays current. Call it
    // after the fixture customer's orders are made (newOrder writes for the last one used).
    int otherCustomersOrder() {
        const CustomerKey home = key();
        useCustomer(kOtherCustomer, QStringLiteral("Quixote Press"));
        const int order = newOrder(kRerouteType);
        Session::instance().setCurrentCustomer(home, Session::Refresh::ByCaller);
        return order;
    }
    std::unique_ptr<OrderMaint> desk_;
};

TEST_P(OrderMaintTest, NewDeskListsTheCurrentCustomersOpenOrdersAndClearListsAll) {
    const int open = newOrder(kRerouteType);
    const int closed = newOrder(kRerouteType, QStringLiteral("CLSD"));
    const int other = otherCustomersOrder();
    openDesk();
    EXPECT_TRUE(listed().contains(open));
    EXPECT_FALSE(listed().contains(closed));
    EXPECT_FALSE(listed().contains(other));
    clickDesk("cmdClear");
    clickDesk("cmdFilter");
    EXPECT_TRUE(listed().contains(open));
    EXPECT_TRUE(listed().contains(closed));
    EXPECT_FALSE(listed().contains(other));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
}

TEST_P(OrderMaintTest, InvalidBeginDateReadsNothingAndClearsTheList) {
    const int open = newOrder(kRerouteType);
    openDesk();
    ASSERT_TRUE(listed().contains(open));
    testsupport::typeInto(desk_.get(), QStringLiteral("txtStartDate"), QStringLiteral("13/45/2020"));
    testsupport::typeInto(desk_.get(), QStringLiteral("txtEndDate"), QStringLiteral("99/99/2020"));
    const int fetches = list()->fetchCount();
    clickDesk("cmdFilter");
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Start date is not valid.")});
    EXPECT_EQ(list()->fetchCount(), fetches);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(testsupport::child<controls::DataGrid>(desk_.get(), QStringLiteral("tgOrders"))->model()->rowCount(), 0);
}

TEST_P(OrderMaintTest, CustomerChangeRelabelsAndRelists) {
    const int home = newOrder(kRerouteType);
    const int other = otherCustomersOrder();
    openDesk();
    ASSERT_TRUE(listed().contains(home));
    Session::instance().setCurrentCustomer(kOtherCustomer);  // the Customer menu's refresh
    testsupport::settle();
    EXPECT_EQ(testsupport::child<QLabel>(desk_.get(), QStringLiteral("lblClient"))->text(), QStringLiteral("QX2000"));
    EXPECT_EQ(testsupport::child<QLabel>(desk_.get(), QStringLiteral("lblName"))->text(), QStringLiteral("Quixote Press"));
    EXPECT_EQ(listed(), QSet<int>{other});
}

// A customer's name that carries markup is shown as its characters, never as markup.
TEST_P(OrderMaintTest, ACustomersNameCarryingMarkupIsShownAsItsCharacters) {
    const CustomerKey home = key();
    const QString name = QStringLiteral("<font color=#f0f0f0>Quixote</font> Press");
    useCustomer(kOtherCustomer, name);
    Session::instance().setCurrentCustomer(home, Session::Refresh::ByCaller);
    openDesk();
    Session::instance().setCurrentCustomer(kOtherCustomer);
    testsupport::settle();
    const auto* shown = testsupport::child<QLabel>(desk_.get(), QStringLiteral("lblName"));
    EXPECT_EQ(shown->text(), name);
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
}

TEST_P(OrderMaintTest, ShowOrderOnDeskListsJustThatOrderWhateverTheStatusFilter) {
    const int closed = newOrder(kRerouteType, QStringLiteral("CLSD"));
    newOrder(kRerouteType);
    openDesk();
    EXPECT_FALSE(listed().contains(closed));
    orders::desk::showOrderOnDesk(closed);
    EXPECT_EQ(listed(), QSet<int>{closed});
    EXPECT_EQ(orders::desk::deskOrderList()->value(QStringLiteral("OrderId")).toInt(), closed);
}

TEST_P(OrderMaintTest, ThreeSelectedRowsPrintInTheOrderTheyWerePicked) {
    QList<int> orders;
    for (int i = 0; i < 3; ++i) {
        orders << newOrder(kRerouteType);
        addLine(orders.last(), 1, kStockProduct, QStringLiteral("STK"), 1);
    }
    openDesk();
    auto* grid = testsupport::child<controls::DataGrid>(desk_.get(), QStringLiteral("tgOrders"));
    const QList<int> picked = {orders[1], orders[2], orders[0]};
    list()->setPosition(rowOf(orders[2]));
    pick(picked);
    clickDesk("cmdPrint");
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    ASSERT_EQ(jobs().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(jobs()[i].text().contains(QStringLiteral("Order %1 Shipment 1").arg(picked[i]))) << i;
    // The list was read again and stands on the order that was current.
    EXPECT_EQ(list()->value(QStringLiteral("OrderId")).toInt(), orders[2]);
    EXPECT_EQ(grid->selectedPositions(), QList<int>{list()->position()});
}

// The pages of a PDF named by the documents that head them: "A/2" for order A's pick list of
// shipment 2, "C" for order C's order form (the letters stand for the orders given).
QString pageNames(const QString& pdf, const QMap<int, QString>& letters) {
    static const QRegularExpression head(QStringLiteral("- Order (\\d+)(?: Shipment (\\d+))?"));
    QStringList names;
    for (const QString& page : testsupport::pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
        const auto m = head.match(page);
        const QString letter = letters.value(m.captured(1).toInt(), QStringLiteral("?"));
        names << (m.captured(2).isEmpty() ? letter : letter + QLatin1Char('/') + m.captured(2));
    }
    return names.join(QLatin1Char(' '));
}

// Without printers, Print on three selected orders shows their documents in one preview:
// A's pick list, B's own list and its distribution location's list, C's order form. A page
// range marks printed only the orders whose pages all went out and says which were left
// out, and each document keeps its own copies inside the one job (the form prints twice).
TEST_P(OrderMaintTest, APageRangeMarksPrintedOnlyTheOrdersWhosePagesAllWentOut) {
    setPrinters({{QStringLiteral("LANDSCAPEORDERPRINTER"), QString()}, {QStringLiteral("ORDERCOPIES"), QStringLiteral("2")}});
    QTemporaryDir out;
    const struct {
        int from, to;  // 0: all pages
        const char* printed;
        const char* marked;
        const char* told;  // the orders named as left out
    } cases[] = {
        {0, 0, "A/1 B/1 B/2 C C", "ABC", ""},
        {1, 2, "A/1 B/1", "A", "Only pages 1 to 2 were printed"},
        {4, 4, "C C", "C", "Only page 4 was printed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        const QList<int> orders = {newOrder(kRerouteType), newOrder(kRerouteType), newOrder(kPlainType)};
        addLine(orders[0], 1, kStockProduct, QStringLiteral("STK"), 1);
        addLine(orders[1], 1, kStockProduct, QStringLiteral("STK"), 1);
        addLine(orders[1], 2, kStockProduct, QStringLiteral("STK"), 2, 10);
        addLine(orders[2], 1, kStockProduct, QStringLiteral("STK"), 1);
        const QMap<int, QString> letters = {
            {orders[0], QStringLiteral("A")}, {orders[1], QStringLiteral("B")}, {orders[2], QStringLiteral("C")}};
        openDesk();
        pick(orders);
        int previews = 0;
        const QString shown = out.filePath(QStringLiteral("shown.pdf"));
        const QString printed = out.filePath(QStringLiteral("printed.pdf"));
        QFile::remove(printed);
        ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [&](QDialog* d) {
            if (++previews == 1) {
                qobject_cast<report::ReportPreview*>(d)->viewer()->report().exportPdf(shown);
                ui::PrinterChoice choice;
                choice.outputFile = printed;
                choice.pagesOnly = c.from > 0;
                choice.fromPage = c.from;
                choice.toPage = c.to;
                prompter().answerPrinter(choice);
                testsupport::click(d, QStringLiteral("btnPrint"));
            }
            if (d->isVisible()) d->reject();
        });
        prompter().reset();
        clickDesk("cmdPrint");
        ui::ModalRunner::clearDrivers();
        EXPECT_EQ(previews, 1);
        EXPECT_EQ(pageNames(shown, letters), QStringLiteral("A/1 B/1 B/2 C"));
        EXPECT_EQ(pageNames(printed, letters), QString::fromLatin1(c.printed));
        QStringList leftOut;
        for (int order : orders) {
            const bool marked = QString::fromLatin1(c.marked).contains(letters[order]);
            EXPECT_EQ(viewed(order).toInt(), marked ? -1 : 0) << letters[order].toStdString();
            if (!marked) leftOut << QString::number(order);
        }
        const QStringList told = leftOut.isEmpty()
                                     ? QStringList()
                                     : QStringList{QString::fromLatin1(c.told) +
                                                   QStringLiteral(", so these orders, whose pages were not all printed, are not marked "
                                                                  "printed: %1.")
                                                       .arg(leftOut.join(QStringLiteral(", ")))};
        EXPECT_EQ(prompter().messages(), told);
        EXPECT_TRUE(jobs().isEmpty());  // no printer took any of it
    }
}

// The ship sequences of the order whose distribution location's list has a print date.
QString stampedShipments(int order) {
    const data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT \"ShipSeqNo\" FROM \"Distribution Location Prints\" WHERE \"OrderId\" = ? AND \"PrintDate\" IS NOT "
                       "NULL ORDER BY \"ShipSeqNo\""),
        {order});
    QStringList out;
    for (int i = 0; i < rows.count(); ++i) out << rows.valueAt(i, 0).toString();
    return out.join(QLatin1Char(' '));
}

// The preview's Print sends pages `from` to `to` (0: all) to a PDF file, or, with `from`
// below 0, the preview is closed unprinted.
void printPreviewTo(const QString& pdf, int from, int to, int* previews) {
    QFile::remove(pdf);
    ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [=](QDialog* d) {
        if (++*previews == 1 && from >= 0) {
            ui::PrinterChoice choice;
            choice.outputFile = pdf;
            choice.pagesOnly = from > 0;
            choice.fromPage = from;
            choice.toPage = to;
            prompter().answerPrinter(choice);
            testsupport::click(d, QStringLiteral("btnPrint"));
        }
        if (d->isVisible()) d->reject();
    });
}

// The call-out customer on a workstation with only its landscape printer set: an order's
// form goes straight to a printer while its locations' call-out lists wait in the preview.
// The order is marked printed only once its lists printed whole too, each list's print date
// only once that list printed, and an order whose one document went straight out is marked
// whatever the preview does; a form whose printer fails leaves its order unmarked.
TEST_P(OrderMaintTest, AnOrderFormPrintedStraightOutMarksItsOrderOnlyWithItsListsFromThePreview) {
    useCustomer(CustomerKey(QStringLiteral("VRD4000"), QString(), QString()), QStringLiteral("Call-out customer"));
    setPrinters({{QStringLiteral("ORDERPRINTER"), QString()}});
    QTemporaryDir out;
    const QString printed = out.filePath(QStringLiteral("printed.pdf"));
    const struct {
        int from, to;  // -1: preview closed; 0: all pages
        const char* printed;
        bool marked;          // order A, whose lists wait in the preview
        const char* stamped;  // A's shipments whose list has a print date
        bool formsFail = false;
    } cases[] = {
        {-1, 0, "", false, ""},
        {1, 1, "A/1", false, "1"},
        {0, 0, "A/1 A/2", true, "1 2"},
        {0, 0, "A/1 A/2", false, "1 2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.formsFail ? " forms fail" : ""));
        spooler().failing.clear();
        if (c.formsFail) spooler().failing << QStringLiteral("Portrait");
        const int a = newOrder(kPlainType);
        addLine(a, 1, kStockProduct, QStringLiteral("STK"), 1, 10);
        addLine(a, 2, kStockProduct, QStringLiteral("STK"), 1, 20);
        const int b = newOrder(kPlainType);
        addLine(b, 1, kStockProduct, QStringLiteral("STK"), 1);
        openDesk();
        pick({a, b});
        int previews = 0;
        printPreviewTo(printed, c.from, c.to, &previews);
        prompter().reset();
        const qsizetype jobsBefore = jobs().size();
        clickDesk("cmdPrint");
        ui::ModalRunner::clearDrivers();
        EXPECT_EQ(previews, 1);
        ASSERT_EQ(jobs().size(), jobsBefore + (c.formsFail ? 0 : 2));  // both forms went straight out
        if (!c.formsFail) EXPECT_TRUE(jobs()[jobsBefore].text().contains(QStringLiteral("Order Form")));
        const QMap<int, QString> letters = {{a, QStringLiteral("A")}, {b, QStringLiteral("B")}};
        EXPECT_EQ(QFile::exists(printed) ? pageNames(printed, letters) : QString(), QString::fromLatin1(c.printed));
        EXPECT_EQ(viewed(a).toInt(), c.marked ? -1 : 0);
        EXPECT_EQ(viewed(b).toInt(), c.formsFail ? 0 : -1);
        EXPECT_EQ(stampedShipments(a), QString::fromLatin1(c.stamped));
        if (c.formsFail) {
            ASSERT_EQ(prompter().messages().size(), 2);
            for (int i : {0, 1})
                EXPECT_TRUE(prompter().messages()[i].contains(QStringLiteral("The order form of order %1 was not printed.").arg(i ? b : a)))
                    << prompter().messages()[i].toStdString();
            continue;
        }
        // A closed preview names the order whose form went out while its lists were not printed.
        const QStringList told =
            c.from > 0   ? QStringList{QStringLiteral("Only page 1 was printed, so these orders, whose pages were not all printed, are "
                                                        "not marked printed: %1.")
                                         .arg(a)}
            : c.from < 0 ? QStringList{QStringLiteral("The preview was closed unprinted, so these orders, part of whose documents went "
                                                      "straight to a printer, are not marked printed: %1. Print Order prints what is "
                                                      "left of them.")
                                           .arg(a)}
                         : QStringList();
        EXPECT_EQ(prompter().messages(), told);
    }
}

// A location's list left out of the page range keeps no print date: a second Print shows
// it again rather than saying that every shipment was printed, and its print marks the order.
TEST_P(OrderMaintTest, ALocationsListOutsideThePageRangeIsPrintedByTheNextPrint) {
    setPrinters({{QStringLiteral("LANDSCAPEORDERPRINTER"), QString()}});
    const int order = newOrder(kRerouteType);
    addLine(order, 1, kStockProduct, QStringLiteral("STK"), 1);
    addLine(order, 2, kStockProduct, QStringLiteral("STK"), 1, 10);
    const QMap<int, QString> letters = {{order, QStringLiteral("A")}};
    QTemporaryDir out;
    const QString printed = out.filePath(QStringLiteral("printed.pdf"));
    openDesk();
    pick({order});
    int previews = 0;
    printPreviewTo(printed, 1, 1, &previews);
    clickDesk("cmdPrint");
    EXPECT_EQ(pageNames(printed, letters), QStringLiteral("A/1"));
    EXPECT_EQ(viewed(order).toInt(), 0);
    EXPECT_EQ(stampedShipments(order), QString());
    EXPECT_EQ(prompter().messages(),
              QStringList{QStringLiteral("Only page 1 was printed, so these orders, whose pages were not all printed, are not marked "
                                         "printed: %1.")
                              .arg(order)});

    prompter().reset();
    previews = 0;
    printPreviewTo(printed, 0, 0, &previews);
    pick({order});
    clickDesk("cmdPrint");
    ui::ModalRunner::clearDrivers();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(pageNames(printed, letters), QStringLiteral("A/2"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(stampedShipments(order), QStringLiteral("2"));
    EXPECT_EQ(viewed(order).toInt(), -1);
}

// An order that reroutes automatically, with its own line and lines at two locations, all
// waiting in the preview: a closed preview, or a page range that leaves out its own list,
// leaves it unmarked, and the next Print brings every list left, its own first, and only
// then marks it.
TEST_P(OrderMaintTest, TheOwnListLeftUnprintedIsOfferedAgainAndTheOrderMarkedOnlyOnceItPrinted) {
    QTemporaryDir out;
    const QString printed = out.filePath(QStringLiteral("printed.pdf"));
    const struct {
        int from, to;  // -1: preview closed
        const char* printedFirst;
        const char* printedNext;  // straight to the printer, by the next Print
    } cases[] = {
        {-1, 0, "", "A/1 A/2 A/3"},
        {2, 3, "A/2 A/3", "A/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        setPrinters({{QStringLiteral("LANDSCAPEORDERPRINTER"), QString()}});
        const int order = newOrder(kRerouteType);
        addLine(order, 1, kStockProduct, QStringLiteral("STK"), 1);
        addLine(order, 2, kStockProduct, QStringLiteral("STK"), 1, 10);
        addLine(order, 3, kStockProduct, QStringLiteral("STK"), 1, 20);
        const QMap<int, QString> letters = {{order, QStringLiteral("A")}};
        openDesk();
        pick({order});
        int previews = 0;
        printPreviewTo(printed, c.from, c.to, &previews);
        clickDesk("cmdPrint");
        ui::ModalRunner::clearDrivers();
        EXPECT_EQ(QFile::exists(printed) ? pageNames(printed, letters) : QString(), QString::fromLatin1(c.printedFirst));
        EXPECT_EQ(viewed(order).toInt(), 0);

        setPrinters({{QStringLiteral("LANDSCAPEORDERPRINTER"), QStringLiteral("Landscape")}});
        prompter().reset();
        const qsizetype before = jobs().size();
        pick({order});
        clickDesk("cmdPrint");
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
        QStringList next;
        for (qsizetype i = before; i < jobs().size(); ++i) {
            static const QRegularExpression head(QStringLiteral("Order (\\d+) Shipment (\\d+)"));
            const auto m = head.match(jobs()[i].text());
            next << (m.captured(1).toInt() == order ? QStringLiteral("A/") + m.captured(2) : QStringLiteral("?"));
        }
        EXPECT_EQ(next.join(QLatin1Char(' ')), QString::fromLatin1(c.printedNext));
        EXPECT_EQ(viewed(order).toInt(), -1);
        EXPECT_EQ(stampedShipments(order), QStringLiteral("2 3"));
    }
}

TEST_P(OrderMaintTest, PrintWithoutTheRightPrintsNothing) {
    const int order = newOrder(kRerouteType);
    addLine(order, 1, kStockProduct, QStringLiteral("STK"), 1);
    signIn({});
    openDesk();
    clickDesk("cmdPrint");
    ASSERT_EQ(prompter().shown().size(), 1);
    EXPECT_EQ(prompter().shown()[0].text, QStringLiteral("You do NOT have the rights to do this!"));
    EXPECT_EQ(prompter().shown()[0].icon, ui::MessageIcon::Warning);
    EXPECT_EQ(prompter().shown()[0].title, QStringLiteral("Tessary"));
    EXPECT_TRUE(jobs().isEmpty());
    // On an empty list the empty-list message comes first.
    prompter().reset();
    orders::desk::showOrderOnDesk(999999);
    clickDesk("cmdPrintBoth");
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("No orders to print.")});
}

TEST_P(OrderMaintTest, RowButtonsOnAnEmptyListSaySo) {
    signIn({QStringLiteral("PrintOrders"), QStringLiteral("QuickQtyChange"), QStringLiteral("ManualShip")});
    openDesk();
    orders::desk::showOrderOnDesk(999999);
    ASSERT_TRUE(listed().isEmpty());
    const std::pair<const char*, const char*> cases[] = {
        {"cmdPrint", "No orders to print."},    {"cmdPrintBOM", "No orders to print."},
        {"cmdPrintCOC", "No orders to print."}, {"cmdReprint", "No orders to print."},
        {"cmdEmail", "No orders to email."},    {"cmdEmailOther", "No orders to email."},
        {"cmdReroute", "No orders to reroute."}, {"cmdOrderStatus", "No orders to report."},
        {"cmdQuickQtyChange", "No orders to change."}, {"cmdManualClose", "No orders to close."},
        {"cmdCopyOrder", "No order selected to copy.  Please select an order to copy."},
    };
    for (const auto& [button, message] : cases) {
        prompter().reset();
        clickDesk(button);
        EXPECT_EQ(prompter().messages(), QStringList{QString::fromLatin1(message)}) << button;
    }
}

// Email says where the order's mail went, or that it could not be sent (an order without
// lines has no mail).
TEST_P(OrderMaintTest, EmailSaysWhereTheMailWentOrThatItDidNot) {
    testsupport::SmtpProgramFolder mail;
    const int withLine = newOrder(kRerouteType);
    addLine(withLine, 1, kStockProduct, QStringLiteral("OPEN"), 2);
    setHeader(withLine, QStringLiteral("Email"), QStringLiteral("reader@harbour.example"));
    const int withoutLines = newOrder(kRerouteType);
    openDesk();
    const struct {
        int order;
        QString message;
        int mails;
    } cases[] = {{withLine, QStringLiteral("The mail of order %1 was sent to reader@harbour.example.").arg(withLine), 1},
                 {withoutLines, QStringLiteral("The mail of order %1 could not be sent.").arg(withoutLines), 1}};
    for (const auto& c : cases) {
        prompter().reset();
        orders::desk::showOrderOnDesk(c.order);
        clickDesk("cmdEmail");
        EXPECT_EQ(prompter().messages(), QStringList{c.message});
        EXPECT_EQ(mail.mails().size(), c.mails);
    }
}

TEST_P(OrderMaintTest, ButtonRulesFollowRightsAndCustomer) {
    newOrder(kRerouteType);
    openDesk();
    auto* cc = testsupport::child<QPushButton>(desk_.get(), QStringLiteral("cmdCC"));
    auto* manual = testsupport::child<QPushButton>(desk_.get(), QStringLiteral("cmdManualClose"));
    auto* qty = testsupport::child<QPushButton>(desk_.get(), QStringLiteral("cmdQuickQtyChange"));
    auto* both = testsupport::child<QPushButton>(desk_.get(), QStringLiteral("cmdPrintBoth"));
    EXPECT_TRUE(cc->isHidden());
    EXPECT_TRUE(manual->isHidden());
    EXPECT_TRUE(qty->isHidden());
    EXPECT_TRUE(both->isEnabled());
    // Customer rules follow a customer change while the desk is open.
    useCustomer(CustomerKey(QStringLiteral("VRD4000"), QString(), QString()), QStringLiteral("Call-out customer"));
    RefreshForms();
    EXPECT_FALSE(both->isEnabled());
    useCustomer(CustomerKey(QStringLiteral("BQ1000"), QString(), QString()), QStringLiteral("Manual close customer"));
    RefreshForms();
    EXPECT_TRUE(both->isEnabled());
    EXPECT_FALSE(manual->isHidden());

    EXPECT_TRUE(orders::desk::printBothAllowed(QStringLiteral("KM1000 ")));
    EXPECT_FALSE(orders::desk::printBothAllowed(QStringLiteral("VRD4000")));
    EXPECT_TRUE(orders::desk::manualCloseShown(QStringLiteral("KM1000 "), true));
    EXPECT_FALSE(orders::desk::manualCloseShown(QStringLiteral("KM1000 "), false));

    signIn({QStringLiteral("CCProcessing"), QStringLiteral("QuickQtyChange")});
    openDesk();
    EXPECT_FALSE(testsupport::child<QPushButton>(desk_.get(), QStringLiteral("cmdCC"))->isHidden());
    EXPECT_FALSE(testsupport::child<QPushButton>(desk_.get(), QStringLiteral("cmdQuickQtyChange"))->isHidden());
}

TEST_P(OrderMaintTest, OrderWindowsRefuseOrAreNotAvailable) {
    signIn({QStringLiteral("CCProcessing"), QStringLiteral("QuickQtyChange"), QStringLiteral("ManualShip")});
    const int closed = newOrder(kRerouteType, QStringLiteral("CLSD"));
    const int plain = newOrder(kPlainType);
    const int reroute = newOrder(kRerouteType);
    openDesk();
    const Unregistered noQuantityChange(QStringLiteral("QuickQtyChange"));
    const Unregistered noCards(QStringLiteral("CreditCardTrans"));
    const struct {
        int order;
        const char* button;
        const char* message;
    } cases[] = {
        {closed, "cmdQuickQtyChange", "This Order is CLOSED."},
        {plain, "cmdQuickQtyChange", "The order type PO (Purchase order) is not Auto-Reroute, quick qty change is not available for this order."},
        {plain, "cmdManualClose", "The order type PO (Purchase order) is not Auto-Reroute, manual close is not available for this order."},
        {reroute, "cmdQuickQtyChange", "The window QuickQtyChange is not available."},
        {reroute, "cmdCC", "The window CreditCardTrans is not available."},
    };
    for (const auto& c : cases) {
        orders::desk::showOrderOnDesk(c.order);
        prompter().reset();
        clickDesk(c.button);
        EXPECT_EQ(prompter().messages(), QStringList{QString::fromLatin1(c.message)}) << c.button;
    }
    EXPECT_EQ(Session::instance().currentOrder().CurrentOrderId, reroute);
    EXPECT_EQ(Session::instance().orderEdit().OrderEditMode, QStringLiteral("E"));
    // Reprint of an order whose type does not reroute does nothing at all.
    orders::desk::showOrderOnDesk(plain);
    prompter().reset();
    clickDesk("cmdReprint");
    EXPECT_TRUE(prompter().shown().isEmpty());
    EXPECT_TRUE(jobs().isEmpty());
}

// An order already flagged for a discrepancy is rerouted again without an error: the check
// that finds the flag set writes nothing and leaves the reroute's own work to commit.
TEST_P(OrderMaintTest, RerouteOfAnOrderFlaggedForADiscrepancyShowsNoError) {
    testsupport::SmtpProgramFolder mail;  // the status mail of the first reroute goes out
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"MaxOrder\" = 1 WHERE \"ProductIdentifier\" = ?"),
           {kStockProduct});
    const int order = newOrder(kRerouteType);
    addLine(order, 1, kStockProduct, QStringLiteral("REC"), 2);
    setHeader(order, QStringLiteral("Email"), QStringLiteral("reader@harbour.example"));
    openDesk();
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        orders::desk::showOrderOnDesk(order);
        prompter().reset();
        clickDesk("cmdReroute");
        EXPECT_EQ(prompter().messages(), QStringList());
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"Problem\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {order}).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"Status\" FROM \"Order Detail\" WHERE \"OrderId\" = ?"), {order}).toString(),
              QStringLiteral("STK"));
}

// The routing of a reroute waits for stock another workstation holds until the statement
// time-out ends the wait (PostgreSQL): the user reads that the order was not routed, never
// that nothing was saved, and the later steps still store the due date.
TEST_P(OrderMaintTest, ARerouteWhoseRoutingWaitsForStockSaysTheOrderWasNotRouted) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "the wait for another workstation's stock lock";
    const int order = newOrder(kRerouteType);
    addLine(order, 1, kStockProduct, QStringLiteral("REC"), 2);
    setHeader(order, QStringLiteral("DueDte"), QVariant());
    openDesk();
    orders::desk::showOrderOnDesk(order);
    prompter().reset();
    {
        testsupport::LockHolder holder(db(), key(), kStockProduct, testsupport::LockHolder::End::TimeOut);
        data::MainConnection().exec(QStringLiteral("SET statement_timeout = 300"));
        clickDesk("cmdReroute");
        ASSERT_EQ(holder.finish(), QString());
    }
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("SET statement_timeout = 0"));
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(" | ").toStdString();
    const QString shown = prompter().lastMessage();
    EXPECT_TRUE(shown.endsWith(database::kStockBusyCause + QLatin1Char(' ') + kRerouteNotRouted.alone)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Nothing was saved"), Qt::CaseInsensitive)) << shown.toStdString();
    EXPECT_EQ(testsupport::serverWordsIn(shown), QString()) << shown.toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"Status\" FROM \"Order Detail\" WHERE \"OrderId\" = ?"), {order}).toString(),
              QStringLiteral("REC"));
    EXPECT_FALSE(c.scalar(QStringLiteral("SELECT \"DueDte\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {order}).isNull());
}

// A reroute of several selected orders goes on past one whose reroute ends in an error (its
// order date is no date, so its due date cannot be reckoned): the closing message names that
// order, says what became of it and of the others, and the others are rerouted in full. On
// PostgreSQL, when the first order's routing also waits for stock another workstation holds
// until the statement time-out, its own report names it, and the closing message says so.
TEST_P(OrderMaintTest, ARerouteOfSeveralOrdersNamesTheOrderThatFailed) {
    testsupport::SmtpProgramFolder mail;  // the status mails of the rerouted orders go out
    data::Connection& c = data::MainConnection();
    const auto reroute = [&](const QList<int>& orders) {
        for (int order : orders) setHeader(order, QStringLiteral("DueDte"), QVariant());
        setHeader(orders[1], QStringLiteral("OrdDte"), QVariant());
        openDesk();
        pick(orders);
        prompter().reset();
        clickDesk("cmdReroute");
        return QStringLiteral("Order %1: Type mismatch: the order date \"\" is no date. ").arg(orders[1]) + kRerouteNoDueDate.alone;
    };
    const QList<int> orders = {newOrder(kRerouteType), newOrder(kRerouteType), newOrder(kRerouteType)};
    for (int order : orders) addLine(order, 1, kStockProduct, QStringLiteral("REC"), 1);
    const QString failed = reroute(orders);
    EXPECT_EQ(prompter().messages(), QStringList{failed + QStringLiteral("\n\nThe other selected orders were rerouted.")})
        << prompter().messages().join(QStringLiteral(" | ")).toStdString();
    for (int order : orders) {
        SCOPED_TRACE(order);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"Status\" FROM \"Order Detail\" WHERE \"OrderId\" = ?"), {order}).toString(),
                  QStringLiteral("STK"));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"DueDte\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {order}).isNull(),
                  order == orders[1]);
    }
    if (engine() != data::Engine::PostgreSQL) return;
    const QList<int> held = {newOrder(kRerouteType), newOrder(kRerouteType), newOrder(kRerouteType)};
    addLine(held[0], 1, kStockProduct, QStringLiteral("REC"), 1);
    for (int order : {held[1], held[2]}) addLine(order, 1, database::sample::kDemandProduct, QStringLiteral("REC"), 1);
    QString heldFailed;
    {
        testsupport::LockHolder holder(db(), key(), kStockProduct, testsupport::LockHolder::End::TimeOut);
        c.exec(QStringLiteral("SET statement_timeout = 300"));
        heldFailed = reroute(held);
        ASSERT_EQ(holder.finish(), QString());
    }
    c.exec(QStringLiteral("SET statement_timeout = 0"));
    const QStringList shown = prompter().messages();
    ASSERT_EQ(shown.size(), 2) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Order %1: ").arg(held[0])) && shown[0].endsWith(kRerouteNotRouted.alone))
        << shown[0].toStdString();
    EXPECT_EQ(shown[1], heldFailed + QStringLiteral("\n\nThe other selected orders were rerouted, apart from what the "
                                                    "messages before this one said."));
}

TEST_P(OrderMaintTest, FlagPicturesComeFromTheProgramFolder) {
    const QList<std::pair<const char*, QColor>> files = {
        {"DOTON.BMP", Qt::red}, {"DOTOFF.BMP", Qt::black}, {"DOTBLUE.BMP", Qt::blue}};
    for (const auto& [name, colour] : files) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QDir(settings::programFolder()).filePath(QString::fromLatin1(name)), "BMP"));
    }
    const int fresh = newOrder(kRerouteType);
    const int printed = newOrder(kRerouteType);
    setHeader(printed, QStringLiteral("Viewed"), -1);
    setHeader(printed, QStringLiteral("Problem"), true);
    openDesk();
    auto* grid = testsupport::child<controls::DataGrid>(desk_.get(), QStringLiteral("tgOrders"));
    auto colourAt = [&](int order, const QString& field) {
        controls::DataControl* dc = list();
        for (int i = 0; i < dc->rowCount(); ++i)
            if (orderAt(dc, i) == order) {
                const QPixmap p = grid->model()->index(i, grid->columnOf(field)).data(Qt::DecorationRole).value<QPixmap>();
                return p.isNull() ? QColor() : p.toImage().pixelColor(1, 1);
            }
        return QColor();
    };
    EXPECT_EQ(colourAt(fresh, QStringLiteral("Viewed")), QColor(Qt::red));
    EXPECT_EQ(colourAt(printed, QStringLiteral("Viewed")), QColor(Qt::black));
    EXPECT_EQ(colourAt(printed, QStringLiteral("Problem")), QColor(Qt::blue));
    EXPECT_EQ(colourAt(fresh, QStringLiteral("Problem")), QColor(Qt::black));
    // No card number or security code column.
    EXPECT_EQ(grid->columnOf(QStringLiteral("CCNo")), -1);
    EXPECT_EQ(grid->columnOf(QStringLiteral("CCACode")), -1);
}

TEST_P(OrderMaintTest, StatusReportShowsTheOrderItsLinesAndItsHistory) {
    const int order = newOrder(kRerouteType);
    addLine(order, 1, kStockProduct, QStringLiteral("STK"), 7);
    data::MainConnection().insert(
        QStringLiteral("Order Status History"),
        {{QStringLiteral("CustomerId"), key().customerId}, {QStringLiteral("Division"), key().division},
         {QStringLiteral("Department"), key().department}, {QStringLiteral("OrderId"), order}, {QStringLiteral("SeqNo"), 1},
         {QStringLiteral("OldStatus"), QStringLiteral("REC")}, {QStringLiteral("NewStatus"), QStringLiteral("STK")},
         {QStringLiteral("StatusDte"), QDate(2024, 5, 7)}, {QStringLiteral("EmpId"), QStringLiteral("JD")}});
    openDesk();
    orders::desk::showOrderOnDesk(order);
    Session::instance().currentOrder() = {order, QString(), key()};
    std::unique_ptr<orders::desk::OrderStatus> window(new orders::desk::OrderStatus);
    ASSERT_TRUE(window->loaded()) << prompter().lastMessage().toStdString();
    const QString pdf = QDir(settings::programFolder()).filePath(QStringLiteral("status.pdf"));
    window->viewer()->report().exportPdf(pdf);
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Order Status Report")));
    EXPECT_TRUE(text.contains(QStringLiteral("Order %1").arg(order)));
    EXPECT_TRUE(text.contains(kStockProduct));
    EXPECT_TRUE(text.contains(QStringLiteral("05/07/2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Harbour Works")));

    // A report folder without the report: the user is told and no window opens.
    const QString empty = QDir(settings::programFolder()).filePath(QStringLiteral("no-reports"));
    QDir().mkpath(empty);
    report::setReportDirectory(empty);
    prompter().reset();
    EXPECT_EQ(ui::WindowRegistry::create(QStringLiteral("OrderStatus")), nullptr);
    EXPECT_EQ(prompter().messages().size(), 1);
}

TEST(OrderListFilterTest, ParametersFromTheBoxes) {
    const CustomerKey key(QStringLiteral("KM1000"), QStringLiteral("D1"), QString());
    orders::desk::OrderFilterBoxes boxes;
    boxes.reqLast = QStringLiteral("  O'Brien ");
    boxes.pubId = QStringLiteral("'BK-1'");
    boxes.ordStatus = QStringLiteral("OPEN ");
    orders::desk::OrderListParameters p = orders::desk::SetOrderFilter(key, boxes);
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(p.values.first(), qMakePair(QStringLiteral("pCustomerId"), QVariant(QStringLiteral("KM1000 "))));
    QHash<QString, QVariant> v;
    for (const auto& [name, value] : p.values) v.insert(name, value);
    EXPECT_EQ(v.size(), orders::desk::orderListParameterNames().size());
    EXPECT_EQ(v.value(QStringLiteral("pDivision")).toString(), QStringLiteral("D1        "));
    EXPECT_EQ(v.value(QStringLiteral("pStartDate")).toString(), QStringLiteral("1/1/1900"));
    EXPECT_EQ(v.value(QStringLiteral("pEndDate")).toString(), QStringLiteral("1/1/1900"));
    EXPECT_EQ(v.value(QStringLiteral("pReqLast")).toString(), QStringLiteral("OBrien"));
    EXPECT_EQ(v.value(QStringLiteral("pPubId")).toString(), QStringLiteral("BK-1"));
    EXPECT_EQ(v.value(QStringLiteral("pOrdStatus")).toString(), QStringLiteral("OPEN"));

    boxes.startDate = QStringLiteral("03/05/2024");
    p = orders::desk::SetOrderFilter(key, boxes);
    for (const auto& [name, value] : p.values) v.insert(name, value);
    EXPECT_EQ(v.value(QStringLiteral("pStartDate")).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(v.value(QStringLiteral("pEndDate")).toString(), QStringLiteral("1/1/1900"));

    const struct {
        const char* start;
        const char* end;
        const char* message;
    } invalid[] = {{"13/45/2020", "99/99/9999", "Start date is not valid."},
                   {"__/__/____", "02/30/2024", "End date is not valid."},
                   {"1_/__/____", "__/__/____", "Start date is not valid."}};
    for (const auto& c : invalid) {
        boxes.startDate = QString::fromLatin1(c.start);
        boxes.endDate = QString::fromLatin1(c.end);
        p = orders::desk::SetOrderFilter(key, boxes);
        EXPECT_EQ(p.message, QString::fromLatin1(c.message)) << c.start;
        EXPECT_TRUE(p.values.isEmpty());
    }
}

}  // namespace

// From the order list Tab reaches the navigator's + (add an order) without the mouse.
TEST_P(OrderMaintTest, TabReachesThePlusOfTheOrderList) {
    openDesk();
    QApplication::setActiveWindow(desk_.get());
    QWidget* grid = testsupport::child(desk_.get(), QStringLiteral("tgOrders"));
    grid->setFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int i = 0; i < 200 && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QWidget* w = QApplication::focusWidget()) reached << w->objectName();
        if (reached.last() == QLatin1String("datOrders_btnAdd")) break;
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("datOrders_btnAdd"))) << reached.join(QLatin1Char(' ')).toStdString();
}

TESSARY_ENGINES(OrderMaintTest);
