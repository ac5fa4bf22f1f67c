// The order-line BOM grid QvCustomerProductDetail, its pickers and its row editor, opened by
// name offscreen: from the order editor's key on the current line, or handed a stored order's
// working set as the order editor hands it. Every change lands in the working set; the order
// editor's save stores it.

#include "common/Session.h"
#include "common/UserRights.h"
#include "components/OrderLineBomGrid.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/editor/OrderEdit.h"
#include "platform/cipher/TextCipher.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyMath.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/HostileNumbers.h"
#include "support/OrderFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTest>
#include <QTime>
#include <memory>
#include <optional>
#include <tuple>

namespace {

using namespace testsupport;
namespace sample = database::sample;
using components::QvCustomerProductDetail;

constexpr int kBomLine = 2;  // the stored order's line of the demand product

// Lists compared as one readable text.
std::string joined(const QStringList& list) { return list.join(" | ").toStdString(); }

class QvOrderLineBomTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        prompter().reset();
        signIn(true);
        addComponent("CMP-NEW", "2.5000");
    }
    void TearDown() override {
        delete grid_.data();
        ui::ModalRunner::clearDrivers();
        Session::instance().reset();
        OrderTest::TearDown();
    }
    static void signIn(bool orderBoms) {
        data::Connection& c = data::MainConnection();
        c.exec("DELETE FROM \"Security\" WHERE \"UserId\" = ?", {"QVBOM"});
        c.insert("Security", {{"UserId", "QVBOM"}, {"UserName", "Order BOMs"}, {"OrderBOMS", orderBoms}});
        Session::instance().setCurrentUserId("QVBOM");
        ResetUserRights();
    }
    void addComponent(const QString& id, const char* price) {
        const CustomerKey& k = orderKey();
        data::MainConnection().insert("Component Definition",
                                      {{"CustomerId", k.customerId},
                                       {"Division", k.division},
                                       {"Department", k.department},
                                       {"ComponentId", id},
                                       {"Description", "New part"},
                                       {"BaselinePrice", QVariant::fromValue(*Money::parse(price))}});
    }
    orders::core::OrderWorkingSet& order() {
        if (!order_) order_ = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, orderKey(), storedOrderId());
        return *order_;
    }
    // The working rows of a line as "parent>component:type qty price ext", sorted.
    static QStringList lineRows(const orders::core::OrderWorkingSet& set, int seqNo) {
        QStringList out;
        const data::Recordset& r = set.bomRows();
        for (int i = 0; i < r.count(); ++i) {
            if (r.valueAt(i, r.fieldIndex("SeqNo")).toInt() != seqNo) continue;
            auto text = [&](const char* f) { return r.valueAt(i, r.fieldIndex(f)).toString().trimmed(); };
            auto amount = [&](const char* f) { return moneyOrZero(r.valueAt(i, r.fieldIndex(f))).toString(4); };
            out << QStringLiteral("%1>%2:%3 %4 %5 %6")
                       .arg(text("ProductIdentifier"), text("ComponentId"), text("Type"), amount("Quantity"),
                            amount("Price"), amount("ExtPrice"));
        }
        out.sort();
        return out;
    }
    static QVariant lineValue(const orders::core::OrderWorkingSet& set, int seqNo, const char* field) {
        const data::Recordset& l = set.lines();
        for (int i = 0; i < l.count(); ++i)
            if (l.valueAt(i, l.fieldIndex("SeqNo")).toInt() == seqNo) return l.valueAt(i, l.fieldIndex(field));
        return {};
    }
    // The grid opened by name on the line, handed the working set as the order editor does.
    WindowRef<QvCustomerProductDetail> openGrid(int seqNo = kBomLine) {
        delete grid_.data();
        Session::instance().bomTree().BomOrderLineSeq = seqNo;
        grid_ = qobject_cast<QvCustomerProductDetail*>(ui::WindowRegistry::create(components::kOrderLineBomWindow));
        EXPECT_NE(grid_.data(), nullptr);
        grid_->takeWorkingSet(order(), {});
        grid_->show();
        settle();
        return grid_;
    }
    // The level's rows as "ComponentId NextLevel".
    static QStringList shown(QWidget* window) {
        auto* data = child<controls::DataControl>(window, "TData1");
        QStringList out;
        for (int r = 0; r < data->rowCount(); ++r) {
            data->setPosition(r);
            out << data->value("ComponentId").toString().trimmed() + " " + data->value("NextLevel").toString();
        }
        return out;
    }
    static void select(QWidget* window, const QString& componentId, const QString& field = "ComponentId") {
        auto* data = child<controls::DataControl>(window, "TData1");
        ASSERT_TRUE(
            data->find([&](const data::Recordset& r) { return r.value(field).toString().trimmed() == componentId; }, true))
            << componentId.toStdString();
    }
    // A double-click on the row's picture (column 5) or on its id (column 6).
    static void doubleClick(QWidget* window, const QString& componentId, int column) {
        select(window, componentId);
        auto* grid = child<controls::DataGrid>(window, "tgMain");
        const QRect cell = grid->visualRect(grid->model()->index(grid->dataControl()->position(), column));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
    }
    // The row editor's driver: types the quantity (and comments) and saves.
    static void editRowWith(const QString& quantity, const QString& comments = QString()) {
        ui::ModalRunner::setDriver(components::kOrderLineBomRowWindow, [quantity, comments](QDialog* d) {
            typeInto(d, "cQuantity", quantity);
            if (!comments.isEmpty()) typeInto(d, "txtComm", comments);
            click(d, "cmdSave");
            if (d->isVisible()) d->reject();
        });
    }

    WindowRef<QvCustomerProductDetail> grid_;
    std::unique_ptr<orders::core::OrderWorkingSet> order_;
};

