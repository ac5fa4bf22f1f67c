// A small list window and its modal editor, put together from the controls the way the
// maintenance windows are: the list's data control gets its rows in openData, the
// navigator's add and delete press the hidden buttons, the editor works on a one-row
// working copy and hands the row back through SaveEditRecord.

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Schema.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "support/DbFixture.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace controls;
using namespace testsupport;
using data::ColType;

namespace {

data::TableDeclaration fixtureCodes({QStringLiteral("Fixture Codes"),
                                     {data::text(QStringLiteral("CustomerId"), 7, false),
                                      data::text(QStringLiteral("Division"), 10, false),
                                      data::text(QStringLiteral("Department"), 10, false),
                                      data::text(QStringLiteral("Code"), 10, false),
                                      data::text(QStringLiteral("Description"), 25), data::rowVersion()},
                                     {QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"),
                                      QStringLiteral("Code")}});

const CustomerKey kCustomer(QStringLiteral("C1"), QStringLiteral("D1"), QStringLiteral("P1"));

// The pair's shared state: edit mode and the list's filter.
struct PairState {
    QString editMode = QStringLiteral(".");
    QString listFilter;
};

class CodeEditor : public QDialog {
public:
    CodeEditor(DataControl* list, PairState& state) : list_(list), state_(state) {
        setObjectName(QStringLiteral("FixtureCodeUpdate"));
        auto* layout = new QVBoxLayout(this);
        data_ = new DataControl(this);
        data_->setObjectName(QStringLiteral("TData1"));
        data_->hide();
        data_->setWorkingLayout({workField(QStringLiteral("CustomerId"), ColType::Text, 7),
                                 workField(QStringLiteral("Division"), ColType::Text, 10),
                                 workField(QStringLiteral("Department"), ColType::Text, 10),
                                 workField(QStringLiteral("Code"), ColType::Text, 10),
                                 workField(QStringLiteral("Description"), ColType::Text, 25)},
                                1);
        code_ = new TextInput(this);
        code_->setObjectName(QStringLiteral("TxtCode"));
        code_->bind(data_, QStringLiteral("Code"));
        auto* description = new TextInput(this);
        description->setObjectName(QStringLiteral("TxtDescription"));
        description->bind(data_, QStringLiteral("Description"));
        for (TextInput* t : {code_, description})
            connect(t, &TextInput::lostFocus, t, [t] { t->setText(t->text().replace(QLatin1Char('"'), QLatin1Char('`'))); });
        auto* save = new QPushButton(QStringLiteral("Save"), this);
        save->setObjectName(QStringLiteral("cmdSave"));
        auto* exit = new QPushButton(QStringLiteral("Close"), this);
        exit->setObjectName(QStringLiteral("cmdExit"));
        for (QWidget* w : std::initializer_list<QWidget*>{data_, code_, description, save, exit}) layout->addWidget(w);
        connect(save, &QPushButton::clicked, this, &CodeEditor::save);
        connect(exit, &QPushButton::clicked, this, [this] {
            state_.editMode = QStringLiteral(".");
            reject();
        });

        const bool editing = state_.editMode == QLatin1String("E");
        code_->setEnabled(!editing);
        setWindowTitle(editing ? QStringLiteral("Edit Code") : QStringLiteral("Add Code"));
        if (editing) LoadEditRecord(list_, data_);
        data_->setValue(QStringLiteral("CustomerId"), kCustomer.customerId);
        data_->setValue(QStringLiteral("Division"), kCustomer.division);
        data_->setValue(QStringLiteral("Department"), kCustomer.department);
    }

