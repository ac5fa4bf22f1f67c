// The per-user configuration window: printers and copies, and the card gateway's
// credentials for users with CCProcessing, round trip through the per-user file.

#include "ShellFixture.h"

#include "common/Session.h"
#include "platform/cipher/TextCipher.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Configuration.h"
#include "support/Drive.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

class ConfigurationTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        cipher::installKey({QStringLiteral("k").repeated(44), 12345});
        shell::Configuration::setPrinterNames(QStringList{QStringLiteral("Front Desk"), QStringLiteral("Warehouse"),
                                                          QStringLiteral("Labels")});
        addUser(QStringLiteral("CC"), QStringLiteral("Card Clerk"), QStringLiteral("x"), {QStringLiteral("CCProcessing")});
        addUser(QStringLiteral("PLAIN"), QStringLiteral("Plain Clerk"), QStringLiteral("x"));
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        shell::Configuration::setPrinterNames(std::nullopt);
        cipher::installKey({});
        ShellTest::TearDown();
    }
    void signIn(const QString& user) { Session::instance().setCurrentUserId(user); }
    static QString key(const QString& section, const QString& k) {
        return GetIniString(settings::userIniPath(), section, k, QString());
    }
    static void choose(QDialog* d, const char* name, const QString& printer) {
        auto* c = child<QComboBox>(d, QString::fromLatin1(name));
        c->setCurrentIndex(c->findText(printer));
    }
    static void run(std::function<void(QDialog*)> f) {
        ui::ModalRunner::setDriver(QStringLiteral("Configuration"), std::move(f));
        ui::WindowRegistry::open(QStringLiteral("Configuration"), ui::OpenPattern::M);
    }
    static QString fileText() {
        QFile f(settings::userIniPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

}  // namespace

TEST_P(ConfigurationTest, PrintersCopiesAndEncipheredCredentialsRoundTrip) {
    signIn(QStringLiteral("CC"));
    run([](QDialog* d) {
        EXPECT_TRUE(child<QGroupBox>(d, QStringLiteral("fraCCInfo"))->isVisible());
        EXPECT_EQ(child<QComboBox>(d, QStringLiteral("cboOrderPrinter"))->currentIndex(), -1);
        choose(d, "cboOrderPrinter", QStringLiteral("Front Desk"));
        choose(d, "cboBOMPrinter", QStringLiteral("Warehouse"));
        typeInto(d, QStringLiteral("txtOrderCopies"), QStringLiteral("2"));
        typeInto(d, QStringLiteral("txtBOMCopies"), QStringLiteral("3"));
        typeInto(d, QStringLiteral("txtUsername"), QStringLiteral("gate user"));
        typeInto(d, QStringLiteral("txtPassword"), QStringLiteral("  s3cret pass "));
        click(d, QStringLiteral("cmdSave"));
    });
    EXPECT_EQ(key(QStringLiteral("Printers"), QStringLiteral("ORDERPRINTER")), QStringLiteral("Front Desk"));
    EXPECT_EQ(key(QStringLiteral("Printers"), QStringLiteral("ORDERCOPIES")), QStringLiteral("2"));
    EXPECT_EQ(key(QStringLiteral("Printers"), QStringLiteral("BOMPRINTER")), QStringLiteral("Warehouse"));
    EXPECT_EQ(key(QStringLiteral("Printers"), QStringLiteral("BOMCOPIES")), QStringLiteral("3"));
    EXPECT_EQ(key(QStringLiteral("Printers"), QStringLiteral("LANDSCAPEORDERPRINTER")), QString());
    // Enciphered in the file: neither text appears there, and each deciphers back.
    const QString text = fileText();
    EXPECT_FALSE(text.contains(QStringLiteral("gate"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    cipher::TextCipher c;
    EXPECT_EQ(c.Decrypt(key(QStringLiteral("Misc"), QStringLiteral("ONE"))).text, QStringLiteral("gate user"));
    EXPECT_EQ(c.Decrypt(key(QStringLiteral("Misc"), QStringLiteral("TWO"))).text, QStringLiteral("s3cret pass"));

    // A stored name that differs in case and blanks is selected; the values show again.
    WriteIniString(settings::userIniPath(), QStringLiteral("Printers"), QStringLiteral("LANDSCAPEORDERPRINTER"),
                   QStringLiteral(" labels "));
    run([](QDialog* d) {
        EXPECT_EQ(child<QComboBox>(d, QStringLiteral("cboOrderPrinter"))->currentText(), QStringLiteral("Front Desk"));
        EXPECT_EQ(child<QComboBox>(d, QStringLiteral("cboPackSlipPrinter"))->currentText(), QStringLiteral("Labels"));
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtOrderCopies"))->text(), QStringLiteral("2"));
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtUsername"))->text(), QStringLiteral("gate user"));
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtPassword"))->text(), QStringLiteral("s3cret pass"));
        choose(d, "cboOrderPrinter", QStringLiteral("Warehouse"));
        click(d, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(key(QStringLiteral("Printers"), QStringLiteral("ORDERPRINTER")), QStringLiteral("Front Desk"));
}

// The export folder shows what the exports use; the folder dialog chooses another, which
// Save writes into the shared settings file and the exports use from then on.
TEST_P(ConfigurationTest, TheExportFolderIsShownAndAnotherIsChosenInTheFolderDialog) {
    QTemporaryDir program;
    const QString programBefore = settings::programFolder();
    settings::setProgramFolder(program.path());
    Session::instance().settings().XlsExportDir = QStringLiteral("/srv/exports");
    signIn(QStringLiteral("PLAIN"));
    const auto chooseFolder = [](const char* answer, const char* closeWith) {
        run([=](QDialog* d) {
            EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtXLSExportDir"))->text(), QStringLiteral("/srv/exports"));
            if (answer) prompter().answerText(QString::fromLatin1(answer));
            else prompter().answerCancel();
            click(d, QStringLiteral("cmdExportDir"));
            click(d, QLatin1String(closeWith));
        });
    };
    chooseFolder("/srv/other", "cmdCancel");
    chooseFolder(nullptr, "cmdSave");  // a cancelled dialog keeps the folder
    EXPECT_EQ(GetIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("XLSExportDir"), QString()), QString());
    chooseFolder("/srv/other/", "cmdSave");
    EXPECT_EQ(GetIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("XLSExportDir"), QString()),
              QStringLiteral("/srv/other"));
    EXPECT_EQ(Session::instance().settings().XlsExportDir, QStringLiteral("/srv/other"));
    settings::setProgramFolder(programBefore);
}

// A copy count reaches its box in every way a text can; it is stored only as the whole
// number from 1 that the box showed, else refused with a message and the stored one kept.
TEST_P(ConfigurationTest, CopiesAreWholeCountsFromOneHoweverTheyReachTheBox) {
    signIn(QStringLiteral("PLAIN"));
    QStringList texts = hostileNumbers();
    texts << QStringLiteral("0") << QStringLiteral("-1") << QStringLiteral("3");
    static const QRegularExpression count(QStringLiteral("^[1-9][0-9]*$"));
    for (const char* box : {"txtOrderCopies", "txtBOMCopies"}) {
        const QString setting =
            QString::fromLatin1(box) == QLatin1String("txtOrderCopies") ? QStringLiteral("ORDERCOPIES") : QStringLiteral("BOMCOPIES");
        for (const NumberWay way : numberWays())
            for (const QString& typed : texts) {
                SCOPED_TRACE(std::string(box) + " <- " + typed.toStdString() + " (" + wayName(way) + ")");
                WriteIniString(settings::userIniPath(), QStringLiteral("Printers"), setting, QStringLiteral("2"));
                prompter().reset();
                QString held;
                bool stayed = false;
                run([&](QDialog* d) {
                    held = enterNumber(child<QLineEdit>(d, QString::fromLatin1(box)), typed, way);
                    click(d, QStringLiteral("cmdSave"));
                    stayed = d->isVisible();
                    if (stayed) click(d, QStringLiteral("cmdCancel"));
                });
                const QString stored = key(QStringLiteral("Printers"), setting);
                if (!prompter().messages().isEmpty()) {
                    EXPECT_TRUE(stayed);
                    EXPECT_EQ(stored, QStringLiteral("2"));
                } else if (held.isEmpty()) {
                    EXPECT_EQ(stored, QString()) << "nothing typed: no count, printed once";
                } else {
                    EXPECT_TRUE(count.match(held).hasMatch()) << "taken although the box held " << held.toStdString();
                    EXPECT_EQ(stored, held);
                }
            }
    }
}

TEST_P(ConfigurationTest, WithoutCardRightTheCredentialsAreNeitherShownNorWritten) {
    WriteIniString(settings::userIniPath(), QStringLiteral("Misc"), QStringLiteral("ONE"), QStringLiteral("someone-elses"));
    signIn(QStringLiteral("PLAIN"));
    run([](QDialog* d) {
        EXPECT_FALSE(child<QGroupBox>(d, QStringLiteral("fraCCInfo"))->isVisible());
        EXPECT_TRUE(child<QLineEdit>(d, QStringLiteral("txtUsername"))->text().isEmpty());
        typeInto(d, QStringLiteral("txtOrderCopies"), QStringLiteral("1"));
        click(d, QStringLiteral("cmdSave"));
    });
    EXPECT_EQ(key(QStringLiteral("Printers"), QStringLiteral("ORDERCOPIES")), QStringLiteral("1"));
    EXPECT_EQ(key(QStringLiteral("Misc"), QStringLiteral("ONE")), QStringLiteral("someone-elses"));
    EXPECT_EQ(key(QStringLiteral("Misc"), QStringLiteral("TWO")), QString());
}

TEST_P(ConfigurationTest, TabGoesDownTheWindowAsItIsLaidOut) {
    signIn(QStringLiteral("CC"));
    QStringList visited;
    run([&visited](QDialog* d) {
        child(d, QStringLiteral("cboOrderPrinter"))->setFocus();
        for (int i = 0; i < 11 && d->focusWidget(); ++i) {
            visited << d->focusWidget()->objectName();
            QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
        }
        click(d, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(visited, (QStringList{"cboOrderPrinter", "txtOrderCopies", "cboBOMPrinter", "txtBOMCopies", "cboPackSlipPrinter",
                                    "txtXLSExportDir", "cmdExportDir", "txtUsername", "txtPassword", "cmdSave", "cmdCancel"}));
}

TESSARY_ENGINES(ConfigurationTest);
