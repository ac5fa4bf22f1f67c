// The data control's events, navigator and caption; the grid and list over it; the bound
// inputs; the window helpers.

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Schema.h"
#include "platform/types/Money.h"
#include "platform/data/Transaction.h"
#include "platform/types/Values.h"
#include "support/DbFixture.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace controls;
using namespace testsupport;
using data::ColType;

namespace {

data::TableDeclaration fixtureOrders({QStringLiteral("Fixture Orders"),
                                      {data::identity(QStringLiteral("OrderId")), data::text(QStringLiteral("CustomerId"), 7),
                                       data::text(QStringLiteral("ShName1"), 40), data::yesNo(QStringLiteral("Problem")),
                                       data::int32(QStringLiteral("Viewed")), data::date(QStringLiteral("DueDte"))},
                                      {QStringLiteral("OrderId")}});

data::ProcedureRegistration selectOrders(
    {QStringLiteral("proc_FixtureSelectOrders"),
     {data::in(QStringLiteral("@pCustomerId"), ColType::Text, 7)},
     [](data::ProcContext& p) {
         p.setRows(p.db().select(QStringLiteral("SELECT * FROM \"Fixture Orders\" WHERE \"CustomerId\" = ? ORDER BY \"OrderId\""),
                                 {p.in(QStringLiteral("@pCustomerId"))}));
     }});

class DataControlTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        for (int i = 1; i <= 10; ++i)
            data::MainConnection().insert(QStringLiteral("Fixture Orders"),
                                          {{QStringLiteral("CustomerId"), i <= 8 ? QStringLiteral("C1") : QStringLiteral("C2")},
                                           {QStringLiteral("ShName1"), QStringLiteral("Ship %1").arg(i)},
                                           {QStringLiteral("Problem"), i % 2 == 0},
                                           {QStringLiteral("Viewed"), i % 3 == 0 ? -1 : 0}});
    }
};

}  // namespace

TEST_P(DataControlTest, OpensItsOwnSourceThroughItsEventsWithNamedParameters) {
    DataControl dc;
    dc.setObjectName(QStringLiteral("datOrders"));
    dc.setProcedureSource(QStringLiteral("proc_FixtureSelectOrders"));
    dc.declareParameters({QStringLiteral("pCustomerId")});
    QStringList events;
    QObject::connect(&dc, &DataControl::willOpenData, [&] {
        events << QStringLiteral("WillOpenData");
        dc.setParameter(QStringLiteral("pCustomerId"), QStringLiteral("C1"));
        dc.setConnectString(data::ConnectionSettings::instance().ConnectString);
        dc.setUserName(data::ConnectionSettings::instance().UserName);
        dc.setPassword(data::ConnectionSettings::instance().Password);
    });
    QObject::connect(&dc, &DataControl::openData, [&] { events << QStringLiteral("OpenData"); });
    QObject::connect(&dc, &DataControl::openDataComplete, [&] { events << QStringLiteral("OpenDataComplete"); });
    QObject::connect(&dc, &DataControl::recordsetChangeComplete, [&] { events << QStringLiteral("RecordsetChangeComplete"); });
    ASSERT_TRUE(dc.refresh());
    EXPECT_EQ(events, (QStringList{QStringLiteral("WillOpenData"), QStringLiteral("OpenData"), QStringLiteral("OpenDataComplete"),
                                   QStringLiteral("RecordsetChangeComplete")}));
    EXPECT_EQ(dc.rowCount(), 8);
    EXPECT_EQ(dc.fetchCount(), 1);

    // A source SQL text on the main connection.
    DataControl sql;
    sql.setRecordSource(QStringLiteral("SELECT * FROM \"Fixture Orders\" WHERE \"CustomerId\" = ?"));
    sql.setParameter(QStringLiteral("pCustomerId"), QStringLiteral("C2"));
    SetSourceConnection(&sql);
    EXPECT_EQ(sql.sourceConnection(), &data::MainConnection());
    ASSERT_TRUE(sql.refresh());
    EXPECT_EQ(sql.rowCount(), 2);

    // A failing open is reported through the error event and the control's own message.
    DataControl bad;
    bad.setRecordSource(QStringLiteral("SELECT * FROM \"No Such Table\""));
    int errors = 0;
    QObject::connect(&bad, &DataControl::error, [&](const DataError& e, bool*) { errors += e.number != 0; });
    EXPECT_FALSE(bad.refresh());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(prompter().messages().size(), 1);
}

