// The date range and print copies dialogs as a caller uses them: shared values set, the
// dialog opened by name and driven, the shared values read back.

#include "common/dialogs/DateSelect.h"
#include "common/dialogs/PrintCopies.h"
#include "platform/controls/FieldText.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <optional>
#include <tuple>

using namespace testsupport;

namespace {

void openModal(const QString& name) { ui::WindowRegistry::open(name, ui::OpenPattern::M); }

// ---- DateSelect

class DateSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        startField = new QLineEdit(&caller);
        endField = new QDateEdit(QDate(2000, 1, 1), &caller);
        DateRangeHandOver& h = dateRangeHandOver();
        h = DateRangeHandOver{};
        h.DateRangeStart = QDate(2004, 2, 10);
        h.DateRangeEnd = QDate(2004, 3, 5);
        h.DateRangeStartTarget.field = startField;
        h.DateRangeEndTarget.field = endField;
    }
    void TearDown() override { dateRangeHandOver() = DateRangeHandOver{}; }
    QWidget caller;
    QLineEdit* startField = nullptr;
    QDateEdit* endField = nullptr;
};

TEST_F(DateSelectTest, OkWritesBothTargetsStartFirst) {
    QStringList order;
    QObject::connect(startField, &QLineEdit::textChanged, [&] { order << "start"; });
    QObject::connect(endField, &QDateEdit::dateChanged, [&] { order << "end"; });
    QDate shownStart, shownEnd;
    ui::ModalRunner::setDriver("DateSelect", [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Select Date Range");
        shownStart = child<QCalendarWidget>(d, "calDateStart")->selectedDate();
        shownEnd = child<QCalendarWidget>(d, "calDateEnd")->selectedDate();
        // A start after the end is handed back as it is.
        child<QCalendarWidget>(d, "calDateStart")->setSelectedDate(QDate(2004, 4, 1));
        child<QCalendarWidget>(d, "calDateEnd")->setSelectedDate(QDate(2004, 3, 31));
        click(d, "cmdOK");
    });
    openModal("DateSelect");
    EXPECT_EQ(shownStart, QDate(2004, 2, 10));
    EXPECT_EQ(shownEnd, QDate(2004, 3, 5));
    EXPECT_EQ(startField->text(), "04/01/2004");
    EXPECT_EQ(endField->date(), QDate(2004, 3, 31));
    EXPECT_EQ(order, QStringList({"start", "end"}));
}

TEST_F(DateSelectTest, CancelAndTheCloseBoxWriteNothing) {
    startField->setText("01/01/1999");
    for (const bool viaCloseBox : {false, true}) {
        ui::ModalRunner::setDriver("DateSelect", [&](QDialog* d) {
            child<QCalendarWidget>(d, "calDateStart")->setSelectedDate(QDate(2010, 1, 1));
            if (viaCloseBox)
                d->close();
            else
                click(d, "cmdCancel");
        });
        openModal("DateSelect");
        EXPECT_EQ(startField->text(), "01/01/1999");
        EXPECT_EQ(endField->date(), QDate(2000, 1, 1));
    }
}

TEST_F(DateSelectTest, UnsetValuesShowTodayAndUnsetTargetsReceiveNothing) {
    dateRangeHandOver() = DateRangeHandOver{};
    dateRangeHandOver().DateRangeEndTarget.field = endField;
    QDate shown;
    ui::ModalRunner::setDriver("DateSelect", [&](QDialog* d) {
        shown = child<QCalendarWidget>(d, "calDateStart")->selectedDate();
        click(d, "cmdOK");
    });
    openModal("DateSelect");
    EXPECT_EQ(shown, QDate::currentDate());
    EXPECT_EQ(startField->text(), "");
    EXPECT_EQ(endField->date(), QDate::currentDate());
    EXPECT_TRUE(prompter().shown().isEmpty());
}

// ---- PrintCopies

class PrintCopiesTest : public ::testing::Test {
protected:
    void SetUp() override { printCopiesState() = PrintCopiesState{}; }
    void TearDown() override { printCopiesState() = PrintCopiesState{}; }
};

