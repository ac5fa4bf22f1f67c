// The distance-learning import cut off or stopped: a process of its own runs it and is killed at
// a named point (as a crash or a power cut would end it), or the clerk stops it, then the next
// run takes up what it left, for the customer of the run that left it. Every order is in the
// database once, the processed and exception files hold every record once, and the run says
// what it took up from which line. A file still being read by another process, or whose record
// another run moved on, is left to it. A file kept aside (by a run that could not remove it, or
// by an earlier build) is named by every run. What an earlier build's stopped runs put back into order files
// is taken over for their customers.

#include "DistanceLearningCutFixture.h"

#include "common/Session.h"
#include "platform/settings/IniFile.h"
#include "shell/Routines.h"
#include "support/ScriptedPrompter.h"

#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>

using namespace dlcut;
using testsupport::Workstation;

namespace {

// Runs the import of the test's folder as the current customer's, and ends this process at the
// named point (or waits there until the test marks "go on", and hands the run's summary back).
TEST(DistanceLearningCutWorker, ImportsWhenStartedAsAWorkstation) {
    const std::optional<Workstation> w = testsupport::thisWorkstation();
    if (!w) return;
    const QString folder = w->values.value(kFolder);
    const QString point = w->values.value(kPoint);
    const int at = w->values.value(kAt).toInt();
    const int stopAfter = w->values.value(kStopAfter).toInt();
    const bool wait = w->values.value(kWait) == QLatin1String("1");
    int reached = 0;
    setDistanceLearningTestPoint([&](const QString& p) {
        if (p != point || ++reached != at) return;
        if (!wait) ::raise(SIGKILL);
        w->mark(QStringLiteral("reading"));
        w->waitFor(QStringLiteral("go on"));
    });
    const DistanceLearningRun r =
        importDistanceLearningFiles(folder, distanceLearningFiles(folder), kCutKey, cutSettings(), MainConnection(), [&](int done) {
            if (stopAfter == 0 || done < stopAfter) return true;
            // A record arrives under the file's name, without a line end, just before the stop.
            QFile f(QDir(folder).filePath(QStringLiteral("a.txt")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(kGus) == kGus.size());
            return false;
        });
    setDistanceLearningTestPoint({});
    if (!wait) ADD_FAILURE() << "the run was not cut at " << point.toStdString();
    else w->writeResult(distanceLearningSummary(r).toUtf8());
    data::ResetConnections();
}

class DistanceLearningCutTest : public DistanceLearningCutFixture {
protected:
    // The next customer's import as the main window runs it, its messages left in the prompter.
    bool runFromTheMainWindow() {
        Session::instance().setCurrentCustomer(kNextKey, Session::Refresh::ByCaller);
        const QString programFolder = settings::programFolder();
        settings::setProgramFolder(db().tempPath());
        WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("DistanceLearningDirectory"), folder_);
        testsupport::prompter().reset();
        const bool ran = shell::Routines::run(QStringLiteral("ImportDistanceLearningOrders"));
        settings::setProgramFolder(programFolder);
        return ran;
    }
};

// The run is cut between a reading's record and its file's move, between the move and its first
// order, between orders (the reading file then moved back into the folder by hand, or not),
// between an order's commit and the writing of its records (added and refused), and once the
// clerk has stopped it after three orders, a record having arrived under the file's name. The
// next run, as another customer, imports the first file's orders for the first customer, leaves
// nothing of it unimported and imports nothing twice, and says how many of its orders were added
// before that run ended; the record that arrived is a new order file, the next run's customer's.
TEST_P(DistanceLearningCutTest, TheNextRunTakesUpWhatACutRunLeft) {
    const QByteArray processedOfCut = kAnn1 + "\r\n" + kAnn2 + "\r\n\r\n" + kCy + "\r\n\r\n";
    const QByteArray restOfFile = kDi1 + "\r\n" + kDi2 + "\r\n\r\n" + kEd + "\r\n\r\n";
    const QString processed = QDir::toNativeSeparators(path(QStringLiteral("processed/a.txt")));
    const QString exceptions = QDir::toNativeSeparators(path(QStringLiteral("E-a.txt")));
    const QString ofFirstCustomer = QStringLiteral(", as orders of DLC100 as that run imported them");
    const QString noneBefore =
        QStringLiteral("a.txt, from line 1") + ofFirstCustomer + QStringLiteral("; 0 orders of it were added before that run ended");
    const QString annBefore =
        QStringLiteral("a.txt, from line 3") + ofFirstCustomer + QStringLiteral("; 1 order of it was added before that run ended");
    const QStringList ofFirst = {"Ann:2:DLC100", "Cy:1:DLC100", "Di:2:DLC100", "Ed:1:DLC100", "Fay:1:DLC200"};
    const struct {
        const char* what;
        const char* point;
        int at;
        int stopAfter;
        QString resumed;
        QStringList stored;
        QByteArray processed;  // processed\a.txt once the next run is done
        bool movedBack = false;  // the reading file is moved back into the folder by hand after the cut
    } cases[] = {
        {"before the move", "reading recorded", 1, 0, noneBefore, ofFirst, processedOfCut + restOfFile},
        {"moved aside", "moved aside", 1, 0, noneBefore, ofFirst, processedOfCut + restOfFile},
        {"between orders", "written", 1, 0, annBefore, ofFirst, processedOfCut + restOfFile},
        {"between orders, moved back by hand", "written", 1, 0, annBefore, ofFirst, processedOfCut + restOfFile, true},
        {"between an order's commit and its records", "recorded", 3, 0,
         QStringLiteral("a.txt, from line 5") + ofFirstCustomer +
             QStringLiteral("; 2 orders of it were added before that run ended and 1 not added; '%1' was given the records of "
                            "line 4, which the run that ended early had not written there")
                 .arg(processed),
         ofFirst, processedOfCut + restOfFile},
        {"between a refused order's record and its records", "recorded", 2, 0,
         QStringLiteral("a.txt, from line 4") + ofFirstCustomer +
             QStringLiteral("; 1 order of it was added before that run ended and 1 not added; '%1' was given the records of "
                            "line 3, which the run that ended early had not written there")
                 .arg(exceptions),
         ofFirst, processedOfCut + restOfFile},
        {"stopped by the clerk, then cut",
         "stopped",
         1,
         3,
         QStringLiteral("a.txt, from line 5") + ofFirstCustomer +
             QStringLiteral("; 2 orders of it were added before that run ended and 1 not added"),
         {"Ann:2:DLC100", "Cy:1:DLC100", "Di:2:DLC100", "Ed:1:DLC100", "Fay:1:DLC200", "Gus:1:DLC200"},
         processedOfCut + restOfFile + kGus + "\r\n\r\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        startOver();
        writeFile(QStringLiteral("a.txt"), {kAnn1, kAnn2, kBo, kCy, kDi1, kDi2, kEd});
        writeFile(QStringLiteral("b.txt"), {kFay});

        ASSERT_NO_FATAL_FAILURE(
            runCutOff({{kPoint, QString::fromLatin1(k.point)}, {kAt, QString::number(k.at)}, {kStopAfter, QString::number(k.stopAfter)}}));
        if (k.movedBack) {
            QString reading;
            ASSERT_NO_FATAL_FAILURE(theReadingLeft(reading));
            ASSERT_TRUE(QFile::rename(reading, path(QStringLiteral("a.txt"))));
        }

        const DistanceLearningRun r = nextRun();
        EXPECT_EQ(r.resumed.join(QLatin1Char('\n')).toStdString(), k.resumed.toStdString());
        EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(runFor(kCutKey).found, 0);
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), k.stored.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(readFile(QStringLiteral("processed/a.txt")).toStdString(), k.processed.toStdString());
        EXPECT_EQ(readFile(QStringLiteral("E-a.txt")).toStdString(), (kBo + "\r\n\r\n").toStdString());
        EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "E-a.txt processed/a.txt processed/b.txt");
        EXPECT_TRUE(distanceLearningSummary(r).contains(
            QStringLiteral("\n\nTaken up again where an earlier run stopped or was cut off:\n") + k.resumed));
    }
}