TEST_P(DataControlTest, NavigatorButtonsRaiseButtonPressedAndMayBeCancelled) {
    QWidget w;
    auto* dc = new DataControl(&w);
    dc->setObjectName(QStringLiteral("TData1"));
    dc->setRecordset(data::OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Orders\" ORDER BY \"OrderId\"")));
    QList<NavButton> pressed;
    bool cancelNext = false;
    QObject::connect(dc, &DataControl::buttonPressed, [&](NavButton b, bool* cancel) {
        pressed << b;
        if (b == NavButton::Next) *cancel = cancelNext;
    });
    QObject::connect(dc, &DataControl::moveComplete, [dc] { ShowRecordPosition(dc); });
    w.show();
    click(&w, QStringLiteral("TData1_btnNext"));
    EXPECT_EQ(dc->caption(), QStringLiteral("Record 2 of 10"));
    cancelNext = true;
    click(&w, QStringLiteral("TData1_btnNext"));
    EXPECT_EQ(dc->caption(), QStringLiteral("Record 2 of 10"));
    click(&w, QStringLiteral("TData1_btnLast"));
    EXPECT_EQ(dc->caption(), QStringLiteral("Record 10 of 10"));
    click(&w, QStringLiteral("TData1_btnFirst"));
    click(&w, QStringLiteral("TData1_btnPrevious"));
    EXPECT_EQ(dc->caption(), QStringLiteral("Record 1 of 10"));
    EXPECT_EQ(pressed, (QList<NavButton>{NavButton::Next, NavButton::Next, NavButton::Last, NavButton::First, NavButton::Previous}));

    // The control's own delete; a failure goes to the error event.
    QString marker;
    QObject::connect(dc, &DataControl::error, [&](const DataError& e, bool* cancelDisplay) {
        marker = QStringLiteral("error %1").arg(e.number);
        *cancelDisplay = true;
    });
    QObject::connect(dc, &DataControl::recordsetChangeComplete, [&](ChangeReason r) { marker = r == ChangeReason::Delete ? "deleted" : ""; });
    click(&w, QStringLiteral("TData1_btnDelete"));
    EXPECT_EQ(marker, QStringLiteral("deleted"));
    EXPECT_EQ(dc->rowCount(), 9);
    db().otherConnection()->exec(QStringLiteral("DELETE FROM \"Fixture Orders\" WHERE \"OrderId\" = 2"));
    click(&w, QStringLiteral("TData1_btnDelete"));
    EXPECT_EQ(marker, QStringLiteral("error %1").arg(static_cast<int>(0x80040E38)));
    EXPECT_TRUE(prompter().messages().isEmpty());

    dc->setButtonEnabled(NavButton::Add, false);
    EXPECT_FALSE(child<QToolButton>(&w, QStringLiteral("TData1_btnAdd"))->isEnabled());
    ShowRecordPosition(dc);
    dc->setRecordset(data::OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Orders\" WHERE \"OrderId\" < 0")));
    ShowRecordPosition(dc);
    EXPECT_EQ(dc->caption(), QStringLiteral("Record 0 of 0"));
}

TEST_P(DataControlTest, GridShowsPicturesByValueSelectsSeveralRowsAndEditsInPlace) {
    DataControl dc;
    DataGrid grid;
    grid.setDataControl(&dc);
    const int viewed = grid.addPictureColumn(QStringLiteral("Viewed"));
    grid.addColumn(QStringLiteral("Ship To"), QStringLiteral("ShName1"));
    grid.addColumn(QStringLiteral("Due"), QStringLiteral("DueDte"), QStringLiteral("MM/DD/YYYY"));
    QPixmap on(8, 8), off(8, 8);
    on.fill(Qt::green);
    off.fill(Qt::gray);
    dc.setRecordset(data::OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Orders\" ORDER BY \"OrderId\"")));
    grid.setPictureTranslation(QStringLiteral("Viewed"), -1, off);
    grid.setPictureTranslation(QStringLiteral("Viewed"), 0, on);
    const QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ship To"));
    EXPECT_EQ(m->index(2, viewed).data(Qt::DecorationRole).value<QPixmap>().toImage(), off.toImage());
    EXPECT_EQ(m->index(0, viewed).data(Qt::DecorationRole).value<QPixmap>().toImage(), on.toImage());
    // A yes/no column reads "Yes" or "No", as in every grid.
    const int problem = grid.addColumn(QStringLiteral("Problem"), QStringLiteral("Problem"));
    EXPECT_EQ(m->index(0, problem).data().toString(), QStringLiteral("No"));
    EXPECT_EQ(m->index(1, problem).data().toString(), QStringLiteral("Yes"));

    grid.setMultiSelect(true);
    grid.show();
    grid.clearSelection();
    grid.selectionModel()->select(m->index(1, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(m->index(4, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid.selectedPositions(), (QList<int>{1, 4}));

    // Keyboard: the current row follows, and the data control with it.
    grid.setCurrentIndex(m->index(0, 1));
    QTest::keyClick(grid.viewport(), Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(dc.position(), 2);
    dc.moveLast();
    EXPECT_EQ(grid.currentIndex().row(), 9);

    // Cells refuse typing until the window allows it; the row is written on leaving it.
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    grid.setAllowUpdate(true);
    ASSERT_TRUE(grid.model()->setData(m->index(0, 1), QStringLiteral("Typed"), Qt::EditRole));
    ASSERT_TRUE(grid.model()->setData(m->index(0, 2), QStringLiteral("1/5/2004"), Qt::EditRole));
    dc.moveNext();
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT \"ShName1\" FROM \"Fixture Orders\" WHERE \"OrderId\" = 1")).toString(),
              QStringLiteral("Typed"));
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("01/05/2004"));
}