// Line 2 before any change: the kit's binder and workbook, the workbook's sheets and tabs.
const QStringList kStoredRows{"KIT-200>CMP-BINDER:C 1.0000 1.0000 1.0000", "KIT-200>SUB-210:P 2.0000 1.0000 2.0000",
                              "SUB-210>CMP-SHEET:C 50.0000 1.0000 50.0000", "SUB-210>CMP-TAB:C 5.0000 1.0000 5.0000"};

TEST_P(QvOrderLineBomTest, FromTheOrderEditorTheLinesRowsChangeInItsWorkingSetAndItsSaveStoresThem) {
    data::Connection& c = data::MainConnection();
    c.exec("UPDATE \"Order Header\" SET \"DueDte\" = ? WHERE \"OrderId\" = ?",
           {QDateTime(QDate(2024, 3, 11), QTime(0, 0)), storedOrderId()});
    cipher::installKey({QStringLiteral("k3yPhraseForTheOrderLineBomTestsOnly0123456789"), 7});
    Session::instance().orderEdit().OrderEditMode = orders::core::kModeEdit;
    std::unique_ptr<orders::editor::OrderEdit> editor(qobject_cast<orders::editor::OrderEdit*>(ui::WindowRegistry::create("OrderEdit")));
    ASSERT_NE(editor, nullptr);
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(editor->openOrder(orders::core::kModeEdit, {orderKey(), storedOrderId()}));
    editor->show();
    settle();
    orders::core::OrderWorkingSet& set = editor->workingSet();
    addComponent("CMP-BINDER", "1.2500");
    const QStringList otherLines = lineRows(set, 1) + lineRows(set, 3);
    auto* key = editor->findChild<QShortcut*>("keyLineBom");
    ASSERT_NE(key, nullptr);

    // A closed line is refused as the BOM button refuses it.
    set.lines().setPosition(0);
    orders::core::setField(set.lines(), "Status", "SHIP");
    emit key->activated();
    EXPECT_EQ(joined(prompter().messages()), joined(QStringList{"Can not edit BOM for closed item!"}));

    // Line 2: add a component (the binder is refused), change the binder, delete the workbook.
    QStringList firstLevel, title;
    ui::ModalRunner::setDriver(components::kOrderLineComponentPicker, [](QDialog* d) {
        select(d, "CMP-BINDER");
        click(d, "cmdAdd");
        select(d, "CMP-NEW");
        click(d, "cmdAdd");
        click(d, "Command1");
    });
    ui::ModalRunner::setDriver(components::kOrderLineBomWindow, [&](QDialog* d) {
        firstLevel = shown(d);
        title << d->windowTitle();
        editRowWith("4");
        click(d, "cmdAdd1");
        editRowWith("3");
        select(d, "CMP-BINDER");
        click(d, "cmdChange1");
        select(d, "SUB-210");
        prompter().answerYes();
        click(d, "cmdDelete1");
        click(d, "Command1");
    });
    prompter().reset();
    set.lines().setPosition(1);
    emit key->activated();
    EXPECT_EQ(joined(title),
              joined(QStringList{QStringLiteral("Customer Product BOM For Order:%1 Product:KIT-200").arg(storedOrderId())}));
    EXPECT_EQ(joined(firstLevel), joined((QStringList{"CMP-BINDER 0", "SUB-210 -1"})));
    EXPECT_EQ(joined(prompter().messages()), joined(QStringList{"This component is already used in this product."}));
    EXPECT_EQ(joined(prompter().questions()), joined(QStringList{"Are you sure you want to DELETE this record?"}));
    // The binder at 3 x its baseline price of 1.25, the new part at 4 x 2.50; the workbook's
    // rows went with it; other lines kept theirs.
    EXPECT_EQ(joined(lineRows(set, kBomLine)),
              joined((QStringList{"KIT-200>CMP-BINDER:C 3.0000 1.2500 3.7500", "KIT-200>CMP-NEW:C 4.0000 2.5000 10.0000"})));
    EXPECT_EQ(joined(lineRows(set, 1) + lineRows(set, 3)), joined(otherLines));
    EXPECT_TRUE(lineValue(set, kBomLine, "HasBOM").toBool());
    EXPECT_EQ(moneyOrZero(lineValue(set, kBomLine, "Price")).toString(4), "13.7500");

    // The order editor's save stores the working set.
    set.lines().setPosition(0);
    orders::core::setField(set.lines(), "Status", "STK");
    prompter().reset();
    editor->findChild<QPushButton*>("cmdSave")->click();
    settle();
    EXPECT_TRUE(editor->editResult().saved) << prompter().lastMessage().toStdString();
    auto reread = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, orderKey(), storedOrderId());
    EXPECT_EQ(joined(lineRows(*reread, kBomLine)), joined(lineRows(set, kBomLine)));
    EXPECT_EQ(moneyOrZero(lineValue(*reread, kBomLine, "Price")).toString(4), "13.7500");
    EXPECT_TRUE(lineValue(*reread, kBomLine, "HasBOM").toBool());
}