    bool closedList = false;

private:
    void save() {
        const bool adding = state_.editMode == QLatin1String("A");
        if (adding) {
            data_->commitInputs();
            const data::Recordset dup = data::ConnectionSettings::instance().RunQuery(
                QStringLiteral("SELECT \"Code\" FROM \"Fixture Codes\" WHERE \"Code\" = ? AND \"CustomerId\" = ? AND "
                               "\"Division\" = ? AND \"Department\" = ?"),
                {data_->value(QStringLiteral("Code")), kCustomer.customerId, kCustomer.division, kCustomer.department});
            if (dup.count() > 0) {
                ui::msg(QStringLiteral("This Code already exists! Cannot Add!"));
                return;
            }
            list_->addNew();
        }
        try {
            SaveEditRecord(data_, list_);
            list_->update();
        } catch (const data::DbError& e) {
            if (e.kind() == data::ErrorKind::Concurrency) {
                ui::msg(data::kConcurrencyMessage);
                const int position = list_->position();
                list_->cancelUpdate();
                list_->requery();
                list_->setPosition(position);
            } else {
                ui::msg(data::failedWriteMessage(adding ? QStringLiteral("Unable to add record.")
                                                        : QStringLiteral("Unable to update record."),
                                                 e));
                list_->cancelUpdate();
                closedList = true;
            }
            reject();
            return;
        }
        if (adding) {
            const QString code = trimBlanks(code_->text());
            list_->requery();
            list_->find([code](const data::Recordset& r) { return r.value(QStringLiteral("Code")).toString() == code; });
        }
        state_.editMode = QStringLiteral(".");
        accept();
    }

    DataControl* list_;
    PairState& state_;
    DataControl* data_;
    TextInput* code_;
};

class CodeList : public QWidget {
public:
    explicit CodeList(PairState& state) : state_(state) {
        setObjectName(QStringLiteral("FixtureCodeMaintenance"));
        auto* layout = new QVBoxLayout(this);
        grid_ = new DataGrid(this);
        grid_->setObjectName(QStringLiteral("tgMain"));
        data_ = new DataControl(this);
        data_->setObjectName(QStringLiteral("TData1"));
        grid_->setDataControl(data_);
        grid_->addColumn(QStringLiteral("Code"), QStringLiteral("Code"));
        grid_->addColumn(QStringLiteral("Description"), QStringLiteral("Description"));
        auto button = [&](const char* name, const char* caption, bool shown) {
            auto* b = new QPushButton(QString::fromLatin1(caption), this);
            b->setObjectName(QString::fromLatin1(name));
            b->setVisible(shown);
            layout->addWidget(b);
            return b;
        };
        add_ = button("cmdAdd1", "Add", false);
        auto* change = button("cmdChange1", "Edit", true);
        del_ = button("cmdDelete1", "Delete", false);
        layout->insertWidget(0, grid_);
        layout->insertWidget(1, data_);

        connect(data_, &DataControl::openData, this, [this] {
            data_->setRecordset(data::OpenRecordset(
                QStringLiteral("SELECT * FROM \"Fixture Codes\" WHERE \"CustomerId\" = ? AND \"Division\" = ? AND "
                               "\"Department\" = ? ORDER BY \"Code\""),
                QString(), {kCustomer.customerId, kCustomer.division, kCustomer.department}));
        });
        connect(data_, &DataControl::buttonPressed, this, &CodeList::navigator);
        connect(grid_, &DataGrid::dblClick, change, &QPushButton::click);
        connect(add_, &QPushButton::clicked, this, [this] { openEditor(QStringLiteral("A")); });
        connect(change, &QPushButton::clicked, this, [this] {
            if (data_->rowCount() == 0) ui::msg(QStringLiteral("Nothing to Change!"));
            else openEditor(QStringLiteral("E"));
        });
        connect(del_, &QPushButton::clicked, this, [this] {
            if (data_->rowCount() == 0) return ui::msg(QStringLiteral("Nothing to Delete!"));
            if (!ui::ask(QStringLiteral("Are you sure you want to DELETE this record?"))) return;
            try {
                data_->remove();
            } catch (const data::DbError& e) {
                ui::msg(data::failedWriteMessage(QStringLiteral("Unable to delete record."), e));
            }
        });
        data_->refresh();
    }

