// The import's entry points: its settings, the order files of a folder, the summary of a run,
// the test points, and the import as the main window runs it. The orders are made in
// DistanceLearningOrders.cpp, their records logged in DistanceLearningLogFiles.cpp, each order
// file read in DistanceLearningFileRun.cpp and a whole run led in DistanceLearningRun.cpp.

#include "imports/DistanceLearningImport.h"

#include "common/Session.h"
#include "common/dialogs/Progress.h"
#include "imports/DistanceLearningInternal.h"
#include "imports/ImportFile.h"
#include "imports/OrderFileReading.h"
#include "platform/data/Connections.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "shell/Routines.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace imports {
namespace {

const QString kDlSection = QStringLiteral("data");

std::function<void(const QString&)>& dlTestPoint() {
    static std::function<void(const QString&)> atPoint;
    return atPoint;
}

std::function<int(const QString&)>& dlFolderSyncHook() {
    static std::function<int(const QString&)> beforeSync;
    return beforeSync;
}

}  // namespace

void dlPoint(const char* point) {
    if (const auto& atPoint = dlTestPoint()) atPoint(QString::fromLatin1(point));
}

int dlSyncFolder(const QString& folder) {
    if (const auto& beforeSync = dlFolderSyncHook())
        if (const int error = beforeSync(folder)) return error;
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    // Some file systems cannot sync a folder (EINVAL): what they hold is as sure as it gets.
    const int error = ::fsync(dir) != 0 && errno != EINVAL ? errno : 0;
    ::close(dir);
    return error;
}

DistanceLearningSettings distanceLearningSettings() {
    const QString shared = settings::sharedIniPath();
    auto read = [&shared](const QString& key, const QString& fallback) {
        const QString v = ::GetIniString(shared, kDlSection, key, QString()).trimmed();
        return v.isEmpty() ? fallback : v;
    };
    DistanceLearningSettings s;
    s.firmPhone = read(QStringLiteral("FirmPhoneNumber"), QStringLiteral("8005550134"));
    const char* sites[] = {"1200 Harbor Industrial Pkwy", "45 Quarry Road", "3300 Commerce Center Dr", "8 Foundry Lane"};
    for (int i = 0; i < 4; ++i)
        s.siteAddresses << read(QStringLiteral("SiteAddress%1").arg(i + 1), QString::fromLatin1(sites[i]));
    return s;
}

namespace {

QString dlListed(const QStringList& entries) {
    constexpr int kShown = 20;
    QString text;
    for (int i = 0; i < entries.size() && i < kShown; ++i) text += QLatin1Char('\n') + entries.at(i);
    if (entries.size() > kShown) text += QStringLiteral("\n... and %1 more").arg(entries.size() - kShown);
    return text;
}

QString dlSummary(int found, int exceptions, int unknown, const QStringList& failures) {
    QString text = QStringLiteral("%1 --> orders found\n%2 --> orders added").arg(found).arg(found - exceptions - unknown);
    if (exceptions > 0) text += QStringLiteral("\n%1 --> exceptions").arg(exceptions);
    if (unknown > 0) text += QStringLiteral("\n%1 --> not known whether added").arg(unknown);
    if (!failures.isEmpty()) text += QStringLiteral("\n\nOrders not added (their records are in the \"E-\" files):") + dlListed(failures);
    return text;
}

}  // namespace

QString distanceLearningSummary(int found, int exceptions, const QStringList& failures) {
    return dlSummary(found, exceptions, 0, failures);
}

QString distanceLearningSummary(const DistanceLearningRun& run) {
    QString text = dlSummary(run.found, run.exceptions, static_cast<int>(run.unknown.size()), run.failures);
    if (!run.unknown.isEmpty()) text += QStringLiteral("\n\nThe connection to the database was lost while saving:") + dlListed(run.unknown);
    if (!run.resumed.isEmpty())
        text += QStringLiteral("\n\nTaken up again where an earlier run stopped or was cut off:") + dlListed(run.resumed);
    if (!run.waiting.isEmpty())
        text += QStringLiteral(
                    "\n\nStopped before the end of an order file: the orders not read wait in the processed folder, and the "
                    "next run imports them for the customer named, whoever runs it:") +
                dlListed(run.waiting);
    if (!run.beingRead.isEmpty()) text += QStringLiteral("\n\nBeing read by another run, and left to it:") + dlListed(run.beingRead);
    if (run.filesWait && !run.cancelled)
        text += QStringLiteral("\n\nThe import stopped there: the order files after it were not read; they wait for the next run.");
    return text;
}

