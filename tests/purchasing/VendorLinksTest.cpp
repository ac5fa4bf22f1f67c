// The vendor links of products and components as a user meets them (the lists, the
// pickers, the link editor), their history rows, the primary rule, the last order date a
// save stores, and their writes all-or-nothing.

#include "VendorFixture.h"

#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/WorkField.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "purchasing/PurchasingHandOver.h"
#include "purchasing/VendorLinks.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace testsupport;
using namespace vendortest;

namespace {

const QString kItem = QStringLiteral("P-100");
const QString kLongItem = QStringLiteral("LONG-PRODUCT-IDENTIFIER-OF-FORTY-CHARS40");
const CustomerKey kAllCust(QStringLiteral("ALLCUST"), QString(), QString());
const CustomerKey kOtherCustomer(QStringLiteral("OTH200"), QString(), QString());

class VendorLinksTest : public VendorTest {
protected:
    void SetUp() override {
        VendorTest::SetUp();
        for (const char* name : {"ALPHA", "BETA", "GAMMA"}) addVendor(QLatin1String(name));
        product_ = std::make_unique<controls::DataControl>();
        product_->setWorkingLayout({controls::workField(QStringLiteral("ProductIdentifier"), data::ColType::Text, 40)}, 1);
        setProduct(kItem);
    }
    void TearDown() override {
        product_.reset();
        VendorTest::TearDown();
    }
    void setProduct(const QString& id) { product_->setValue(QStringLiteral("ProductIdentifier"), id); }
    // Opens a link list by name as an opener does, handing the product over.
    OwnedWindow<QDialog> openLinks(const QString& name) {
        OwnedWindow<QDialog> list(qobject_cast<QDialog*>(ui::WindowRegistry::create(name)));
        EXPECT_NE(list, nullptr);
        if (name == QLatin1String("ProductVendors")) list->setProperty("ProductVendorData", QVariant::fromValue<QObject*>(product_.get()));
        list->show();
        settle();
        return list;
    }
    static controls::DataControl* links(QDialog* list) { return child<controls::DataControl>(list, QStringLiteral("TData2")); }
    static int linkCount(const QString& where = QString(), const QVariantList& params = {}) {
        return count(QStringLiteral("ComponentVendors"), where, params);
    }
    static int historyCount(const QString& transType) {
        return count(QStringLiteral("ComponentVendorsHistory"), QStringLiteral("\"TransType\" = ?"), {transType});
    }
    // Chooses a vendor in the picker (by its code) and presses Add; the editor's driver runs.
    static void addThroughPicker(QDialog* list, const QString& picker, const QString& vendId) {
        ui::ModalRunner::setDriver(picker, [vendId](QDialog* p) {
            auto* vendors = child<controls::DataControl>(p, QStringLiteral("TData1"));
            vendors->find([&](const data::Recordset& r) { return r.value(QStringLiteral("VendId")).toString() == vendId; }, true);
            vendors->press(controls::NavButton::Add);
            click(p, QStringLiteral("Command1"));
        });
        links(list)->press(controls::NavButton::Add);
        settle();
    }
    std::unique_ptr<controls::DataControl> product_;
};

TEST_P(VendorLinksTest, EachListShowsItsOwnTypeWithTheCrossCustomerValuesOfThatType) {
    const QDateTime productDate(QDate(2026, 3, 2), QTime(9, 30));
    addLink(kVendorCustomer, kItem, QStringLiteral("P"), QStringLiteral("ALPHA"), 4.5);
    addLink(kVendorCustomer, kItem, QStringLiteral("C"), QStringLiteral("ALPHA"), 1.25);
    addLink(kAllCust, kItem, QStringLiteral("P"), QStringLiteral("ALPHA"), 5, false, productDate);
    addLink(kAllCust, kItem, QStringLiteral("C"), QStringLiteral("ALPHA"), 7);
    addLink(kOtherCustomer, kItem, QStringLiteral("P"), QStringLiteral("BETA"), 9);

    auto products = openLinks(QStringLiteral("ProductVendors"));
    EXPECT_EQ(products->windowTitle(), QStringLiteral("Vendors for Product ") + kItem);
    ASSERT_EQ(links(products.get())->rowCount(), 1);
    EXPECT_DOUBLE_EQ(links(products.get())->value(QStringLiteral("Price")).toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(links(products.get())->value(QStringLiteral("AllCustLP")).toDouble(), 5);
    EXPECT_EQ(links(products.get())->value(QStringLiteral("AllCustLOD")).toDateTime(), productDate);
    products.reset();

    Session::instance().stock().CurrentComponentId = kItem;
    auto components = openLinks(QStringLiteral("ComponentVendors"));
    EXPECT_EQ(components->windowTitle(), QStringLiteral("Vendors for Component ") + kItem);
    ASSERT_EQ(links(components.get())->rowCount(), 1);
    EXPECT_DOUBLE_EQ(links(components.get())->value(QStringLiteral("Price")).toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(links(components.get())->value(QStringLiteral("AllCustLP")).toDouble(), 7);
    EXPECT_TRUE(links(components.get())->value(QStringLiteral("AllCustLOD")).isNull());
}

TEST_P(VendorLinksTest, AProductAndAComponentOfOneIdLinkedToOneVendorStayApart) {
    setProduct(kLongItem);
    Session::instance().stock().CurrentComponentId = kLongItem;
    const QDate ordered(2026, 2, 14);
    const auto editorSaves = [ordered](QDialog* d) {
        auto* date = child<controls::DateInput>(d, QStringLiteral("cOrdDate"));
        date->setValue(ordered);
        date->commitToField();
        typeInto(d, QStringLiteral("cPrice"), QStringLiteral("3.75"));
        click(d, QStringLiteral("cmdSave"));
    };
    ui::ModalRunner::setDriver(QStringLiteral("ProductVendorUpdate"), editorSaves);
    ui::ModalRunner::setDriver(QStringLiteral("ComponentVendorUpdate"), editorSaves);

    auto products = openLinks(QStringLiteral("ProductVendors"));
    addThroughPicker(products.get(), QStringLiteral("ProductVendorAdd"), QStringLiteral("ALPHA"));
    addThroughPicker(products.get(), QStringLiteral("ProductVendorAdd"), QStringLiteral("ALPHA"));  // linked already
    EXPECT_EQ(prompter().messages(), QStringList({QStringLiteral("This Product is already linked to this Vendor.")}));
    EXPECT_EQ(links(products.get())->rowCount(), 1);
    products.reset();

    auto components = openLinks(QStringLiteral("ComponentVendors"));
    addThroughPicker(components.get(), QStringLiteral("ComponentVendorAdd"), QStringLiteral("ALPHA"));
    ASSERT_EQ(links(components.get())->rowCount(), 1);
    EXPECT_EQ(prompter().messages().size(), 1);

    const QString where = QStringLiteral("\"ComponentId\" = ? AND \"VendId\" = 'ALPHA' AND \"Type\" = ?");
    EXPECT_EQ(linkCount(where, {kLongItem, QStringLiteral("P")}), 1);
    EXPECT_EQ(linkCount(where, {kLongItem, QStringLiteral("C")}), 1);
    const QVariantHash stored = row(QStringLiteral("SELECT * FROM \"ComponentVendors\" WHERE ") + where, {kLongItem, QStringLiteral("P")});
    EXPECT_EQ(stored.value(QStringLiteral("LastOrdDate")).toDateTime(), QDateTime(ordered, QTime(0, 0, 1)));
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("Price")).toDouble(), 3.75);
    EXPECT_EQ(stored.value(QStringLiteral("CustomerId")).toString(), kVendorCustomer.customerId);
    EXPECT_EQ(count(QStringLiteral("ComponentVendorsHistory")), 0);  // adding leaves no history

    // Deleting the component's link leaves the product's, with one "DELETE" row.
    prompter().answerYes();
    links(components.get())->press(controls::NavButton::Delete);
    settle();
    EXPECT_EQ(linkCount(where, {kLongItem, QStringLiteral("C")}), 0);
    EXPECT_EQ(linkCount(where, {kLongItem, QStringLiteral("P")}), 1);
    EXPECT_EQ(count(QStringLiteral("ComponentVendorsHistory"), QStringLiteral("\"TransType\" = 'DELETE' AND \"Type\" = 'C' AND \"ComponentID\" = ?"),
                    {kLongItem}),
              1);
    EXPECT_EQ(links(components.get())->rowCount(), 0);
}

TEST_P(VendorLinksTest, ASecondPrimaryIsRefusedByAddAndByEditOtherKeysAndTypesDoNotCount) {
    addLink(kOtherCustomer, kItem, QStringLiteral("P"), QStringLiteral("BETA"), 1, true);
    addLink(kVendorCustomer, kItem, QStringLiteral("C"), QStringLiteral("BETA"), 1, true);
    addLink(kAllCust, kItem, QStringLiteral("P"), QStringLiteral("BETA"), 1, true);
    addLink(kVendorCustomer, kItem, QStringLiteral("P"), QStringLiteral("ALPHA"), 2);
    addLink(kVendorCustomer, kItem, QStringLiteral("P"), QStringLiteral("GAMMA"), 3);
    auto list = openLinks(QStringLiteral("ProductVendors"));
    controls::DataControl* rows = links(list.get());
    const auto stand = [rows](const char* vendId) {
        rows->find([vendId](const data::Recordset& r) { return r.value(QStringLiteral("VendId")).toString() == QLatin1String(vendId); }, true);
    };
    const auto markPrimary = [](QDialog* d) {
        child<QCheckBox>(d, QStringLiteral("chkPrimary"))->setChecked(true);
        click(d, QStringLiteral("cmdSave"));
        if (d->isVisible()) click(d, QStringLiteral("cmdExit"));
    };
    ui::ModalRunner::setDriver(QStringLiteral("ProductVendorUpdate"), markPrimary);
    stand("ALPHA");
    click(list.get(), QStringLiteral("cmdEdit"));  // the only primary of this key and type
    stand("ALPHA");
    click(list.get(), QStringLiteral("cmdEdit"));  // still primary: its own row does not count
    stand("GAMMA");
    click(list.get(), QStringLiteral("cmdEdit"));  // a second by edit
    addThroughPicker(list.get(), QStringLiteral("ProductVendorAdd"), QStringLiteral("BETA"));  // a second by add
    const QString refused = QStringLiteral("This Product already has a primary vendor");
    EXPECT_EQ(prompter().messages(), QStringList({refused, refused}));
    EXPECT_EQ(linkCount(QStringLiteral("\"CustomerId\" = ? AND \"Type\" = 'P' AND \"IsPrimary\" <> 0"), {kVendorCustomer.customerId}), 1);
    EXPECT_EQ(linkCount(QStringLiteral("\"CustomerId\" = ? AND \"VendId\" = 'BETA' AND \"Type\" = 'P'"), {kVendorCustomer.customerId}), 0);
    EXPECT_EQ(historyCount(QStringLiteral("EDIT")), 2);  // the two saves that went through
}

TEST_P(VendorLinksTest, AnEditLeavesOneEditRowWithTheEarlierValuesAndAFailedSaveLeavesNothing) {
    const QDateTime earlier(QDate(2026, 1, 5), QTime(14, 20, 5));
    addLink(kVendorCustomer, kItem, QStringLiteral("P"), QStringLiteral("ALPHA"), 2.5, false, earlier);
    addLink(kAllCust, kItem, QStringLiteral("P"), QStringLiteral("ALPHA"), 6.25, false, QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    auto list = openLinks(QStringLiteral("ProductVendors"));
    ui::ModalRunner::setDriver(QStringLiteral("ProductVendorUpdate"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit Product Vendor"));
        typeInto(d, QStringLiteral("cPrice"), QStringLiteral("9"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(list.get(), QStringLiteral("cmdEdit"));
    ASSERT_EQ(count(QStringLiteral("ComponentVendorsHistory")), 1);
    const QVariantHash h = row(QStringLiteral("SELECT * FROM \"ComponentVendorsHistory\""));
    EXPECT_EQ(h.value(QStringLiteral("TransType")).toString(), QStringLiteral("EDIT"));
    EXPECT_DOUBLE_EQ(h.value(QStringLiteral("Price")).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(h.value(QStringLiteral("LastPriceAllCust")).toDouble(), 6.25);
    EXPECT_EQ(h.value(QStringLiteral("userID")).toString(), QStringLiteral("BUYER"));
    const QVariantHash link = row(QStringLiteral("SELECT * FROM \"ComponentVendors\" WHERE \"CustomerId\" = ?"), {kVendorCustomer.customerId});
    EXPECT_DOUBLE_EQ(link.value(QStringLiteral("Price")).toDouble(), 9);
    EXPECT_EQ(link.value(QStringLiteral("LastOrdDate")).toDateTime(), earlier);  // the date box unchanged keeps the time

    // Every statement of an edit, an add and a delete failing in turn leaves nothing behind.
    data::Connection& c = data::MainConnection();
    const purchasing::VendorLinkItem item{kVendorCustomer, kItem, purchasing::kProductLink};
    const QStringList tables = {QStringLiteral("ComponentVendors"), QStringLiteral("ComponentVendorsHistory")};
    const auto onAlpha = [&item] {
        data::Recordset rows = purchasing::OpenVendorLinks(item);
        rows.moveFirst();
        return rows;
    };
    expectAllOrNothing(c, [&] {
        data::Recordset rows = onAlpha();
        purchasing::VendorLinkValues v;
        v.price = 11;
        purchasing::SaveVendorLink(rows, item, v, false, QStringLiteral("BUYER"));
    }, tables);
    expectAllOrNothing(c, [&] {
        data::Recordset rows = onAlpha();
        purchasing::VendorLinkValues v;
        v.vendId = QStringLiteral("GAMMA");
        v.primary = true;
        purchasing::SaveVendorLink(rows, item, v, true, QStringLiteral("BUYER"));
    }, tables);
    expectAllOrNothing(c, [&] {
        data::Recordset rows = onAlpha();
        purchasing::DeleteVendorLink(rows, QStringLiteral("BUYER"));
    }, tables);
    EXPECT_EQ(count(QStringLiteral("ComponentVendorsHistory")), 1);
}

TEST_P(VendorLinksTest, AFailureAfterTheSaveSaysTheLinkWasSavedAndTheEditorCloses) {
    bool closed = false;
    ui::ModalRunner::setDriver(QStringLiteral("ProductVendorUpdate"), [&closed](QDialog* d) {
        typeInto(d, QStringLiteral("cPrice"), QStringLiteral("3.75"));
        data::failFirstStatementAfterCommit(data::MainConnection());
        click(d, QStringLiteral("cmdSave"));
        closed = !d->isVisible();
        if (!closed) d->reject();
    });
    auto products = openLinks(QStringLiteral("ProductVendors"));
    addThroughPicker(products.get(), QStringLiteral("ProductVendorAdd"), QStringLiteral("ALPHA"));
    data::clearFault(data::MainConnection());
    EXPECT_TRUE(closed);
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join('|').toStdString();
    EXPECT_EQ(prompter().messages().first().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("The vendor link was saved, but the list could not be read again."));
    EXPECT_EQ(linkCount(), 1);
}

TEST_P(VendorLinksTest, EveryNumberBoxOfTheLinkEditorRefusesOrStoresExactly) {
    addLink(kVendorCustomer, kItem, QStringLiteral("P"), QStringLiteral("ALPHA"), 2.5, false, QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    auto list = openLinks(QStringLiteral("ProductVendors"));
    QStringList met;
    ui::ModalRunner::setDriver(QStringLiteral("ProductVendorUpdate"), [&met](QDialog* d) {
        met = expectNumberBoxesRefuseOrStoreExactly(d);
        d->reject();
    });
    click(list.get(), QStringLiteral("cmdEdit"));
    EXPECT_TRUE(met.contains(QStringLiteral("cPrice"))) << met.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(count(QStringLiteral("ComponentVendorsHistory")), 0);
}

// A blank or a "$" pasted inside the price is refused with the reader's message and kept as
// pasted, and Save stores nothing; the box's "$ " and blanks around a number are no part of it.
TEST_P(VendorLinksTest, ThePriceRefusesABlankOrDollarSignInsideTheNumber) {
    addLink(kVendorCustomer, kItem, QStringLiteral("P"), QStringLiteral("ALPHA"), 2.5);
    auto list = openLinks(QStringLiteral("ProductVendors"));
    struct Paste {
        QString typed;  // typed first
        int at;         // where the text is pasted
        QString pasted;
        QString held;
    };
    const Paste pastes[] = {{QStringLiteral("12"), 1, QStringLiteral("3 "), QStringLiteral("13 2")},
                            {QString(), 0, QStringLiteral("12 50"), QStringLiteral("12 50")},
                            {QString(), 0, QStringLiteral("1$2"), QStringLiteral("1$2")},
                            {QStringLiteral("12.5"), 3, QStringLiteral(" "), QStringLiteral("12. 5")},
                            {QString(), 0, QStringLiteral(" $ 12.50 "), QStringLiteral("$ 12.50")}};
    const QString price = QStringLiteral("SELECT \"Price\" FROM \"ComponentVendors\" WHERE \"VendId\" = 'ALPHA'");
    for (const Paste& p : pastes) {
        SCOPED_TRACE(p.held.toStdString());
        QString held;
        ui::ModalRunner::setDriver(QStringLiteral("ProductVendorUpdate"), [&](QDialog* d) {
            auto* box = child<QLineEdit>(d, QStringLiteral("cPrice"));
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(box, &in);
            box->selectAll();
            box->del();
            QTest::keyClicks(box, p.typed);
            box->setCursorPosition(p.at);
            QGuiApplication::clipboard()->setText(p.pasted);
            box->paste();
            prompter().reset();
            click(d, QStringLiteral("cmdSave"));
            held = box->text();
            if (d->isVisible()) d->reject();
        });
        click(list.get(), QStringLiteral("cmdEdit"));
        if (p.held.startsWith(QLatin1Char('$'))) {
            EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join('|').toStdString();
            EXPECT_DOUBLE_EQ(data::MainConnection().scalar(price).toDouble(), 12.5);
            continue;
        }
        EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("\"%1\" is not a number.").arg(p.held)});
        EXPECT_EQ(held, p.held);
        EXPECT_DOUBLE_EQ(data::MainConnection().scalar(price).toDouble(), 2.5);
    }
}

TEST_P(VendorLinksTest, EmptyListsSayNothingToChangeOrDeleteAndWithoutVendorsNothingIsWritten) {
    auto list = openLinks(QStringLiteral("ProductVendors"));
    click(list.get(), QStringLiteral("cmdEdit"));
    links(list.get())->press(controls::NavButton::Delete);
    settle();
    EXPECT_EQ(prompter().messages(), QStringList({QStringLiteral("Nothing to Change!"), QStringLiteral("Nothing to Delete!")}));
    list.reset();
    prompter().reset();

    addLink(kVendorCustomer, kItem, QStringLiteral("P"), QStringLiteral("ALPHA"), 2);
    signIn(QStringLiteral("VIEWR"));
    list = openLinks(QStringLiteral("ProductVendors"));
    ui::ModalRunner::setDriver(QStringLiteral("ProductVendorUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("cPrice"), QStringLiteral("9"));
        click(d, QStringLiteral("cmdSave"));
        click(d, QStringLiteral("cmdExit"));
    });
    click(list.get(), QStringLiteral("cmdEdit"));
    links(list.get())->press(controls::NavButton::Delete);
    settle();
    EXPECT_EQ(prompter().messages(), QStringList({ui::kNoRightMessage, ui::kNoRightMessage}));
    EXPECT_EQ(linkCount(QStringLiteral("\"Price\" = 2")), 1);
    EXPECT_EQ(count(QStringLiteral("ComponentVendorsHistory")), 0);
}

TEST(VendorLinkDates, TheLastOrderDateASaveStores) {
    const QDateTime now(QDate(2026, 6, 10), QTime(15, 4, 30));
    const QDateTime earlier(QDate(2026, 5, 1), QTime(11, 0, 9));
    const QDate other(2026, 4, 3);
    struct Case {
        const char* what;
        bool adding;
        QVariant box;
        QVariant earlier;
        QVariant stored;
    };
    const Case cases[] = {
        {"add, today", true, now.date(), {}, now},
        {"add, another date", true, other, {}, QDateTime(other, QTime(0, 0, 1))},
        {"add, empty", true, {}, {}, {}},
        {"edit, a new date", false, other, earlier, QDateTime(other, QTime(0, 0, 1))},
        {"edit, the same date", false, earlier.date(), earlier, earlier},
        {"edit, cleared", false, {}, earlier, earlier},
        {"edit, cleared, none before", false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const QVariant stored = purchasing::LinkLastOrderDate(c.adding, c.box, c.earlier, now);
        EXPECT_EQ(stored.isNull(), c.stored.isNull()) << c.what;
        if (!c.stored.isNull()) {
            EXPECT_EQ(stored.toDateTime(), c.stored.toDateTime()) << c.what;
        }
    }
}

TEST_P(VendorLinksTest, AnEditAnotherWorkstationOvertookIsRefusedAndTheListReadAgain) {
    addLink(kVendorCustomer, kItem, QStringLiteral("P"), QStringLiteral("ALPHA"), 2);
    addLink(kVendorCustomer, kItem, QStringLiteral("P"), QStringLiteral("BETA"), 3);
    auto list = openLinks(QStringLiteral("ProductVendors"));
    links(list.get())->moveLast();
    std::unique_ptr<data::Connection> other = db().otherConnection();
    ui::ModalRunner::setDriver(QStringLiteral("ProductVendorUpdate"), [&other](QDialog* d) {
        other->exec(QStringLiteral("UPDATE \"ComponentVendors\" SET \"Price\" = 8 WHERE \"VendId\" = 'BETA'"));
        typeInto(d, QStringLiteral("cPrice"), QStringLiteral("9"));
        click(d, QStringLiteral("cmdSave"));
        EXPECT_FALSE(d->isVisible());
    });
    click(list.get(), QStringLiteral("cmdEdit"));
    EXPECT_EQ(prompter().messages(), QStringList({data::kConcurrencyMessage}));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(links(list.get())->value(QStringLiteral("VendId")).toString(), QStringLiteral("BETA"));
    EXPECT_DOUBLE_EQ(links(list.get())->value(QStringLiteral("Price")).toDouble(), 8);
    EXPECT_EQ(count(QStringLiteral("ComponentVendorsHistory")), 0);
}

// Another workstation links the same vendor while the editor is open on it: the save is
// refused as the picker refuses a linked vendor, never in the database's words, the editor
// closes on the list read again, and the product keeps one link to the vendor.
TEST_P(VendorLinksTest, AVendorLinkedMeanwhileAtAnotherWorkstationIsRefusedAsAlreadyLinked) {
    auto list = openLinks(QStringLiteral("ProductVendors"));
    std::unique_ptr<data::Connection> other = db().otherConnection();
    ui::ModalRunner::setDriver(QStringLiteral("ProductVendorUpdate"), [&other](QDialog* d) {
        other->insert(QStringLiteral("ComponentVendors"), {{QStringLiteral("CustomerId"), kVendorCustomer.customerId},
                                                           {QStringLiteral("Division"), kVendorCustomer.division},
                                                           {QStringLiteral("Department"), kVendorCustomer.department},
                                                           {QStringLiteral("ComponentId"), kItem},
                                                           {QStringLiteral("Type"), QStringLiteral("P")},
                                                           {QStringLiteral("VendId"), QStringLiteral("BETA")},
                                                           {QStringLiteral("IsPrimary"), 0},
                                                           {QStringLiteral("Price"), 4.0}});
        typeInto(d, QStringLiteral("cPrice"), QStringLiteral("9"));
        click(d, QStringLiteral("cmdSave"));
        EXPECT_FALSE(d->isVisible());
    });
    addThroughPicker(list.get(), QStringLiteral("ProductVendorAdd"), QStringLiteral("BETA"));
    EXPECT_EQ(prompter().messages(), QStringList({QStringLiteral("This Product is already linked to this Vendor.")}))
        << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(linkCount(QStringLiteral("\"VendId\" = 'BETA'")), 1);
    EXPECT_EQ(links(list.get())->rowCount(), 1) << "the list shows the other workstation's link";
    EXPECT_EQ(count(QStringLiteral("ComponentVendorsHistory")), 0);
}

// The prices are doubles: each shows rounded from its decimal form as money rounds (13.715 is
// $13.72, 2.675 $2.68), Null shows nothing; the customers' prices and the cross-customer ones
// run in opposite orders, so either column starts with any of them.
TEST_P(VendorLinksTest, PricesShowRoundedFromTheirDecimalFormAsMoneyRounds) {
    addVendor(QStringLiteral("DELTA"));
    const struct {
        const char* vendor;
        QVariant price, allCustomers;
        const char *shownPrice, *shownAllCustomers;
    } rows[] = {{"ALPHA", QVariant(), 2.675, "", "$2.68"},
                {"BETA", 2.0, 13.715, "$2.00", "$13.72"},
                {"DELTA", 13.715, 2.0, "$13.72", "$2.00"},
                {"GAMMA", 2.675, QVariant(), "$2.68", ""}};
    for (const auto& r : rows) {
        addLink(kVendorCustomer, kItem, QStringLiteral("P"), QLatin1String(r.vendor), 0);
        addLink(kAllCust, kItem, QStringLiteral("P"), QLatin1String(r.vendor), 0);
        for (const auto& [customer, price] : {std::pair{kVendorCustomer, r.price}, std::pair{kAllCust, r.allCustomers}})
            data::MainConnection().exec(
                QStringLiteral("UPDATE \"ComponentVendors\" SET \"Price\" = ? WHERE \"VendId\" = ? AND \"CustomerId\" = ?"),
                {price, QLatin1String(r.vendor), customer.customerId});
    }
    auto list = openLinks(QStringLiteral("ProductVendors"));
    auto* grid = child<controls::DataGrid>(list.get(), QStringLiteral("tgPricing"));
    ASSERT_EQ(links(list.get())->rowCount(), 4);
    const auto shown = [grid](int row, const char* field) {
        return testsupport::shownCell(grid, row, QLatin1String(field)).toStdString();
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].vendor);
        EXPECT_EQ(shown(i, "VendId"), rows[i].vendor);
        EXPECT_EQ(shown(i, "Price"), rows[i].shownPrice);
        EXPECT_EQ(shown(i, "AllCustLP"), rows[i].shownAllCustomers);
    }
}

TESSARY_ENGINES(VendorLinksTest);

}  // namespace
