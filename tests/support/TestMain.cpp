// The main of every test program: an offscreen application, the scripted prompter, and
// the modal runner in scripted mode. Each test starts with an empty prompter queue and no
// dialog drivers, and fails when it leaves answers unused or a dialog undriven. A message
// box, dialog or mail attempted while a transaction is open fails the test.

#include "platform/cipher/PasswordHash.h"
#include "platform/data/Connections.h"
#include "platform/trace/GuardedApplication.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/ui/ModalRunner.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

ScriptedPrompter& prompter() {
    static auto p = std::make_shared<ScriptedPrompter>();
    return *p;
}

namespace {

class ResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        prompter().reset();
        ui::ModalRunner::clearDrivers();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        const QStringList undriven = ui::ModalRunner::undriven();
        if (!undriven.isEmpty())
            ADD_FAILURE() << "Dialogs ran without a driver: " << undriven.join(", ").toStdString();
        if (!prompter().queueEmpty()) ADD_FAILURE() << "Scripted answers were left unused";
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
    }
};

QtMessageHandler& qtHandler() {
    static QtMessageHandler h = nullptr;
    return h;
}

// A format string with fewer places than arguments (or the other way round) makes Qt warn
// and leaves the text wrong: the test that caused it fails.
void failOnArgMismatch(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QString::arg:")))
        ADD_FAILURE() << "Format mismatch: " << text.toStdString();
    if (qtHandler()) qtHandler()(type, context, text);
}

// The offscreen platform, with one screen of the size TESSARY_TEST_SCREEN gives ("1280x800")
// when it is set; the platform's own screen otherwise.
void useOffscreenPlatform(const QTemporaryDir& folder) {
    const QList<QByteArray> size = qgetenv("TESSARY_TEST_SCREEN").split('x');
    if (size.size() != 2) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    const QString path = folder.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96}]})")
                       .arg(size.at(0).toInt())
                       .arg(size.at(1).toInt())
                       .toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toLocal8Bit());
}

}  // namespace
}  // namespace testsupport

int main(int argc, char** argv) {
    QTemporaryDir platformDir;
    testsupport::useOffscreenPlatform(platformDir);
    types::keepLocalZoneLoaded();
    ::testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    trace::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));

    QTemporaryDir logDir;
    trace::setLogFilePath(logDir.filePath(QStringLiteral("trace.log")));

    // Shared with the scripted prompter through a non-owning pointer.
    ui::Prompter::install(std::shared_ptr<ui::Prompter>(&testsupport::prompter(), [](ui::Prompter*) {}));
    ui::ModalRunner::setScripted(true);
    // Passwords stored by the windows under test hash at the lowest cost.
    cipher::setDefaultHashCost(cipher::HashCost::Minimal);
    data::setRefusalHook([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::ResetListener);
    testsupport::qtHandler() = qInstallMessageHandler(testsupport::failOnArgMismatch);
    return RUN_ALL_TESTS();
}