TEST_P(DataControlTest, ListAndComboShowOneFieldAndStandForAnother) {
    DataControl rows, record;
    rows.setRecordset(data::OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Orders\" ORDER BY \"OrderId\"")));
    DataList list;
    list.setRowSource(&rows, QStringLiteral("ShName1"), QStringLiteral("OrderId"));
    EXPECT_EQ(list.model()->index(2, 0).data().toString(), QStringLiteral("Ship 3"));
    ASSERT_TRUE(list.setBoundText(4));
    EXPECT_EQ(list.boundText().toInt(), 4);

    record.setWorkingLayout({workField(QStringLiteral("OrderRef"), ColType::Int32)}, 1);
    record.setValue(QStringLiteral("OrderRef"), 7);
    DataCombo combo;
    combo.setRowSource(&rows, QStringLiteral("ShName1"), QStringLiteral("OrderId"));
    combo.bind(&record, QStringLiteral("OrderRef"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Ship 7"));
    combo.setCurrentIndex(1);
    emit combo.activated(1);
    EXPECT_EQ(record.value(QStringLiteral("OrderRef")).toInt(), 2);

    // A stored value that no row carries shows as it is and is written back unchanged,
    // until the user chooses a row.
    record.setValue(QStringLiteral("OrderRef"), 77);
    combo.loadFromField();
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.placeholderText(), QStringLiteral("77"));
    combo.commitToField();
    EXPECT_EQ(record.value(QStringLiteral("OrderRef")).toInt(), 77);
    combo.setCurrentIndex(2);
    emit combo.activated(2);
    EXPECT_EQ(record.value(QStringLiteral("OrderRef")).toInt(), 3);

    QComboBox plain;
    FillList(&plain, QStringLiteral("N|Y~B|Block~E|Each~P|Percent"));
    ASSERT_EQ(plain.count(), 3);
    EXPECT_EQ(plain.itemText(1), QStringLiteral("Each"));
    EXPECT_EQ(plain.itemData(1).toString(), QStringLiteral("E"));
    chooseOrKeep(&plain, QStringLiteral("e "));
    EXPECT_EQ(plain.currentIndex(), 1);
    chooseOrKeep(&plain, QStringLiteral("Q"));  // kept: shown as its own entry
    EXPECT_EQ(plain.count(), 4);
    EXPECT_EQ(plain.currentData().toString(), QStringLiteral("Q"));
}

TEST(GridText, TextsShowWithoutTheirPaddingAndCodesByTheirMeaning) {
    const struct {
        QVariant value;
        QString format;
        QString shown;
    } cases[] = {
        {QStringLiteral("Field guide") + QString(54, QLatin1Char(' ')), QString(), QStringLiteral("Field guide")},
        {QStringLiteral("  indented  "), QString(), QStringLiteral("  indented")},
        {1, QStringLiteral("1=Open|0=Closed"), QStringLiteral("Open")},
        {0, QStringLiteral("1=Open|0=Closed"), QStringLiteral("Closed")},
        {7, QStringLiteral("1=Open|0=Closed"), QStringLiteral("7")},
        {QStringLiteral("a "), QStringLiteral("A=Active|I=Inactive"), QStringLiteral("Active")},
        {-1, QStringLiteral("Yes/No"), QStringLiteral("Yes")},
        {3.0, QStringLiteral("$#,##0.00#"), QStringLiteral("$3.00")},
        {3.125, QStringLiteral("$#,##0.00#"), QStringLiteral("$3.125")},
    };
    for (const auto& c : cases) EXPECT_EQ(GridModel::formatValue(c.value, c.format), c.shown) << c.shown.toStdString();
}

