// The distance-learning import stopped by the clerk: the reading stays open in the processed
// folder with its customer and its first record not read, nothing is written back under the
// order file's name, and the next run, whoever runs it, takes the rest up for that customer; a
// run at the same moment on another workstation, a copy of the file, the file moved back and a
// record written under its name meanwhile store nothing twice or for another customer. What an
// earlier build's stopped runs put back into order files is taken over for their customers.

#include "DistanceLearningCutFixture.h"

#include <QFileInfo>

#include <dirent.h>

#include <algorithm>

using namespace dlcut;
using testsupport::Workstation;

namespace {

const QString kStoppedHeading = QStringLiteral(
    "\n\nStopped before the end of an order file: the orders not read wait in the processed folder, and the next run imports "
    "them for the customer named, whoever runs it:\n");

class DistanceLearningStopTest : public DistanceLearningCutFixture {
protected:
    QString shown(const QString& name) const { return QDir::toNativeSeparators(path(name)); }
    // No reading is open and nothing of one is left in the processed folder.
    void expectNothingLeft() {
        EXPECT_TRUE(OrderFileReading::openIds(c()).isEmpty()) << OrderFileReading::openIds(c()).join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(orderFileLeftovers(QDir(path(QStringLiteral("processed")))).isEmpty());
    }
    // The row an earlier build recorded for the lines its stopped run put back into `name`, as the
    // file is now, for `key`.
    void recordEarlierPutBack(const QString& name, const CustomerKey& key) {
        OrderFileReading row(c(), OrderFileReading::newId());
        row.record(key, name, *orderFileMark(path(name)), 0, 0);
        c().exec(QStringLiteral("UPDATE \"Order File Readings\" SET \"PutBack\" = 1 WHERE \"ReadingId\" = ?"), {row.id()});
    }
    // What an earlier build left when it was cut off while its run for DLC100, stopped after Ann's
    // order of a.txt, wrote lines 2 to 4 back into a.txt after that file's first `from` bytes.
    void leaveCutPutBack(qint64 from) {
        QDir().mkpath(path(QStringLiteral("processed")));
        writeFile(QStringLiteral("processed/a.txt"), {kAnn1, "", ""});
        OrderFileReading row(c(), OrderFileReading::newId());
        const QString left = QStringLiteral("processed/a.txt.%1.putback-2-%2").arg(row.id()).arg(from);
        writeFile(left, {kAnn1, kCy, kDi1, kDi2});
        row.record(kCutKey, QStringLiteral("a.txt"), *orderFileMark(path(left)), 0, 0);
        c().exec(QStringLiteral("UPDATE \"Order File Readings\" SET \"LastOrder\" = 1, \"LastLine\" = 1 WHERE \"ReadingId\" = ?"),
                 {row.id()});
    }
    // Starts a run for DLC100 in a process of its own that stops after its first order, a record
    // for Gus having been written under a.txt just before, and waits there, its reading's lock
    // held, until `test` marks "go on".
    std::unique_ptr<QProcess> startStoppingRun(const QTemporaryDir& marks, Workstation& test) {
        test.number = 2;
        test.folder = marks.path();
        return startCutRun(marks, {{kPoint, QStringLiteral("stopped")},
                                   {kAt, QStringLiteral("1")},
                                   {kStopAfter, QStringLiteral("1")},
                                   {kWait, QStringLiteral("1")}});
    }
    // The names in `folder` as they are on the disk, sorted.
    static QList<QByteArray> namesOnDisk(const QString& folder) {
        QList<QByteArray> names;
        if (DIR* d = ::opendir(QFile::encodeName(folder).constData())) {
            while (const dirent* e = ::readdir(d))
                if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0) names << QByteArray(e->d_name);
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void append(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::Append) && f.write(bytes) == bytes.size());
    }
};

