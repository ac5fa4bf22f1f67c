// Settings files: reading and writing keys with the profile-string rules, on files in a
// temporary folder.

#include "platform/settings/IniFile.h"
#include "platform/types/Values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name = QStringLiteral("VK.INI")) const { return dir.filePath(name); }

    void writeRaw(const QByteArray& bytes, const QString& name = QStringLiteral("VK.INI")) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readRaw(const QString& name = QStringLiteral("VK.INI")) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString get(const char* section, const char* key, const QString& def = QString()) const {
        return GetIniString(path(), QString::fromLatin1(section), QString::fromLatin1(key), def);
    }
};

const QByteArray kShared =
    "; shared settings\n"
    "[GENERAL_SETTINGS]\n"
    "MODE=LIVE\n"
    "MAXCYCLES = 35 \n"
    "DEBUG_MODE=\n"
    "\n"
    "[data]\n"
    "XLSExportDir=/srv/exports\n"
    "QUOTED=\"  spaced  \"\n"
    "not a key line\n"
    "# comment=not a key\n"
    "[Printers]\n"
    "LabelPrinter=2\n"
    "[DATA]\n"
    "EmailServer=mail.example.test\n";

}  // namespace

TEST_F(IniFileTest, ReadsKeysWithDefaults) {
    writeRaw(kShared);
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        QString def;
        QString expected;
    };
    const QString zeroLed = QString(QChar(0)) + QStringLiteral("x");
    const std::vector<Case> cases = {
        {"plain value", "GENERAL_SETTINGS", "MODE", QString(), QStringLiteral("LIVE")},
        {"section and key case", "general_settings", "mode", QString(), QStringLiteral("LIVE")},
        {"blanks around name and value", "GENERAL_SETTINGS", "MAXCYCLES", QStringLiteral("40"), QStringLiteral("35")},
        {"missing key, default 40", "GENERAL_SETTINGS", "COMPONENTMARKUP", QStringLiteral("40"), QStringLiteral("40")},
        {"empty value gives default", "GENERAL_SETTINGS", "DEBUG_MODE", QStringLiteral("N"), QStringLiteral("N")},
        {"default kept untrimmed", "GENERAL_SETTINGS", "NONE", QStringLiteral(" 1 "), QStringLiteral(" 1 ")},
        {"blank default gives empty", "GENERAL_SETTINGS", "NONE", QStringLiteral("   "), QString()},
        {"zero-led default gives empty", "GENERAL_SETTINGS", "NONE", zeroLed, QString()},
        {"missing section", "NOSUCH", "MODE", QStringLiteral("d"), QStringLiteral("d")},
        {"[data] read as [DATA]", "DATA", "XLSExportDir", QString(), QStringLiteral("/srv/exports")},
        {"[DATA] read as [data]", "data", "EmailServer", QString(), QStringLiteral("mail.example.test")},
        {"quotes removed", "data", "QUOTED", QString(), QStringLiteral("  spaced  ")},
        {"comment is no key", "data", "# comment", QStringLiteral("d"), QStringLiteral("d")},
        {"key of another section", "Printers", "MODE", QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get(c.section, c.key, c.def), c.expected) << c.name;
}