    DataControl* data() const { return data_; }
    DataGrid* grid() const { return grid_; }
    bool closed = false;

private:
    void navigator(NavButton button, bool* cancel) {
        if (button == NavButton::Add) {
            *cancel = true;
            if (data_->isBusy()) return;
            if (!IsBlank(state_.listFilter)) return ui::msg(QStringLiteral("Records Have Been Filtered! Cannot Add!"));
            data_->setEnabled(false);
            add_->click();
            data_->setEnabled(true);
        } else if (button == NavButton::Delete) {
            *cancel = true;
            if (!data_->isBusy()) del_->click();
        } else if (button == NavButton::Filter) {
            if (data_->isFilterEntry()) {
                grid_->commitPendingInput();
                state_.listFilter = data_->filterText();
                if (IsGridArrayEmpty(data_)) state_.listFilter.clear();
            }
            grid_->setAllowUpdate(!grid_->allowUpdate());
            grid_->setMarqueeStyle(grid_->marqueeStyle() == 3 ? 6 : 3);
        }
    }

    void openEditor(const QString& mode) {
        state_.editMode = mode;
        CodeEditor editor(data_, state_);
        ui::ModalRunner::exec(&editor);
        if (editor.closedList) closed = true;
    }

    PairState& state_;
    DataControl* data_;
    DataGrid* grid_;
    QPushButton* add_;
    QPushButton* del_;
};

class ListEditorTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        for (const char* code : {"A", "B", "C"})
            data::MainConnection().insert(QStringLiteral("Fixture Codes"),
                                          {{QStringLiteral("CustomerId"), kCustomer.customerId},
                                           {QStringLiteral("Division"), kCustomer.division},
                                           {QStringLiteral("Department"), kCustomer.department},
                                           {QStringLiteral("Code"), QString::fromLatin1(code)},
                                           {QStringLiteral("Description"), QStringLiteral("Code ") + QString::fromLatin1(code)}});
    }

    QString stored(const QString& code) {
        return data::MainConnection()
            .scalar(QStringLiteral("SELECT \"Description\" FROM \"Fixture Codes\" WHERE \"Code\" = ?"), {code})
            .toString();
    }

    static void fillEditor(const QString& code, const QString& description) {
        ui::ModalRunner::setDriver(QStringLiteral("FixtureCodeUpdate"), [code, description](QDialog* d) {
            if (!code.isNull()) typeInto(d, QStringLiteral("TxtCode"), code);
            typeInto(d, QStringLiteral("TxtDescription"), description);
            click(d, QStringLiteral("cmdSave"));
        });
    }

    PairState state;
};

}  // namespace

TEST_P(ListEditorTest, AddThroughTheNavigatorWritesTheRowAndMakesItCurrent) {
    CodeList list(state);
    fillEditor(QStringLiteral("BB"), QStringLiteral("O'Brien \"x\""));
    click(&list, QStringLiteral("TData1_btnAdd"));
    EXPECT_EQ(list.data()->rowCount(), 4);
    EXPECT_EQ(list.data()->value(QStringLiteral("Code")).toString(), QStringLiteral("BB"));
    EXPECT_EQ(list.grid()->currentIndex().row(), 2);
    EXPECT_EQ(stored(QStringLiteral("BB")), QStringLiteral("O'Brien `x`"));  // cleaned on leaving, stored trimmed
    EXPECT_EQ(state.editMode, QStringLiteral("."));

    // A duplicate is refused and nothing is written.
    fillEditor(QStringLiteral("A"), QStringLiteral("again"));
    ui::ModalRunner::setDriver(QStringLiteral("FixtureCodeUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("TxtCode"), QStringLiteral("A"));
        click(d, QStringLiteral("cmdSave"));
        click(d, QStringLiteral("cmdExit"));
    });
    click(&list, QStringLiteral("TData1_btnAdd"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("This Code already exists! Cannot Add!"));
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Fixture Codes\"")).toInt(), 4);
}

