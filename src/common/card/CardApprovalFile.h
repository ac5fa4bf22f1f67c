#pragma once
// The file of kept card approvals as the approvals' sources share it (CardApprovals.cpp and
// CardApprovalFile.cpp only): an entry as kept, the view read of the file for the main
// database, and the reading and changing of the file and the taking out of recorded approvals.

#include "common/card/CardApprovals.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace common::card {

inline const QString kApprovalSource = QStringLiteral("CreditCardProcessing");
inline const QString kApprovalSignature = QStringLiteral("RecordCardApproval");

struct KeptApproval {
    QString database;      // the identity of its database; an older build's: the settings' text
    QString databaseName;  // how the settings named it (older builds: none)
    CardTransaction approval;
    qsizetype place = -1;  // its place in the file as read
    // The reference as the file holds it (without blanks at either end), written back so and
    // part of an older build's entry's identifier; null for an entry not read from the file.
    QString keptReference;
    bool olderBuild() const { return approval.chargeId.isEmpty(); }
};

// The charge an older build's entry stands for once it is noted: its identifier is made from
// the entry's own values, so that one entry is noted once however often it is met (a second
// program of the user, a copy of the file, a round whose forgetting failed), and an entry with
// other values is noted on its own.
QString olderEntryChargeId(const KeptApproval& k);

// The charge a kept approval is of: its own, or for an older build's entry the one it is
// noted as.
QString keptChargeId(const KeptApproval& k);

// Whether anything is in the file's place: a symbolic link that leads nowhere is, and then it
// cannot be read.
bool approvalFileIsThere();

// Changes the file under its lock; false (error says why) when it cannot be read or written:
// a file that cannot be read is left as it is.
bool changeApprovalFile(const std::function<void(QList<KeptApproval>&)>& change, QString* error);

// A fingerprint of the file's whole content, read a piece at a time so that no copy of a
// large file is held: the content read last is parsed again only when this differs.
struct ContentPrint {
    qint64 size = -1;
    size_t hash = 0;
    bool operator==(const ContentPrint&) const = default;
};

// What the file holds for the main database, in full, and of what it holds for others only as
// much as is told: a round stays cheap however many approvals other databases have waiting.
struct KeptView {
    QList<KeptApproval> here;       // kept for the main database (keptHere)
    QList<KeptApproval> elsewhere;  // the first kElsewhereListed kept for other databases
    qsizetype elsewhereCount = 0;
    bool mayBeHere = false;  // kept for a database this one may be, its identity unknown now
    // The content read, and where in it each approval's text lies (from its "{" to after its
    // "}"), so that approvals can leave the file without the others being read again.
    ContentPrint print;
    QList<std::pair<qsizetype, qsizetype>> places;
    qint64 readMs = 0;  // how long reading and parsing the content took
};
// How many approvals of each kind the clerk is told by name; the rest are counted.
constexpr qsizetype kElsewhereListed = 10;

// The approvals kept, as a view for the main database of `identity`; nothing (fault says why)
// when the file cannot be read. The file is parsed again only when its content, or the
// database, differs from the last parse.
std::optional<KeptView> readKeptView(const QString& identity, const QString& olderText, QString* fault);

// Takes out of the file, in one write, the approvals read back stored: those whose charge
// (keptChargeId) is named; `what` names them in the trace log should the write fail.
void forget(const QSet<QString>& charges, const QString& what);

// Takes the approvals at the places out of the file as the view read it, in one write that
// copies the others' text as it is: nothing of the file is parsed or written anew, so that
// this takes little longer than reading the file. When the file has changed since, or its
// places are not known, they are found by their charges (forget) instead.
void forgetAt(const KeptView& view, const QList<qsizetype>& places, const QSet<QString>& charges, const QString& what);

}  // namespace common::card