void setDistanceLearningTestPoint(std::function<void(const QString& point)> atPoint) { dlTestPoint() = std::move(atPoint); }

void setDistanceLearningFolderSyncHook(std::function<int(const QString& folder)> beforeSync) { dlFolderSyncHook() = std::move(beforeSync); }

QStringList distanceLearningFiles(const QString& folder) {
    if (folder.trimmed().isEmpty() || !QDir(folder).exists()) return {};
    QStringList files = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // The exception files of earlier runs wait for the user; they are no order files.
    files.removeIf([](const QString& name) { return name.startsWith(QLatin1String("E-"), Qt::CaseInsensitive); });
    return files;
}

QString dlLineRange(int first, int last, bool capital) {
    const QString text = first == last ? QStringLiteral("line %1").arg(first) : QStringLiteral("lines %1 to %2").arg(first).arg(last);
    return capital ? text.at(0).toUpper() + text.mid(1) : text;
}

QString dlShown(const QString& path) { return QDir::toNativeSeparators(path); }

namespace {

bool& dlRunning() {
    static bool running = false;
    return running;
}

}  // namespace

void ImportDistanceLearningOrders() {
    if (dlRunning()) {
        ui::msg(QStringLiteral("The Distance Learning import is already running."), ui::MessageIcon::Warning);
        return;
    }
    Session& session = Session::instance();
    // The settings file as it stands now: a folder set while the program runs counts.
    const QString folder = settings::distanceLearningFolder();
    const QStringList files = distanceLearningFiles(folder);
    const QList<OrderFileLeftover> leftovers = files.isEmpty() && QDir(folder).exists() && !folder.trimmed().isEmpty()
                                                   ? orderFileLeftovers(QDir(QDir(folder).filePath(QStringLiteral("processed"))))
                                                   : QList<OrderFileLeftover>();
    const bool toTakeUp = std::any_of(leftovers.cbegin(), leftovers.cend(),
                                      [](const OrderFileLeftover& left) { return left.kind != OrderFileLeftover::Kept; });
    if (files.isEmpty() && !toTakeUp) {
        ui::msg(QStringLiteral("Text file could NOT be found!\n\n") +
                lookedForText(QStringLiteral("*.txt"), folder, QStringLiteral("DistanceLearningDirectory")));
        // What earlier runs kept is named by every run until it is removed.
        for (const QString& kept : distanceLearningKeptFiles(folder, leftovers, session.currentCustomer(), data::MainConnection()))
            ui::msg(kept, ui::MessageIcon::Critical);
        for (const QString& name : distanceLearningNamesNotUtf8(folder)) ui::msg(name, ui::MessageIcon::Critical);
        if (QDir(folder).exists())
            for (const QString& gone : distanceLearningReadingsGone(folder, session.currentCustomer(), data::MainConnection()))
                ui::msg(gone, ui::MessageIcon::Critical);
        return;
    }
    if (!ui::ask(QStringLiteral("Distance Learning file found. Continue with load?"))) return;
    dlRunning() = true;
    struct DlDone {
        ~DlDone() { dlRunning() = false; }
    } done;
    DistanceLearningRun run;
    {
        ui::BusyCursor busy;
        Progress progress;
        progress.setStage(QStringLiteral("Importing Orders ...."));
        progress.allowCancel();
        progress.show();
        Progress::yield();
        run = importDistanceLearningFiles(folder, files, session.currentCustomer(), distanceLearningSettings(),
                                          data::MainConnection(), [&progress](int done) {
                                              progress.setStage(QStringLiteral("Importing Orders .... %1").arg(done));
                                              Progress::yield();
                                              return !progress.cancelled();
                                          });
        progress.unload();
    }
    if (run.lastOrderId > 0) session.currentOrder().CurrentOrderId = run.lastOrderId;
    for (const QString& unreadable : run.unreadable) ui::msg(unreadable, ui::MessageIcon::Critical);
    ui::msg(distanceLearningSummary(run));
}

namespace {
const shell::RoutineRegistration dlImportRoutine(QStringLiteral("ImportDistanceLearningOrders"), [] {
    ImportDistanceLearningOrders();
});
}  // namespace

}  // namespace imports
