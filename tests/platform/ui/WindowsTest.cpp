// The window infrastructure as a window meets it: opening by name, modal dialogs driven
// by the modal runner, scripted answers, the error boundary and the trace log.

#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace testsupport;

namespace {

int listCreations = 0;

ui::WindowRegistration listWindow({QStringLiteral("SampleList"), ui::WindowKind::Child, [] {
                                       ++listCreations;
                                       auto* w = new QWidget;
                                       w->setWindowTitle(QStringLiteral("Sample Maintenance"));
                                       return w;
                                   }});

// A small editor dialog: a text box and Save / Cancel.
class SampleEditor : public QDialog {
public:
    SampleEditor() {
        setObjectName(QStringLiteral("SampleEditor"));
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("txtName"));
        auto* save = new QPushButton(QStringLiteral("Save"), this);
        save->setObjectName(QStringLiteral("cmdSave"));
        layout->addWidget(text);
        layout->addWidget(save);
        connect(save, &QPushButton::clicked, this, [this, text] {
            savedName = text->text();
            accept();
        });
    }
    inline static QString savedName;
};

// A list window that counts its activations, as a list window hands its activation
// handler to its frame.
class ActivatedList : public QWidget {
public:
    ActivatedList() { setWindowTitle(QStringLiteral("Activated List")); }
    inline static int activations = 0;

protected:
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        if (QMdiSubWindow* sub = ui::fixChildFrame(this, frame_, [] { ++activations; })) frame_ = sub;
    }

private:
    QMdiSubWindow* frame_ = nullptr;
};

ui::WindowRegistration activatedWindow({QStringLiteral("ActivatedList"), ui::WindowKind::Child, [] { return new ActivatedList; }});

ui::WindowRegistration editorWindow({QStringLiteral("SampleEditor"), ui::WindowKind::Dialog,
                                     [] { return new SampleEditor; }});

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.setObjectName(QStringLiteral("MainMenu"));
        frame.setCentralWidget(mdi);
        ui::WindowRegistry::setMdiArea(mdi);
        frame.show();
    }
    void TearDown() override { mdi->closeAllSubWindows(); }
    QMainWindow frame;
    QMdiArea* mdi = new QMdiArea;
};

TEST_F(WindowsTest, OpeningTwiceByNameBringsTheOneWindowToFront) {
    listCreations = 0;
    QWidget* first = ui::WindowRegistry::open(QStringLiteral("SampleList"), ui::OpenPattern::O);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(ui::IsFormLoaded(QStringLiteral("samplelist")));  // any letter case
    QWidget* second = ui::WindowRegistry::open(QStringLiteral("SAMPLELIST"), ui::OpenPattern::O);
    EXPECT_EQ(first, second);
    EXPECT_EQ(listCreations, 1);
    EXPECT_EQ(mdi->subWindowList().size(), 1);
    EXPECT_EQ(mdi->activeSubWindow()->widget(), first);
    EXPECT_FALSE(ui::isBusy()) << "the busy pointer stays after opening";

    mdi->closeAllSubWindows();
    settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ui::IsFormLoaded(QStringLiteral("SampleList")));
}

TEST_F(WindowsTest, AListWindowsActivationHandlerRunsOnEachActivationTheFirstIncluded) {
    ActivatedList::activations = 0;
    QWidget* list = ui::WindowRegistry::open(QStringLiteral("ActivatedList"));
    settle();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ActivatedList::activations, 1) << "the first opening activates it once";
    ui::WindowRegistry::open(QStringLiteral("SampleList"));
    settle();
    EXPECT_EQ(ActivatedList::activations, 1);
    EXPECT_EQ(ui::WindowRegistry::open(QStringLiteral("ActivatedList")), list);
    settle();
    EXPECT_EQ(ActivatedList::activations, 2) << "coming back activates it again";
}

// A window's position is where the window manager puts its frame, the title bar and borders
// around the window's own area: a window as large as the screen, placed before it is shown,
// leaves room for a usual frame (a 32-pixel title bar, 6-pixel borders), and once shown its
// frame stays inside the free area, however often it is fitted again.
TEST_F(WindowsTest, AWindowAsLargeAsTheScreenIsPlacedWithItsFrameInsideTheFreeArea) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(free.size());
    ui::fitOnScreen(&window);
    EXPECT_TRUE(free.contains(QRect(window.pos(), window.size() + QSize(2 * 6, 32 + 6))))
        << window.x() << "," << window.y() << " " << window.width() << "x" << window.height();
    window.show();
    settle();
    const QPoint shown = window.pos();
    EXPECT_TRUE(free.contains(window.frameGeometry()));
    ui::fitOnScreen(&window);
    settle();
    EXPECT_EQ(window.pos(), shown) << "fitting a window that fits moves it";
}

TEST_F(WindowsTest, UnknownWindowNameOpensNothing) {
    EXPECT_EQ(ui::WindowRegistry::open(QStringLiteral("NoSuchWindow")), nullptr);
    EXPECT_FALSE(ui::IsFormLoaded(QStringLiteral("NoSuchWindow")));
}

