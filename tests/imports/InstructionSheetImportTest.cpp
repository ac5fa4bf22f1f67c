// The instruction-sheet import: the values of a line as a table of cases, refused files,
// the rows a file adds (and a second run adding nothing), and the routine's messages.

#include "common/Session.h"
#include "imports/ImportFile.h"
#include "imports/InstructionSheetImport.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/settings/IniFile.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompter.h"

#include "shell/Routines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace imports;
using data::MainConnection;

namespace {

QString writeSheets(const QString& folder, const QByteArray& content) {
    const QString path = QDir(folder).filePath(kInstructionSheetFile);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

class InstructionSheetImportTest : public testsupport::DbTest {
protected:
    static data::Connection& c() { return MainConnection(); }
    int count(const QString& table, const QString& where = QStringLiteral("1 = 1")) {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(data::q(table), where)).toInt();
    }
    QVariant product(const QString& id, const QString& column) {
        return c().scalar(QStringLiteral("SELECT %1 FROM \"Customer Product Identification\" WHERE \"CustomerId\" = 'PN1000' "
                                         "AND \"ProductIdentifier\" = ?")
                              .arg(data::q(column)),
                          {id});
    }
};

TEST(InstructionSheetLines, ValuesOfEachField) {
    QTemporaryDir dir;
    const QString path = writeSheets(dir.path(),
                                     "123\tA-1\tXY\tkit-9\tAssembly guide\n"
                                     "1234567\tA-1-B\tNULL\tKIT-9\tnull\n"
                                     "\tnull\tnull\t KIT-8 \t" + QByteArray(70, 'd') + "\n"
                                     " 42 \t NULL \t\tkit-8\tsee\ttab caf\xe9\r\n");
    const QList<InstructionSheetRow> rows = readInstructionSheets(path);
    ASSERT_EQ(rows.size(), 4);
    const struct {
        QString sheet, revision, modality, kit, description;
    } expected[] = {
        {"J00123", "A1", "XY", "KIT-9", "ASSEMBLY GUIDE"},
        {"J34567", "A1B", "", "KIT-9", ""},
        {"J00000", "null", "null", "KIT-8", QString(65, QLatin1Char('D'))},
        {"J00042", "", "", "KIT-8", QStringLiteral("SEE\tTAB CAF\u00c9")},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].sheet, expected[i].sheet);
        EXPECT_EQ(rows[i].revision, expected[i].revision);
        EXPECT_EQ(rows[i].modality, expected[i].modality);
        EXPECT_EQ(rows[i].kit, expected[i].kit);
        EXPECT_EQ(rows[i].description, expected[i].description);
    }
    EXPECT_EQ(instructionSheetPercent(7, 8), 88);
    EXPECT_EQ(instructionSheetPercent(1, 8), 12);
}

// A file saved with a UTF-8 byte-order mark: the mark is no part of the first sheet number.
TEST(InstructionSheetLines, AByteOrderMarkIsSkipped) {
    QTemporaryDir dir;
    const QList<InstructionSheetRow> rows = readInstructionSheets(writeSheets(dir.path(),
                                                                              "\xEF\xBB\xBF"
                                                                              "1\tA\tM\tKIT\tSheet\r\n2\tA\tM\tKIT\tNext\r\n"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].sheet, QStringLiteral("J00001"));
    EXPECT_EQ(rows[1].sheet, QStringLiteral("J00002"));
}

TEST(InstructionSheetLines, RefusedLinesNameTheirNumber) {
    QTemporaryDir dir;
    const struct {
        QByteArray content;
        int line;
    } cases[] = {
        {"1\t2\t3\tK\tD\n1\t2\t3\n", 2}, {"1\t2\t3\tK\tD\n\n1\t2\t3\tK\tD", 2}, {"1\t2\t3\t \tD\n", 1}, {"1\t2\t3\tK\tD\r1\t2\t3\r", 2}};
    for (const auto& k : cases) {
        try {
            readInstructionSheets(writeSheets(dir.path(), k.content));
            ADD_FAILURE() << "not refused: " << k.content.toStdString();
        } catch (const ImportError& e) {
            EXPECT_EQ(e.lineNumber(), k.line) << e.message().toStdString();
        }
    }
    EXPECT_THROW(readInstructionSheets(dir.filePath(QStringLiteral("none.txt"))), ImportError);
}