// A copy of a cut reading's file put into the folder, beside the reading file while the reading
// waits, or after a run took the reading up, is never read as new: every run names it and leaves
// it, and every order of the file is stored once, for the customer of the run that was cut. A run
// stopped while it takes the reading up with the copy beside it leaves the records it did not
// read in the reading file, for the next run.
TEST_P(DistanceLearningCutTest, ACopyOfACutReadingIsNeverReadAsNew) {
    enum When {
        BeforeTheTakeUp,
        DuringAStoppedTakeUp,
        AfterTheTakeUp
    };
    for (const When when : {BeforeTheTakeUp, DuringAStoppedTakeUp, AfterTheTakeUp}) {
        SCOPED_TRACE(when);
        c().exec(QStringLiteral("DELETE FROM \"Order Detail\""));
        c().exec(QStringLiteral("DELETE FROM \"Order Header\""));
        c().exec(QStringLiteral("DELETE FROM \"Order File Readings\""));
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        writeFile(QStringLiteral("a.txt"), {kAnn1, kAnn2, kCy, kDi1});
        QString cutReading;
        ASSERT_NO_FATAL_FAILURE(cutAfterTheFirstOrder(cutReading));
        QFile reading(cutReading);
        ASSERT_TRUE(reading.open(QIODevice::ReadOnly));
        const QByteArray bytes = reading.readAll();
        reading.close();
        const auto putCopy = [&] {
            QFile copy(path(QStringLiteral("a.txt")));
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size());
        };
        const QString named =
            QStringLiteral(
                "'%1' has the name, size and bytes of the order file that a run for DLC100 was reading as '%2' when it stopped "
                "or was cut off, and a later run took that reading up: it is not read again. Remove it.")
                .arg(QDir::toNativeSeparators(path(QStringLiteral("a.txt"))), QDir::toNativeSeparators(cutReading));
        int found = 0;  // by the runs after the cut
        if (when != AfterTheTakeUp) putCopy();
        if (when == DuringAStoppedTakeUp) {
            const DistanceLearningRun stopped = importDistanceLearningFiles(folder_, distanceLearningFiles(folder_), kNextKey,
                                                                            cutSettings(), c(), [](int done) { return done < 1; });
            EXPECT_EQ(stopped.found, 1);
            EXPECT_TRUE(stopped.unreadable.isEmpty()) << stopped.unreadable.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(stopped.waiting.join(QLatin1Char('\n')).toStdString(),
                      QStringLiteral("a.txt, from line 4: 1 order (line 4) of DLC100, in '%1'")
                          .arg(QDir::toNativeSeparators(cutReading))
                          .toStdString());
            EXPECT_EQ(readFile(QStringLiteral("a.txt")), bytes);
            found += stopped.found;
        }
        for (int run = 0; run < 3; ++run) {
            const DistanceLearningRun r = nextRun();
            EXPECT_EQ(r.resumed.size(), run == 0 ? 1 : 0);
            found += r.found;
            if (run == 0 && when == AfterTheTakeUp) {
                EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(QLatin1Char('\n')).toStdString();
                putCopy();
            } else {
                EXPECT_EQ(r.unreadable.join(QLatin1Char('\n')).toStdString(), named.toStdString());
            }
        }
        EXPECT_EQ(found, 2);
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:2:DLC100 Cy:1:DLC100 Di:1:DLC100");
        EXPECT_EQ(readFile(QStringLiteral("processed/a.txt")).toStdString(),
                  (kAnn1 + "\r\n" + kAnn2 + "\r\n\r\n" + kCy + "\r\n\r\n" + kDi1 + "\r\n\r\n").toStdString());
        EXPECT_EQ(readFile(QStringLiteral("a.txt")), bytes);
        EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "a.txt processed/a.txt");
    }
}

