// The purchase-order windows as a user meets them: the list opened by name, a new order
// added through the editor and the line editor, the editor's defaults, locks and checks, the
// list's actions on an empty list, and the printout read back from its PDF.

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/settings/IniFile.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "purchasing/POReportView.h"
#include "purchasing/PurchasingHandOver.h"
#include "support/Drive.h"
#include "support/HostileNumbers.h"
#include "support/PurchaseOrderAmounts.h"
#include "support/Readers.h"
#include "support/ReportSpooler.h"
#include "support/ScriptedPrompter.h"
#include "support/StockFixture.h"
#include "support/WindowRef.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace testsupport;
namespace ss = database::stocksample;

namespace {

QString text(QWidget* root, const char* name) {
    auto* e = child<QLineEdit>(root, QLatin1String(name));
    return e ? e->displayText() : QStringLiteral("<none>");
}

bool enabled(QWidget* root, const char* name) {
    QWidget* w = child<QWidget>(root, QLatin1String(name));
    return w && w->isEnabled();
}

void pressNav(QWidget* root, const char* dataControl, controls::NavButton b) {
    auto* dc = child<controls::DataControl>(root, QLatin1String(dataControl));
    if (dc) dc->press(b);
    settle();
}

// A window that may delete itself when it closes; what is still open goes at the end.
using Held = OwnedWindow<QDialog>;

const QString kRefusedDueDate = QStringLiteral("\"02/31/2030\" is not a valid date. Please enter a date as mm/dd/yyyy.");

class PurchasingWindowsTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        prompter().reset();
        ui::ModalRunner::clearDrivers();
        ui::ModalRunner::setScripted(true);
        data::Connection& c = data::MainConnection();
        c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), QStringLiteral("BUYER")},
                                              {QStringLiteral("UserName"), QStringLiteral("Bea Buyer")},
                                              {QStringLiteral("EmailAddress"), QStringLiteral("bea@fendalux.example")},
                                              {QStringLiteral("MaintainPurchaseOrders"), true},
                                              {QStringLiteral("ViewPurchaseOrders"), true}});
        c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), QStringLiteral("VIEWR")},
                                              {QStringLiteral("UserName"), QStringLiteral("Val Viewer")},
                                              {QStringLiteral("ViewPurchaseOrders"), true}});
        signIn(QStringLiteral("BUYER"));
        customerName_ = c.scalar(QStringLiteral("SELECT \"Name\" FROM \"Customer Identification\" WHERE \"CustomerId\" = ? AND "
                                                "\"Division\" = ? AND \"Department\" = ?"),
                                 {orderKey().customerId, orderKey().division, orderKey().department})
                            .toString()
                            .trimmed();
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        EXPECT_TRUE(ui::ModalRunner::undriven().isEmpty()) << ui::ModalRunner::undriven().join(',').toStdString();
        ui::ModalRunner::setScripted(false);
        Session::instance().reset();
        StockTest::TearDown();
    }
    void signIn(const QString& user) {
        Session::instance().setCurrentUserId(user);
        ResetUserRights();
    }
    WindowRef<QWidget> openList() {
        WindowRef<QWidget> w(ui::WindowRegistry::create(QStringLiteral("PurchasingMaint")));
        EXPECT_NE(w, nullptr);
        w->show();
        settle();
        return w;
    }
    // The editor opened directly, as the list opens it.
    std::unique_ptr<Held> openEditor(const QString& mode, controls::DataControl* list = nullptr) {
        purchasing::PurchasingHandOver& hand = purchasing::purchasingHandOver();
        hand.PurchaseOrderEditMode = mode;
        hand.PurchaseListData = list;
        auto held = std::make_unique<Held>(qobject_cast<QDialog*>(ui::WindowRegistry::create(QStringLiteral("PurchasingEdit"))));
        (*held)->show();
        settle();
        return held;
    }
    // Fills the line editor with a stock line of the fixture's customer.
    void fillLine(QDialog* d, const QString& product, const QString& qty, const QString& cost) {
        auto* customer = child<QComboBox>(d, QStringLiteral("cboCustomer"));
        customer->setCurrentIndex(customer->findText(customerName_));
        typeInto(d, QStringLiteral("txtProductIdentifier"), product);
        typeInto(d, QStringLiteral("txtOrderQty"), qty);
        typeInto(d, QStringLiteral("txtCost"), cost);
    }
    // A new order added from the list, with a vendor and a due date, whose editor `retype` then
    // leaves holding the due date 02/31/2030: Save refuses it with the box's message and keeps
    // it for correction, and no order is stored.
    void expectRetypedDueDateRefusedOnSave(const std::function<void(QDialog*)>& retype) {
        auto list = openList();
        ui::ModalRunner::setDriver(QStringLiteral("PurchasingEdit"), [&](QDialog* d) {
            child<controls::DataCombo>(d, QStringLiteral("cboVendor"))->setBoundText(world().vendorId);
            typeInto(d, QStringLiteral("cboDueDate"), QStringLiteral("12/31/2030"));
            retype(d);
            prompter().reset();
            click(d, QStringLiteral("cmdSave"));
            EXPECT_EQ(prompter().messages(), QStringList{kRefusedDueDate});
            EXPECT_EQ(text(d, "cboDueDate"), QStringLiteral("02/31/2030")) << "kept for correction";
            EXPECT_TRUE(d->isVisible());
            if (d->isVisible()) d->reject();
        });
        const int before = orders();
        pressNav(list, "datPurchaseHeaders", controls::NavButton::Add);
        EXPECT_EQ(orders(), before);
        delete list.data();
    }
    static int orders() { return data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"PurchaseHeader\"")).toInt(); }
    // Adds a new order from the list: a vendor, a due date and a stock line; `beforeSave`
    // plants a fault, then Save is pressed. True when the editor closed on it; one left open
    // is saved once more when `saveAgain`, then closed.
    bool saveNewOrderFromList(QWidget* list, const std::function<void()>& beforeSave, bool saveAgain = false) {
        ui::ModalRunner::setDriver(QStringLiteral("PurchasingLineEdit"), [&](QDialog* d) {
            fillLine(d, ss::kPlacedProduct, QStringLiteral("40"), QStringLiteral("2.50"));
            click(d, QStringLiteral("cmdSave"));
        });
        bool closed = false;
        ui::ModalRunner::setDriver(QStringLiteral("PurchasingEdit"), [&](QDialog* d) {
            child<controls::DataCombo>(d, QStringLiteral("cboVendor"))->setBoundText(world().vendorId);
            typeInto(d, QStringLiteral("cboDueDate"), QStringLiteral("12/31/2030"));
            pressNav(d, "datWorkingPurchaseDetail", controls::NavButton::Add);
            beforeSave();
            click(d, QStringLiteral("cmdSave"));
            closed = !d->isVisible();
            if (!closed && saveAgain) click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) d->reject();
        });
        pressNav(list, "datPurchaseHeaders", controls::NavButton::Add);
        return closed;
    }
    QString customerName_;
};