TEST_P(InstructionSheetImportTest, AddsOnlyWhatIsMissing) {
    c().exec(QStringLiteral("INSERT INTO \"Customer Product Identification\" (\"CustomerId\", \"Division\", \"Department\", "
                            "\"ProductIdentifier\", \"Description\", \"InTechPub\") VALUES ('PN1000', '', '', 'KIT-8', 'Stored kit', 0)"));
    QTemporaryDir dir;
    const QList<InstructionSheetRow> rows = readInstructionSheets(writeSheets(dir.path(),
                                                                              "1\tR-1\tM1\tkit-9\tFirst sheet\n"
                                                                              "2\tR2\tM2\tKIT-9\tSecond sheet\n"
                                                                              "1\tR9\tM9\tKIT-9\tRepeated pair\n"
                                                                              "1\tR3\tM3\tKIT-8\tFirst again\n"));
    QList<int> seen;
    const InstructionSheetCounts first = importInstructionSheetRows(rows, 3, c(), [&seen](int i) {
        seen << i;
        return true;
    });
    EXPECT_EQ(seen, QList<int>({2, 3}));
    EXPECT_EQ(first.productsAdded, 3);  // J00001, KIT-9, J00002
    EXPECT_EQ(first.sheetsAdded, 2);
    EXPECT_EQ(first.billLinesAdded, 3);
    EXPECT_EQ(product(QStringLiteral("KIT-9"), QStringLiteral("RevisionNumber")).toString(), "R1");
    EXPECT_EQ(product(QStringLiteral("KIT-9"), QStringLiteral("Description")).toString(), "FIRST SHEET");
    EXPECT_TRUE(product(QStringLiteral("KIT-9"), QStringLiteral("InTechPub")).toBool());
    EXPECT_EQ(product(QStringLiteral("J00001"), QStringLiteral("Modality")).toString(), "M1");
    // The stored kit is left as it was, without an on-hand row.
    EXPECT_EQ(product(QStringLiteral("KIT-8"), QStringLiteral("Description")).toString(), "Stored kit");
    EXPECT_FALSE(product(QStringLiteral("KIT-8"), QStringLiteral("InTechPub")).toBool());
    EXPECT_EQ(count(QStringLiteral("Product Locations"), QStringLiteral("\"ProductIdentifier\" = 'KIT-8'")), 0);
    EXPECT_EQ(count(QStringLiteral("Product Locations"), QStringLiteral("\"LocInStockroom\" = 'TOLVANE ONHAND' AND \"Qty\" = 0")), 3);
    EXPECT_EQ(count(QStringLiteral("Customer Product Detail"),
                    QStringLiteral("\"ProductIdentifier\" = 'KIT-9' AND \"Type\" = 'P' AND \"Quantity\" = 1 AND \"NUV\" <> 0")), 2);

    const InstructionSheetCounts second = importInstructionSheetRows(rows, 3, c());
    EXPECT_EQ(second.productsAdded, 0);
    EXPECT_EQ(second.billLinesAdded, 0);
    EXPECT_EQ(count(QStringLiteral("Customer Product Identification")), 4);
    EXPECT_EQ(count(QStringLiteral("Customer Product Detail")), 3);
}