// A reading is found by its file's name as it is, letter case included: a new file "A.TXT" is
// read as new by the run that meets it, beside a stopped reading of "a.txt" or after a reading
// of "a.txt" with its bytes was taken up; the stopped reading stays its customer's.
TEST_P(DistanceLearningCutTest, AFileWhoseNameDiffersOnlyInCaseIsAnotherFile) {
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "beside a stopped reading" : "after a reading taken up");
        startOver();
        if (stopped) {
            writeFile(QStringLiteral("a.txt"), {kAnn1, kCy, kDi1, kDi2});
            EXPECT_TRUE(stopAfterTheFirstOrder(kCutKey).cancelled);
        }
        writeFile(QStringLiteral("A.TXT"), {kEd, kFay});
        if (!stopped) {
            OrderFileReading taken(c(), OrderFileReading::newId());
            taken.record(kCutKey, QStringLiteral("a.txt"), *orderFileMark(path(QStringLiteral("A.TXT"))), 0, 0);
            taken.setTakenUp();
            taken.finish();
        }
        const DistanceLearningRun other = nextRun();
        EXPECT_EQ(other.found, stopped ? 4 : 2);
        EXPECT_TRUE(other.unreadable.isEmpty()) << other.unreadable.join(QLatin1Char('\n')).toStdString();
        const DistanceLearningRun own = runFor(kCutKey);
        EXPECT_EQ(own.found, 0);
        EXPECT_TRUE(own.unreadable.isEmpty()) << own.unreadable.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(),
                  stopped ? "Ann:1:DLC100 Cy:1:DLC100 Di:2:DLC100 Ed:1:DLC200 Fay:1:DLC200" : "Ed:1:DLC200 Fay:1:DLC200");
    }
}