TEST_F(IniFileTest, MissingFileReadsAsMissingKey) {
    EXPECT_EQ(get("GENERAL_SETTINGS", "MODE", QStringLiteral("40")), QStringLiteral("40"));
    EXPECT_EQ(get("GENERAL_SETTINGS", "MODE", QStringLiteral(" ")), QString());
    EXPECT_EQ(get("GENERAL_SETTINGS", "", QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, EmptyKeyListsTheKeyNames) {
    writeRaw(kShared);
    const QChar nul(0);
    EXPECT_EQ(get("GENERAL_SETTINGS", ""),
              QStringLiteral("MODE") + nul + QStringLiteral("MAXCYCLES") + nul + QStringLiteral("DEBUG_MODE") + nul);
    // Both blocks of the data section, in file order.
    EXPECT_EQ(get("Data", ""), QStringLiteral("XLSExportDir") + nul + QStringLiteral("QUOTED") + nul +
                                   QStringLiteral("EmailServer") + nul);
}

TEST_F(IniFileTest, ValuesAreCutAt4095Characters) {
    const QByteArray exact(4095, 'a');
    writeRaw("[S]\nEXACT=" + exact + "\nLONG=" + exact + "bcd\n");
    EXPECT_EQ(get("S", "EXACT").size(), 4095);
    EXPECT_EQ(get("S", "LONG"), QString::fromLatin1(exact));
}

TEST_F(IniFileTest, WriteCreatesFileSectionAndKey) {
    WriteIniString(path(), QStringLiteral("Printers"), QStringLiteral("ORDERPRINTER"), QStringLiteral("Laser 1"));
    EXPECT_EQ(readRaw(), QByteArray("[Printers]\nORDERPRINTER=Laser 1\n"));
    WriteIniString(path(), QStringLiteral("PRINTERS"), QStringLiteral("ordercopies"), QStringLiteral("2"));
    WriteIniString(path(), QStringLiteral("Misc"), QStringLiteral("ONE"), QStringLiteral("abc"));
    EXPECT_EQ(readRaw(), QByteArray("[Printers]\nORDERPRINTER=Laser 1\nordercopies=2\n\n[Misc]\nONE=abc\n"));
    EXPECT_EQ(GetIniString(path(), QStringLiteral("printers"), QStringLiteral("ORDERCOPIES"), QString()),
              QStringLiteral("2"));
}

TEST_F(IniFileTest, ReplaceKeepsEverythingElse) {
    writeRaw(kShared);
    WriteIniString(path(), QStringLiteral("general_settings"), QStringLiteral("maxcycles"), QStringLiteral("50"));
    QByteArray expected = kShared;
    expected.replace("MAXCYCLES = 35 \n", "MAXCYCLES=50\n");
    EXPECT_EQ(readRaw(), expected);

    // A new key goes after the section's last key, before its blank line.
    WriteIniString(path(), QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("CCPROCESSOR"), QStringLiteral("P"));
    expected.replace("DEBUG_MODE=\n", "DEBUG_MODE=\nCCPROCESSOR=P\n");
    EXPECT_EQ(readRaw(), expected);

    // The key lives in the second block of the same section: replaced there.
    WriteIniString(path(), QStringLiteral("data"), QStringLiteral("EMAILSERVER"), QStringLiteral("smtp.test"));
    expected.replace("EmailServer=mail.example.test", "EmailServer=smtp.test");
    EXPECT_EQ(readRaw(), expected);
}

TEST_F(IniFileTest, WindowsLineEndingsAndEightBitTextRoundTrip) {
    writeRaw("[Misc]\r\nONE=x\r\n");
    const QString value = QStringLiteral("Caf\u00e9 \u00bd");
    WriteIniString(path(), QStringLiteral("Misc"), QStringLiteral("TWO"), value);
    EXPECT_EQ(readRaw(), QByteArray("[Misc]\r\nONE=x\r\nTWO=Caf\xe9 \xbd\r\n"));
    EXPECT_EQ(GetIniString(path(), QStringLiteral("Misc"), QStringLiteral("TWO"), QString()), value);

    // A file saved by an editor as UTF-8 with a byte-order mark stays UTF-8.
    writeRaw("\xEF\xBB\xBF[Misc]\nONE=Caf\xC3\xA9\n", QStringLiteral("u.ini"));
    EXPECT_EQ(GetIniString(path(QStringLiteral("u.ini")), QStringLiteral("misc"), QStringLiteral("one"), QString()),
              QStringLiteral("Caf\u00e9"));
    WriteIniString(path(QStringLiteral("u.ini")), QStringLiteral("Misc"), QStringLiteral("TWO"), QStringLiteral("\u00bd"));
    EXPECT_EQ(readRaw(QStringLiteral("u.ini")), QByteArray("\xEF\xBB\xBF[Misc]\nONE=Caf\xC3\xA9\nTWO=\xC2\xBD\n"));
}

TEST_F(IniFileTest, NullValueRemovesKeyAndEmptyKeyRemovesSection) {
    writeRaw(kShared);
    WriteIniString(path(), QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("mode"), NullValue());
    EXPECT_EQ(get("GENERAL_SETTINGS", "MODE", QStringLiteral("gone")), QStringLiteral("gone"));
    EXPECT_FALSE(readRaw().contains("MODE=LIVE"));

    // An empty text is written, not removed.
    WriteIniString(path(), QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("MAXCYCLES"), QString());
    EXPECT_TRUE(readRaw().contains("MAXCYCLES=\n"));

    // Both blocks of [data]/[DATA] go, the value is ignored; the sections around stay.
    WriteIniString(path(), QStringLiteral("DATA"), QString(), QStringLiteral("ignored"));
    EXPECT_EQ(get("data", "XLSExportDir"), QString());
    EXPECT_EQ(get("data", "EmailServer"), QString());
    EXPECT_EQ(get("Printers", "LabelPrinter"), QStringLiteral("2"));
    EXPECT_TRUE(readRaw().startsWith("; shared settings\n[GENERAL_SETTINGS]\n"));

    // Removing from a file that does not exist creates nothing.
    WriteIniString(path(QStringLiteral("none.ini")), QStringLiteral("S"), QString(), QString());
    WriteIniString(path(QStringLiteral("none.ini")), QStringLiteral("S"), QStringLiteral("K"), NullValue());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.ini"))));
}

TEST_F(IniFileTest, UnwritableNamesAndLineBreaksCannotBreakTheFile) {
    WriteIniString(path(), QStringLiteral("Misc"), QStringLiteral("ONE"), QStringLiteral("a\r\n[GENERAL_SETTINGS]\nMODE=X"));
    EXPECT_EQ(get("Misc", "ONE"), QStringLiteral("a [GENERAL_SETTINGS] MODE=X"));
    EXPECT_EQ(get("GENERAL_SETTINGS", "MODE"), QString());
    WriteIniString(path(), QStringLiteral("Misc"), QStringLiteral("A=B"), QStringLiteral("x"));
    WriteIniString(path(), QStringLiteral("Mi]sc"), QStringLiteral("K"), QStringLiteral("x"));
    EXPECT_EQ(readRaw(), QByteArray("[Misc]\nONE=a [GENERAL_SETTINGS] MODE=X\n"));
}

TEST_F(IniFileTest, FailedWritesAreLostWithoutHarm) {
    WriteIniString(dir.filePath(QStringLiteral("no/such/folder/VK.INI")), QStringLiteral("S"), QStringLiteral("K"),
                   QStringLiteral("v"));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("no"))).exists());
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    writeRaw("[S]\nK=old\n");
    QFile::setPermissions(path(), QFile::ReadOwner);
    WriteIniString(path(), QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
    EXPECT_EQ(get("S", "K"), QStringLiteral("old"));
}