TEST_P(PurchasingWindowsTest, ANewOrderFromTheListGetsTheDefaultsALineAndANumber) {
    auto list = openList();
    bool editorSeen = false;
    ui::ModalRunner::setDriver(QStringLiteral("PurchasingLineEdit"), [&](QDialog* d) {
        EXPECT_EQ(text(d, "txtSeqNo"), QStringLiteral("1"));
        EXPECT_FALSE(child<QWidget>(d, QStringLiteral("txtRecQty"))->isVisibleTo(d));
        fillLine(d, ss::kPlacedProduct, QStringLiteral("40"), QStringLiteral("2.50"));
        click(d, QStringLiteral("cmdSave"));
    });
    ui::ModalRunner::setDriver(QStringLiteral("PurchasingEdit"), [&](QDialog* d) {
        editorSeen = true;
        EXPECT_EQ(text(d, "txtShName1"), QStringLiteral("Fendalux-DRN"));
        EXPECT_EQ(text(d, "txtBillName1"), QStringLiteral("Fendalux-DRN"));
        EXPECT_EQ(child<controls::DataControl>(d, QStringLiteral("datPurchaseHeader"))->value(QStringLiteral("ShCountry")).toString(),
                  QStringLiteral("USA"));
        EXPECT_FALSE(enabled(d, "txtShName1")) << "the firm's address is locked";
        EXPECT_TRUE(enabled(d, "chkTolvaneTechShipping"));
        EXPECT_EQ(text(d, "txtPurchaseOrder"), QStringLiteral("(system generated)"));
        EXPECT_FALSE(enabled(d, "txtPurchaseOrder"));
        EXPECT_EQ(text(d, "cboOrderDate"), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
        EXPECT_EQ(text(d, "cboDueDate"), QStringLiteral("__/__/____"));
        EXPECT_EQ(text(d, "txtRequestor"), QStringLiteral("Bea Buyer"));
        EXPECT_EQ(text(d, "txtAuthSignature"), QStringLiteral("Bea Buyer"));
        EXPECT_EQ(text(d, "txtEmail"), QStringLiteral("bea@fendalux.example"));
        EXPECT_TRUE(child<QRadioButton>(d, QStringLiteral("optPurchase"))->isChecked());

        // The header checks, in their order.
        click(d, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("A vendor must be selected."));
        child<controls::DataCombo>(d, QStringLiteral("cboVendor"))->setBoundText(world().vendorId);
        click(d, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("A due date must be entered."));
        typeInto(d, QStringLiteral("cboDueDate"), QStringLiteral("12/31/2030"));

        // Clearing the ship-to box unlocks the fields; setting it again asks, and No keeps them.
        child<QCheckBox>(d, QStringLiteral("chkTolvaneTechShipping"))->click();
        EXPECT_TRUE(enabled(d, "txtShName1"));
        typeInto(d, QStringLiteral("txtShName2"), QStringLiteral("Dock 4"));
        prompter().answerNo();
        child<QCheckBox>(d, QStringLiteral("chkTolvaneTechShipping"))->click();
        EXPECT_EQ(prompter().questions().last(), QStringLiteral("Reset Shipping Address Information to Tolvane-Tech?"));
        EXPECT_FALSE(child<QCheckBox>(d, QStringLiteral("chkTolvaneTechShipping"))->isChecked());
        EXPECT_EQ(text(d, "txtShName2"), QStringLiteral("Dock 4"));

        pressNav(d, "datWorkingPurchaseDetail", controls::NavButton::Add);
        EXPECT_EQ(child<controls::DataControl>(d, QStringLiteral("datWorkingPurchaseDetail"))->rowCount(), 1);
        click(d, QStringLiteral("cmdSave"));
    });
    pressNav(list, "datPurchaseHeaders", controls::NavButton::Add);
    ASSERT_TRUE(editorSeen);
    data::Connection& c = data::MainConnection();
    const QVariant id = c.scalar(QStringLiteral("SELECT MAX(\"PurchaseId\") FROM \"PurchaseHeader\""));
    data::Recordset h = c.select(QStringLiteral("SELECT * FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {id});
    EXPECT_EQ(h.value(QStringLiteral("PurchaseOrder")).toString(), QDate::currentDate().toString(QStringLiteral("yyMMdd")) + "VK1");
    EXPECT_EQ(h.value(QStringLiteral("ShName2")).toString(), QStringLiteral("Dock 4"));
    EXPECT_EQ(h.value(QStringLiteral("UserId")).toString(), QStringLiteral("BUYER"));
    EXPECT_EQ(h.value(QStringLiteral("Status")).toString(), QStringLiteral("OPEN"));
    data::Recordset l = c.select(QStringLiteral("SELECT * FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ?"), {id});
    ASSERT_EQ(l.count(), 1);
    EXPECT_EQ(l.value(QStringLiteral("OrderQty")).toInt(), 40);
    EXPECT_EQ(l.value(QStringLiteral("Status")).toInt(), 1);
    EXPECT_FALSE(l.value(QStringLiteral("Description")).toString().isEmpty()) << "the catalogue's description";
    EXPECT_FALSE(l.value(QStringLiteral("Description")).toString().endsWith(QLatin1Char(' '))) << "stored as its text";
    EXPECT_TRUE(l.value(QStringLiteral("Comment")).isNull()) << "no comment was typed";
    auto* rows = child<controls::DataControl>(list, QStringLiteral("datPurchaseHeaders"));
    EXPECT_TRUE(rows->find([&](const data::Recordset& r) { return r.value(QStringLiteral("PurchaseId")).toInt() == id.toInt(); }, true))
        << "the list was requeried";
    delete list.data();
}

// A due date that is no date, typed over a due date already entered, before the first line
// is added or after it: the box's message refuses it, and it stays in the box, never replaced
// by the date entered before; nothing is stored.
TEST_P(PurchasingWindowsTest, AnInvalidDueDateIsRefusedWhetherTypedBeforeOrAfterTheFirstLine) {
    for (const bool beforeLine : {true, false}) {
        SCOPED_TRACE(beforeLine ? "typed before the line" : "typed after the line");
        ui::ModalRunner::setDriver(QStringLiteral("PurchasingLineEdit"), [&](QDialog* d) {
            fillLine(d, ss::kPlacedProduct, QStringLiteral("40"), QStringLiteral("2.50"));
            click(d, QStringLiteral("cmdSave"));
        });
        expectRetypedDueDateRefusedOnSave([&](QDialog* d) {
            auto* lines = child<controls::DataControl>(d, QStringLiteral("datWorkingPurchaseDetail"));
            if (!beforeLine) pressNav(d, "datWorkingPurchaseDetail", controls::NavButton::Add);
            typeInto(d, QStringLiteral("cboDueDate"), QStringLiteral("02/31/2030"));
            if (beforeLine) {
                prompter().reset();
                pressNav(d, "datWorkingPurchaseDetail", controls::NavButton::Add);
                EXPECT_EQ(prompter().messages(), QStringList{kRefusedDueDate});
                EXPECT_EQ(lines->rowCount(), 0) << "no line editor while the due date is refused";
                EXPECT_EQ(text(d, "cboDueDate"), QStringLiteral("02/31/2030"));
            }
        });
    }
}

// A due date that is no date stays in its box while the header is shown again for another
// reason (the numbering ticked off, the firm's ship-to address taken again): the save then
// refuses it with the box's message, and nothing is stored.
TEST_P(PurchasingWindowsTest, AnInvalidDueDateStaysWhileTheHeaderIsShownAgain) {
    for (const char* reset : {"chkPurchaseOrder", "chkTolvaneTechShipping"}) {
        SCOPED_TRACE(reset);
        expectRetypedDueDateRefusedOnSave([&](QDialog* d) {
            typeInto(d, QStringLiteral("cboDueDate"), QStringLiteral("02/31/2030"));
            auto* box = child<QCheckBox>(d, QString::fromLatin1(reset));
            if (!box->isChecked()) box->click();  // the ship-to box: cleared first, then ticked again
            prompter().answerYes();
            box->click();
            EXPECT_EQ(text(d, "cboDueDate"), QStringLiteral("02/31/2030")) << "kept while the header is shown again";
        });
    }
}

TEST_P(PurchasingWindowsTest, AFailureAfterTheSaveSaysTheOrderWasSavedAndTheEditorCloses) {
    auto list = openList();
    const int before = orders();
    const bool closed = saveNewOrderFromList(list, [] { data::failFirstStatementAfterCommit(data::MainConnection()); });
    data::clearFault(data::MainConnection());
    // Told once that the order is stored, and not left open for a second Save.
    EXPECT_TRUE(closed);
    ASSERT_FALSE(prompter().messages().isEmpty());
    EXPECT_EQ(prompter().lastMessage().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("The purchase order was saved, but the purchase order list could not be read again."));
    EXPECT_EQ(orders(), before + 1);
    delete list.data();
}

// A new order whose commit loses its answer while the server is out of reach: the editor
// says that it is not known whether it was saved and closes, so that a second Save cannot
// store the goods twice; the list shows what the server holds.
TEST_P(PurchasingWindowsTest, ANewOrderOfUnknownOutcomeClosesItsEditorAndIsStoredOnceAtMost) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    for (const bool serverCommits : {true, false}) {
        SCOPED_TRACE(serverCommits ? "committed" : "not committed");
        prompter().reset();
        auto list = openList();
        const int before = orders();
        const bool closed = saveNewOrderFromList(
            list, [&] { data::loseCommit(data::MainConnection(), 1, serverCommits, false); }, true);
        data::clearFault(data::MainConnection());
        EXPECT_TRUE(closed);
        EXPECT_EQ(prompter().messages(), QStringList{data::DbError::plainDescription(data::ErrorKind::CommitUnknown)});
        EXPECT_EQ(orders(), before + (serverCommits ? 1 : 0));
        if (serverCommits) {
            const int id = data::MainConnection().scalar(QStringLiteral("SELECT MAX(\"PurchaseId\") FROM \"PurchaseHeader\"")).toInt();
            auto* rows = child<controls::DataControl>(list, QStringLiteral("datPurchaseHeaders"));
            EXPECT_TRUE(rows->find([&](const data::Recordset& r) { return r.value(QStringLiteral("PurchaseId")).toInt() == id; }, true))
                << "the list was read again";
        }
        delete list.data();
    }
}

TEST_P(PurchasingWindowsTest, TheLineEditorChecksTheLineInOrder) {
    auto editor = openEditor(QStringLiteral("A"));
    const struct {
        const char* name;
        bool customer;
        QString product, qty;
        bool nonStock;
        QString message;
    } cases[] = {
        {"no customer", false, ss::kPlacedProduct, "5", false, "A Customer is Required!"},
        {"no quantity", true, ss::kPlacedProduct, "", false, "An order quantity is Required!"},
        {"zero", true, ss::kPlacedProduct, "0", false, "Order quantity must be greater than zero!"},
        {"negative", true, ss::kPlacedProduct, "-3", false, "Order quantity must be greater than zero!"},
        {"not in the catalogue", true, "NOPE-1", "5", false, "The item was not found in the product catalog for this customer!"},
        {"non stock is not looked up", true, "NOPE-1", "5", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter().reset();
        bool saved = false;
        ui::ModalRunner::setDriver(QStringLiteral("PurchasingLineEdit"), [&](QDialog* d) {
            if (c.customer) fillLine(d, c.product, c.qty, QStringLiteral("1.00"));
            else {
                typeInto(d, QStringLiteral("txtProductIdentifier"), c.product);
                typeInto(d, QStringLiteral("txtOrderQty"), c.qty);
            }
            child<QCheckBox>(d, QStringLiteral("chkNonStock"))->setChecked(c.nonStock);
            typeInto(d, QStringLiteral("txtDescription"), QStringLiteral("Typed text"));
            click(d, QStringLiteral("cmdSave"));
            saved = !d->isVisible() || d->result() == QDialog::Accepted;
            if (d->isVisible()) d->reject();
        });
        pressNav(editor->get(), "datWorkingPurchaseDetail", controls::NavButton::Add);
        EXPECT_EQ(prompter().messages().join('|'), c.message);
        EXPECT_EQ(saved, c.message.isEmpty());
    }
    auto* lines = child<controls::DataControl>(editor->get(), QStringLiteral("datWorkingPurchaseDetail"));
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->value(QStringLiteral("Description")).toString().trimmed(), QStringLiteral("Typed text"));
    EXPECT_EQ(lines->value(QStringLiteral("ProductIdentifier")).toString().trimmed(), QStringLiteral("NOPE-1"));
}

// The hostile texts in every number box of the order and of its line editor: each is
// refused with a message or taken exactly (the percentages as rates of four places).
TEST_P(PurchasingWindowsTest, EveryNumberBoxRefusesOrStoresExactly) {
    auto editor = openEditor(QStringLiteral("A"));
    const QStringList orderBoxes = expectNumberBoxesRefuseOrStoreExactly(editor->get());
    for (const char* box : {"txtTax", "txtOveragePercent"}) EXPECT_TRUE(orderBoxes.contains(QLatin1String(box))) << box;
    QStringList lineBoxes;
    ui::ModalRunner::setDriver(QStringLiteral("PurchasingLineEdit"), [&](QDialog* d) {
        lineBoxes = expectNumberBoxesRefuseOrStoreExactly(d);
        d->reject();
    });
    pressNav(editor->get(), "datWorkingPurchaseDetail", controls::NavButton::Add);
    for (const char* box : {"txtOrderQty", "txtCost"}) EXPECT_TRUE(lineBoxes.contains(QLatin1String(box))) << box;
}

// A "%" and blanks around a typed tax are no part of it; a "%" or a blank inside it is refused
// with the box's message, however the text arrives, and never joins the digits around it.
TEST_P(PurchasingWindowsTest, APercentSignInsideTheTaxIsRefused) {
    auto editor = openEditor(QStringLiteral("A"));
    auto* tax = child<QLineEdit>(editor->get(), QStringLiteral("txtTax"));
    auto* header = child<controls::DataControl>(editor->get(), QStringLiteral("datPurchaseHeader"));
    const struct {
        const char* typed;
        const char* refusal;  // empty: taken
        const char* rate;
    } cases[] = {{"1%2", "\"1%2\" is not a number.", ""},
                 {"1 2%", "\"1 2\" is not a number.", ""},
                 {" 12.5 % ", "", "0.1250"},
                 {"%7", "", "0.0700"}};
    for (const auto& c : cases)
        for (const NumberWay way : numberWays()) {
            SCOPED_TRACE(std::string(c.typed) + " " + wayName(way));
            prompter().reset();
            header->setValue(QStringLiteral("Tax"), QVariant());
            enterNumber(tax, QString::fromLatin1(c.typed), way);
            const QVariant stored = header->value(QStringLiteral("Tax"));
            if (*c.refusal) {
                EXPECT_EQ(prompter().messages(), QStringList{QString::fromLatin1(c.refusal)});
                EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
            } else {
                EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
                EXPECT_EQ(moneyOfValue(stored).toString(), QLatin1String(c.rate));
            }
        }
}

// Enter in the line editor saves the line; the lines grid heads its columns with captions
// and shows the flags as Yes or No; the freight caption shows one ampersand.
TEST_P(PurchasingWindowsTest, EnterSavesALineAndTheLinesReadAsCaptionsAndYesOrNo) {
    auto editor = openEditor(QStringLiteral("A"));
    ui::ModalRunner::setDriver(QStringLiteral("PurchasingLineEdit"), [&](QDialog* d) {
        fillLine(d, ss::kPlacedProduct, QStringLiteral("40"), QStringLiteral("2.50"));
        child<QCheckBox>(d, QStringLiteral("chkNonStock"))->setChecked(true);
        auto* qty = child<QLineEdit>(d, QStringLiteral("txtOrderQty"));
        qty->setFocus();
        QTest::keyClick(qty, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible()) << "Enter saved and closed the editor";
    });
    pressNav(editor->get(), "datWorkingPurchaseDetail", controls::NavButton::Add);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
    auto* lines = child<controls::DataControl>(editor->get(), QStringLiteral("datWorkingPurchaseDetail"));
    ASSERT_EQ(lines->rowCount(), 1);
    EXPECT_EQ(lines->value(QStringLiteral("OrderQty")).toInt(), 40);

    auto* grid = child<controls::DataGrid>(editor->get(), QStringLiteral("tgPurchaseDetail"));
    QStringList captions;
    for (int c = 0; c < grid->model()->columnCount(); ++c) captions << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"Line", "Status", "Product", "Description", "Ordered", "Received", "Landed Cost", "Sell",
                                     "Non Stock", "Owned", "Comment"}));
    const auto cell = [&](const char* field) { return grid->model()->index(0, grid->columnOf(QLatin1String(field))).data().toString(); };
    EXPECT_EQ(cell("NonStock"), QStringLiteral("Yes"));
    EXPECT_EQ(cell("VKOwned"), QStringLiteral("No"));

    // A label measures its text as it shows it.
    QLabel* freight = nullptr;
    for (QLabel* l : editor->get()->findChildren<QLabel*>())
        if (l->text().contains(QLatin1String("Handling"))) freight = l;
    ASSERT_NE(freight, nullptr);
    QLabel shown(QStringLiteral("Freight & Handling:"));
    shown.setFont(freight->font());
    EXPECT_EQ(freight->sizeHint().width(), shown.sizeHint().width());
}

