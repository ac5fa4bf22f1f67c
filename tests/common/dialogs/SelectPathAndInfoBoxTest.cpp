// The folder picker handing its folder to the account editor's field, and the information
// box with its pane of further information.

#include "common/dialogs/SelectPath.h"
#include "common/dialogs/frmInfoMsgBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kEmpty = QStringLiteral("The Path selected is Empty!");
const QString kTooLong = QStringLiteral("The Path selected is too long!");

// ---- SelectPath

class SelectPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        editor.setObjectName("CustomerMaintenanceEdit");
        field = new QLineEdit("/old/", &editor);
        field->setObjectName("txtPathToFiles");
        editor.show();
    }
    // A folder below the temporary folder whose full path is `length` characters long.
    QString folderOfLength(int length) {
        const QString base = temp.path() + '/';
        const QString path = base + QString(length - base.size(), QLatin1Char('f'));
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    void pick(std::function<void(SelectPath*)> steps) {
        ui::ModalRunner::setDriver("SelectPath", [steps](QDialog* d) {
            auto* picker = qobject_cast<SelectPath*>(d);
            ASSERT_NE(picker, nullptr);
            steps(picker);
            click(d, "cmdExit");
        });
        ui::WindowRegistry::open("SelectPath", ui::OpenPattern::M);
    }
    QTemporaryDir temp;
    QDialog editor;
    QLineEdit* field = nullptr;
};

TEST_F(SelectPathTest, SaveHandsTheFolderWithOneSeparatorAndStaysOpen) {
    const QString sub = temp.path() + "/Artwork";
    QDir().mkpath(sub + "/Deep");
    QStringList seen;
    pick([&](SelectPath* p) {
        EXPECT_EQ(p->windowTitle(), "Set Path To Files");
        p->setFolder(sub);
        click(p, "cmdSave");
        seen << field->text();
        click(p, "cmdSave");  // again: the same text, still one separator
        seen << field->text();
        p->setFolder(sub + "/Deep");  // another folder replaces the choice
        click(p, "cmdSave");
        seen << field->text();
        EXPECT_TRUE(p->isVisible());
    });
    EXPECT_EQ(seen, QStringList({sub + "/", sub + "/", sub + "/Deep/"}));
    EXPECT_TRUE(prompter().messages().isEmpty());
}

TEST_F(SelectPathTest, SaveBeforeAnyFolderIsChosenIsRefused) {
    pick([](SelectPath* p) { click(p, "cmdSave"); });
    EXPECT_EQ(prompter().messages(), QStringList({kEmpty}));
    EXPECT_EQ(prompter().shown()[0].title, ui::kAppTitle);
    EXPECT_EQ(field->text(), "/old/");
}

TEST_F(SelectPathTest, DriveRootIsHandedOverUnchanged) {
    pick([](SelectPath* p) {
        p->setFolder(QDir::rootPath());
        click(p, "cmdSave");
    });
    EXPECT_EQ(field->text(), QDir::toNativeSeparators(QDir::rootPath()));
}

TEST_F(SelectPathTest, LengthLimitIsTestedBeforeTheSeparatorIsAdded) {
    const QString at240 = folderOfLength(240);
    const QString at241 = folderOfLength(241);
    QStringList seen;
    pick([&](SelectPath* p) {
        p->setFolder(at240);
        click(p, "cmdSave");
        seen << field->text();
        click(p, "cmdSave");  // the first Save made the choice 241 long
        p->setFolder(at241);
        click(p, "cmdSave");
        seen << field->text();
    });
    EXPECT_EQ(seen, QStringList({at240 + "/", at240 + "/"}));
    EXPECT_EQ(seen[0].size(), 241);
    EXPECT_EQ(prompter().messages(), QStringList({kTooLong, kTooLong}));
}

TEST_F(SelectPathTest, EachShowingStartsWithoutAChoice) {
    const QString sub = temp.path() + "/Once";
    QDir().mkpath(sub);
    pick([&](SelectPath* p) { p->setFolder(sub); });
    pick([](SelectPath* p) {
        EXPECT_EQ(p->selectedFolder(), "");
        click(p, "cmdSave");
    });
    EXPECT_EQ(prompter().messages(), QStringList({kEmpty}));
    EXPECT_EQ(field->text(), "/old/");
}

// ---- frmInfoMsgBox