// A chunk whose commit loses its answer while the server cannot be asked may be stored: the
// import names the chunk's lines and what is known of the others, never "Unable to add record.".
TEST_P(InstructionSheetImportTest, AChunkOfUnknownOutcomeIsNamedByItsLines) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    QTemporaryDir dir;
    const QList<InstructionSheetRow> rows =
        readInstructionSheets(writeSheets(dir.path(),
                                          "1\tR\tM\tKIT-1\tOne\n2\tR\tM\tKIT-1\tTwo\n3\tR\tM\tKIT-1\tThree\n"
                                          "4\tR\tM\tKIT-1\tFour\n"));
    const struct {
        int commit;  // of the chunks of three lines and of one
        int line;
        QString held;
    } cases[] = {
        {1, 3,
         QStringLiteral("Lines 1 to 3 of '%1' were being saved. The lines before them were saved, and those after them were not "
                        "imported.")
             .arg(kInstructionSheetFile)},
        {2, 4,
         QStringLiteral("Line 4 of '%1' was being saved. The lines before it were saved, and those after it were not imported.")
             .arg(kInstructionSheetFile)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.commit);
        data::loseCommit(c(), k.commit, true, false);
        try {
            importInstructionSheetRows(rows, 3, c());
            ADD_FAILURE() << "the run went on as if saved";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.lineNumber(), k.line);
            EXPECT_EQ(e.message().toStdString(),
                      (data::DbError::plainDescription(data::ErrorKind::CommitUnknown) + QStringLiteral("\n\n") + k.held).toStdString());
        }
        data::clearFault(c());
    }
    EXPECT_EQ(count(QStringLiteral("Customer Product Detail")), 4);
}

TEST_P(InstructionSheetImportTest, RoutineReportsDoneOrTheRefusedLine) {
    const QString programFolder = settings::programFolder();
    settings::setProgramFolder(db().tempPath());
    WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("ImportDirectory"), db().tempPath());
    writeSheets(db().tempPath(), "7\tA\tM\tKIT\tSheet\nbroken line\n");
    ImportInstructionSheets();
    EXPECT_EQ(testsupport::prompter().messages(),
              QStringList({QStringLiteral("Line 2 of 'pn_isheets.txt' has fewer than five fields.")}));
    EXPECT_EQ(count(QStringLiteral("Customer Product Identification")), 0);

    // The closing message says what was stored: a second run stores nothing new.
    writeSheets(db().tempPath(), "7\tA\tM\tKIT\tSheet\n8\tA\tM\tKIT\tSheet\n8\tA\tM\tKIT\tAgain\n");
    for (const char* stored : {"2\nNew kits: 1\nNew bill-of-materials lines: 2", "0\nNew kits: 0\nNew bill-of-materials lines: 0"}) {
        testsupport::prompter().reset();
        ImportInstructionSheets();
        EXPECT_EQ(testsupport::prompter().messages(),
                  QStringList({QStringLiteral("Done.\n\nLines of 'pn_isheets.txt' imported: 3 of 3\nNew instruction sheets: ") +
                               QLatin1String(stored)}));
    }
    settings::setProgramFolder(programFolder);
    EXPECT_EQ(count(QStringLiteral("Customer Product Identification")), 3);
}

// Files joined into one, or saved with the mark twice: a mark at the start of any line is no
// part of its sheet number.
TEST_P(InstructionSheetImportTest, ByteOrderMarksAtTheStartOfAnyLineAreSkipped) {
    const QString programFolder = settings::programFolder();
    settings::setProgramFolder(db().tempPath());
    WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("ImportDirectory"), db().tempPath());
    const QByteArray mark("\xEF\xBB\xBF");
    const struct {
        const char* what;
        QByteArray content;
    } files[] = {
        {"two files joined", mark + "1\tA\tM\tKIT\tSheet\r\n" + mark + "2\tA\tM\tKIT\tNext\r\n"},
        {"two marks", mark + mark + "1\tA\tM\tKIT\tSheet\r\n2\tA\tM\tKIT\tNext\r\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        for (const char* table : {"Customer Product Identification", "Customer Product Detail", "Product Locations"})
            c().exec(QStringLiteral("DELETE FROM %1").arg(data::q(QString::fromLatin1(table))));
        writeSheets(db().tempPath(), f.content);
        testsupport::prompter().reset();
        ImportInstructionSheets();
        EXPECT_EQ(testsupport::prompter().messages(),
                  QStringList({QStringLiteral("Done.\n\nLines of 'pn_isheets.txt' imported: 2 of 2\nNew instruction sheets: 2\n"
                                              "New kits: 1\nNew bill-of-materials lines: 2")}));
        QStringList stored;
        data::Recordset ids = c().select(
            QStringLiteral("SELECT \"ProductIdentifier\" FROM \"Customer Product Identification\" ORDER BY \"ProductIdentifier\""), {},
            QString(), true);
        for (ids.moveFirst(); !ids.eof(); ids.moveNext()) stored << ids.value(0).toString();
        EXPECT_EQ(stored, QStringList({QStringLiteral("J00001"), QStringLiteral("J00002"), QStringLiteral("KIT")}));
    }
    settings::setProgramFolder(programFolder);
}

