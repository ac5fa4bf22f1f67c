// Recording the card approvals kept on this workstation: keeping an approval, recording it or
// a decline, and the rounds that record every approval kept for the main database, each on its
// own, and tell the clerk what they could not record. The file itself is CardApprovalFile.cpp.

#include "common/card/CardApprovals.h"

#include "common/card/CardApprovalFile.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/data/WaitLimit.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/WindowHold.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <optional>

namespace common::card {
namespace {

// Kept approvals of the main database wait to be recorded (as last seen here).
bool keptHereWait = false;
// The charges of kept approvals that the last recording could not record here: the database
// does not hold them, or the approval differs from its charge's row (which counts already).
QSet<QString>& setAsideCharges() {
    static QSet<QString> charges;
    return charges;
}

// Whether a recorded row is read back stored; a read that fails is logged, and the approval
// stays in the file until a later recording reads it back.
bool readBack(const std::function<bool()>& stored, const QString& reference) {
    try {
        return stored();
    } catch (const data::DbError& e) {
        trace::logError(
            kApprovalSource, kApprovalSignature,
            QStringLiteral("The card transaction %1 was recorded but not read back: %2").arg(trace::valueText(reference), e.traceText()));
        return false;
    }
}

// --- the rows ---------------------------------------------------------------------------

// Records one kept approval of a charge inside the caller's bound; storedBack says whether its
// record was then read back stored, so that it can leave the file.
CardRecord recordApprovalWithin(const data::WaitLimit& bound, const CardTransaction& a, bool* storedBack) {
    ApprovalRows held;
    CardRecord r =
        writeCardRows(bound, QStringLiteral("The approval %1 of card charge %2").arg(a.reference, a.chargeId), [&](data::Connection& c) {
            {
                // The charge's lock keeps a second recording of it waiting until this one has
                // ended, committed or not, so that it then finds the row.
                data::Transaction tx(c);
                held = writeApprovalRows(c, a);
                tx.commit();
            }
            if (held.outcome != CardRecording::Stored) return;
            *storedBack = readBack([&] { return approvalIsRecorded(c, a.chargeId, a.reference); }, a.reference);
        });
    if (r.outcome != CardRecording::Stored) return r;
    r.told = held.told;
    if (held.outcome == CardRecording::NotHeld) {
        r.outcome = CardRecording::NotHeld;
        r.error = r.cause = QStringLiteral("this database holds no row of the charge");
        trace::logError(kApprovalSource, kApprovalSignature,
                        QStringLiteral("The approval %1 of card charge %2 is kept: this database holds no row of the charge.")
                            .arg(trace::valueText(a.reference), a.chargeId));
    } else if (held.outcome == CardRecording::Differs) {
        r.outcome = CardRecording::Differs;
        r.error = r.cause = held.told;
    }
    return r;
}

// Whether a row of an older build's approval is stored: by its reference with its order,
// ship sequence and amount; for one without a reference, by its order, ship sequence, time and
// amount.
bool olderApprovalIsStored(data::Connection& c, const CardTransaction& a) {
    QVariantList values = a.order.customer.values();
    values << a.order.orderId << a.shipSeqNo << QVariant::fromValue(a.amount);
    const bool referenced = !blankCardReference(a.reference);
    values << (referenced ? QVariant(cardReferenceText(a.reference)) : QVariant(a.when));
    return c
        .scalar(QStringLiteral("SELECT 1 FROM \"CreditCardTransactions\" WHERE %1 AND \"OrderId\" = ? AND \"ShipSeqNo\" = ? AND "
                               "\"Amount\" = ? AND %2")
                    .arg(CustomerKey::where(), referenced ? QStringLiteral("\"PNRef\" = ?")
                                                          : QStringLiteral("\"TransDate\" = ? AND COALESCE(\"PNRef\", '') = ''")),
                values)
        .isValid();
}

// The charge row of the identifier: whether there is one, and whether it holds the entry's
// order, ship sequence and amount (held gets them, as the clerk is told them, when it does not).
enum class ChargeRow {
    None,
    Holds,
    HoldsOther
};
ChargeRow olderChargeRow(data::Connection& c, const QString& id, const CardTransaction& a, QString* held = nullptr) {
    const data::Recordset row = c.select(QStringLiteral("SELECT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"ShipSeqNo\", "
                                                        "\"Amount\" FROM \"CardCharges\" WHERE \"ChargeId\" = ?"),
                                         {id}, QString(), true);
    if (row.count() == 0) return ChargeRow::None;
    const OrderRef order{CustomerKey(row.valueAt(0, 0).toString(), row.valueAt(0, 1).toString(), row.valueAt(0, 2).toString()),
                         row.valueAt(0, 3).toInt()};
    const auto shipSeqNo = static_cast<qint16>(row.valueAt(0, 4).toInt());
    const Money amount = moneyOfValue(row.valueAt(0, 5));
    if (order == a.order && shipSeqNo == a.shipSeqNo && amount == a.amount) return ChargeRow::Holds;
    if (held)
        *held = QStringLiteral("%1 for order %2 of %3, ship sequence %4")
                    .arg(cardAmountText(amount))
                    .arg(order.orderId)
                    .arg(order.customer.display())
                    .arg(shipSeqNo);
    return ChargeRow::HoldsOther;
}

// What noting an older build's entry did: noted it now, found it noted (or stored by the older
// build) already, or found its identifier taken by a charge of other values (told names both).
struct OlderNoting {
    bool notedNow = false;
    QString differs;
};

// Notes, in the open transaction, the charge an older build's entry stands for: under way for
// the entry's order, ship sequence and amount, started at the entry's time, marked with its
// reference (KeptReference), held by no workstation, and past its deadline. Nothing is written
// when the charge is noted already, when the older build stored the entry's row itself, or when
// the entry's identifier names a charge of another order, ship sequence or amount.
OlderNoting noteOlderCharge(data::Connection& c, const CardTransaction& a, const QString& id) {
    c.lockWriters(QStringList{cardOrderLock(a.order), cardChargeLock(id)});
    OlderNoting out;
    QString held;
    switch (olderChargeRow(c, id, a, &held)) {
        case ChargeRow::Holds:
            return out;
        case ChargeRow::HoldsOther:
            out.differs = QStringLiteral(
                              "The card approval kept on this workstation by an older build as %1 for order %2 of %3, ship sequence "
                              "%4 (the gateway's reference %5) names the same charge as one the database holds as %6. It is not "
                              "noted or counted, and stays kept on this workstation: check it at the card gateway.")
                              .arg(cardAmountText(a.amount))
                              .arg(a.order.orderId)
                              .arg(a.order.customer.display())
                              .arg(a.shipSeqNo)
                              .arg(storableCardText(a.reference), held);
            trace::logError(kApprovalSource, kApprovalSignature, trace::valueText(out.differs));
            return out;
        case ChargeRow::None:
            break;
    }
    if (olderApprovalIsStored(c, a)) return out;
    // No request of it is out: Settle need not wait.
    insertChargeUnderWay(c, id, a.order, a.shipSeqNo, a.amount, a.when, data::DatabaseNowUtc(c), QVariant(cardReferenceText(a.reference)));
    out.notedNow = true;
    return out;
}

// An older build's entry names no charge, so nothing checks its order, ship sequence or amount:
// it is never recorded from the file. Inside the caller's bound it becomes a charge under way
// (noteOlderCharge) that every workstation counts as charged and that only a user with the
// right CCProcessing ends, having checked it at the gateway (Settle). The entry may leave the
// file (storedBack) once that charge, holding its order, ship sequence and amount, or the row
// the older build stored itself, is read back; notedNow says whether the charge was noted by
// this call. An entry whose identifier names a charge of other values is Differs, told.
CardRecord noteOlderApprovalWithin(const data::WaitLimit& bound, const KeptApproval& k, bool* notedNow, bool* storedBack) {
    const CardTransaction& a = k.approval;
    const QString id = olderEntryChargeId(k);
    const QString what = QStringLiteral("The approval %1 of order %2 kept by an older build").arg(a.reference).arg(a.order.orderId);
    OlderNoting noting;
    CardRecord r = writeCardRows(bound, what, [&](data::Connection& c) {
        {
            data::Transaction tx(c);
            noting = noteOlderCharge(c, a, id);
            tx.commit();
        }
        if (!noting.differs.isEmpty()) return;
        *storedBack = readBack([&] { return olderChargeRow(c, id, a) == ChargeRow::Holds || olderApprovalIsStored(c, a); }, a.reference);
    });
    *notedNow = noting.notedNow;
    if (r.outcome == CardRecording::Stored && !noting.differs.isEmpty()) {
        r.outcome = CardRecording::Differs;
        r.error = r.cause = r.told = noting.differs;
    }
    return r;
}

// --- what the clerk is told -----------------------------------------------------------------

QString approvalText(const CardTransaction& a) {
    return QStringLiteral("%1 for order %2, ship sequence %3 (reference %4)")
        .arg(cardAmountText(a.amount))
        .arg(a.order.orderId)
        .arg(a.shipSeqNo)
        .arg(a.reference);
}

// A list the clerk is told in short, however many approvals it holds: the first
// kElsewhereListed by name, the rest counted.
struct ShortList {
    QStringList named;
    qsizetype count = 0;

