// The program names its build: --version prints the version and the commit of the checkout it
// was built from, as git itself gives it; a build made without git (from a source archive)
// names the version alone.

#include "support/AppRun.h"

#include "BuildPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What git says of the checkout: its commit, and whether it holds changes not committed.
QString gitBuildName(const QString& checkout) {
    QProcess head;
    head.start(QStringLiteral("git"), {QStringLiteral("-C"), checkout, QStringLiteral("rev-parse"), QStringLiteral("--short=12"),
                                       QStringLiteral("HEAD")});
    if (!head.waitForFinished(30000) || head.exitCode() != 0) return QString();
    QString name = QString::fromUtf8(head.readAllStandardOutput()).trimmed();
    QProcess status;
    status.start(QStringLiteral("git"), {QStringLiteral("-C"), checkout, QStringLiteral("status"), QStringLiteral("--porcelain"),
                                         QStringLiteral("--untracked-files=no")});
    if (status.waitForFinished(30000) && !status.readAllStandardOutput().trimmed().isEmpty()) name += QStringLiteral("-modified");
    return name;
}

TEST(Version, TheVersionOptionNamesTheCommitTheProgramWasBuiltFrom) {
    const QString checkout = QStringLiteral(TESSARY_SOURCE_DIR);
    if (!QFileInfo::exists(checkout + QStringLiteral("/.git")) || QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        GTEST_SKIP() << "the source is no git checkout";
    const QString commit = gitBuildName(checkout);
    ASSERT_FALSE(commit.isEmpty());
    QTemporaryDir home;
    const shelltest::AppRun run = shelltest::runApp({home.path(), {}, {}, {QStringLiteral("--version")}, {}});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Tessary 0.2.0, build %1\n").arg(commit));
    // Nothing is set up: a version asked for is no first start.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// The build step that names the build, run on sources without git.
TEST(Version, ABuildWithoutGitNamesNoCommit) {
    QTemporaryDir sources;
    const QString generated = sources.filePath(QStringLiteral("BuildId.cpp"));
    QProcess cmake;
    cmake.start(QStringLiteral("cmake"), {QStringLiteral("-DSOURCE_DIR=") + sources.path(), QStringLiteral("-DOUTPUT=") + generated,
                                          QStringLiteral("-P"), QStringLiteral(TESSARY_SOURCE_DIR "/cmake/BuildId.cmake")});
    ASSERT_TRUE(cmake.waitForFinished(30000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
    QFile file(generated);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("QString buildCommit() { return QStringLiteral(\"\"); }"));
}

}  // namespace