TEST_P(PurchasingWindowsTest, AReceivedOrderIsLockedAndKeepsTheUsersRecordTypeAfterALineEdit) {
    controls::DataControl list;
    list.setProcedureSource(QStringLiteral("proc_SelectPurchaseHeaderFilter"));
    list.declareParameters({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"});
    for (const auto& [name, value] : QList<std::pair<QString, QVariant>>{{"a", QString()}, {"b", QStringLiteral("OPEN")},
                                                                          {"c", QDate(1900, 1, 1)}, {"d", QDate(1900, 1, 1)},
                                                                          {"e", QString()}, {"f", QString()}, {"g", QString()},
                                                                          {"h", QString()}, {"i", 0}, {"j", QString()},
                                                                          {"k", QString()}, {"l", QString()}, {"m", QString()},
                                                                          {"n", QString()}})
        list.setParameter(name, value);
    list.refresh();
    ASSERT_TRUE(list.find([&](const data::Recordset& r) { return r.value(QStringLiteral("PurchaseId")).toInt() == world().openPurchaseId; },
                          true));
    auto editor = openEditor(QStringLiteral("E"), &list);
    WindowRef<QDialog> d = *editor;
    EXPECT_EQ(child<QLabel>(d, QStringLiteral("lblPurchaseOrderNum"))->text(), QString::number(world().openPurchaseId));
    EXPECT_TRUE(purchasing::purchasingHandOver().PurchaseLineFlag) << "line 1 has been received";
    EXPECT_FALSE(enabled(d, "cmdCalculate"));
    EXPECT_FALSE(child<controls::DataControl>(d, QStringLiteral("datWorkingPurchaseDetail"))->isButtonEnabled(controls::NavButton::Add));
    EXPECT_FALSE(child<QWidget>(d, QStringLiteral("chkPurchaseOrder"))->isVisibleTo(d));

    child<QRadioButton>(d, QStringLiteral("optReceipt"))->setChecked(true);
    ui::ModalRunner::setDriver(QStringLiteral("PurchasingLineEdit"), [&](QDialog* line) {
        EXPECT_FALSE(enabled(line, "txtOrderQty"));
        EXPECT_FALSE(enabled(line, "txtProductIdentifier"));
        EXPECT_TRUE(enabled(line, "txtComments"));
        typeInto(line, QStringLiteral("txtComments"), QStringLiteral("Call first"));
        click(line, QStringLiteral("cmdSave"));
    });
    child<controls::DataGrid>(d, QStringLiteral("tgPurchaseDetail"))->selectRow(0);
    click(d, QStringLiteral("cmdEdit"));
    EXPECT_TRUE(child<QRadioButton>(d, QStringLiteral("optReceipt"))->isChecked()) << "the user's choice stays";
    click(d, QStringLiteral("cmdSave"));
    data::Connection& c = data::MainConnection();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"RecordType\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {world().openPurchaseId}).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"Comment\" FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 1"),
                       {world().openPurchaseId})
                  .toString(),
              QStringLiteral("Call first"));

    // Without the right to maintain orders the order can be looked at, not saved.
    signIn(QStringLiteral("VIEWR"));
    auto look = openEditor(QStringLiteral("E"), &list);
    EXPECT_FALSE(enabled(look->get(), "cmdSave"));
}