// Four levels: KIT-200 > SUB-210 > SUB-220 > SUB-230 > CMP-DEEP.
TEST_P(QvOrderLineBomTest, ProductLinesOpenTheirLevelThreeDeepAndADeleteBelowRepricesTheLineAbove) {
    orders::core::OrderWorkingSet& set = order();
    const QList<QStringList> added{{"SUB-210", "SUB-220", "P"}, {"SUB-220", "SUB-230", "P"}, {"SUB-230", "CMP-DEEP", "C"}};
    for (const QStringList& a : added) {
        set.bomRows().addNew();
        set.bomRows().setValue("SeqNo", kBomLine);
        set.bomRows().setValue("ProductIdentifier", a[0]);
        set.bomRows().setValue("ComponentId", a[1]);
        set.bomRows().setValue("Type", a[2]);
        set.bomRows().setValue("Quantity", QVariant::fromValue(Money::fromWhole(1)));
        set.bomRows().setValue("Price", QVariant::fromValue(Money::fromWhole(1)));
        set.bomRows().update();
    }
    QStringList levels;
    ui::ModalRunner::setDriver(components::kOrderLineBomWindow, [&](QDialog* d) {
        auto* level = static_cast<QvCustomerProductDetail*>(d);
        levels << level->product() + ": " + shown(d).join(", ");
        if (level->product() == "SUB-210") {
            doubleClick(d, "CMP-SHEET", 5);  // no level of its own: nothing opens
            doubleClick(d, "SUB-220", 5);
            select(d, "CMP-TAB");
            prompter().answerYes();
            click(d, "cmdDelete1");
        } else if (level->product() == "SUB-220") {
            doubleClick(d, "SUB-230", 5);
        }
        click(d, "Command1");
    });
    auto grid = openGrid();
    // The navigator only moves: its + and - would do nothing on the stored rows.
    for (const char* nav : {"TData1_btnAdd", "TData1_btnDelete"}) {
        EXPECT_FALSE(child<QWidget>(grid, nav)->isVisibleTo(grid)) << nav;
        EXPECT_FALSE(child<QWidget>(grid, nav)->isEnabled()) << nav;
    }
    doubleClick(grid, "SUB-210", 5);
    EXPECT_EQ(joined(levels), joined((QStringList{"SUB-210: CMP-SHEET 0, CMP-TAB 0, SUB-220 -1", "SUB-220: SUB-230 -1"})));
    EXPECT_EQ(joined(prompter().messages()), joined(QStringList{"Further expansions are not supported"}));
    // The workbook's level now totals 50 sheets + 1 x SUB-220 (1 deep part) = 51: its line
    // in the kit takes 51 x 2 and the order line 1 + 102.
    select(grid, "SUB-210");
    auto* data = child<controls::DataControl>(grid, "TData1");
    EXPECT_EQ(moneyOrZero(data->value("Price")).toString(4), "51.0000");
    EXPECT_EQ(moneyOrZero(data->value("ExtPrice")).toString(4), "102.0000");
    EXPECT_EQ(moneyOrZero(lineValue(set, kBomLine, "Price")).toString(4), "103.0000");
}