TEST(GridText, MoneyShowsTwoDecimalsAndCurrencyItsSign) {
    const struct {
        QVariant value;
        QString format;
        QString shown;
    } cases[] = {
        {QVariant::fromValue(*Money::parse(QStringLiteral("8.5"))), QStringLiteral("Currency"), QStringLiteral("$8.50")},
        {1234.5, QStringLiteral("Currency"), QStringLiteral("$1,234.50")},
        {-3.0, QStringLiteral("Currency"), QStringLiteral("($3.00)")},
        {QVariant(), QStringLiteral("Currency"), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(GridModel::formatValue(c.value, c.format), c.shown) << c.shown.toStdString();
    EXPECT_EQ(GridModel::moneyText(QVariant::fromValue(*Money::parse(QStringLiteral("8.5")))), QStringLiteral("8.50"));
    EXPECT_EQ(GridModel::moneyText(0.0725), QStringLiteral("0.0725"));
    EXPECT_EQ(GridModel::moneyText(12.125), QStringLiteral("12.125"));
    EXPECT_EQ(GridModel::moneyText(45), QStringLiteral("45.00"));
}

TEST_P(DataControlTest, ADetailFollowsTheCurrentRowOfItsMaster) {
    DataControl master, detail;
    QObject::connect(&master, &DataControl::openData, [&] {
        master.setRecordset(data::OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Orders\" ORDER BY \"OrderId\"")));
    });
    QObject::connect(&detail, &DataControl::openData, [&] {
        detail.setRecordset(data::OpenRecordset(QStringLiteral("SELECT * FROM \"Fixture Orders\" WHERE \"OrderId\" = ?"), QString(),
                                                {master.value(QStringLiteral("OrderId"))}));
    });
    detail.setMasterDataControl(&master);
    master.refresh();
    EXPECT_EQ(detail.value(QStringLiteral("ShName1")).toString(), QStringLiteral("Ship 1"));
    master.setPosition(4);
    EXPECT_EQ(detail.value(QStringLiteral("ShName1")).toString(), QStringLiteral("Ship 5"));
    const int fetches = detail.fetchCount();
    master.setPosition(4);
    master.requery();
    EXPECT_EQ(detail.value(QStringLiteral("ShName1")).toString(), QStringLiteral("Ship 1"));
    EXPECT_EQ(detail.fetchCount(), fetches);  // handed over, never fetched by the detail itself
}

TEST_P(DataControlTest, AGridShowsTheFirstRowsOfALargeResultAndGrowsAsTheRestComeIn) {
    data::Connection& c = data::MainConnection();
    {
        data::Transaction t(c);
        for (int i = 0; i < 1000; ++i)
            c.insert(QStringLiteral("Fixture Orders"), {{QStringLiteral("CustomerId"), QStringLiteral("BIG")},
                                                        {QStringLiteral("ShName1"), QStringLiteral("Big %1").arg(i)}});
        t.commit();
    }
    DataControl dc;
    dc.setSourceConnection(&c);
    dc.setRecordSource(QStringLiteral("SELECT * FROM \"Fixture Orders\" WHERE \"CustomerId\" = 'BIG' ORDER BY \"OrderId\""));
    DataGrid grid;
    grid.addColumn(QStringLiteral("Ship To"), QStringLiteral("ShName1"));
    grid.setDataControl(&dc);
    dc.refresh();
    QAbstractItemModel* model = grid.model();
    const int first = model->rowCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 1000);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Big 0"));
    EXPECT_EQ(dc.value(QStringLiteral("ShName1")).toString(), QStringLiteral("Big 0"));

    // Idle steps bring in the rest; the grid learns of them as rows inserted.
    int inserted = 0;
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int from, int to) {
        inserted += to - from + 1;
    });
    for (int i = 0; i < 20 && model->rowCount() < 1000; ++i) QTest::qWait(5);
    EXPECT_EQ(model->rowCount(), 1000);
    EXPECT_EQ(first + inserted, 1000);
    EXPECT_EQ(model->index(999, 0).data().toString(), QStringLiteral("Big 999"));

    // What needs every row reads them at once: the last row, the count.
    dc.refresh();
    dc.moveLast();
    EXPECT_EQ(dc.value(QStringLiteral("ShName1")).toString(), QStringLiteral("Big 999"));
    EXPECT_EQ(dc.rowCount(), 1000);
    settle();
    EXPECT_EQ(model->rowCount(), 1000);
    EXPECT_EQ(grid.currentIndex().row(), 999);
}