TEST_F(PrintCopiesTest, StartingValuesHandedBackByOk) {
    // Earlier choices do not carry into the next showing.
    ui::ModalRunner::setDriver("PrintCopies", [](QDialog* d) {
        typeInto(d, "txtCopies", "7");
        click(d, "cmdOK");
    });
    openModal("PrintCopies");
    ui::ModalRunner::setDriver("PrintCopies", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Print");
        EXPECT_EQ(child<QLineEdit>(d, "txtCopies")->text(), "1");
        EXPECT_TRUE(child<QRadioButton>(d, "optAllPages")->isChecked());
        EXPECT_FALSE(child<QRadioButton>(d, "optPages")->isChecked());
        EXPECT_EQ(child<QLineEdit>(d, "txtFrom")->text(), "1");
        EXPECT_EQ(child<QLineEdit>(d, "txtTo")->text(), "");
        EXPECT_TRUE(child<QCheckBox>(d, "chkCollateCopies")->isChecked());
        click(d, "cmdOK");
    });
    printCopiesState().PrintCopiesCancelled = true;
    openModal("PrintCopies");
    const PrintCopiesState& s = printCopiesState();
    EXPECT_EQ(s.PrintCopyCount, 1);
    EXPECT_FALSE(s.PrintPagesOnly);
    EXPECT_EQ(s.PrintFromPage, 1);
    EXPECT_EQ(s.PrintToPage, 0);  // left empty
    EXPECT_TRUE(s.PrintCollate);
    EXPECT_FALSE(s.PrintCopiesCancelled);
}

TEST_F(PrintCopiesTest, TypedPagesSelectPagesAndAllKeepsTheNumbers) {
    struct Case {
        bool chooseAllAfter;
        bool collate;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        ui::ModalRunner::setDriver("PrintCopies", [&](QDialog* d) {
            typeInto(d, "txtCopies", "12");
            typeInto(d, "txtTo", "9");
            EXPECT_TRUE(child<QRadioButton>(d, "optPages")->isChecked());
            click(d, "optAllPages");
            typeInto(d, "txtFrom", "4");  // a first page after the last is handed back as it is
            typeInto(d, "txtTo", "3");
            if (c.chooseAllAfter) click(d, "optAllPages");
            if (!c.collate) click(d, "chkCollateCopies");
            click(d, "cmdOK");
        });
        openModal("PrintCopies");
        const PrintCopiesState& s = printCopiesState();
        EXPECT_EQ(s.PrintCopyCount, 12);
        EXPECT_EQ(s.PrintPagesOnly, !c.chooseAllAfter);
        EXPECT_EQ(s.PrintFromPage, 4);
        EXPECT_EQ(s.PrintToPage, 3);
        EXPECT_EQ(s.PrintCollate, c.collate);
        EXPECT_FALSE(s.PrintCopiesCancelled);
    }
}

TEST_F(PrintCopiesTest, CancelKeepsTheValuesAndSaysCancelled) {
    for (const bool viaCloseBox : {false, true}) {
        PrintCopiesState& s = printCopiesState();
        s = PrintCopiesState{3, true, 2, 5, false, false};
        ui::ModalRunner::setDriver("PrintCopies", [&](QDialog* d) {
            typeInto(d, "txtCopies", "40");
            typeInto(d, "txtFrom", "8");
            click(d, "chkCollateCopies");
            if (viaCloseBox)
                d->close();
            else
                click(d, "cmdCancel");
        });
        openModal("PrintCopies");
        EXPECT_EQ(s.PrintCopyCount, 3);
        EXPECT_TRUE(s.PrintPagesOnly);
        EXPECT_EQ(s.PrintFromPage, 2);
        EXPECT_EQ(s.PrintToPage, 5);
        EXPECT_FALSE(s.PrintCollate);
        EXPECT_TRUE(s.PrintCopiesCancelled);
    }
}