// Delete BOM and Replace BOM on one level, each all-or-nothing in the working set.
TEST_P(QvOrderLineBomTest, TheLevelIsDeletedOrReplacedByTheCatalogueBillOfMaterials) {
    struct Case {
        const char* button;
        bool catalogueCycle;
        QStringList rows;
        QStringList messages;
        bool hasBom;
    };
    const QString cycle = "The bill of materials of KIT-200 contains itself: KIT-200 > SUB-210 > KIT-200.";
    const Case cases[] = {
        {"cmdDeleteBOM", false, {}, {}, false},
        {"cmdReplaceBOM",
         false,
         {"KIT-200>CMP-BINDER:C 1.0000 0.0000 0.0000", "KIT-200>SUB-210:P 2.0000 9.0000 18.0000",
          "SUB-210>CMP-SHEET:C 50.0000 0.0000 0.0000", "SUB-210>CMP-TAB:C 5.0000 0.0000 0.0000"},
         {},
         true},
        {"cmdReplaceBOM", true, kStoredRows, {"Error Copying BOM\n%1\n" + cycle}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        order_.reset();
        if (c.catalogueCycle) {
            const CustomerKey& k = orderKey();
            data::MainConnection().insert("Customer Product Detail", {{"CustomerId", k.customerId},
                                                                      {"Division", k.division},
                                                                      {"Department", k.department},
                                                                      {"ProductIdentifier", "SUB-210"},
                                                                      {"RevisionNumber", "A"},
                                                                      {"ComponentId", "KIT-200"},
                                                                      {"Type", "P"},
                                                                      {"Quantity", 1},
                                                                      {"BOMSeq", 50}});
        }
        auto grid = openGrid();
        prompter().reset();
        prompter().answerYes();
        click(grid, c.button);
        QStringList expected = c.messages;
        for (QString& m : expected) m = m.arg(data::DbError::numberOf(data::ErrorKind::Constraint));
        EXPECT_EQ(joined(prompter().messages()), joined(expected));
        EXPECT_EQ(joined(lineRows(order(), kBomLine)), joined(c.rows));
        EXPECT_EQ(lineValue(order(), kBomLine, "HasBOM").toBool(), c.hasBom);
        EXPECT_EQ(shown(grid).size(), c.rows.isEmpty() ? 0 : 2);
    }
}

// On the workbook's level the product picker refuses the workbook itself; the kit it belongs
// to passes the picker but would make the line contain itself, so the save changes nothing.
TEST_P(QvOrderLineBomTest, AProductLineThatWouldContainItselfIsRefusedWhole) {
    const QVariant price = lineValue(order(), kBomLine, "Price");
    ui::ModalRunner::setDriver(components::kOrderLineProductPicker, [](QDialog* d) {
        select(d, "SUB-210", "ProductIdentifier");
        click(d, "cmdAdd");
        select(d, "KIT-200", "ProductIdentifier");
        click(d, "cmdAdd");
        click(d, "Command1");
    });
    ui::ModalRunner::setDriver(components::kOrderLineBomWindow, [](QDialog* d) {
        editRowWith("2");
        click(d, "cmdAddProduct");
        d->reject();  // closed without Close: the line is not repriced
    });
    doubleClick(openGrid(), "SUB-210", 5);
    const QString cycle = "The bill of materials of KIT-200 contains itself: KIT-200 > SUB-210 > KIT-200.";
    EXPECT_EQ(joined(prompter().messages()),
              joined((QStringList{"This component is already used in this product.",
                                  QStringLiteral("Unable to add record.\nError Number %1\n%2")
                                      .arg(data::DbError::numberOf(data::ErrorKind::Constraint))
                                      .arg(cycle)})));
    EXPECT_EQ(joined(lineRows(order(), kBomLine)), joined(kStoredRows));
    EXPECT_EQ(lineValue(order(), kBomLine, "Price"), price);
}

// The binder priced by the customer's breaks: 1-9 at 2.00 a unit, 10-99 at 40.00 for the lot.
TEST_P(QvOrderLineBomTest, TheRowEditorKeepsTheExtendedPriceInStepWithQuantityAndPrice) {
    const CustomerKey& k = orderKey();
    for (auto [begin, end, price, range] : {std::tuple{1, 9, "2.0000", "E"}, std::tuple{10, 99, "40.0000", "B"}})
        data::MainConnection().insert("Customer Component Pricing",
                                      {{"CustomerId", k.customerId}, {"Division", k.division}, {"Department", k.department},
                                       {"ComponentId", "CMP-BINDER"}, {"BeginQty", begin}, {"EndQty", end},
                                       {"CustomerPrice", QVariant::fromValue(*Money::parse(price))}, {"RangeType", range}});
    struct Case {
        const char* quantity;
        bool exclude;
        const char* row;
    };
    const Case cases[] = {{"4", false, "KIT-200>CMP-BINDER:C 4.0000 2.0000 8.0000"},
                          {"10", false, "KIT-200>CMP-BINDER:C 10.0000 0.0000 40.0000"},
                          {"4", true, "KIT-200>CMP-BINDER:C 4.0000 2.0000 0.0000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        order_.reset();
        auto grid = openGrid();
        ui::ModalRunner::setDriver(components::kOrderLineBomRowWindow, [&c](QDialog* d) {
            typeInto(d, "cQuantity", c.quantity);
            if (c.exclude) click(d, "Check2");
            click(d, "cmdSave");
        });
        select(grid, "CMP-BINDER");
        click(grid, "cmdChange1");
        EXPECT_EQ(lineRows(order(), kBomLine).value(0).toStdString(), c.row);
    }
}

// The quantity reaches its box in every way a text can: it is stored only as the whole
// number the box held, else refused with a message and nothing changed.
TEST_P(QvOrderLineBomTest, TheQuantityBoxRefusesOrStoresExactlyHoweverTheTextArrives) {
    QStringList texts = hostileNumbers();
    texts << QStringLiteral("1,250");
    for (const NumberWay way : numberWays())
        for (const QString& typed : texts) {
            SCOPED_TRACE("cQuantity <- " + typed.toStdString() + " (" + wayName(way) + ")");
            order_.reset();
            auto grid = openGrid();
            QString held;
            ui::ModalRunner::setDriver(components::kOrderLineBomRowWindow, [&](QDialog* d) {
                held = enterNumber(child<QLineEdit>(d, QStringLiteral("cQuantity")), typed, way);
                click(d, "cmdSave");
                if (d->isVisible()) d->reject();
            });
            prompter().reset();
            select(grid, "CMP-BINDER");
            click(grid, "cmdChange1");
            if (!prompter().messages().isEmpty()) {
                EXPECT_EQ(joined(lineRows(order(), kBomLine)), joined(kStoredRows));
                continue;
            }
            if (way != NumberWay::Typed) EXPECT_EQ(held, typed.trimmed()) << "the box did not take the text whole";
            if (held.isEmpty()) continue;  // no key of it was let in: nothing typed
            // Taken: a whole number of 0 to 99999 the box held, as the number reader reads it ("1,250").
            const std::optional<qlonglong> read = controls::typedWholeNumber(held);
            ASSERT_TRUE(read && *read >= 0 && *read <= 99999) << "taken although the box held " << held.toStdString();
            const QStringList row = lineRows(order(), kBomLine).value(0).split(' ');
            EXPECT_EQ(row.value(1).toStdString(), Money::fromWhole(*read).toString(4).toStdString());
        }
}

TEST_P(QvOrderLineBomTest, ThePriceBoxesRefuseWhatIsNoAmountAndStoreTheRestExactly) {
    // "CMP-BINDER:C quantity price extended": the price boxes are the last two numbers.
    const QStringList boxes{"cPrice", "cExtPrice"};
    for (int b = 0; b < boxes.size(); ++b)
        for (const QString& typed : hostileNumbers()) {
            SCOPED_TRACE(boxes[b].toStdString() + " <- " + typed.toStdString());
            order_.reset();
            auto grid = openGrid();
            ui::ModalRunner::setDriver(components::kOrderLineBomRowWindow, [&](QDialog* d) {
                typeInto(d, boxes[b], typed);
                click(d, "cmdSave");
                if (d->isVisible()) d->reject();
            });
            prompter().reset();
            select(grid, "CMP-BINDER");
            click(grid, "cmdChange1");
            const std::optional<Money> exact = Money::parse(typed.trimmed());
            if (!prompter().messages().isEmpty()) {
                EXPECT_EQ(prompter().messages().size(), 1);
                EXPECT_EQ(joined(lineRows(order(), kBomLine)), joined(kStoredRows));
                continue;
            }
            ASSERT_TRUE(exact.has_value()) << "taken although it is no amount";
            const QStringList row = lineRows(order(), kBomLine).value(0).split(' ');
            EXPECT_EQ(row.value(2 + b).toStdString(), exact->toString(4).toStdString());
        }
}

TEST_P(QvOrderLineBomTest, OverlongCommentsAreRefusedAndNotCut) {
    auto grid = openGrid();
    editRowWith("1", QString(121, QLatin1Char('x')));
    select(grid, "CMP-BINDER");
    click(grid, "cmdChange1");
    EXPECT_EQ(joined(prompter().messages()),
              joined(QStringList{"The comments of an order line's BOM can hold at most 120 characters."}));
    EXPECT_EQ(joined(lineRows(order(), kBomLine)), joined(kStoredRows));
}

TEST_P(QvOrderLineBomTest, WithoutOrderBomsNothingCanBeChanged) {
    signIn(false);
    auto grid = openGrid();
    const QVariant price = lineValue(order(), kBomLine, "Price");
    for (const char* name : {"cmdAdd1", "cmdAddProduct", "cmdChange1", "cmdDelete1", "cmdDeleteBOM", "cmdReplaceBOM"})
        EXPECT_FALSE(child<QPushButton>(grid, name)->isEnabled()) << name;
    EXPECT_TRUE(child<QPushButton>(grid, "Command1")->isEnabled());
    // Presses from code and a double-click do nothing either.
    ui::ModalRunner::clearDrivers();
    grid->cmdDelete1_Click();
    grid->cmdDeleteBOM_Click();
    grid->cmdReplaceBOM_Click();
    grid->cmdAdd1_Click();
    grid->cmdChange1_Click();
    doubleClick(grid, "CMP-BINDER", 6);
    EXPECT_TRUE(ui::ModalRunner::undriven().isEmpty());
    // The row editor opened by name cannot save.
    std::unique_ptr<QWidget> editor(ui::WindowRegistry::create(components::kOrderLineBomRowWindow));
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    dynamic_cast<components::OrderLineBomWindow*>(editor.get())->takeRequest({nullptr, "KIT-200", {}, "E", {}, {}});
    editor->show();
    settle();
    EXPECT_FALSE(child<QPushButton>(editor.get(), "cmdSave")->isEnabled());
    click(grid, "Command1");
    EXPECT_TRUE(prompter().questions().isEmpty());
    EXPECT_EQ(joined(lineRows(order(), kBomLine)), joined(kStoredRows));
    EXPECT_EQ(lineValue(order(), kBomLine, "Price"), price);
}

}  // namespace

TESSARY_ENGINES(QvOrderLineBomTest);