// A run stopped after the first of three orders writes nothing back into the order file: its
// reading stays in the processed folder, open with its customer, and its summary says what waits
// from which line for whom. Another customer's run takes the rest up for that customer; the
// customer's own run then finds nothing left.
TEST_P(DistanceLearningStopTest, AStoppedRunLeavesItsRestForTheNextRunForItsCustomer) {
    writeFile(QStringLiteral("a.txt"), {kAnn1, kCy, kDi1, kDi2});
    const DistanceLearningRun stopped = stopAfterTheFirstOrder(kCutKey);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.unreadable.isEmpty()) << stopped.unreadable.join(QLatin1Char('\n')).toStdString();
    QString reading;
    ASSERT_NO_FATAL_FAILURE(theReadingLeft(reading));
    EXPECT_EQ(distanceLearningSummary(stopped).toStdString(),
              (QStringLiteral("1 --> orders found\n1 --> orders added") + kStoppedHeading +
               QStringLiteral("a.txt, from line 2: 2 orders (lines 2 to 4) of DLC100, in '%1'").arg(QDir::toNativeSeparators(reading)))
                  .toStdString());
    EXPECT_EQ(files().join(QLatin1Char(' ')), QStringLiteral("processed/a.txt processed/") + QFileInfo(reading).fileName());
    const QStringList open = OrderFileReading::openIds(c());
    ASSERT_EQ(open.size(), 1);
    OrderFileReading row(c(), open.first());
    ASSERT_TRUE(row.load());
    EXPECT_EQ(row.key(), kCutKey);
    EXPECT_EQ(row.lastLine(), 1);

    const DistanceLearningRun other = nextRun();
    EXPECT_EQ(other.found, 2);
    EXPECT_EQ(other.resumed.join(QLatin1Char('\n')).toStdString(),
              "a.txt, from line 2, as orders of DLC100 as that run imported them; 1 order of it was added before that run ended");
    EXPECT_TRUE(other.unreadable.isEmpty()) << other.unreadable.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(runFor(kCutKey).found, 0);
    EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100 Cy:1:DLC100 Di:2:DLC100");
    EXPECT_EQ(readFile(QStringLiteral("processed/a.txt")), kAnn1 + "\r\n\r\n" + kCy + "\r\n\r\n" + kDi1 + "\r\n" + kDi2 + "\r\n\r\n");
    EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "processed/a.txt");
    expectNothingLeft();
}

// A run for DLC100 on another workstation stops after Ann's order, a record for Gus having been
// written under the file's name during the run. At that moment a run for DLC200 leaves the
// stopped reading to its run and reads Gus's record as a new file of its own. Then a copy of the
// order file is put into the folder, or the stopped reading's file is moved back into it; a run
// for DLC200 and then the stopped customer's run follow. Every order is stored once, for its own
// customer, and the copy is named rather than read.
TEST_P(DistanceLearningStopTest, AStoppedRunsOrdersAreStoredOnceForTheirCustomer) {
    const QList<QByteArray> records = {kAnn1, kAnn2, kCy, kDi1, kDi2};
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "a copy of the order file put into the folder" : "the stopped reading's file moved back");
        startOver();
        writeFile(QStringLiteral("a.txt"), records);
        const QByteArray original = readFile(QStringLiteral("a.txt"));
        QTemporaryDir marks;
        Workstation test;
        const std::unique_ptr<QProcess> stopping = startStoppingRun(marks, test);
        ASSERT_NO_FATAL_FAILURE(test.waitFor(QStringLiteral("reading")));

        const DistanceLearningRun atOnce = nextRun();
        EXPECT_EQ(atOnce.found, 1);
        EXPECT_TRUE(atOnce.unreadable.isEmpty()) << atOnce.unreadable.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(atOnce.beingRead.size(), 1) << atOnce.beingRead.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:2:DLC100 Gus:1:DLC200");
        test.mark(QStringLiteral("go on"));
        const QByteArray summary = testsupport::finishWorkstation(*stopping, 1, marks.path());
        QString reading;
        ASSERT_NO_FATAL_FAILURE(theReadingLeft(reading));
        EXPECT_EQ(QString::fromUtf8(summary).toStdString(),
                  (QStringLiteral("1 --> orders found\n1 --> orders added") + kStoppedHeading +
                   QStringLiteral("a.txt, from line 3: 2 orders (lines 3 to 5) of DLC100, in '%1'").arg(QDir::toNativeSeparators(reading)))
                      .toStdString());

        if (copy) {
            QFile f(path(QStringLiteral("a.txt")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(original) == original.size());
        } else {
            ASSERT_TRUE(QFile::rename(reading, path(QStringLiteral("a.txt"))));
        }
        const DistanceLearningRun after = nextRun();
        EXPECT_EQ(after.found, 2);
        EXPECT_EQ(after.resumed.join(QLatin1Char('\n')).toStdString(),
                  "a.txt, from line 3, as orders of DLC100 as that run imported them; 1 order of it was added before that run ended");
        const QString copyNamed = QStringLiteral(
                                      "'%1' has the name, size and bytes of the order file that a run for DLC100 was reading as '%2' "
                                      "when it stopped or was cut off, and a later run took that reading up: it is not read again. "
                                      "Remove it.")
                                      .arg(shown(QStringLiteral("a.txt")), QDir::toNativeSeparators(reading));
        EXPECT_EQ(after.unreadable.join(QLatin1Char('\n')).toStdString(), copy ? copyNamed.toStdString() : "");
        const DistanceLearningRun own = runFor(kCutKey);
        EXPECT_EQ(own.found, 0);
        EXPECT_EQ(own.unreadable.join(QLatin1Char('\n')).toStdString(), copy ? copyNamed.toStdString() : "");

        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:2:DLC100 Cy:1:DLC100 Di:2:DLC100 Gus:1:DLC200");
        EXPECT_EQ(
            readFile(QStringLiteral("processed/a.txt")).toStdString(),
            (kAnn1 + "\r\n" + kAnn2 + "\r\n\r\n" + kGus + "\r\n\r\n" + kCy + "\r\n\r\n" + kDi1 + "\r\n" + kDi2 + "\r\n\r\n").toStdString());
        EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), copy ? "a.txt processed/a.txt" : "processed/a.txt");
        expectNothingLeft();
    }
}