    bool isEmpty() const { return count == 0; }
    // Adds one; `item` makes its text, asked only while names are still told.
    void add(const std::function<QString()>& item) {
        if (count++ < kElsewhereListed) named << item();
    }
    void add(const QString& item) {
        add([&item] { return item; });
    }
    void merge(const ShortList& other) {
        for (const QString& item : other.named)
            if (named.size() < kElsewhereListed) named << item;
        count += other.count;
    }
    // The items named, one after another in a sentence, and how many more there are.
    QString inSentence() const {
        QString out = named.join(QStringLiteral("; "));
        if (count > named.size()) out += QStringLiteral(", and %1 more").arg(QLocale::c().toString(count - named.size()));
        return out;
    }
    // The items named, each a paragraph of its own, and how many more there are.
    QString asParagraphs() const {
        QStringList out = named;
        if (count > named.size())
            out << QStringLiteral("And %1 more card approvals of this kind, each named in the trace log.")
                       .arg(QLocale::c().toString(count - named.size()));
        return out.join(QStringLiteral("\n\n"));
    }
};

// What a round of recording tells the clerk of the approvals it could not record here, and of
// those it recorded after their charge had ended.
struct RoundTold {
    QList<KeptApproval> elsewhere;  // kept for another database: the first few
    qsizetype elsewhereCount = 0;   // and how many in all
    ShortList notHeld;              // for charges this database does not hold, and where kept
    ShortList differs;              // approvals that differ from their charge's row, each told
    ShortList late;                 // approvals recorded after their charge had ended, each told
    ShortList failed;               // approvals whose record failed or waits, with why
    ShortList olderNoted;           // older builds' entries noted as charges under way
};

// What rounds that tell nothing noted of older builds' entries, for the next round that tells.
ShortList& olderNotedUntold() {
    static ShortList noted;
    return noted;
}

// A round that tells nothing keeps what it noted of older builds' entries; one that tells says
// what those noted before it too.
void passOnOlderNoted(KeptRound kind, ShortList& noted) {
    if (kind == KeptRound::Untold) {
        olderNotedUntold().merge(noted);
        return;
    }
    ShortList all = olderNotedUntold();
    all.merge(noted);
    noted = all;
    olderNotedUntold() = ShortList();
}

QString notRecordedNotice(const RoundTold& round) {
    const QList<KeptApproval>& elsewhere = round.elsewhere;
    QStringList said;
    if (!round.late.isEmpty()) said << round.late.asParagraphs();
    if (!elsewhere.isEmpty()) {
        QStringList items;
        for (const KeptApproval& k : elsewhere) {
            const QString name =
                k.olderBuild() ? QString(k.database).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified() : k.databaseName;
            items << QStringLiteral("%1, kept for %2").arg(approvalText(k.approval), name);
        }
        if (round.elsewhereCount > elsewhere.size())
            items.last() += QStringLiteral(", and %1 more").arg(QLocale::c().toString(round.elsewhereCount - elsewhere.size()));
        said << QStringLiteral(
                    "Card approvals kept on this workstation for another database are not recorded in this one: %1. They "
                    "will be recorded when this workstation works on that database again.")
                    .arg(items.join(QStringLiteral("; ")));
    }
    if (!round.notHeld.isEmpty())
        said << QStringLiteral(
                    "Card approvals kept on this workstation are for charges this database does not hold (it may be a copy "
                    "made before them), so they are not recorded in it: %1. They stay kept on this workstation.")
                    .arg(round.notHeld.inSentence());
    if (!round.olderNoted.isEmpty())
        said << QStringLiteral(
                    "Card approvals kept on this workstation by an older build name no charge, so they are not recorded from "
                    "the file, whose values may have been changed: %1. Each counts as a charge under way of its order until a "
                    "user with the card right has checked it at the card gateway and settled it in the order's card window.")
                    .arg(round.olderNoted.inSentence());
    if (!round.differs.isEmpty()) said << round.differs.asParagraphs();
    if (!round.failed.isEmpty())
        said << QStringLiteral(
                    "Card approvals kept on this workstation could not be recorded now: %1. They stay kept on this "
                    "workstation and are recorded when the database can take them; meanwhile their order counts them as "
                    "charged on this workstation.")
                    .arg(round.failed.inSentence());
    return said.join(QStringLiteral("\n\n"));
}

// The charges of the kept approvals that this database holds, by a row of the charge or a
// transaction row naming it, read a few hundred at a time; nothing when they cannot be read
// (each approval is then recorded on its own). An approval of a charge it does not hold is not
// recorded here, whatever else it holds, so that many of them cost a round little.
std::optional<QSet<QString>> chargesHeld(const QList<KeptApproval>& kept) {
    QStringList ids;
    for (const KeptApproval& k : kept)
        if (!k.olderBuild()) ids << k.approval.chargeId;
    QSet<QString> held;
    constexpr qsizetype kPiece = 500;
    try {
        data::Connection& c = data::MainConnection();
        // A look before the recordings, which write nothing themselves: the fault hook does not
        // count it.
        const data::faulthook::Uncounted look(c);
        for (qsizetype at = 0; at < ids.size(); at += kPiece) {
            const QStringList piece = ids.mid(at, kPiece);
            const QString places = QStringList(piece.size(), QStringLiteral("?")).join(QStringLiteral(", "));
            QVariantList values;
            for (int twice = 0; twice < 2; ++twice)
                for (const QString& id : piece) values << id;
            const data::Recordset rows = c.select(QStringLiteral("SELECT \"ChargeId\" FROM \"CardCharges\" WHERE \"ChargeId\" IN (%1) "
                                                                 "UNION SELECT \"ChargeId\" FROM \"CreditCardTransactions\" WHERE "
                                                                 "\"ChargeId\" IN (%1)")
                                                      .arg(places),
                                                  values, QString(), true);
            for (int r = 0; r < rows.count(); ++r) held.insert(rows.valueAt(r, 0).toString().toLower());
        }
    } catch (const data::DbError& e) {
        trace::logError(
            kApprovalSource, kApprovalSignature,
            QStringLiteral("The charges of the card approvals kept on this workstation could not be read: %1").arg(e.traceText()));
        return std::nullopt;
    }
    return held;
}

}  // namespace

QString keepCardApproval(const CardTransaction& approval, const CardCharge& charge) {
    KeptApproval kept{charge.database, charge.databaseName, approval};
    kept.approval.chargeId = charge.id;
    QString error;
    if (changeApprovalFile([&kept](QList<KeptApproval>& all) { all << kept; }, &error)) {
        keptHereWait = true;
        return QString();
    }
    trace::logError(kApprovalSource, kApprovalSignature,
                    QStringLiteral("The approval %1 could not be kept on this workstation: %2")
                        .arg(trace::valueText(approval.reference), trace::valueText(error)));
    return error;
}

CardRecord recordCardDecline(const CardTransaction& decline) {
    const data::WaitLimit bound(cardWaitLimit());
    return writeCardRows(bound, QStringLiteral("The decline %1 of card charge %2").arg(decline.reference, decline.chargeId),
                         [&decline](data::Connection& c) {
                             data::Transaction tx(c);
                             writeDeclineRows(c, decline);
                             tx.commit();
                         });
}

CardRecord recordCardApproval(const CardTransaction& approval) {
    const data::WaitLimit bound(cardWaitLimit());
    bool storedBack = false;
    const CardRecord r = recordApprovalWithin(bound, approval, &storedBack);
    if (storedBack) forget({approval.chargeId}, QStringLiteral("The approval %1").arg(approval.reference));
    return r;
}

QString recordKeptCardApprovals(KeptRound kind) {
    if (data::MainTransactionOpen()) return QString();
    if (!approvalFileIsThere()) {
        keptHereWait = false;
        setAsideCharges().clear();
        RoundTold told;
        passOnOlderNoted(kind, told.olderNoted);
        return notRecordedNotice(told);
    }
    // Work that follows earlier commits of the main connection, learnt stored while the
    // approvals are recorded, waits until they are: it then runs outside their bounds.
    const CardFollowUpHold held;
    // The round stays within one bound, the reading and rewriting of the file included; each
    // approval is recorded on its own, in its own transaction and within its own bound (what is
    // left of the round's), so that one that fails holds back no other. Once the database
    // cannot be reached or the time is up, the rest wait for the next round.
    QElapsedTimer round;
    round.start();
    const qint64 limit = cardWaitLimit().count();
    QString identity;
    {
        const data::WaitLimit bound(cardWaitLimit());
        identity = cardDatabaseIdentity();
    }
    const QString olderText = cardSettingsText();
    QString fault;
    const std::optional<KeptView> kept = readKeptView(identity, olderText, &fault);
    keptHereWait = false;
    if (!kept) return fault;
    setAsideCharges().clear();
    RoundTold told;
    told.elsewhere = kept->elsewhere;
    told.elsewhereCount = kept->elsewhereCount;
    // Kept for a database this one may be, when its identity cannot be read now.
    keptHereWait = kept->mayBeHere;
    // The approvals recorded leave the file in one write at the end (forgetAt), which takes
    // less than reading the file did: that time is kept for it.
    const qint64 reserved = kept->readMs;
    auto left = [&] { return limit - reserved - round.elapsed(); };
    std::optional<QSet<QString>> charges;
    if (!kept->here.isEmpty() && left() > 0) {
        const data::WaitLimit bound{std::chrono::milliseconds(left())};
        charges = chargesHeld(kept->here);
    }
    QSet<QString> storedBack;  // the charges (keptChargeId) of those read back stored
    QList<qsizetype> leaving;  // and their places in the file
    QString away;              // why the rest wait, once they do
    for (const KeptApproval& k : kept->here) {
        if (!k.olderBuild() && charges && !charges->contains(k.approval.chargeId.toLower())) {
            told.notHeld.add([&k] { return QStringLiteral("%1, kept for %2").arg(approvalText(k.approval), k.databaseName); });
            setAsideCharges().insert(k.approval.chargeId);
            continue;
        }
        if (away.isEmpty() && left() <= 0) away = data::DbError::plainDescription(data::ErrorKind::Timeout);
        if (!away.isEmpty()) {
            told.failed.add([&] { return QStringLiteral("%1 (%2)").arg(approvalText(k.approval), away); });
            keptHereWait = true;
            continue;
        }
        const data::WaitLimit bound{std::chrono::milliseconds(left())};
        bool notedNow = false, readBack = false;
        const CardRecord r =
            k.olderBuild() ? noteOlderApprovalWithin(bound, k, &notedNow, &readBack) : recordApprovalWithin(bound, k.approval, &readBack);
        if (readBack) {
            storedBack.insert(keptChargeId(k));
            leaving << k.place;
        }
        switch (r.outcome) {
            case CardRecording::Stored:
                if (!r.told.isEmpty()) told.late.add(r.told);
                // Its charge under way counts in its place, should it stay in the file.
                if (k.olderBuild()) setAsideCharges().insert(keptChargeId(k));
                if (notedNow)
                    told.olderNoted.add([&k] {
                        return QStringLiteral("%1, approved on %2").arg(approvalText(k.approval), types::general(k.approval.when));
                    });
                break;
            case CardRecording::NotHeld:
                told.notHeld.add([&k] { return QStringLiteral("%1, kept for %2").arg(approvalText(k.approval), k.databaseName); });
                setAsideCharges().insert(k.approval.chargeId);
                break;
            case CardRecording::Differs:
                told.differs.add(r.told);
                setAsideCharges().insert(keptChargeId(k));
                break;
            case CardRecording::Failed:
            case CardRecording::Unknown: {
                const QString why = r.outcome == CardRecording::Unknown ? QStringLiteral("it is not known whether it was saved") : r.error;
                told.failed.add([&] { return QStringLiteral("%1 (%2)").arg(approvalText(k.approval), why); });
                keptHereWait = true;
                if (r.databaseAway) away = r.cause.isEmpty() ? why : r.cause;
                break;
            }
        }
    }
    if (const qsizetype n = told.notHeld.count; charges && n > 0)
        trace::logError(kApprovalSource, kApprovalSignature,
                        QStringLiteral("%1 card approvals kept on this workstation are for charges this database does not hold: they "
                                       "stay kept.")
                            .arg(n));
    forgetAt(*kept, leaving, storedBack, QStringLiteral("%1 card approvals").arg(storedBack.size()));
    passOnOlderNoted(kind, told.olderNoted);
    return notRecordedNotice(told);
}

void recordKeptCardApprovalsEvery(QObject* owner, std::chrono::milliseconds every) {
    auto* timer = new QTimer(owner);
    timer->setInterval(every);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer] { ui::whenNotHeld(timer, [] { recordKeptCardApprovals(KeptRound::Untold); }); });
    timer->start();
}

void recordKeptCardApprovalsAfterCommits() {
    data::setMainCommitListener([] {
        static bool running = false;
        if (!keptHereWait || running || cardRowsBeingWritten()) return;
        running = true;
        const auto done = qScopeGuard([] { running = false; });
        recordKeptCardApprovals(KeptRound::Untold);
    });
}

QString keptCardApprovalsFault() {
    QString fault;
    readKeptView(knownCardDatabaseIdentity(), cardSettingsText(), &fault);
    return fault;
}

QList<CardTransaction> keptCardApprovals(const OrderRef& order) {
    QString fault;
    const std::optional<KeptView> kept = readKeptView(knownCardDatabaseIdentity(), cardSettingsText(), &fault);
    if (!kept) return {};
    QList<CardTransaction> out;
    for (const KeptApproval& k : kept->here) {
        if (k.approval.order == order && !setAsideCharges().contains(keptChargeId(k))) out << k.approval;
    }
    return out;
}

}  // namespace common::card
