#include "OrderRoadSteps.h"

#include "common/BusinessCalendar.h"
#include "common/Session.h"
#include "database/DemoData.h"
#include "database/Seed.h"
#include "orders/editor/OrderEdit.h"
#include "platform/cipher/PasswordHash.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/data/ShippingSchema.h"
#include "platform/report/Report.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QTest>
#include <QVariantHash>
#include <gtest/gtest.h>

namespace acceptance {

using testsupport::child;
using testsupport::click;
using testsupport::prompter;
using testsupport::typeInto;

void PdfPrinter::print(const report::Report& report, const report::InstalledPrinter&, int copies, bool collate) {
    report::PrintOptions o;
    o.outputFile = QDir(folder_).filePath(QStringLiteral("job-%1.pdf").arg(jobs.size() + 1));
    o.copies = copies;
    o.collate = collate;
    report.print(o);
    jobs << o.outputFile;
}

void RoadTest::SetUp() {
    DbTest::SetUp();
    Session::instance().reset();
    qputenv("AppData", userDir_.path().toLocal8Bit());
    data::Connection& c = data::MainConnection();
    database::seedBaseData(c);
    database::seedDemoData(c);
    data::ShippingSchema::upgrade(data::QelmConnection());
    common::BusinessCalendar::addWeekendsAndHolidays(c, QDate::currentDate().year(), 2);
    addUserWithEveryRight(c, kRoadUser, kRoadPassword);
    mail_ = std::make_unique<testsupport::SmtpProgramFolder>();
    printer_ = std::make_shared<PdfPrinter>(userDir_.path());
    report::PrintSpooler::install(printer_);
    report::setReportDirectory(QString());
    for (const char* key : {"ORDERPRINTER", "LANDSCAPEORDERPRINTER", "BOMPRINTER"})
        WriteIniString(settings::userIniPath(), QStringLiteral("Printers"), QString::fromLatin1(key), QStringLiteral("Desk printer"));
}

void RoadTest::TearDown() {
    ui::ModalRunner::clearDrivers();
    report::PrintSpooler::install(nullptr);
    mail_.reset();
    qunsetenv("AppData");
    Session::instance().reset();
    DbTest::TearDown();
}

QVariant scalar(const QString& sql, const QVariantList& params) { return data::MainConnection().scalar(sql, params); }

QVariant line(int orderId, int seqNo, const char* column) {
    return scalar(QStringLiteral("SELECT %1 FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ?")
                      .arg(data::q(QString::fromLatin1(column))),
                  {orderId, seqNo});
}

QVariant header(int orderId, const char* column) {
    return scalar(QStringLiteral("SELECT %1 FROM \"Order Header\" WHERE \"OrderId\" = ?").arg(data::q(QString::fromLatin1(column))),
                  {orderId});
}

void addUserWithEveryRight(data::Connection& c, const QString& user, const QString& password) {
    QVariantHash row{{QStringLiteral("UserId"), user},
                     {QStringLiteral("UserName"), QStringLiteral("Order Clerk")},
                     {QStringLiteral("Status"), QStringLiteral("ACTIVE")},
                     {QStringLiteral("Password"), cipher::hashPassword(password, cipher::HashCost::Minimal)}};
    for (const data::Column& col : data::Schema::table(QStringLiteral("Security"))->columns)
        if (col.type == data::ColType::Bool && col.name != QLatin1String("Scanner")) row.insert(col.name, true);
    c.insert(QStringLiteral("Security"), row);
    c.insert(QStringLiteral("UserDefaultCustomer"), {{QStringLiteral("UserId"), user},
                                                     {QStringLiteral("CustomerId"), QStringLiteral("KM1000")},
                                                     {QStringLiteral("Division"), QStringLiteral("")},
                                                     {QStringLiteral("Department"), QStringLiteral("")}});
}

std::unique_ptr<shell::MainMenu> signIn(const QString& user, const QString& password) {
    ui::ModalRunner::setDriver(QStringLiteral("LoginScreen"), [user, password](QDialog* d) {
        auto* users = child<QComboBox>(d, QStringLiteral("cboUserList"));
        users->setCurrentIndex(users->findData(user));
        typeInto(d, QStringLiteral("PASSWORD"), password);
        click(d, QStringLiteral("cmdOK"));
    });
    auto w = std::make_unique<shell::MainMenu>();
    w->show();
    EXPECT_TRUE(w->MDIForm_Activate(true));
    return w;
}

void chooseCustomerFromMenu(shell::MainMenu& w, const QString& name) {
    for (QAction* a : w.findChildren<QAction*>()) {
        if (a->objectName().startsWith(QLatin1String("mnuCust")) && a->text() == name) {
            a->trigger();
            return;
        }
    }
    ADD_FAILURE() << "The Customer menu has no entry " << name.toStdString();
}

// Chooses the entry of a list box whose text or value is `entry`, as a click on it does.
void choose(QWidget* root, const QString& name, const QString& entry) {
    auto* list = child<QComboBox>(root, name);
    if (!list) return;
    int at = list->findText(entry);
    if (at < 0) at = list->findData(entry);
    ASSERT_GE(at, 0) << name.toStdString() << " has no " << entry.toStdString();
    list->setCurrentIndex(at);
    emit list->activated(at);
}

void fillOrderHeader(QDialog* editor, const QString& orderType, const Requester& r) {
    choose(editor, QStringLiteral("txtOrderType"), orderType);
    typeInto(editor, QStringLiteral("txtFName"), r.first);
    typeInto(editor, QStringLiteral("txtLName"), r.last);
    typeInto(editor, QStringLiteral("txtEmail"), r.email);
    typeInto(editor, QStringLiteral("txtN1"), r.name);
    typeInto(editor, QStringLiteral("txtA1"), r.address);
    typeInto(editor, QStringLiteral("txtCity"), r.city);
    typeInto(editor, QStringLiteral("txtSt"), r.state);
    typeInto(editor, QStringLiteral("txtZip"), r.zip);
    typeInto(editor, QStringLiteral("txtCtry"), QStringLiteral("USA"));
    choose(editor, QStringLiteral("cboShippingMethod"), QStringLiteral("UPS"));
}

// Selects the desk's current row, as a click on it does.
void selectCurrentRow(orders::desk::OrderMaint& desk) {
    auto* grid = child<controls::DataGrid>(&desk, QStringLiteral("tgOrders"));
    grid->clearSelection();
    grid->selectionModel()->select(grid->model()->index(desk.orderList()->position(), 2),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Scans a shipment's code into the manual close window, as the scanner types it with Enter.
QString scanShipment(const QString& code) {
    testsupport::OwnedWindow<QWidget> w(ui::WindowRegistry::create(QStringLiteral("ManualCloseOrder")));
    if (!w) return QStringLiteral("no window");
    w->show();
    testsupport::settle();
    auto* field = child<QLineEdit>(w.get(), QStringLiteral("txtOrderId"));
    field->setText(code);
    QTest::keyClick(field, Qt::Key_Return);
    return child<QLabel>(w.get(), QStringLiteral("lblLastOrder"))->text();
}

// Sets the stage of the given lines through the editor's line grid status menu: the lines
// are selected in the grid, the menu's entry chosen, and an end stage's ship date answered.
void setStages(QDialog* editor, const QList<int>& seqNos, const QString& stage) {
    auto* lines = child<controls::DataControl>(editor, QStringLiteral("datWorkingOrderDetail"));
    auto* grid = child<controls::DataGrid>(editor, QStringLiteral("tgPub"));
    QList<int> positions;
    for (int at = 0; at < lines->rowCount(); ++at) {
        lines->setPosition(at);
        if (seqNos.contains(lines->value(QStringLiteral("SeqNo")).toInt())) positions << at;
    }
    ASSERT_EQ(positions.size(), seqNos.size());
    // Moving the current row selects it alone, so the rows are selected after the last move.
    lines->setPosition(positions.first());
    grid->clearSelection();
    if (positions.size() > 1)
        for (int at : positions)
            grid->selectionModel()->select(grid->model()->index(at, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    bool offered = false;
    ui::ModalRunner::setDriver(QStringLiteral("OrderStatusMenu"), [&offered, stage](QDialog* menu) {
        for (QAction* a : child<QMenu>(menu, QStringLiteral("mnuChangeStatus"))->actions())
            if (a->text() == stage) {
                offered = true;
                a->trigger();
                return;
            }
        menu->reject();
    });
    ui::ModalRunner::setDriver(QStringLiteral("ShipDateEdit"), [](QDialog* d) {
        child<QLineEdit>(d, QStringLiteral("txtShipDate"))->setText(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
        click(d, QStringLiteral("cmdSave"));
    });
    emit grid->customContextMenuRequested(QPoint());
    EXPECT_TRUE(offered) << "the status menu does not offer " << stage.toStdString();
}

// Opens the desk's current order in the editor (a double click on its row), makes the
// change, and saves.
void editOnDesk(orders::desk::OrderMaint& desk, const std::function<void(QDialog*)>& change) {
    ui::ModalRunner::setDriver(orders::editor::kOrderEditWindow, [&change](QDialog* editor) {
        change(editor);
        click(editor, QStringLiteral("cmdSave"));
        if (editor->isVisible()) {
            ADD_FAILURE() << "The editor stayed open: " << prompter().lastMessage().toStdString();
            editor->reject();
        }
    });
    emit child<controls::DataGrid>(&desk, QStringLiteral("tgOrders"))->dblClick();
}

}  // namespace acceptance