// A file another process is reading is not taken up: that process goes on with it, and every
// order is stored once.
TEST_P(DistanceLearningCutTest, AFileStillBeingReadIsLeftToItsRun) {
    writeFile(QStringLiteral("a.txt"), {kAnn1, kAnn2, kCy, kDi1});
    QTemporaryDir marks;
    const std::unique_ptr<QProcess> reading =
        startCutRun(marks, {{kPoint, QStringLiteral("written")}, {kAt, QStringLiteral("1")}, {kWait, QStringLiteral("1")}});
    Workstation test;
    test.number = 2;
    test.folder = marks.path();
    test.waitFor(QStringLiteral("reading"));

    const DistanceLearningRun r = nextRun();
    EXPECT_TRUE(r.resumed.isEmpty()) << r.resumed.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.found, 0);
    ASSERT_EQ(r.beingRead.size(), 1);
    EXPECT_TRUE(r.beingRead.first().startsWith(
        QStringLiteral("a.txt (as '%1").arg(QDir::toNativeSeparators(path(QStringLiteral("processed/a.txt."))))))
        << r.beingRead.first().toStdString();
    EXPECT_TRUE(
        distanceLearningSummary(r).endsWith(QStringLiteral("\n\nBeing read by another run, and left to it:\n") + r.beingRead.first()));
    test.mark(QStringLiteral("go on"));
    testsupport::finishWorkstation(*reading, 1, marks.path());
    EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:2:DLC100 Cy:1:DLC100 Di:1:DLC100");
    EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "processed/a.txt");
}