// Two readings of one file name wait, one a stopped run's for DLC100 and one a cut run's for
// DLC200: the next run, for DLC200, takes each up for its own customer.
TEST_P(DistanceLearningStopTest, TwoReadingsOfOneNameAreEachTakenUpForTheirCustomer) {
    writeFile(QStringLiteral("a.txt"), {kAnn1, kCy, kDi1, kDi2});
    EXPECT_TRUE(stopAfterTheFirstOrder(kCutKey).cancelled);
    // An earlier a.txt of the other customer's, as a run on another workstation left it when cut.
    const QString id = OrderFileReading::newId();
    const QString reading = QStringLiteral("processed/") + readingFileName(QStringLiteral("a.txt"), id);
    writeFile(reading, {kEd, kFay});
    OrderFileReading cut(c(), id);
    cut.record(kNextKey, QStringLiteral("a.txt"), *orderFileMark(path(reading)), QFileInfo(path(QStringLiteral("processed/a.txt"))).size(),
               0);
    const DistanceLearningRun next = nextRun();
    EXPECT_EQ(next.found, 4);
    EXPECT_TRUE(next.unreadable.isEmpty()) << next.unreadable.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(runFor(kCutKey).found, 0);
    EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100 Cy:1:DLC100 Di:2:DLC100 Ed:1:DLC200 Fay:1:DLC200");
    EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "processed/a.txt");
    expectNothingLeft();
}