// The menu's command: a missing file named with its folder and setting; lines ending in a
// lone CR; a row the database refuses named by its line, the rows before it kept.
TEST_P(InstructionSheetImportTest, MenuCommandNamesWhatItLookedForAndEveryRefusedLine) {
    const QString programFolder = settings::programFolder();
    settings::setProgramFolder(db().tempPath());
    const QString folder = db().tempPath() + QStringLiteral("/sheets");
    QDir().mkpath(folder);
    WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("ImportDirectory"), folder);
    auto runFromMenu = [] {
        testsupport::prompter().reset();
        EXPECT_TRUE(shell::Routines::run(QStringLiteral("ImportInstructionSheets")));
        return testsupport::prompter().messages();
    };

    const QStringList missing = runFromMenu();
    ASSERT_EQ(missing.size(), 1);
    EXPECT_TRUE(missing.first().startsWith(QStringLiteral("File 'pn_isheets.txt' Does Not Exist!\n\nLooked for 'pn_isheets.txt' in "
                                                          "the folder '%1' (the setting ImportDirectory in section [data] of ")
                                               .arg(QDir::toNativeSeparators(folder))))
        << missing.first().toStdString();

    // The statements of the first line alone, so that the second line's first one can fail.
    writeSheets(folder, "7\tA\tM\tKIT\tSheet one\r");
    data::resetStatementCount(c());
    ASSERT_EQ(runFromMenu().value(0).section(QLatin1Char('\n'), 0, 0), QStringLiteral("Done."));
    const int firstLine = data::statementsExecuted(c());
    for (const char* table : {"Customer Product Identification", "Customer Product Detail", "Product Locations"})
        c().exec(QStringLiteral("DELETE FROM %1").arg(data::q(QString::fromLatin1(table))));

    writeSheets(folder, "7\tA\tM\tKIT\tSheet one\r8\tB\tM\tKIT\tSheet two\r");
    data::failStatement(c(), firstLine + 1, data::ErrorKind::Constraint, QStringLiteral("refused"));
    const QStringList refused = runFromMenu();
    data::clearFault(c());
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().startsWith(QStringLiteral("Line 2 of 'pn_isheets.txt': Unable to add record.")))
        << refused.first().toStdString();
    EXPECT_EQ(product(QStringLiteral("J00007"), QStringLiteral("Description")).toString(), "SHEET ONE");
    EXPECT_FALSE(product(QStringLiteral("J00008"), QStringLiteral("Description")).isValid());

    EXPECT_EQ(runFromMenu().value(0).section(QLatin1Char('\n'), 0, 0), QStringLiteral("Done."));
    settings::setProgramFolder(programFolder);
    EXPECT_EQ(product(QStringLiteral("J00008"), QStringLiteral("Description")).toString(), "SHEET TWO");
    EXPECT_EQ(count(QStringLiteral("Customer Product Detail"), QStringLiteral("\"ProductIdentifier\" = 'KIT'")), 2);
}

TESSARY_ENGINES(InstructionSheetImportTest);

}  // namespace