// A large result whose statement fails partway (a whole number overflow on SQLite, a
// division by zero on PostgreSQL, at its 500th row) leaves the grid empty with the error
// shown, as a statement that fails at its start does, however its rows come in.
TEST_P(DataControlTest, AResultThatFailsPartwayLeavesNoRowsAndSaysSo) {
    const QString failing =
        engine() == data::Engine::SQLite ? QStringLiteral("abs(-9223372036854775807 - 1)") : QStringLiteral("1 / (\"i\" - 500)");
    DataControl dc;
    dc.setSourceConnection(&data::MainConnection());
    dc.setRecordSource(QStringLiteral("WITH RECURSIVE \"n\" (\"i\") AS (SELECT 1 UNION ALL SELECT \"i\" + 1 FROM \"n\" "
                                      "WHERE \"i\" < 1000) SELECT \"i\", CASE WHEN \"i\" = 500 THEN %1 ELSE \"i\" END AS "
                                      "\"v\" FROM \"n\"")
                           .arg(failing));
    DataGrid grid;
    grid.addColumn(QStringLiteral("Value"), QStringLiteral("v"));
    grid.setDataControl(&dc);
    dc.refresh();
    // The rest comes in at idle steps.
    for (int i = 0; i < 20 && prompter().messages().isEmpty(); ++i) settle();
    EXPECT_EQ(prompter().messages().size(), 1) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(dc.rowCount(), 0);
}

TESSARY_ENGINES(DataControlTest);

TEST(BoundInputs, DateMaskCheckBoxAndNumberFollowTheirFields) {
    DataControl dc;
    dc.setWorkingLayout({workField(QStringLiteral("Due"), ColType::Date), workField(QStringLiteral("Rush"), ColType::Bool),
                         workField(QStringLiteral("Qty"), ColType::Double), workField(QStringLiteral("Name"), ColType::Text, 5)},
                        1);
    QWidget w;
    auto* due = new DateInput(&w);
    due->setObjectName(QStringLiteral("txtDue"));
    due->bind(&dc, QStringLiteral("Due"));
    auto* rush = new CheckInput(&w);
    rush->bind(&dc, QStringLiteral("Rush"));
    auto* qty = new NumberInput(&w);
    qty->setObjectName(QStringLiteral("txtQty"));
    qty->setDisplayFormat(QStringLiteral("#,##0.00"));
    qty->setRange(0, 100000);
    qty->bind(&dc, QStringLiteral("Qty"));
    auto* name = new TextInput(&w);
    name->bind(&dc, QStringLiteral("Name"));
    EXPECT_EQ(name->maxLength(), 5);

    EXPECT_EQ(due->maskedText(), QStringLiteral("__/__/____"));
    EXPECT_EQ(rush->checkState(), Qt::Unchecked);  // a new row's Null starts unticked
    rush->click();
    EXPECT_EQ(dc.value(QStringLiteral("Rush")), QVariant(true));
    rush->click();
    EXPECT_EQ(rush->checkState(), Qt::Unchecked);  // grey is never chosen by a click
    EXPECT_EQ(dc.value(QStringLiteral("Rush")), QVariant(false));

    typeInto(&w, QStringLiteral("txtDue"), QStringLiteral("01052004"));
    EXPECT_EQ(dc.value(QStringLiteral("Due")).toDate(), QDate(2004, 1, 5));
    typeInto(&w, QStringLiteral("txtQty"), QStringLiteral("1234.5"));
    EXPECT_DOUBLE_EQ(dc.value(QStringLiteral("Qty")).toDouble(), 1234.5);
    EXPECT_EQ(qty->text(), QStringLiteral("1,234.50"));
    typeInto(&w, QStringLiteral("txtQty"), QStringLiteral("200000"));
    EXPECT_DOUBLE_EQ(dc.value(QStringLiteral("Qty")).toDouble(), 1234.5);
    EXPECT_FALSE(prompter().messages().isEmpty());

    dc.setValue(QStringLiteral("Due"), NullValue());
    EXPECT_EQ(due->maskedText(), QStringLiteral("__/__/____"));
}