// The folder is read-only and the file writable: the key is still written. Runs in a child
// process as an unprivileged user, since folder permissions do not bind root.
TEST_F(IniFileTest, WritableFileInReadOnlyFolderIsWritten) {
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/VK.INI");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[S]\nK=old\n");
    }
    const uid_t nobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chmod(parent.path().toLocal8Bit().constData(), 0755), 0);
        ASSERT_EQ(chown(file.toLocal8Bit().constData(), nobody, nobody), 0);
    }
    ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0555), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(2);
        WriteIniString(file, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    chmod(folder.toLocal8Bit().constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(GetIniString(file, QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("new"));
}

TEST_F(IniFileTest, Paths) {
    settings::setProgramFolder(dir.path());
    settings::setCommandArgument(QStringLiteral("  vktest.ini "));
    EXPECT_EQ(settings::commandArgument(), QStringLiteral("VKTEST.INI"));
    EXPECT_EQ(settings::sharedIniPath(), dir.filePath(QStringLiteral("VKTEST.INI")));

    // No argument: VK.INI, found whatever its letter case on disk.
    settings::setCommandArgument(QString());
    EXPECT_EQ(settings::sharedIniPath(), dir.filePath(QStringLiteral("VK.INI")));
    writeRaw("[S]\nK=v\n", QStringLiteral("vk.ini"));
    EXPECT_EQ(settings::sharedIniPath(), dir.filePath(QStringLiteral("vk.ini")));
    writeRaw("[S]\nK=w\n", QStringLiteral("VK.INI"));
    EXPECT_EQ(settings::sharedIniPath(), dir.filePath(QStringLiteral("VK.INI")));
    // REFRESH (or any argument that is not a settings-file name) keeps the readers on VK.INI.
    settings::setCommandArgument(QStringLiteral("refresh"));
    EXPECT_EQ(settings::sharedIniPath(), dir.filePath(QStringLiteral("VK.INI")));
    settings::setCommandArgument(QString());

    const QByteArray savedAppData = qgetenv("AppData");
    qputenv("AppData", dir.path().toLocal8Bit());
    EXPECT_EQ(settings::userIniPath(), dir.filePath(QStringLiteral("MIRVA_QV.ini")));
    qunsetenv("AppData");
    const QString fallback = settings::userIniPath();
    EXPECT_TRUE(fallback.endsWith(QStringLiteral("/MIRVA_QV.ini")));
    EXPECT_TRUE(QFileInfo(fallback).dir().exists());
    if (!savedAppData.isNull()) qputenv("AppData", savedAppData);
    settings::setProgramFolder(QString());
}