// What an earlier build's run for DLC100, stopped after Ann's order, left of lines 2 to 4 of
// a.txt (Cy's and Di's orders) is taken over by a run for DLC200, for DLC100: lines put back into
// a.txt as that build left them, and a put-back a cut broke off before any of it reached a.txt.
// Lines put back and written to since, or gone, and a put-back cut off after part of it reached
// a.txt are named and not read, until the clerk does what the message says. Each order is
// stored once, for its customer.
TEST_P(DistanceLearningStopTest, WhatAnEarlierBuildPutBackIsTakenOverForItsCustomer) {
    const QByteArray putBack = kCy + "\r\n" + kDi1 + "\r\n" + kDi2 + "\r\n";
    const qint64 fayBytes = kFay.size() + 2;
    const QString changed = QStringLiteral(
                                "'%1' holds orders of DLC100 that a run of an earlier build put back there when it was stopped, "
                                "but it is not as that run left it: it was written to since, or replaced, so no run reads it. Once "
                                "it is as that run left it (its first %2 bytes: move what follows them into an order file of "
                                "another name), the next run imports it for DLC100.")
                                .arg(shown(QStringLiteral("a.txt")))
                                .arg(putBack.size());
    const QString gone = QStringLiteral(
                             "The order file '%1', into which a run for DLC100 of an earlier build put back the orders it had not "
                             "read when it was stopped, is gone: they were never imported. Put it back into the folder as it was, "
                             "and the next run imports them for DLC100.")
                             .arg(shown(QStringLiteral("a.txt")));
    // What every run says of the put-back a cut broke off after part of it reached a.txt.
    const auto partWritten = [&] {
        const QString left = orderFileLeftovers(QDir(path(QStringLiteral("processed")))).value(0).path;
        return QStringLiteral(
                   "'%1' holds the order file 'a.txt' as a run for DLC100 of an earlier build read it. That run was stopped, and was "
                   "cut off while it wrote lines 2 to 4 of it back into '%2' after that file's first %3 bytes: '%2' is not as it "
                   "was then (it holds more than those bytes, perhaps part of those lines, or it is gone), so neither file is read. "
                   "Once '%2' holds those bytes and nothing after them (move what follows them into an order file of another name, "
                   "leaving out what it holds of lines 2 to 4 of '%1'), the next run takes '%1' up for DLC100 from line 2.")
            .arg(QDir::toNativeSeparators(left), shown(QStringLiteral("a.txt")), QString::number(fayBytes));
    };
    // Lines put back are counted from the first of them; the stopped run's orders are not theirs.
    const QString putBackFromLine1 = QStringLiteral(
        "a.txt, from line 1 of the lines a stopped run of an earlier build put back into it, as orders of DLC100 as that run "
        "imported them (the orders that run added before it was stopped are not counted here)");
    const QString fromLine2 =
        QStringLiteral("a.txt, from line 2, as orders of DLC100 as that run imported them; 1 order of it was added before that run ended");
    const auto leavePutBack = [&] {
        QDir().mkpath(path(QStringLiteral("processed")));
        writeFile(QStringLiteral("a.txt"), {kCy, kDi1, kDi2, ""});
        recordEarlierPutBack(QStringLiteral("a.txt"), kCutKey);
    };
    const struct {
        const char* what;
        std::function<void()> leave;
        std::function<QString()> named;  // what the first run says; empty: it takes the lines up
        std::function<void()> follow;    // what the clerk does as the message says
        QString resumed;                 // what the run that takes the lines up says
        QStringList stored;
    } cases[] = {
        {"put back as that build left them", leavePutBack, {}, {}, putBackFromLine1, {"Cy:1:DLC100", "Di:2:DLC100"}},
        {"put back and written to since",
         [&] {
             leavePutBack();
             append(QStringLiteral("a.txt"), kGus + "\r\n");
         },
         [&] { return changed; },
         [&] {
             ASSERT_TRUE(QFile::resize(path(QStringLiteral("a.txt")), putBack.size()));
             writeFile(QStringLiteral("g.txt"), {kGus});
         },
         putBackFromLine1,
         {"Cy:1:DLC100", "Di:2:DLC100", "Gus:1:DLC200"}},
        {"put back and gone",
         [&] {
             leavePutBack();
             ASSERT_TRUE(QFile::remove(path(QStringLiteral("a.txt"))));
         },
         [&] { return gone; },
         [&] {
             writeFile(QStringLiteral("a.txt"), {kCy, kDi1, kDi2, ""});
         },
         putBackFromLine1,
         {"Cy:1:DLC100", "Di:2:DLC100"}},
        {"cut before any of it was put back", [&] { leaveCutPutBack(0); }, {}, {}, fromLine2, {"Cy:1:DLC100", "Di:2:DLC100"}},
        {"cut after part of it was put back",
         [&] {
             writeFile(QStringLiteral("a.txt"), {kFay, ""});
             leaveCutPutBack(fayBytes);
             append(QStringLiteral("a.txt"), putBack.left(40));
         },
         partWritten,
         [&] { ASSERT_TRUE(QFile::resize(path(QStringLiteral("a.txt")), fayBytes)); },
         fromLine2,
         {"Cy:1:DLC100", "Di:2:DLC100", "Fay:1:DLC200"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        startOver();
        ASSERT_NO_FATAL_FAILURE(k.leave());
        const QString named = k.named ? k.named() : QString();
        DistanceLearningRun r = nextRun();
        EXPECT_EQ(r.unreadable.join(QLatin1Char('\n')).toStdString(), named.toStdString());
        if (!named.isEmpty()) {
            EXPECT_EQ(r.found, 0);
            EXPECT_EQ(nextRun().unreadable.join(QLatin1Char('\n')).toStdString(), named.toStdString());
            EXPECT_TRUE(stored().isEmpty());
            ASSERT_NO_FATAL_FAILURE(k.follow());
            r = nextRun();
            EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(r.resumed.join(QLatin1Char('\n')).toStdString(), k.resumed.toStdString());
        EXPECT_EQ(runFor(kCutKey).found, 0);
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), k.stored.join(QLatin1Char(' ')).toStdString());
        expectNothingLeft();
    }
}

// Lines an earlier build put back stay their customer's while the run that takes them over
// cannot move their file aside (the processed folder is a plain file), or is cut once it has
// moved it, before it recorded the move: another customer's run imports them for DLC100, each
// once, and a record written under the name after the move is a new file, that run's own.
TEST_P(DistanceLearningStopTest, LinesAnEarlierBuildPutBackStayTheirCustomersUntilTheirFileIsMovedAside) {
    const QString processed = path(QStringLiteral("processed"));
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut after the move" : "the move fails");
        startOver();
        writeFile(QStringLiteral("a.txt"), {kCy, kDi1, kDi2, ""});
        recordEarlierPutBack(QStringLiteral("a.txt"), kCutKey);
        if (cut) {
            ASSERT_NO_FATAL_FAILURE(runCutOff({{kPoint, QStringLiteral("moved aside")}, {kAt, QStringLiteral("1")}}));
            writeFile(QStringLiteral("a.txt"), {kEd});
        } else {
            QFile plain(processed);
            ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
            plain.close();
            EXPECT_EQ(nextRun().found, 0);
            EXPECT_EQ(readFile(QStringLiteral("a.txt")), kCy + "\r\n" + kDi1 + "\r\n" + kDi2 + "\r\n");
            ASSERT_TRUE(QFile::remove(processed));
        }
        const DistanceLearningRun other = nextRun();
        EXPECT_TRUE(other.unreadable.isEmpty()) << other.unreadable.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(other.found, cut ? 3 : 2);
        EXPECT_EQ(runFor(kCutKey).found, 0);
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), cut ? "Cy:1:DLC100 Di:2:DLC100 Ed:1:DLC200" : "Cy:1:DLC100 Di:2:DLC100");
        EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "processed/a.txt");
        expectNothingLeft();
    }
}