// Another run moved the file's record on meanwhile (it took the file up when this run's lock
// was lost): the order about to be stored is not, and this run leaves the file to the other.
TEST_P(DistanceLearningCutTest, AFileAnotherRunMovedOnIsLeftToIt) {
    writeFile(QStringLiteral("a.txt"), {kAnn1, kCy, kDi1});
    const DistanceLearningRun r = importDistanceLearningFiles(folder_, distanceLearningFiles(folder_), kCutKey, cutSettings(), c(), [](int) {
        c().exec(QStringLiteral("UPDATE \"Order File Readings\" SET \"LastOrder\" = 2, \"LastLine\" = 2"));
        return true;
    });
    EXPECT_EQ(stored(), QStringList{QStringLiteral("Ann:1:DLC100")});
    EXPECT_EQ(r.found, 1);
    ASSERT_EQ(r.unreadable.size(), 1);
    EXPECT_TRUE(r.unreadable.first().startsWith(QStringLiteral("Another run took up the order file 'a.txt' while this one read it")))
        << r.unreadable.first().toStdString();
    EXPECT_TRUE(r.unreadable.first().endsWith(QStringLiteral("this run stopped reading it at line 2, and the other imports it from there.")))
        << r.unreadable.first().toStdString();
    const QStringList left = files();
    ASSERT_EQ(left.size(), 2) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(left.at(0), QStringLiteral("processed/a.txt"));
    EXPECT_TRUE(left.at(1).startsWith(QStringLiteral("processed/a.txt.")) && left.at(1).endsWith(QStringLiteral(".reading")));
}

// A file kept aside (by a run that could not remove it, or by an earlier build) is named by
// every run until it is removed, also by one that finds no order file.
TEST_P(DistanceLearningCutTest, AKeptFileIsNamedAtEveryRun) {
    QDir().mkpath(path(QStringLiteral("processed")));
    writeFile(QStringLiteral("processed/a.txt.reading"), {kAnn1});
    const QString named =
        QStringLiteral(
            "'%1' holds the order file 'a.txt' as a run read it and kept it aside, and no run takes it up again: the messages "
            "of that run said which of its records are where. Remove it once every record of it is imported.")
            .arg(QDir::toNativeSeparators(path(QStringLiteral("processed/a.txt.reading"))));
    Session::instance().setCurrentCustomer(kNextKey, Session::Refresh::ByCaller);
    const QString programFolder = settings::programFolder();
    settings::setProgramFolder(db().tempPath());
    WriteIniString(settings::sharedIniPath(), QStringLiteral("data"), QStringLiteral("DistanceLearningDirectory"), folder_);
    for (const bool withOrderFile : {false, true, false}) {
        SCOPED_TRACE(withOrderFile ? "an order file" : "no order file");
        if (withOrderFile) writeFile(QStringLiteral("b.txt"), {kFay});
        testsupport::prompter().reset();
        if (withOrderFile) testsupport::prompter().answerYes();
        ASSERT_TRUE(shell::Routines::run(QStringLiteral("ImportDistanceLearningOrders")));
        const QStringList messages = testsupport::prompter().messages();
        ASSERT_EQ(messages.size(), 2) << messages.join(QStringLiteral("\n--\n")).toStdString();
        if (withOrderFile) {
            EXPECT_EQ(messages.at(0).toStdString(), named.toStdString());
            EXPECT_EQ(messages.at(1), QStringLiteral("1 --> orders found\n1 --> orders added"));
        } else {
            EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("Text file could NOT be found!"))) << messages.at(0).toStdString();
            EXPECT_EQ(messages.at(1).toStdString(), named.toStdString());
        }
    }
    EXPECT_EQ(readFile(QStringLiteral("processed/a.txt.reading")), kAnn1);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("Fay:1:DLC200")});
    settings::setProgramFolder(programFolder);
}