TEST_P(PurchasingWindowsTest, TheListsActionsOnAnEmptyListSayThatThereIsNoOrder) {
    auto list = openList();
    typeInto(list, QStringLiteral("txtPurchaseOrder"), QStringLiteral("NO-SUCH-ORDER"));
    click(list, QStringLiteral("cmdFilter"));
    EXPECT_EQ(child<controls::DataControl>(list, QStringLiteral("datPurchaseHeaders"))->rowCount(), 0);
    prompter().reset();
    for (const char* b : {"cmdViewPO", "cmdPrintPO", "cmdEmailPO", "cmdCopyPO"}) click(list, QLatin1String(b));
    emit child<controls::DataGrid>(list, QStringLiteral("tgPurchaseHeaders"))->dblClick();
    const QString empty = QStringLiteral("No purchase orders available.  Please click the plus to create a new order.");
    EXPECT_EQ(prompter().messages(), QStringList(5, empty));

    // Dates: a partly typed one is not valid, and a bad begin date is the only message.
    prompter().reset();
    typeInto(list, QStringLiteral("txtStartDate"), QStringLiteral("03"));
    typeInto(list, QStringLiteral("txtEndDate"), QStringLiteral("13/45"));
    click(list, QStringLiteral("cmdFilter"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Start date is not valid.")});
    delete list.data();
}

TEST_P(PurchasingWindowsTest, PrintingThePurchaseOrderShowsItsNumberVendorAddressesLinesAndTotals) {
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("UPDATE \"PurchaseHeader\" SET \"PurchaseOrder\" = '041122VK3', \"ShName1\" = 'Fendalux-DRN', "
                          "\"ShAddr1\" = '12 Quay Road', \"BillName1\" = 'Fendalux Accounts', \"BillAddr1\" = 'PO Box 77', "
                          "\"Handling\" = 50, \"HandlingSpread\" = 1 WHERE \"PurchaseId\" = ?"),
           {world().openPurchaseId});
    // A line of five-figure value: every money column and heading shows whole.
    c.exec(QStringLiteral("UPDATE \"PurchaseDetail\" SET \"OrderQty\" = 1000, \"VendorCost\" = 12.3456, \"VKCost\" = 13.5 "
                          "WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 1"),
           {world().openPurchaseId});
    SpoolerScope spool;
    QPointer<purchasing::POReportView> view(
        qobject_cast<purchasing::POReportView*>(ui::WindowRegistry::create(QStringLiteral("POReportView"))));
    view->PurchaseId = world().openPurchaseId;
    view->POPrint = true;
    ui::ModalRunner::setDriver(QStringLiteral("POReportView"), [](QDialog*) {});
    ui::ModalRunner::exec(view.data());
    delete view.data();
    ASSERT_EQ(spool.spooler().jobs.size(), 1);
    const QString pdf = spool.spooler().jobs.first().text();
    for (const QString& expected :
         {QStringLiteral("Purchase Order 041122VK3"), QStringLiteral("Papermill Supply Co."), QStringLiteral("12 Quay Road"),
          QStringLiteral("PO Box 77"), QStringLiteral("Fendalux Accounts"), ss::kPlacedProduct, QStringLiteral("FREIGHT"),
          QStringLiteral("Landed total:"), QStringLiteral("$50.00"), QStringLiteral("Ordered"), QStringLiteral("Received"),
          QStringLiteral("Unit Cost"), QStringLiteral("Landed"), QStringLiteral("Extended"), QStringLiteral("12.3456"),
          QStringLiteral("13.5000"), QStringLiteral("$12,345.60"), QStringLiteral("Freight & Handling:")})
        EXPECT_TRUE(pdf.contains(expected)) << expected.toStdString() << "\n" << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QChar(0x2026))) << "a value or heading is cut:\n" << pdf.toStdString();
}

