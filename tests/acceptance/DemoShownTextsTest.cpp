// A newcomer's first start with the demo data: the grids, lists and titles that the
// purchasing, stock, report and billing windows show, opened by name, read as a clerk reads
// them: yes/no flags as Yes or No, captions in words, coded values by their meaning, money
// as money, texts without the blanks that pad them, captions that say what a window shows,
// a customer key without padding or empty parts, lists whose entries and columns are whole,
// and one way of naming a stockroom on both sides of a transfer.

#include "FirstStart.h"

#include "common/Session.h"
#include "database/OrderSample.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/CodeList.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

using testsupport::child;
using testsupport::settle;

// The texts a grid shows in the column of that caption, row by row.
QStringList shownColumn(QTableView* grid, const QString& caption) {
    QAbstractItemModel* m = grid->model();
    int column = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == caption) column = c;
    QStringList out;
    if (column < 0) return {QStringLiteral("<no column %1>").arg(caption)};
    for (int r = 0; r < m->rowCount(); ++r) out << m->data(m->index(r, column)).toString();
    return out;
}

QStringList shownCaptions(QTableView* grid) {
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c) out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// A report window's criteria over the last year, every code picked, shown on the screen.
void fillShownCriteria(QWidget* w) {
    const QDate today = QDate::currentDate();
    for (reports::orders::CodeList* list : w->findChildren<reports::orders::CodeList*>())
        for (int i = 0; i < list->topLevelItemCount(); ++i) list->selectCode(list->codeAt(i));
    for (controls::DateInput* d : w->findChildren<controls::DateInput*>())
        d->setValue(d->objectName().contains(QLatin1String("End")) ? today : today.addYears(-1));
    if (auto* choice = w->findChild<QComboBox*>(QStringLiteral("cboReport"))) choice->setCurrentText(QStringLiteral("All"));
    if (auto* display = w->findChild<QRadioButton*>(QStringLiteral("optDisplay"))) display->click();
}

QStringList expectTexts(const QString& what, const QStringList& shown, const QStringList& wanted) {
    return shown == wanted ? QStringList() : QStringList{what + QStringLiteral(": ") + shown.join(QLatin1Char('|'))};
}

class DemoShownTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.error.isEmpty()) << home_.error.toStdString();
        session_ = std::make_unique<acceptance::FirstStartSession>(home_);
        frame_.setCentralWidget(mdi_);
        ui::WindowRegistry::setMdiArea(mdi_);
        frame_.show();
        ui::Prompter::install(std::make_shared<testsupport::QuietPrompter>());
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        mdi_->closeAllSubWindows();
        settle();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::WindowRegistry::setMdiArea(nullptr);
        session_.reset();
    }
    // A dialog opened by name; `read` runs while it is open.
    static QStringList inDialog(const QString& name, const std::function<QStringList(QDialog*)>& read) {
        QStringList faults{QStringLiteral("%1 did not open").arg(name)};
        ui::ModalRunner::setDriver(name, [&](QDialog* d) {
            settle();
            faults = read(d);
            d->reject();
        });
        ui::WindowRegistry::open(name, ui::OpenPattern::M);
        return faults;
    }
    static QStringList inWindow(const QString& name, const std::function<QStringList(QWidget*)>& read) {
        QPointer<QWidget> w = ui::WindowRegistry::create(name);
        if (!w) return {QStringLiteral("%1 did not open").arg(name)};
        w->show();
        settle();
        const QStringList faults = read(w);
        delete w.data();
        return faults;
    }

    acceptance::FirstStartHome home_;
    std::unique_ptr<acceptance::FirstStartSession> session_;
    QMainWindow frame_;
    QMdiArea* mdi_ = new QMdiArea;
    QTemporaryDir out_;
};