// What an earlier build left when its run for DLC100 ended early after Bo's refused order: the
// file as read kept as "processed/a.txt.reading", its reading's row left open. The first run that
// meets it, with order files or from the main window with none, closes the row and names lines
// 4 to 6 for DLC100. The clerk does as told: imports them by hand, removes the kept file, and
// even puts a copy of the order file back. No run asks for the file back or reads it again, and
// each order is stored once.
TEST_P(DistanceLearningCutTest, AReadingAnEarlierBuildKeptAsideIsClosedAndNeverAskedBack) {
    for (const bool mainWindow : {false, true}) {
        SCOPED_TRACE(mainWindow ? "met from the main window with no order file" : "met by a run with an order file");
        startOver();
        writeFile(QStringLiteral("a.txt"), {kAnn1, kAnn2, kBo, kCy, kDi1, kDi2});
        const QByteArray original = readFile(QStringLiteral("a.txt"));
        importDistanceLearningFiles(folder_, distanceLearningFiles(folder_), kCutKey, cutSettings(), c(),
                                    [](int done) { return done < 2; });
        QString reading;
        ASSERT_NO_FATAL_FAILURE(theReadingLeft(reading));
        const QString kept = path(QStringLiteral("processed/a.txt.reading"));
        ASSERT_TRUE(QFile::rename(reading, kept));
        const QString closed =
            QStringLiteral(
                "'%1' holds the order file 'a.txt' as a run for DLC100 of an earlier build read it and kept it aside. Lines 1 to 3 "
                "of it were read by that run: their orders were added, or are in '%2' as not added. Lines 4 to 6 were not "
                "imported: import them by hand as orders of DLC100, unless that was done already as that run said. No run reads "
                "this file or asks for it again: remove it.")
                .arg(QDir::toNativeSeparators(kept), QDir::toNativeSeparators(path(QStringLiteral("E-a.txt"))));
        QStringList told;
        if (mainWindow) {
            ASSERT_TRUE(runFromTheMainWindow());
            told = testsupport::prompter().messages().mid(1);
        } else {
            writeFile(QStringLiteral("b.txt"), {kFay});
            const DistanceLearningRun r = nextRun();
            EXPECT_EQ(r.found, 1);
            told = r.unreadable;
        }
        EXPECT_EQ(told.join(QLatin1Char('\n')).toStdString(), closed.toStdString());
        EXPECT_TRUE(OrderFileReading::openIds(c()).isEmpty());

        // Lines 4 to 6 imported by hand, the kept file removed, and a copy of the order file put back.
        writeFile(QStringLiteral("h.txt"), {kCy, kDi1, kDi2});
        EXPECT_EQ(runFor(kCutKey).found, 2);
        ASSERT_TRUE(QFile::remove(kept));
        for (int run = 0; run < 2; ++run) {
            const DistanceLearningRun r = nextRun();
            EXPECT_EQ(r.found, 0);
            EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(QLatin1Char('\n')).toStdString();
        }
        writeFile(QStringLiteral("a.txt"), {original});
        const DistanceLearningRun r = nextRun();
        EXPECT_EQ(r.found, 0);
        ASSERT_EQ(r.unreadable.size(), 1);
        EXPECT_TRUE(r.unreadable.first().endsWith(QStringLiteral("it is not read again. Remove it.")))
            << r.unreadable.first().toStdString();
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(),
                  mainWindow ? "Ann:2:DLC100 Cy:1:DLC100 Di:2:DLC100" : "Ann:2:DLC100 Cy:1:DLC100 Di:2:DLC100 Fay:1:DLC200");
        EXPECT_EQ(readFile(QStringLiteral("E-a.txt")).toStdString(), (kBo + "\r\n\r\n").toStdString());
        EXPECT_TRUE(OrderFileReading::openIds(c()).isEmpty());
    }
}