// A run that takes up what a stop left is cut between Cy's commit and his records, or after them,
// where other records come before his in the processed file: a stopped reading of a.txt (Ann's
// order read), Gus's record written under its name meanwhile and read by a run for DLC200 on
// another workstation; and lines an earlier build's run put back into a.txt after it was stopped
// past Ann's order. The next run gives the processed file what the cut kept from it, and every
// record is there once.
TEST_P(DistanceLearningStopTest, ACutInARunThatTakesUpAStopIsResumedExactly) {
    const QByteArray cyDi = kCy + "\r\n\r\n" + kDi1 + "\r\n" + kDi2 + "\r\n\r\n";
    const auto stoppedWhileAnotherRunReads = [&] {
        writeFile(QStringLiteral("a.txt"), {kAnn1, kAnn2, kCy, kDi1, kDi2});
        QTemporaryDir marks;
        Workstation test;
        const std::unique_ptr<QProcess> stopping = startStoppingRun(marks, test);
        ASSERT_NO_FATAL_FAILURE(test.waitFor(QStringLiteral("reading")));
        EXPECT_EQ(nextRun().found, 1);
        test.mark(QStringLiteral("go on"));
        testsupport::finishWorkstation(*stopping, 1, marks.path());
    };
    const auto putBackByAnEarlierBuild = [&] {
        QDir().mkpath(path(QStringLiteral("processed")));
        writeFile(QStringLiteral("processed/a.txt"), {kAnn1, "", ""});
        writeFile(QStringLiteral("a.txt"), {kCy, kDi1, kDi2, ""});
        recordEarlierPutBack(QStringLiteral("a.txt"), kCutKey);
    };
    const struct {
        const char* what;
        std::function<void()> leave;
        QByteArray before;  // the processed file before the run that takes the stop up
        QString resumed;    // what the run after the cut says, but what the processed file was given
        int cyLine;
        QString stored;
    } cases[] = {
        {"a stopped reading", stoppedWhileAnotherRunReads, kAnn1 + "\r\n" + kAnn2 + "\r\n\r\n" + kGus + "\r\n\r\n",
         QStringLiteral("a.txt, from line 4, as orders of DLC100 as that run imported them; 2 orders of it were added before that run "
                        "ended"),
         3, QStringLiteral("Ann:2:DLC100 Cy:1:DLC100 Di:2:DLC100 Gus:1:DLC200")},
        {"an earlier build's put-back", putBackByAnEarlierBuild, kAnn1 + "\r\n\r\n",
         QStringLiteral("a.txt, from line 2, as orders of DLC100 as that run imported them; 1 order of it was added before that run "
                        "ended"),
         1, QStringLiteral("Cy:1:DLC100 Di:2:DLC100")},
    };
    for (const auto& k : cases)
        for (const char* point : {"recorded", "written"}) {
            SCOPED_TRACE(std::string(k.what) + ", cut once " + point);
            startOver();
            ASSERT_NO_FATAL_FAILURE(k.leave());
            EXPECT_EQ(readFile(QStringLiteral("processed/a.txt")).toStdString(), k.before.toStdString());

            ASSERT_NO_FATAL_FAILURE(runCutOff({{kPoint, QString::fromLatin1(point)}, {kAt, QStringLiteral("1")}}));
            const DistanceLearningRun r = nextRun();
            EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(QLatin1Char('\n')).toStdString();
            const QString given =
                QStringLiteral("; '%1' was given the records of line %2, which the run that ended early had not written there")
                    .arg(shown(QStringLiteral("processed/a.txt")))
                    .arg(k.cyLine);
            EXPECT_EQ(r.resumed.join(QLatin1Char('\n')).toStdString(),
                      (k.resumed + (QLatin1String(point) == QLatin1String("recorded") ? given : QString())).toStdString());
            EXPECT_EQ(stored().join(QLatin1Char(' ')), k.stored);
            EXPECT_EQ(readFile(QStringLiteral("processed/a.txt")).toStdString(), (k.before + cyDi).toStdString());
            EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "processed/a.txt");
            expectNothingLeft();
        }
}