TEST_F(WindowsTest, ModalDialogIsDrivenToItsEnd) {
    SampleEditor::savedName.clear();
    bool driven = false;
    ui::ModalRunner::setDriver(QStringLiteral("SampleEditor"), [&](QDialog* d) {
        driven = true;
        EXPECT_TRUE(d->isModal());
        typeInto(d, QStringLiteral("txtName"), QStringLiteral("O'Brien"));
        click(d, QStringLiteral("cmdSave"));
    });
    EXPECT_EQ(ui::WindowRegistry::open(QStringLiteral("SampleEditor"), ui::OpenPattern::M), nullptr);
    EXPECT_TRUE(driven);
    EXPECT_EQ(SampleEditor::savedName, QStringLiteral("O'Brien"));
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(WindowsTest, DriverThatLeavesDialogOpenIsClosedAndRejected) {
    ui::ModalRunner::setDriver(QStringLiteral("SampleEditor"), [](QDialog*) {});
    SampleEditor editor;
    EXPECT_EQ(ui::ModalRunner::exec(&editor), QDialog::Rejected);
}

// A handler whose course depends on the user's answer.
QString deleteHandler() {
    if (!ui::ask(QStringLiteral("Are you sure you want to DELETE this record?"))) return QStringLiteral("kept");
    return QStringLiteral("deleted");
}

TEST_F(WindowsTest, ScriptedYesNoSteersHandler) {
    prompter().answerNo();
    EXPECT_EQ(deleteHandler(), QStringLiteral("kept"));
    prompter().answerYes();
    EXPECT_EQ(deleteHandler(), QStringLiteral("deleted"));
    ASSERT_EQ(prompter().questions().size(), 2);
    EXPECT_EQ(prompter().shown().first().title, QStringLiteral("Tessary"));
}

TEST_F(WindowsTest, ErrorBoundaryRestoresPointerAndReports) {
    bool recovered = false;
    trace::addRecoveryHook([&] { recovered = true; });
    const bool ok = trace::guard(QStringLiteral("Sample.cpp"), QStringLiteral("Sub cmdSave_Click"), [] {
        ui::BusyCursor busy;
        ui::BusyCursor nested;
        throw std::runtime_error("disk full");
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(recovered);
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("disk full")));

    QFile log(trace::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Sub cmdSave_Click: disk full")));
}

TEST_F(WindowsTest, AnErrorNoHandlerCaughtIsShownAndTheProgramGoesOn) {
    // A click and a key press, each running a handler that throws past its window.
    QDialog dialog;
    auto* button = new QPushButton(QStringLiteral("Save"), &dialog);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++clicks;
        ui::BusyCursor busy;
        throw std::overflow_error("Overflow");
    });
    dialog.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(prompter().messages().size(), 3);
    EXPECT_TRUE(prompter().lastMessage().startsWith(QStringLiteral("Overflow")));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(WindowsTest, TraceLogsArgumentsButNeverSecrets) {
    {
        TRACE_SCOPE(QStringLiteral("LoginScreen.cpp"), QStringLiteral("Sub cmdOK_Click"),
                    {"UserId", QStringLiteral("ADMIN")}, {"Password", trace::Secret{QStringLiteral("hunter2-XYZ")}});
    }
    QFile log(trace::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Sub cmdOK_Click (UserId=ADMIN, Password=***)")));
    EXPECT_TRUE(text.contains(QStringLiteral("EXIT  LoginScreen.cpp Sub cmdOK_Click")));
    EXPECT_FALSE(text.contains(QStringLiteral("hunter2")));
}

// What reaches the terminal: Qt's message handler sees every message that is printed.
QStringList& terminalLines() {
    static QStringList lines;
    return lines;
}

TEST_F(WindowsTest, TheTerminalGetsTraceErrorsOnly) {
    terminalLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (QLatin1String(context.category) == QLatin1String("tessary.trace")) terminalLines() << text;
    });
    {
        TRACE_SCOPE(QStringLiteral("Quiet.cpp"), QStringLiteral("Sub Form_Load"));
        trace::logInfo(QStringLiteral("Quiet.cpp"), QStringLiteral("loaded"));
    }
    trace::logError(QStringLiteral("Quiet.cpp"), QStringLiteral("Sub cmdSave_Click"), QStringLiteral("disk full"));
    qInstallMessageHandler(previous);

    ASSERT_EQ(terminalLines().size(), 1);
    EXPECT_TRUE(terminalLines().first().endsWith(QStringLiteral("ERROR Quiet.cpp Sub cmdSave_Click: disk full")));
    QFile log(trace::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    for (const char* line : {"ENTER Quiet.cpp Sub Form_Load", "INFO  Quiet.cpp: loaded", "EXIT  Quiet.cpp Sub Form_Load"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
}

}  // namespace