// A cut reading whose file was deleted is named at every run, the run that finds no order file
// included, with its lines never imported and its customer; nothing of it is read again.
TEST_P(DistanceLearningCutTest, AReadingWhoseFileIsGoneIsNamedAtEveryRun) {
    writeFile(QStringLiteral("a.txt"), {kAnn1, kAnn2, kCy, kDi1});
    writeFile(QStringLiteral("b.txt"), {kFay});
    QString cutReading;
    ASSERT_NO_FATAL_FAILURE(cutAfterTheFirstOrder(cutReading));
    ASSERT_TRUE(QFile::remove(cutReading));
    const QString gone = QStringLiteral(
                             "The order file '%1', which a run for DLC100 was reading as '%2' when it stopped or was cut off, is "
                             "gone: lines 3 to 4 of it were never imported. Put it back into the folder as it was, and the next run "
                             "imports them for DLC100.")
                             .arg(QDir::toNativeSeparators(path(QStringLiteral("a.txt"))), QDir::toNativeSeparators(cutReading));

    const DistanceLearningRun r = nextRun();
    EXPECT_EQ(r.unreadable.join(QLatin1Char('\n')).toStdString(), gone.toStdString());
    EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:2:DLC100 Fay:1:DLC200");

    // The run after it finds no order file, as the main window runs it.
    ASSERT_TRUE(runFromTheMainWindow());
    const QStringList messages = testsupport::prompter().messages();
    ASSERT_EQ(messages.size(), 2) << messages.join(QStringLiteral("\n--\n")).toStdString();
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("Text file could NOT be found!"))) << messages.at(0).toStdString();
    EXPECT_EQ(messages.at(1).toStdString(), gone.toStdString());
    EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:2:DLC100 Fay:1:DLC200");
}

// An order file moved aside is on the disk in its new place before any order of it is stored:
// both folders are synced after the move and before the first order's commit. A sync that fails
// stores nothing of the file, says so, and the next run takes it up, naming its customer.
TEST_P(DistanceLearningCutTest, TheMoveIsOnTheDiskBeforeTheFirstOrder) {
    writeFile(QStringLiteral("a.txt"), {kAnn1, kCy});
    QStringList events;
    int failWith = 0;
    setDistanceLearningTestPoint([&](const QString& point) { events << point; });
    setDistanceLearningFolderSyncHook([&](const QString& folder) {
        events << QStringLiteral("sync ") + QFileInfo(folder).fileName();
        return folder.endsWith(QLatin1String("processed")) ? failWith : 0;
    });
    for (const int error : {EIO, 0}) {
        SCOPED_TRACE(error);
        events.clear();
        failWith = error;
        const DistanceLearningRun r = importDistanceLearningFiles(folder_, distanceLearningFiles(folder_), kCutKey, cutSettings(), c());
        if (error) {
            EXPECT_EQ(events.join(QLatin1Char(',')), QStringLiteral("reading recorded,moved aside,sync dl,sync processed"));
            ASSERT_EQ(r.unreadable.size(), 1);
            EXPECT_TRUE(r.unreadable.first().contains(QStringLiteral("but the disk did not confirm the move (%1): nothing more of it "
                                                                     "was imported. It waits there, and the next run takes it up again.")
                                                          .arg(QString::fromLocal8Bit(std::strerror(EIO)))))
                << r.unreadable.first().toStdString();
            EXPECT_TRUE(stored().isEmpty());
        } else {
            // The reading is taken up in its place, and its customer named.
            EXPECT_EQ(events.join(QLatin1Char(',')).toStdString(), "recorded,written,recorded,written");
            EXPECT_EQ(r.resumed.join(QLatin1Char('\n')).toStdString(),
                      "a.txt, from line 1, as orders of DLC100 as that run imported them; 0 orders of it were added before that run "
                      "ended");
            EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100 Cy:1:DLC100");
        }
    }
    writeFile(QStringLiteral("b.txt"), {kFay});
    events.clear();
    importDistanceLearningFiles(folder_, distanceLearningFiles(folder_), kNextKey, cutSettings(), c());
    EXPECT_EQ(events.join(QLatin1Char(',')), QStringLiteral("reading recorded,moved aside,sync dl,sync processed,recorded,written"));
    setDistanceLearningTestPoint({});
    setDistanceLearningFolderSyncHook({});
    EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "processed/a.txt processed/b.txt");
}