// A run for DLC100 stops after Ann's order. Its reading file is moved back into the folder by
// hand, or deleted and then put back into the folder as the run after says; a record for Gus
// then arrives under the file's name. Every run names the file and reads none of it until the
// clerk does as it says; then each order is stored once, for its own customer.
TEST_P(DistanceLearningStopTest, AStoppedFilePutBackAndWrittenToIsNotReadAgain) {
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted, then put back as the next run says" : "moved back by hand");
        startOver();
        writeFile(QStringLiteral("a.txt"), {kAnn1, kCy, kDi1, kDi2, ""});
        const QByteArray original = readFile(QStringLiteral("a.txt"));
        EXPECT_TRUE(stopAfterTheFirstOrder(kCutKey).cancelled);
        QString reading;
        ASSERT_NO_FATAL_FAILURE(theReadingLeft(reading));
        if (deleted) {
            ASSERT_TRUE(QFile::remove(reading));
            const DistanceLearningRun named = nextRun();
            EXPECT_EQ(named.unreadable.join(QLatin1Char('\n')).toStdString(),
                      QStringLiteral("The order file '%1', which a run for DLC100 was reading as '%2' when it stopped or was cut off, "
                                     "is gone: lines 2 to 4 of it were never imported. Put it back into the folder as it was, and the "
                                     "next run imports them for DLC100.")
                          .arg(shown(QStringLiteral("a.txt")), QDir::toNativeSeparators(reading))
                          .toStdString());
            writeFile(QStringLiteral("a.txt"), {original});
        } else {
            ASSERT_TRUE(QFile::rename(reading, path(QStringLiteral("a.txt"))));
        }
        ASSERT_NO_FATAL_FAILURE(append(QStringLiteral("a.txt"), kGus + "\r\n"));
        const QString named = QStringLiteral(
                                  "'%1' begins with the order file that a run for DLC100 was reading as '%2' when it stopped or was "
                                  "cut off, and was written to since: it is not read. Move what follows its first %3 bytes into an "
                                  "order file of another name; the next run then takes '%1' up for DLC100 where that run left it, "
                                  "and reads the other file as new.")
                                  .arg(shown(QStringLiteral("a.txt")), QDir::toNativeSeparators(reading))
                                  .arg(original.size());
        for (const CustomerKey& key : {kNextKey, kCutKey}) {
            const DistanceLearningRun r = runFor(key);
            EXPECT_EQ(r.found, 0);
            EXPECT_EQ(r.unreadable.join(QLatin1Char('\n')).toStdString(), named.toStdString());
            EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100");
        }

        // The clerk does as the runs say.
        ASSERT_TRUE(QFile::resize(path(QStringLiteral("a.txt")), original.size()));
        writeFile(QStringLiteral("g.txt"), {kGus});
        const DistanceLearningRun r = nextRun();
        EXPECT_TRUE(r.unreadable.isEmpty()) << r.unreadable.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(runFor(kCutKey).found, 0);
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100 Cy:1:DLC100 Di:2:DLC100 Gus:1:DLC200");
        EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "processed/a.txt processed/g.txt");
        expectNothingLeft();
    }
}