TEST_P(ListEditorTest, EditHandsTheCurrentRowOverAndSavesItBack) {
    CodeList list(state);
    list.data()->setPosition(1);
    ui::ModalRunner::setDriver(QStringLiteral("FixtureCodeUpdate"), [](QDialog* d) {
        EXPECT_FALSE(child<TextInput>(d, QStringLiteral("TxtCode"))->isEnabled());
        EXPECT_EQ(child<TextInput>(d, QStringLiteral("TxtCode"))->text(), QStringLiteral("B"));
        EXPECT_EQ(child<TextInput>(d, QStringLiteral("TxtDescription"))->text(), QStringLiteral("Code B"));
        typeInto(d, QStringLiteral("TxtDescription"), QStringLiteral("Changed"));
        click(d, QStringLiteral("cmdSave"));
    });
    const QRect cell = list.grid()->visualRect(list.grid()->model()->index(1, 0));
    QTest::mouseDClick(list.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(stored(QStringLiteral("B")), QStringLiteral("Changed"));
    EXPECT_EQ(list.data()->position(), 1);
    EXPECT_EQ(list.grid()->model()->index(1, 1).data().toString(), QStringLiteral("Changed"));
}

TEST_P(ListEditorTest, DeleteAsksAndRemovesTheCurrentRow) {
    CodeList list(state);
    list.data()->setPosition(2);
    prompter().answerNo();
    click(&list, QStringLiteral("TData1_btnDelete"));
    EXPECT_EQ(list.data()->rowCount(), 3);
    prompter().answerYes();
    click(&list, QStringLiteral("TData1_btnDelete"));
    EXPECT_EQ(list.data()->rowCount(), 2);
    EXPECT_EQ(data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Fixture Codes\" WHERE \"Code\" = 'C'")).toInt(), 0);
    EXPECT_EQ(prompter().questions(), QStringList(2, QStringLiteral("Are you sure you want to DELETE this record?")));
}

TEST_P(ListEditorTest, AConcurrentChangeShowsTheMessageRequeriesAndReturnsToTheSameRow) {
    CodeList list(state);
    list.data()->setPosition(1);
    db().otherConnection()->exec(QStringLiteral("UPDATE \"Fixture Codes\" SET \"Description\" = 'Theirs' WHERE \"Code\" = 'B'"));
    ui::ModalRunner::setDriver(QStringLiteral("FixtureCodeUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("TxtDescription"), QStringLiteral("Mine"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(&list, QStringLiteral("cmdChange1"));
    EXPECT_EQ(prompter().lastMessage(), data::kConcurrencyMessage);
    EXPECT_EQ(stored(QStringLiteral("B")), QStringLiteral("Theirs"));
    EXPECT_EQ(list.data()->position(), 1);
    EXPECT_EQ(list.data()->value(QStringLiteral("Description")).toString(), QStringLiteral("Theirs"));
    EXPECT_EQ(state.editMode, QStringLiteral("E"));
    EXPECT_FALSE(list.closed);
}

TEST_P(ListEditorTest, AddingIsRefusedWhileTheFilterIsSet) {
    CodeList list(state);
    click(&list, QStringLiteral("TData1_btnFilter"));
    EXPECT_TRUE(list.data()->isFilterEntry());
    EXPECT_EQ(list.grid()->marqueeStyle(), 6);
    EXPECT_TRUE(list.grid()->allowUpdate());
    list.grid()->model()->setData(list.grid()->model()->index(0, 0), QStringLiteral("b"), Qt::EditRole);
    click(&list, QStringLiteral("TData1_btnFilter"));
    EXPECT_FALSE(list.data()->isFilterEntry());
    EXPECT_EQ(list.data()->rowCount(), 1);
    EXPECT_FALSE(state.listFilter.isEmpty());
    click(&list, QStringLiteral("TData1_btnAdd"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Records Have Been Filtered! Cannot Add!"));
    EXPECT_TRUE(ui::ModalRunner::undriven().isEmpty());

    // A filter that selects nothing leaves adding allowed.
    click(&list, QStringLiteral("TData1_btnFilter"));
    list.grid()->model()->setData(list.grid()->model()->index(0, 0), QStringLiteral("zz"), Qt::EditRole);
    click(&list, QStringLiteral("TData1_btnFilter"));
    EXPECT_TRUE(state.listFilter.isEmpty());
}

TEST_P(ListEditorTest, EmptyListMessages) {
    data::MainConnection().exec(QStringLiteral("DELETE FROM \"Fixture Codes\""));
    CodeList list(state);
    click(&list, QStringLiteral("cmdChange1"));
    list.findChild<QPushButton*>(QStringLiteral("cmdDelete1"))->click();
    EXPECT_EQ(prompter().messages(), (QStringList{QStringLiteral("Nothing to Change!"), QStringLiteral("Nothing to Delete!")}));
}

TESSARY_ENGINES(ListEditorTest);