TEST_F(PrintCopiesTest, CopiesFieldTakesOnlyWholeNumbers) {
    ui::ModalRunner::setDriver("PrintCopies", [](QDialog* d) {
        typeInto(d, "txtCopies", "2x5-");
        EXPECT_EQ(child<QLineEdit>(d, "txtCopies")->text(), "25");
        typeInto(d, "txtCopies", "1234567");
        EXPECT_EQ(child<QLineEdit>(d, "txtCopies")->text(), "12345");
        click(d, "cmdOK");
    });
    openModal("PrintCopies");
    EXPECT_EQ(printCopiesState().PrintCopyCount, 12345);
}

// Every way a text reaches the copies and page boxes: a number handed back is the whole
// number the box held, never one read from text it did not show (a separator read away) nor
// a refused text read as 0; a pasted text reaches the box whole but for its outer blanks and
// line ends. A refused text fails OK and hands nothing back.
TEST_F(PrintCopiesTest, CopiesAndPagesAreTheNumberTheBoxHeldHoweverItArrived) {
    QStringList texts = hostileNumbers();
    texts << QStringLiteral("1,250") << QStringLiteral("2,5") << QStringLiteral("0") << QStringLiteral("123456");
    const std::pair<const char*, int PrintCopiesState::*> boxes[] = {{"txtCopies", &PrintCopiesState::PrintCopyCount},
                                                                     {"txtFrom", &PrintCopiesState::PrintFromPage},
                                                                     {"txtTo", &PrintCopiesState::PrintToPage}};
    for (const auto& [box, number] : boxes)
        for (const NumberWay way : numberWays())
            for (const QString& typed : texts) {
                SCOPED_TRACE(std::string(box) + " <- " + typed.toStdString() + " (" + wayName(way) + ")");
                PrintCopiesState& s = printCopiesState();
                s.PrintCopyCount = 4;
                s.PrintFromPage = 6;
                s.PrintToPage = 7;
                prompter().reset();
                QString held;
                ui::ModalRunner::setDriver("PrintCopies", [&](QDialog* d) {
                    held = enterNumber(child<QLineEdit>(d, box), typed, way);
                    click(d, "cmdOK");
                    if (d->isVisible()) click(d, "cmdCancel");
                });
                openModal("PrintCopies");
                if (way != NumberWay::Typed) EXPECT_EQ(held, typed.trimmed()) << "the box did not take the text whole";
                if (!prompter().messages().isEmpty()) {
                    EXPECT_TRUE(prompter().messages().first().contains("Type mismatch"));
                    EXPECT_EQ((std::tuple{s.PrintCopyCount, s.PrintFromPage, s.PrintToPage}), (std::tuple{4, 6, 7}));
                    continue;
                }
                if (held.isEmpty()) {  // no key of it was let in: an empty page box gives 0
                    EXPECT_EQ(s.*number, 0);
                    continue;
                }
                // Taken: the box held a whole number of 1 to 99999 as the number reader reads it.
                const std::optional<qlonglong> read = controls::typedWholeNumber(held);
                ASSERT_TRUE(read && *read >= 1 && *read <= 99999) << "taken although the box held " << held.toStdString();
                EXPECT_EQ(s.*number, *read);
            }
}

TEST_F(PrintCopiesTest, OkWithoutANumberOfCopiesFailsAndHandsNothingBack) {
    printCopiesState().PrintCopyCount = 4;
    printCopiesState().PrintCopiesCancelled = true;
    bool stayedOpen = false;
    ui::ModalRunner::setDriver("PrintCopies", [&](QDialog* d) {
        for (const QString& bad : {QString(), QStringLiteral("0")}) {
            typeInto(d, "txtCopies", bad);
            click(d, "cmdOK");
        }
        stayedOpen = d->isVisible();
        click(d, "cmdCancel");
    });
    openModal("PrintCopies");
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(prompter().messages().size(), 2);
    EXPECT_TRUE(prompter().messages()[0].contains("Type mismatch"));
    EXPECT_TRUE(prompter().messages()[0].contains("PrintCopies Sub cmdOK_Click"));
    EXPECT_EQ(prompter().shown()[0].icon, ui::MessageIcon::Critical);
    EXPECT_EQ(printCopiesState().PrintCopyCount, 4);
    EXPECT_TRUE(printCopiesState().PrintCopiesCancelled);
}

}  // namespace