// An order file whose name begins with a byte-order mark or holds a non-character is found again
// by its reading under that very name. A run for DLC100 is stopped after Ann's order; its reading
// waits in the processed folder, or is moved back into the folder by hand; a run for DLC200 takes
// it up from line 2 for DLC100, and a copy of the file put into the folder afterwards is named,
// not read. Each order is stored once, for DLC100.
TEST_P(DistanceLearningStopTest, AFileIsFoundAgainByItsNameAsItIs) {
    const struct {
        const char* what;
        QString name;
    } cases[] = {
        {"a byte-order mark first", QChar(0xFEFF) + QStringLiteral("a.txt")},
        {"U+FFFE first", QChar(0xFFFE) + QStringLiteral("a.txt")},
        {"U+FFFE inside", QStringLiteral("a") + QChar(0xFFFE) + QStringLiteral(".txt")},
        {"U+FFFF first", QChar(0xFFFF) + QStringLiteral("a.txt")},
        {"U+FFFF inside", QStringLiteral("a") + QChar(0xFFFF) + QStringLiteral(".txt")},
    };
    for (const auto& k : cases)
        for (const bool movedBack : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (movedBack ? ", the reading moved back by hand" : ""));
            startOver();
            writeFile(k.name, {kAnn1, kCy, kDi1, kDi2});
            ASSERT_EQ(namesOnDisk(folder_), QList<QByteArray>{k.name.toUtf8()});
            const QByteArray original = readFile(k.name);
            const DistanceLearningRun stopped = stopAfterTheFirstOrder(kCutKey);
            EXPECT_TRUE(stopped.cancelled);
            EXPECT_TRUE(stopped.unreadable.isEmpty()) << stopped.unreadable.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100");
            const QStringList open = OrderFileReading::openIds(c());
            ASSERT_EQ(open.size(), 1);
            const QString reading = path(QStringLiteral("processed/") + readingFileName(k.name, open.first()));
            ASSERT_TRUE(QFile::exists(reading));
            if (movedBack) ASSERT_TRUE(QFile::rename(reading, path(k.name)));

            const DistanceLearningRun next = nextRun();
            EXPECT_EQ(next.found, 2);
            EXPECT_EQ(next.resumed.join(QLatin1Char('\n')).toStdString(),
                      (k.name + QStringLiteral(", from line 2, as orders of DLC100 as that run imported them; 1 order of it was "
                                               "added before that run ended"))
                          .toStdString());
            EXPECT_TRUE(next.unreadable.isEmpty()) << next.unreadable.join(QLatin1Char('\n')).toStdString();

            writeFile(k.name, {original});
            const DistanceLearningRun own = runFor(kCutKey);
            EXPECT_EQ(own.found, 0);
            EXPECT_EQ(own.unreadable.join(QLatin1Char('\n')).toStdString(),
                      QStringLiteral("'%1' has the name, size and bytes of the order file that a run for DLC100 was reading as '%2' "
                                     "when it stopped or was cut off, and a later run took that reading up: it is not read again. "
                                     "Remove it.")
                          .arg(shown(k.name), QDir::toNativeSeparators(reading))
                          .toStdString());
            EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100 Cy:1:DLC100 Di:2:DLC100");
            EXPECT_EQ(readFile(QStringLiteral("processed/") + k.name).toStdString(),
                      (kAnn1 + "\r\n\r\n" + kCy + "\r\n\r\n" + kDi1 + "\r\n" + kDi2 + "\r\n\r\n").toStdString());
            QList<QByteArray> inFolder = {k.name.toUtf8(), "processed"};
            std::sort(inFolder.begin(), inFolder.end());
            EXPECT_EQ(namesOnDisk(folder_), inFolder);
            EXPECT_EQ(namesOnDisk(path(QStringLiteral("processed"))), QList<QByteArray>{k.name.toUtf8()});
            EXPECT_TRUE(OrderFileReading::openIds(c()).isEmpty());
        }
}

TESSARY_ENGINES(DistanceLearningStopTest);

}  // namespace