TEST_F(DemoShownTextsTest, GridsListsAndTitlesReadAsAClerkReadsThem) {
    data::Connection& c = data::MainConnection();
    const CustomerKey km = session_->customer();
    const QString product = database::sample::kStockProduct;
    // The demo product's primary vendor and primary supplier, as their editors store them.
    c.insert(QStringLiteral("ComponentVendors"), {{QStringLiteral("CustomerId"), km.customerId},
                                                  {QStringLiteral("Division"), km.division},
                                                  {QStringLiteral("Department"), km.department},
                                                  {QStringLiteral("ComponentId"), product},
                                                  {QStringLiteral("Type"), QStringLiteral("P")},
                                                  {QStringLiteral("VendId"), QStringLiteral("HARLOW")},
                                                  {QStringLiteral("IsPrimary"), -1},
                                                  {QStringLiteral("Price"), 2.5}});
    c.insert(QStringLiteral("Finished Goods"), {{QStringLiteral("ProductId"), product},
                                                {QStringLiteral("SuppId"), QStringLiteral("HARLOW")},
                                                {QStringLiteral("IsPrimary"), -1},
                                                {QStringLiteral("UOM"), QStringLiteral("EA")},
                                                {QStringLiteral("UnitPrice"), 3.0},
                                                {QStringLiteral("Terms"), QStringLiteral("Net 30")},
                                                {QStringLiteral("LeadDays"), 5},
                                                {QStringLiteral("Type"), QStringLiteral("P")}});
    Session::instance().stock().CurrentProductId = product;
    Session::instance().stock().StockProductId = product;
    const CustomerKey acme(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"));

    const struct {
        const char* what;
        std::function<QStringList()> faults;
    } cases[] = {
        {"vendor links",
         [&] {
             return inDialog(QStringLiteral("ProductVendors"), [](QDialog* d) {
                 return expectTexts(QStringLiteral("Primary"),
                                    shownColumn(child<QTableView>(d, QStringLiteral("tgPricing")), QStringLiteral("Primary")),
                                    {QStringLiteral("Yes")});
             });
         }},
        {"vendor picker",
         [&] {
             return inDialog(QStringLiteral("ProductVendorAdd"), [](QDialog* d) {
                 return expectTexts(
                     QStringLiteral("captions"), shownCaptions(child<QTableView>(d, QStringLiteral("tgMain"))),
                     {QStringLiteral("Vendor Id"), QStringLiteral("Vendor Name"), QStringLiteral("Vendor Name2"),
                      QStringLiteral("Address 1"), QStringLiteral("Address 2"), QStringLiteral("City"), QStringLiteral("State"),
                      QStringLiteral("Zip/Postal"), QStringLiteral("Contact Name"), QStringLiteral("Phone")});
             });
         }},
        {"supplier terms",
         [&] {
             return inDialog(QStringLiteral("ProductInventory"), [](QDialog* d) {
                 auto* grid = child<QTableView>(d, QStringLiteral("tgSuppliers"));
                 return expectTexts(QStringLiteral("Primary"), shownColumn(grid, QStringLiteral("Primary")), {QStringLiteral("Yes")}) +
                        expectTexts(QStringLiteral("Unit Price"), shownColumn(grid, QStringLiteral("Unit Price")),
                                    {QStringLiteral("$3.00")});
             });
         }},
        {"purchase-order lines",
         [&] {
             QStringList faults{QStringLiteral("the editor did not open")};
             ui::ModalRunner::setDriver(QStringLiteral("PurchasingEdit"), [&](QDialog* d) {
                 settle();
                 faults.clear();
                 auto* grid = child<QTableView>(d, QStringLiteral("tgPurchaseDetail"));
                 if (grid->model()->rowCount() == 0) faults << QStringLiteral("no line");
                 for (const QString& s : shownColumn(grid, QStringLiteral("Status")))
                     if (s != QLatin1String("Open") && s != QLatin1String("Closed")) faults << QStringLiteral("Status ") + s;
                 for (const char* money : {"Landed Cost", "Sell"})
                     for (const QString& s : shownColumn(grid, QLatin1String(money)))
                         if (!s.isEmpty() && !s.contains(QRegularExpression(QStringLiteral("^-?[0-9,]+\\.[0-9]{2,4}$"))))
                             faults << QLatin1String(money) + QLatin1Char(' ') + s;
                 QAbstractItemModel* m = grid->model();
                 for (int r = 0; r < m->rowCount(); ++r)
                     for (int col = 0; col < m->columnCount(); ++col) {
                         const QString s = m->data(m->index(r, col)).toString();
                         if (s.endsWith(QLatin1Char(' '))) faults << QStringLiteral("padded \"%1\"").arg(s);
                         if (grid->columnWidth(col) < grid->fontMetrics().horizontalAdvance(s))
                             faults << QStringLiteral("cut \"%1\"").arg(s);
                     }
                 d->reject();
             });
             QWidget* list = ui::WindowRegistry::open(QStringLiteral("PurchasingMaint"));
             settle();
             if (!list) return QStringList{QStringLiteral("the list did not open")};
             auto* headers = child<QTableView>(list, QStringLiteral("tgPurchaseHeaders"));
             if (headers->model()->rowCount() == 0) return QStringList{QStringLiteral("no order listed")};
             const QModelIndex first = headers->model()->index(0, 0);
             QTest::mouseDClick(headers->viewport(), Qt::LeftButton, {}, headers->visualRect(first).center());
             settle();
             return faults;
         }},
        {"purchase-order lines to receive against",
         [&] {
             Session::instance().stock().StockMovementKind = QStringLiteral("REC");
             return inWindow(QStringLiteral("ProdReceipts"), [](QWidget* w) {
                 auto* orders = child<QComboBox>(w, QStringLiteral("cboPO"));
                 if (orders->count() == 0) return QStringList{QStringLiteral("no open purchase order offered")};
                 orders->setCurrentIndex(0);
                 emit orders->activated(0);
                 settle();
                 QStringList faults;
                 const QStringList owned = shownColumn(child<QTableView>(w, QStringLiteral("tgPurchaseDetail")), QStringLiteral("Owned"));
                 if (owned.isEmpty()) faults << QStringLiteral("no line");
                 for (const QString& s : owned)
                     if (s != QLatin1String("Yes") && s != QLatin1String("No")) faults << QStringLiteral("Owned ") + s;
                 return faults;
             });
         }},
        {"performance viewers",
         [&] {
             QStringList captions;
             for (const char* name : {"PerformanceReportView", "PerformanceReportView2", "PerformanceReportView3"})
                 ui::ModalRunner::setDriver(QString::fromLatin1(name), [&](QDialog* d) {
                     captions << d->windowTitle();
                     d->reject();
                 });
             QStringList faults = inDialog(QStringLiteral("PerformanceReport"), [](QDialog* d) {
                 fillShownCriteria(d);
                 testsupport::click(d, QStringLiteral("cmdShowReport"));
                 settle();
                 return QStringList();
             });
             captions.sort();
             return faults + expectTexts(QStringLiteral("captions"), captions,
                                         {QStringLiteral("Closed Late Orders"), QStringLiteral("On-Time Performance"),
                                          QStringLiteral("Open Late Orders")});
         }},
        {"order status report of a customer with division and department",
         [&] {
             Session::instance().setCurrentCustomer(acme, Session::Refresh::ByCaller);
             QStringList texts;
             ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [&](QDialog* d) {
                 texts << testsupport::viewerPdfTexts(d, out_.path());
                 d->reject();
             });
             const QStringList faults = inWindow(QStringLiteral("OrderStatusReport"), [&](QWidget* w) {
                 fillShownCriteria(w);
                 for (const char* name : {"cmdPrint", "cmdOK", "cmdShowReport"})
                     if (auto* run = w->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
                         run->click();
                         break;
                     }
                 settle();
                 texts << testsupport::viewerPdfTexts(w, out_.path());
                 return QStringList();
             });
             Session::instance().setCurrentCustomer(km, Session::Refresh::ByCaller);
             const QString heading = QStringLiteral("Order Status Report: ACME / EAST / SALES\n");
             return texts.isEmpty() || !texts.first().contains(heading)
                        ? faults + QStringList{QStringLiteral("heading: ") + texts.value(0).left(200)}
                        : faults;
         }},
        {"order status of the desk's order",
         [&] {
             QString text;
             ui::ModalRunner::setDriver(QStringLiteral("OrderStatus"), [&](QDialog* d) {
                 text = testsupport::viewerPdfTexts(d, out_.path()).value(0);
                 d->reject();
             });
             QWidget* desk = ui::WindowRegistry::open(QStringLiteral("OrderMaint"));
             settle();
             if (!desk) return QStringList{QStringLiteral("the desk did not open")};
             testsupport::click(desk, QStringLiteral("cmdOrderStatus"));
             return text.contains(QStringLiteral("Customer: Kestrow Medical Press (KM1000)"))
                        ? QStringList()
                        : QStringList{QStringLiteral("heading: ") + text.left(200)};
         }},
        {"product prices of a customer without division and department",
         [&] {
             return inWindow(QStringLiteral("ProductPricesReport"), [&](QWidget* w) {
                 const QString text = testsupport::viewerPdfTexts(w, out_.path()).value(0);
                 return text.contains(QStringLiteral("Customer KM1000\n")) ? QStringList()
                                                                           : QStringList{QStringLiteral("heading: ") + text.left(200)};
             });
         }},
        {"print billing list after a customer change",
         [&] {
             return inWindow(QStringLiteral("PrintBillingReport"), [&](QWidget* w) {
                 Session::instance().setCurrentCustomer(acme, Session::Refresh::ByCaller);
                 settle();
                 Session::instance().setCurrentCustomer(km, Session::Refresh::ByCaller);
                 settle();
                 auto* list = child<QTableWidget>(w, QStringLiteral("TDBList1"));
                 if (list->rowCount() == 0) return QStringList{QStringLiteral("no order type listed")};
                 const QRect row = list->visualRect(list->model()->index(0, 0));
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->viewport()->width() - 4, row.center().y()));
                 QStringList faults;
                 if (list->columnWidth(list->columnCount() - 1) < list->viewport()->width() - 2)
                     faults << QStringLiteral("column %1 of %2").arg(list->columnWidth(0)).arg(list->viewport()->width());
                 if (list->selectionModel()->selectedRows().size() != 1)
                     faults << QStringLiteral("a click right of the text selects nothing");
                 return faults;
             });
         }},
        {"order types in the order editor",
         [&] {
             QStringList faults{QStringLiteral("the editor did not open")};
             ui::ModalRunner::setDriver(orders::editor::kOrderEditWindow, [&](QDialog* d) {
                 settle();
                 faults.clear();
                 auto* types = child<controls::DataCombo>(d, QStringLiteral("txtOrderType"));
                 types->showPopup();
                 settle();
                 QAbstractItemView* view = types->view();
                 if (types->count() == 0) faults << QStringLiteral("no order type");
                 // An entry shows whole when the list is as wide as the entry's own room asks.
                 for (int r = 0; r < types->count(); ++r) {
                     const QModelIndex entry = types->model()->index(r, 0);
                     const QString text = entry.data(Qt::DisplayRole).toString();
                     if (view->viewport()->width() < view->sizeHintForIndex(entry).width())
                         faults << QStringLiteral("cut \"%1\" in a list %2 wide").arg(text).arg(view->viewport()->width());
                 }
                 types->hidePopup();
                 d->reject();
             });
             orders::editor::OpenOrderEditor(QStringLiteral("A"), {km, 0});
             return faults;
         }},
        {"transfer",
         [&] {
             return inWindow(QStringLiteral("ProdTransfer"), [](QWidget* w) {
                 auto* from = child<QComboBox>(w, QStringLiteral("cboStockroom"));
                 auto* to = child<QComboBox>(w, QStringLiteral("cboStockroom2"));
                 QStringList faults;
                 int both = 0;
                 for (int i = 0; i < from->count(); ++i) {
                     const int j = to->findData(from->itemData(i), Qt::UserRole);
                     if (from->itemData(i).toString().trimmed().isEmpty() || j < 0) continue;
                     ++both;
                     if (from->itemText(i) != to->itemText(j))
                         faults << QStringLiteral("\"%1\" and \"%2\"").arg(from->itemText(i), to->itemText(j));
                 }
                 if (both == 0) faults << QStringLiteral("no stockroom on both sides");
                 return faults;
             });
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.faults().join(QLatin1Char('\n')).toStdString(), "");
    }
}

}  // namespace