// Records appended between a file's record and its move are read with it, and its reading
// records the file as moved: a copy of it moved back after a cut is that reading.
TEST_P(DistanceLearningCutTest, AFileThatGrowsAsItIsMovedIsRecordedAsMoved) {
    writeFile(QStringLiteral("a.txt"), {kAnn1});
    std::optional<OrderFileMark> moved;
    QString id;
    setDistanceLearningTestPoint([&](const QString& point) {
        if (point == QLatin1String("reading recorded")) {
            QFile f(path(QStringLiteral("a.txt")));
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("\r\n" + kCy);
        }
        if (point == QLatin1String("recorded") && !moved) {
            const QList<OrderFileLeftover> left = orderFileLeftovers(QDir(path(QStringLiteral("processed"))));
            ASSERT_EQ(left.size(), 1);
            moved = orderFileMark(left.first().path);
            id = left.first().id;
        }
    });
    const DistanceLearningRun r = importDistanceLearningFiles(folder_, distanceLearningFiles(folder_), kCutKey, cutSettings(), c());
    setDistanceLearningTestPoint({});
    EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100 Cy:1:DLC100");
    OrderFileReading recorded(c(), id);
    ASSERT_TRUE(moved && recorded.load());
    EXPECT_EQ(recorded.fileSize(), moved->size);
    EXPECT_EQ(recorded.digest(), moved->digest);
    EXPECT_EQ(recorded.lineCount(), 2);
}

// A reading file without its record (an older build's, cut off before its first order) names
// no customer: it is not imported as the orders of whoever runs next, and every run names it.
TEST_P(DistanceLearningCutTest, AReadingWithoutItsRecordIsNamedNotImported) {
    QDir().mkpath(path(QStringLiteral("processed")));
    const QString reading = QStringLiteral("processed/") + readingFileName(QStringLiteral("a.txt"), OrderFileReading::newId());
    writeFile(reading, {kAnn1, kCy});
    for (int run = 0; run < 2; ++run) {
        const DistanceLearningRun r = nextRun();
        ASSERT_EQ(r.unreadable.size(), 1);
        EXPECT_TRUE(
            r.unreadable.first().startsWith(QStringLiteral("'%1' holds the order file 'a.txt' as a run of an older build moved it aside")
                                                .arg(QDir::toNativeSeparators(path(reading)))))
            << r.unreadable.first().toStdString();
    }
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(readFile(reading), kAnn1 + "\r\n" + kCy);
}

// Two cut readings taken up at once by two runs: the one the other run finished and removed
// meanwhile is not named to the clerk, and nothing of it is read again.
TEST_P(DistanceLearningCutTest, AReadingAnotherRunFinishedIsNotNamed) {
    QDir().mkpath(path(QStringLiteral("processed")));
    QStringList ids;
    for (const QString name : {QStringLiteral("x.txt"), QStringLiteral("y.txt")}) {
        writeFile(name, {name == QLatin1String("x.txt") ? kAnn1 : kCy, kDi1});
        OrderFileReading reading(c(), OrderFileReading::newId());
        reading.record(kCutKey, name, *orderFileMark(path(name)), 0, 0);
        ASSERT_TRUE(QFile::rename(path(name), path(QStringLiteral("processed/") + readingFileName(name, reading.id()))));
        ids << reading.id();
    }
    const DistanceLearningRun r =
        importDistanceLearningFiles(folder_, distanceLearningFiles(folder_), kNextKey, cutSettings(), c(), [&](int done) {
            if (done == 1) {
                // What the other run leaves once it has read y.txt to its end.
                OrderFileReading other(c(), ids.at(1));
                other.finish();
                QFile::remove(path(QStringLiteral("processed/") + readingFileName(QStringLiteral("y.txt"), ids.at(1))));
            }
            return true;
        });
    EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.resumed.size(), 1);
    EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100 Di:1:DLC100");
    EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "processed/x.txt");
}

TESSARY_ENGINES(DistanceLearningCutTest);

}  // namespace