// A date box holding what is not a date stops the save: one message, the focus on the box,
// the typed text kept for correction and the field's value unchanged.
TEST(BoundInputs, ADateBoxHoldingNoDateRefusesTheSave) {
    DataControl dc;
    dc.setWorkingLayout({workField(QStringLiteral("Due"), ColType::Date), workField(QStringLiteral("Shipped"), ColType::Date)}, 1);
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    for (const char* name : {"Due", "Shipped"}) {
        auto* box = new DateInput(&w);
        box->setObjectName(QStringLiteral("txt") + QString::fromLatin1(name));
        box->bind(&dc, QString::fromLatin1(name));
        layout->addWidget(box);
    }
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* due = child<DateInput>(&w, QStringLiteral("txtDue"));
    for (const char* typed : {"02312024", "13012025", "0201", "02/30/2023"}) {
        SCOPED_TRACE(typed);
        prompter().reset();
        dc.setValue(QStringLiteral("Due"), QDate(2024, 5, 6));
        child<DateInput>(&w, QStringLiteral("txtShipped"))->setFocus();
        due->setText(QString::fromLatin1(typed));
        EXPECT_FALSE(dc.commitInputs());
        ASSERT_EQ(prompter().messages().size(), 1);
        EXPECT_TRUE(prompter().lastMessage().endsWith(QStringLiteral("is not a valid date. Please enter a date as mm/dd/yyyy.")));
        EXPECT_EQ(dc.value(QStringLiteral("Due")).toDate(), QDate(2024, 5, 6));
        EXPECT_EQ(QApplication::focusWidget(), due);
    }
    due->setText(QStringLiteral("02292024"));
    prompter().reset();
    EXPECT_TRUE(dc.commitInputs());
    EXPECT_EQ(dc.value(QStringLiteral("Due")).toDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(prompter().messages().isEmpty());
}

// A character that no column stores (NUL, another control character, half a surrogate
// pair) is refused naming the box; the typed text stays and the field keeps its value.
TEST(BoundInputs, TextThatCannotBeStoredIsRefusedNamingTheBox) {
    DataControl dc;
    dc.setWorkingLayout({workField(QStringLiteral("Name"), ColType::Text, 40)}, 1);
    QWidget w;
    auto* layout = new QFormLayout(&w);
    auto* name = new TextInput(&w);
    name->setObjectName(QStringLiteral("txtName"));
    name->bind(&dc, QStringLiteral("Name"));
    layout->addRow(QStringLiteral("Ship To &Name:"), name);
    dc.setValue(QStringLiteral("Name"), QStringLiteral("Kept"));
    for (const QString& typed : {QStringLiteral("A") + QChar(0) + QStringLiteral("B"), QStringLiteral("A") + QChar(0x07),
                                 QStringLiteral("A") + QChar(0xD800), QChar(0xDFFF) + QStringLiteral("A")}) {
        prompter().reset();
        name->setText(typed);
        EXPECT_FALSE(dc.commitInputs());
        ASSERT_EQ(prompter().messages().size(), 1);
        EXPECT_TRUE(prompter().lastMessage().startsWith(QStringLiteral("The box \"Ship To Name\" holds a character")))
            << prompter().lastMessage().toStdString();
        EXPECT_EQ(name->text(), typed);
        EXPECT_EQ(dc.value(QStringLiteral("Name")).toString(), QStringLiteral("Kept"));
    }
    name->setText(QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x96\x8A"));
    prompter().reset();
    EXPECT_TRUE(dc.commitInputs());
    EXPECT_EQ(dc.value(QStringLiteral("Name")).toString(), QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x96\x8A"));
}

// Typed amounts: a comma only separates thousands; anything else is refused with a message,
// the field keeps its value and collecting the inputs reports the refusal.
TEST(BoundInputs, TypedAmountsAreReadStrictly) {
    DataControl dc;
    dc.setWorkingLayout({workField(QStringLiteral("Fee"), ColType::Money), workField(QStringLiteral("Qty"), ColType::Double),
                         workField(QStringLiteral("Count"), ColType::Int32), workField(QStringLiteral("Small"), ColType::Int16)},
                        1);
    QWidget w;
    for (const char* name : {"Fee", "Qty", "Count", "Small"}) {
        auto* box = new NumberInput(&w);
        box->setObjectName(QStringLiteral("txt") + QString::fromLatin1(name));
        box->bind(&dc, QString::fromLatin1(name));
    }

    typeInto(&w, QStringLiteral("txtFee"), QStringLiteral("1,234.5678"));
    EXPECT_EQ(dc.value(QStringLiteral("Fee")).value<Money>(), Money::fromRaw(12345678));
    typeInto(&w, QStringLiteral("txtFee"), QStringLiteral("900,000,000,000.0001"));  // beyond a double's places
    EXPECT_EQ(dc.value(QStringLiteral("Fee")).value<Money>(), Money::fromRaw(9000000000000001));
    typeInto(&w, QStringLiteral("txtQty"), QStringLiteral("1,250"));
    EXPECT_EQ(dc.value(QStringLiteral("Qty")).toDouble(), 1250.0);
    EXPECT_TRUE(prompter().messages().isEmpty());

    struct Case {
        const char* input;
        const char* typed;
        const char* says = nullptr;  // what the message holds; the typed text when not given
    };
    const char* inRange = "The value must be between -2147483648 and 2147483647!";
    for (const Case& c : {Case{"txtFee", "12,50"}, Case{"txtFee", "1,2"}, Case{"txtFee", "1,234,5"}, Case{"txtFee", "999999999999999"},
                          Case{"txtQty", "12,50"}, Case{"txtFee", "0,125"}, Case{"txtFee", "-0,500"}, Case{"txtQty", "0,750"},
                          Case{"txtQty", "00,125"}, Case{"txtCount", "2147483648", inRange}, Case{"txtCount", "99999999999", inRange},
                          Case{"txtCount", "2.5", "\"2.5\" is not a whole number."},
                          Case{"txtSmall", "40000", "The value must be between -32768 and 32767!"}}) {
        SCOPED_TRACE(c.typed);
        prompter().reset();
        dc.setValue(QStringLiteral("Fee"), QVariant::fromValue(Money::fromWhole(7)));
        dc.setValue(QStringLiteral("Qty"), 3.0);
        dc.setValue(QStringLiteral("Count"), 5);
        dc.setValue(QStringLiteral("Small"), 6);
        typeInto(&w, QString::fromLatin1(c.input), QString::fromLatin1(c.typed));
        ASSERT_EQ(prompter().messages().size(), 1);
        EXPECT_TRUE(prompter().lastMessage().contains(QString::fromLatin1(c.says ? c.says : c.typed)))
            << prompter().lastMessage().toStdString();
        EXPECT_EQ(dc.value(QStringLiteral("Fee")).value<Money>(), Money::fromWhole(7));
        EXPECT_EQ(dc.value(QStringLiteral("Qty")).toDouble(), 3.0);
        EXPECT_EQ(dc.value(QStringLiteral("Count")).toInt(), 5);
        EXPECT_EQ(dc.value(QStringLiteral("Small")).toInt(), 6);
        EXPECT_EQ(child<NumberInput>(&w, QString::fromLatin1(c.input))->text(), QString::fromLatin1(c.typed));  // kept to correct
        EXPECT_FALSE(dc.commitInputs());
        typeInto(&w, QString::fromLatin1(c.input), QStringLiteral("12"));
        EXPECT_TRUE(dc.commitInputs());
    }

    // Letters never reach a number box from the keyboard; text put there otherwise that is no
    // finite number is refused, never read as 0.
    auto* qty = child<NumberInput>(&w, QStringLiteral("txtQty"));
    for (const char* typed : {"nan", "inf", "1e999", "abc"}) {
        SCOPED_TRACE(typed);
        typeInto(&w, QStringLiteral("txtQty"), QString::fromLatin1(typed));
        EXPECT_FALSE(qty->text().contains(QRegularExpression(QStringLiteral("[a-z]"))));
        dc.setValue(QStringLiteral("Qty"), 3.0);
        prompter().reset();
        qty->setText(QString::fromLatin1(typed));
        EXPECT_FALSE(dc.commitInputs());
        EXPECT_EQ(prompter().messages().size(), 1);
        EXPECT_EQ(dc.value(QStringLiteral("Qty")).toDouble(), 3.0);
        qty->setText(QStringLiteral("12"));
        EXPECT_TRUE(dc.commitInputs());
    }
}

// What a box's own range or the places of money refuse stays typed, refused, never stored
// rounded; "-0" is 0.
TEST(BoundInputs, RangeAndPlacesRefuseWithoutRounding) {
    DataControl dc;
    dc.setWorkingLayout({workField(QStringLiteral("Fee"), ColType::Money), workField(QStringLiteral("Count"), ColType::Int32)}, 1);
    QWidget w;
    auto* fee = new NumberInput(&w);
    fee->setObjectName(QStringLiteral("txtFee"));
    fee->setRange(0, 500);
    fee->bind(&dc, QStringLiteral("Fee"));
    auto* count = new NumberInput(&w);
    count->setObjectName(QStringLiteral("txtCount"));
    count->bind(&dc, QStringLiteral("Count"));
    for (const auto& [box, typed] : {std::pair{"txtFee", "500.01"}, std::pair{"txtFee", "1.23456"}, std::pair{"txtCount", "2147483648"}}) {
        SCOPED_TRACE(typed);
        dc.setValue(QStringLiteral("Fee"), QVariant::fromValue(Money::fromWhole(7)));
        dc.setValue(QStringLiteral("Count"), 5);
        prompter().reset();
        child<NumberInput>(&w, QString::fromLatin1(box))->setText(QString::fromLatin1(typed));
        EXPECT_FALSE(dc.commitInputs());
        EXPECT_EQ(prompter().messages().size(), 1);
        EXPECT_EQ(child<NumberInput>(&w, QString::fromLatin1(box))->text(), QString::fromLatin1(typed));
        EXPECT_EQ(dc.value(QStringLiteral("Fee")).value<Money>(), Money::fromWhole(7));
        EXPECT_EQ(dc.value(QStringLiteral("Count")).toInt(), 5);
        child<NumberInput>(&w, QString::fromLatin1(box))->setText(QStringLiteral("1"));
    }
    fee->setText(QStringLiteral("1.230000"));
    count->setText(QStringLiteral("-0"));
    EXPECT_TRUE(dc.commitInputs());
    EXPECT_EQ(dc.value(QStringLiteral("Fee")).value<Money>(), Money::fromRaw(12300));
    EXPECT_EQ(dc.value(QStringLiteral("Count")).toInt(), 0);
}

TEST(BoundInputs, ABoxLeftUntypedKeepsItsFieldsExactValue) {
    DataControl dc;
    dc.setWorkingLayout({workField(QStringLiteral("Cost"), ColType::Money)}, 1);
    dc.setValue(QStringLiteral("Cost"), QVariant::fromValue(Money::fromRaw(41235)));  // 4.1235
    QWidget w;
    auto* cost = new NumberInput(&w);
    cost->setDisplayFormat(QStringLiteral("#,##0.00"));
    cost->setEditFormat(QStringLiteral("0.000"));
    cost->bind(&dc, QStringLiteral("Cost"));
    cost->loadFromField();
    EXPECT_EQ(cost->text(), QStringLiteral("4.12"));
    // Passing through the box, and a save that commits every box, change nothing.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(cost, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(cost, &out);
    EXPECT_TRUE(dc.commitInputs());
    EXPECT_EQ(dc.value(QStringLiteral("Cost")).value<Money>(), Money::fromRaw(41235));
    ASSERT_TRUE(cost->checkedValue().has_value());
    EXPECT_EQ(cost->checkedValue()->value<Money>(), Money::fromRaw(41235));
    // What is typed is stored.
    cost->setText(QStringLiteral("4.5"));
    EXPECT_TRUE(dc.commitInputs());
    EXPECT_EQ(dc.value(QStringLiteral("Cost")).value<Money>(), Money::fromRaw(45000));
}

namespace {
// A control's own enabled setting (a disabled frame disables what it holds on screen).
bool ownEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }
}  // namespace

TEST(WindowHelpers, DisableVisibleAndFrameRoutinesFollowEachControlsOwnSettings) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* frame = new QGroupBox(&w);
    frame->setObjectName(QStringLiteral("fraAddress"));
    auto* inner = new QVBoxLayout(frame);
    auto* shown = new QLineEdit(frame);
    shown->setObjectName(QStringLiteral("txtAddr1"));
    auto* hidden = new QLineEdit(frame);
    hidden->setObjectName(QStringLiteral("txtAddr2"));
    hidden->hide();
    auto* nested = new QGroupBox(frame);
    nested->setObjectName(QStringLiteral("fraInner"));
    auto* deep = new QLineEdit(nested);
    deep->setObjectName(QStringLiteral("txtDeep"));
    inner->addWidget(shown);
    inner->addWidget(hidden);
    inner->addWidget(nested);
    auto* outside = new QPushButton(&w);
    outside->setObjectName(QStringLiteral("cmdSave"));
    layout->addWidget(frame);
    layout->addWidget(outside);

    DisableFrameControls(&w, frame);
    EXPECT_FALSE(ownEnabled(frame));
    EXPECT_FALSE(ownEnabled(shown));
    EXPECT_TRUE(ownEnabled(hidden));
    EXPECT_TRUE(ownEnabled(deep));  // only controls placed directly in the frame
    hidden->setEnabled(false);
    EnableFrameControls(&w, frame);
    EXPECT_TRUE(ownEnabled(shown));
    EXPECT_TRUE(ownEnabled(hidden));

    DisableVisibleControls(&w);
    EXPECT_FALSE(ownEnabled(outside));
    EXPECT_FALSE(ownEnabled(shown));
    EXPECT_FALSE(ownEnabled(deep));
    EXPECT_TRUE(ownEnabled(hidden));
}
