// Two files joined into one, the first without a final line end: the second file's
// byte-order mark then stands inside a line. Each import, run from its menu command, refuses
// that line by its number and counts it among what it did not import, as its own rules say.

#include "common/Session.h"
#include "imports/ImportFile.h"
#include "imports/InstructionSheetImport.h"
#include "imports/StockroomDictionary.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Routines.h"
#include "support/DbFixture.h"
#include "support/ImportFiles.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

using namespace imports;
using data::MainConnection;

namespace {

const CustomerKey kJoinedKey(QStringLiteral("JN1000"), QString(), QString());
const QByteArray kJoinedMark("\xEF\xBB\xBF");
const QString kJoinedRefusal =
    QStringLiteral("the line holds a byte-order mark after its start, as when two files are joined without a line end between them");

QByteArray joinedDlRecord(const char* first) {
    return QByteArray("ABCDE-BOOK1|\"") + first + "\"|Lee|9 Elm St|Suite 2|Springfield|IL|USA|62701||a@b.example|Training";
}

QByteArray joinedDictionaryLine(const char* product) {
    return toWindows1252(testsupport::stockroomDictionaryLine(QStringLiteral("QUIB"), QString::fromLatin1(product), QStringLiteral("L"),
                                                              QStringLiteral("000002"), QStringLiteral("Item")));
}

class JoinedImportFilesTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        programFolder_ = settings::programFolder();
        settings::setProgramFolder(db().tempPath());
        folder_ = db().tempPath() + QStringLiteral("/joined");
        QDir().mkpath(folder_ + QStringLiteral("/dl"));
        WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("ImportDirectory"), folder_);
        WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("DistanceLearningDirectory"),
                       folder_ + QStringLiteral("/dl"));
        Session::instance().setCurrentCustomer(kJoinedKey, Session::Refresh::ByCaller);
    }
    void TearDown() override {
        settings::setProgramFolder(programFolder_);
        DbTest::TearDown();
    }
    static data::Connection& c() { return MainConnection(); }
    // Each row of the query's first column, as text.
    static QStringList column(const QString& sql) {
        QStringList texts;
        data::Recordset rows = c().select(sql, {}, QString(), true);
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) texts << rows.value(0).toString();
        return texts;
    }
    QByteArray readFile(const QString& name) const {
        QFile f(QDir(folder_).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QString folder_;
    QString programFolder_;
};

TEST_P(JoinedImportFilesTest, EachImportRefusesTheJoinedLineByItsNumber) {
    const struct {
        const char* importer;
        QString file;                     // within the import folder
        QList<QByteArray> first, second;  // the lines of the two files joined
        std::function<void()> run;        // as the menu runs it
        QString message;                  // its last message
        QString stored;                   // a query of what it stored, one text a row
        QStringList rows;
        QString kept;  // a file the joined line is kept in, as read
    } cases[] = {
        {"instruction sheets",
         kInstructionSheetFile,
         {"1\tA\tM\tKIT-1\tOne", "2\tA\tM\tKIT-1\tTwo"},
         {"3\tA\tM\tKIT-1\tThree", "4\tA\tM\tKIT-1\tFour"},
         [] { shell::Routines::run(QStringLiteral("ImportInstructionSheets")); },
         QStringLiteral("Line 2 of 'pn_isheets.txt': %1.").arg(kJoinedRefusal),
         QStringLiteral("SELECT \"ProductIdentifier\" FROM \"Customer Product Identification\" WHERE \"CustomerId\" = 'PN1000' "
                        "ORDER BY \"ProductIdentifier\""),
         {},
         {}},
        {"distance learning",
         QStringLiteral("dl/orders.txt"),
         {joinedDlRecord("Ann"), joinedDlRecord("Bo")},
         {joinedDlRecord("Cy"), joinedDlRecord("Di")},
         [] {
             testsupport::prompter().answerYes();
             shell::Routines::run(QStringLiteral("ImportDistanceLearningOrders"));
         },
         // Bo's record ends the line before the mark and Cy's follows it: both orders fail.
         QStringLiteral("4 --> orders found\n2 --> orders added\n2 --> exceptions\n\n"
                        "Orders not added (their records are in the \"E-\" files):\n"
                        "orders.txt, line 2, order of Bo Lee: %1\norders.txt, line 2, order of Cy Lee: %1")
             .arg(kJoinedRefusal),
         QStringLiteral("SELECT \"ReqFirst\" FROM \"Order Header\" ORDER BY \"ReqFirst\""),
         {QStringLiteral("Ann"), QStringLiteral("Di")},
         QStringLiteral("dl/E-orders.txt")},
        {"stockroom dictionary",
         kDictionaryFile,
         {joinedDictionaryLine("P-1"), joinedDictionaryLine("P-2")},
         {joinedDictionaryLine("P-3"), joinedDictionaryLine("P-4")},
         [] {
             ASSERT_NE(ui::WindowRegistry::open("Processing", ui::OpenPattern::O), nullptr);
             EXPECT_TRUE(QTest::qWaitFor([] { return !ui::WindowRegistry::find("Processing"); }, 10000));
         },
         QStringLiteral("There was an error updating the Stockroom Dictionary:\n\nLine 2: %1.\n\nUpdate FAILED!").arg(kJoinedRefusal),
         QStringLiteral("SELECT \"ProductIdentifier\" FROM \"Customer Product Identification\" WHERE \"CustomerId\" = 'JN1000' "
                        "ORDER BY \"ProductIdentifier\""),
         {QStringLiteral("P-1")},  // the record before it stays
         kDictionaryFile},         // the file keeps its name for the next run
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.importer);
        // Each part saved by an editor that starts its files with a mark.
        const QByteArray joined = kJoinedMark + k.first.join("\r\n") + kJoinedMark + k.second.join("\r\n") + "\r\n";
        {
            QFile f(QDir(folder_).filePath(k.file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(joined);
        }
        testsupport::prompter().reset();
        k.run();
        EXPECT_EQ(testsupport::prompter().lastMessage().toStdString(), k.message.toStdString());
        EXPECT_EQ(column(k.stored), k.rows);
        const QByteArray joinedLine = k.first.last() + kJoinedMark + k.second.first();
        if (!k.kept.isEmpty()) {
            EXPECT_TRUE(readFile(k.kept).contains(joinedLine)) << readFile(k.kept).toStdString();
        }
    }
}

TESSARY_ENGINES(JoinedImportFilesTest);

}  // namespace