TEST(InfoPaneTextTest, LeadingBlankLinesVanishLaterOnesStay) {
    struct Case {
        QStringList lines;
        QString text;
    };
    const Case cases[] = {
        {{}, ""},
        {{"", "", "First", "", "Second"}, "First\n\nSecond"},
        {{"   ", "Text"}, "   Text"},
        {{"", "  ", "", "a", "b"}, "  a\nb"},
        {{"One"}, "One"},
    };
    for (const Case& c : cases) EXPECT_EQ(infoPaneText(c.lines), c.text) << c.lines.join('|').toStdString();
}

class InfoBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        infoMsgBoxState() = InfoMsgBoxState{};
    }
    void TearDown() override { infoMsgBoxState() = InfoMsgBoxState{}; }
    QString writeInfo(const QByteArray& content) {
        const QString path = temp.filePath("changes.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    int show(ui::ModalRunner::Driver driver) {
        ui::ModalRunner::setDriver("frmInfoMsgBox", std::move(driver));
        ui::WindowRegistry::open("frmInfoMsgBox", ui::OpenPattern::M);
        return infoMsgBoxState().Reply;
    }
    QTemporaryDir temp;
};

TEST_F(InfoBoxTest, ShowsTheFileFoldedAndInfoFoldsItOutAndIn) {
    InfoMsgBoxState& s = infoMsgBoxState();
    s.Title = "Price Change Warning";
    s.Message = "Prices were changed meanwhile.\nSave anyway?";
    s.InfoPath = writeInfo("\r\n\r\nWIDGET-1 1.50 -> 1.75\r\n\r\nWIDGET-2 2.00 -> 2.10\r\n");
    QString pane, caption, message;
    QList<bool> shown;
    QList<int> heights;
    QStringList infoCaptions;
    const int reply = show([&](QDialog* d) {
        caption = d->windowTitle();
        message = child<QLabel>(d, "lblMessage")->text();
        pane = child<QPlainTextEdit>(d, "txtInfo")->toPlainText();
        EXPECT_EQ(d->focusWidget(), child<QPushButton>(d, "cmdYes"));
        for (int i = 0; i < 3; ++i) {
            shown << child<QPlainTextEdit>(d, "txtInfo")->isVisible();
            heights << d->height();
            infoCaptions << child<QPushButton>(d, "cmdInfo")->text();
            if (i < 2) click(d, "cmdInfo");
        }
        click(d, "cmdYes");
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(reply, kReplyYes);
    EXPECT_EQ(caption, "Price Change Warning");
    EXPECT_EQ(message, s.Message);
    EXPECT_EQ(pane, "WIDGET-1 1.50 -> 1.75\n\nWIDGET-2 2.00 -> 2.10");
    EXPECT_EQ(shown, QList<bool>({false, true, false}));
    EXPECT_EQ(infoCaptions, QStringList({"Info >>", "<< Info", "Info >>"}));
    EXPECT_GT(heights[1], heights[0]);
    EXPECT_EQ(heights[2], heights[0]);
    EXPECT_TRUE(QFile::exists(s.InfoPath));  // the caller deletes it
}

TEST_F(InfoBoxTest, NoAndTheCloseBoxAnswerNo) {
    EXPECT_EQ(show([](QDialog* d) { click(d, "cmdNo"); }), kReplyNo);
    EXPECT_EQ(show([](QDialog* d) { click(d, "cmdYes"); }), kReplyYes);
    EXPECT_EQ(show([](QDialog* d) { d->close(); }), kReplyNo);
}

TEST_F(InfoBoxTest, MissingFileLeavesThePaneEmptyAndEmptyTitleGivesEmptyCaption) {
    for (const QString& path : {QString(), temp.filePath("gone.txt"), temp.path()}) {
        infoMsgBoxState().InfoPath = path;
        QString caption = "unset", pane = "unset";
        bool unfolds = false;
        show([&](QDialog* d) {
            caption = d->windowTitle();
            pane = child<QPlainTextEdit>(d, "txtInfo")->toPlainText();
            click(d, "cmdInfo");
            unfolds = child<QPlainTextEdit>(d, "txtInfo")->isVisible();
            click(d, "cmdNo");
        });
        EXPECT_EQ(caption, "");
        EXPECT_EQ(pane, "");
        EXPECT_TRUE(unfolds);
    }
}

}  // namespace