// The printed order makes each line's quantity times its cost, and every total, exactly: at
// the money rule's figures on both engines, the totals equal to the column total.
TEST_P(PurchasingWindowsTest, ThePrintedOrderMakesEveryAmountExactly) {
    data::Connection& c = data::MainConnection();
    for (const POAmounts& order : halfCentPurchaseOrders()) {
        const int id = c.insert(QStringLiteral("PurchaseHeader"), {{QStringLiteral("VendorId"), world().vendorId}}).toInt();
        insertPOAmountLines(id, orderKey().customerId, order);
        SpoolerScope spool;
        QPointer<purchasing::POReportView> view(
            qobject_cast<purchasing::POReportView*>(ui::WindowRegistry::create(QStringLiteral("POReportView"))));
        view->PurchaseId = id;
        view->POPrint = true;
        ui::ModalRunner::setDriver(QStringLiteral("POReportView"), [](QDialog*) {});
        ui::ModalRunner::exec(view.data());
        delete view.data();
        ASSERT_EQ(spool.spooler().jobs.size(), 1);
        expectPOAmountsByTheRule(spool.spooler().jobs.first().text(), order);
    }
}

// With no printer installed, Print PO leaves the order in its viewer as a print preview,
// whose Print saves it through the print dialog's PDF file.
TEST_P(PurchasingWindowsTest, PrintPOWithoutAPrinterIsPreviewedAndSavedAsThePdfOfThePrintDialog) {
    SpoolerScope spool;
    spool.spooler().installed.clear();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("po.pdf"));
    ui::PrinterChoice toFile;
    toFile.outputFile = pdf;
    prompter().answerPrinter(toFile);
    // The window as the list's Print PO makes it.
    QPointer<purchasing::POReportView> view(
        qobject_cast<purchasing::POReportView*>(ui::WindowRegistry::create(QStringLiteral("POReportView"))));
    view->PurchaseId = world().openPurchaseId;
    view->POPrint = true;
    view->show();
    settle();
    ASSERT_TRUE(view && view->isVisible()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    click(child<QWidget>(view, QStringLiteral("CRViewer1")), QStringLiteral("btnPrint"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Purchase Order"))) << pdfText(pdf).toStdString();
    EXPECT_TRUE(spool.spooler().jobs.isEmpty());
    delete view.data();
}

TESSARY_ENGINES(PurchasingWindowsTest);

}  // namespace
