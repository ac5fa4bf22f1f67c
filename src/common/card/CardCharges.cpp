// A card charge's row from its start: the database it is in (settings, identity, name), its
// locks and bounds, the writes of card rows, the hold of a charge being sent, its start, the
// check just before its request goes out, what counts as charged on an order, and its end as
// not sent. How a charge ends otherwise is in CardChargeOutcomes.cpp; what the clerk is told of
// late and doubled approvals, in CardChargeNotices.cpp.

#include "common/card/CardCharges.h"

#include "common/Session.h"
#include "common/card/CardApprovals.h"
#include "common/card/CardChargeInternals.h"
#include "database/CardReferenceText.h"
#include "database/OrderChargesNow.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "platform/data/WaitLimit.h"
#include "platform/trace/Trace.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QSysInfo>
#include <QUuid>

namespace common::card {
namespace {

int writesRunning = 0;

std::chrono::milliseconds& waitLimit() {
    static std::chrono::milliseconds limit{std::chrono::seconds(20)};
    return limit;
}

std::chrono::milliseconds& deadlineMargin() {
    static std::chrono::milliseconds margin{std::chrono::seconds(10)};
    return margin;
}

QHash<QString, QString>& identitiesRead() {
    static QHash<QString, QString> read;
    return read;
}

// A row as an older build's kept approval is matched with it: reference, ship sequence, amount.
QString listedKey(const QString& reference, qint16 shipSeqNo, Money amount) {
    return QStringLiteral("%1\n%2\n%3").arg(cardReferenceText(reference).toUpper()).arg(shipSeqNo).arg(amount.raw());
}

QString workstationName() { return QSysInfo::machineHostName().left(100); }

// The charges whose hold outlives its CardChargeHold, until their outcome is written.
QSet<QString>& keptHolds() {
    static QSet<QString> ids;
    return ids;
}

// The charges of this process whose start's commit lost its answer, by order: never sent, and
// ended as not sent by the next start of their order, before it reads what is charged.
QHash<QString, qint32>& startsNotSent() {
    static QHash<QString, qint32> ids;
    return ids;
}

CardRecord failureOf(const QString& what, const data::DbError& e, bool late) {
    const data::DbError cause =
        late ? data::DbError(data::ErrorKind::Timeout, data::DbError::plainDescription(data::ErrorKind::Timeout)) : e;
    // A write held back names why; the plain sentence of any other kind leaves out what the
    // engine said.
    const QString plain = cause.cause().startsWith(data::kEarlierCommitUnanswered) ? data::kEarlierCommitUnanswered
                                                                                   : data::DbError::plainDescription(cause.kind());
    trace::logError(kSource, kSignature, QStringLiteral("%1 could not be written: %2").arg(trace::valueText(what), e.traceText()));
    const bool away = cause.isDatabaseState();
    if (e.kind() == data::ErrorKind::CommitUnknown) {
        CardRecord r{CardRecording::Unknown, QString(), QString()};
        r.databaseAway = true;
        return r;
    }
    const QString sentence = plain.isEmpty() ? cause.cause() : plain;
    CardRecord r{CardRecording::Failed, QStringLiteral("Error %1: %2").arg(cause.number()).arg(sentence), sentence};
    r.databaseAway = away;
    return r;
}

// A charge whose start was learnt stored only after the clerk was told that nothing was sent:
// it is ended as not sent, or the clerk is told why it still counts.
void endChargeLearntLate(const QString& chargeId, const OrderRef& order, qint16 shipSeqNo, Money amount) {
    const CardRecord ended = endCardChargeNotSent(chargeId);
    if (ended.outcome == CardRecording::Stored) return;
    ui::msg(QStringLiteral("A card charge of %1 for order %2, ship sequence %3, was noted as under way while the connection to the "
                           "database was lost, and was not sent to the card gateway. It could not be ended as not sent (%4): it "
                           "counts as charged until it is settled in the order's card window.")
                .arg(cardAmountText(amount))
                .arg(order.orderId)
                .arg(shipSeqNo)
                .arg(ended.outcome == CardRecording::Unknown ? QStringLiteral("the answer to its commit was lost") : ended.error),
            ui::MessageIcon::Warning);
}

}  // namespace

QDateTime storedUtc(const QVariant& v) {
    const QDateTime at = v.toDateTime();
    return at.isValid() ? QDateTime(at.date(), at.time(), Qt::UTC) : QDateTime();
}

QString userId() { return Session::instance().currentUserId().trimmed().left(5); }

void endKeptHoldAfterCommit(data::Connection& c, const QString& chargeId) {
    c.afterCommit([chargeId] {
        if (keptHolds().remove(chargeId)) data::ReleaseProcessLock(cardChargeHoldLock(chargeId));
    });
}

bool endCharge(data::Connection& c, const QString& chargeId, const QString& state, const QString& reference) {
    endKeptHoldAfterCommit(c, chargeId);
    return c.exec(QStringLiteral("UPDATE %1 SET \"State\" = ?, \"Ended\" = ?, \"EndedBy\" = ?, \"Reference\" = ? WHERE \"ChargeId\" "
                                 "= ? AND \"State\" = ?")
                      .arg(data::q(kCharges)),
                  {state, QDateTime::currentDateTime(), userId(), cardReferenceText(reference), chargeId, kUnderWay})
               .rowsAffected > 0;
}

QVariantList cardTransactionRow(const CardTransaction& t) {
    const CustomerKey& k = t.order.customer;
    // What a gateway answered, and what an approval kept by an older build holds, may carry
    // characters the database does not take.
    auto s = [](const QString& text) { return storableCardText(text); };
    QVariantList row{t.order.orderId, t.shipSeqNo, t.when, k.customerId, k.division, k.department, s(t.account), s(t.approvalCode)};
    row << QString() << s(t.expDate) << s(t.comment1) << s(t.comment2) << QStringLiteral("C") << QVariant::fromValue(t.amount)
        << s(t.address) << s(t.zip) << cardReferenceText(t.reference) << s(t.result) << s(t.message) << s(t.approvalCode) << s(t.avsAddress)
        << s(t.avsZip);
    // No charge: Null, which the unique index on the column lets any number of rows hold.
    row << (t.chargeId.isEmpty() ? QVariant() : QVariant(t.chargeId));
    return row;
}

QString cardSettingsText() {
    const data::ConnectionSpec db = data::MainConnectionSpec();
    return QStringList{db.engine == data::Engine::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"), db.host,
                       QString::number(db.port), db.database, db.schema}
        .join(QLatin1Char('\n'));
}

QString cardAmountText(Money amount) { return controls::formatMoney(amount); }

QString cardChargeLock(const QString& chargeId) { return QStringLiteral("CardCharges ") + chargeId.trimmed(); }

QString cardChargeHoldLock(const QString& chargeId) { return QStringLiteral("CardCharge sent ") + chargeId.trimmed(); }

QString cardOrderLock(const OrderRef& order) { return QStringLiteral("CardOrder %1").arg(order.orderId); }

QString cardReferenceLock(const QString& reference) {
    // As the reference is stored: a reply may hold characters the database does not take.
    return QStringLiteral("CardReference ") + cardReferenceText(reference).toLower();
}

std::chrono::milliseconds cardWaitLimit() { return waitLimit(); }

std::chrono::milliseconds cardDeadlineMargin() { return deadlineMargin(); }

void setCardDeadlineMargin(std::chrono::milliseconds margin) { deadlineMargin() = margin; }

void setCardWaitLimit(std::chrono::milliseconds limit) { waitLimit() = limit; }

bool cardRowsBeingWritten() { return writesRunning > 0; }

CardFollowUpHold::CardFollowUpHold() : held_(data::MainConnectionAsItIs()) {
    // A main connection not made yet keeps no work of earlier commits.
    if (held_) held_->holdLateFollowUp();
}

CardFollowUpHold::~CardFollowUpHold() {
    if (held_) held_->releaseLateFollowUp();
}

CardRecord writeCardRows(const data::WaitLimit& bound, const QString& what, const std::function<void(data::Connection&)>& write) {
    ++writesRunning;
    const auto done = qScopeGuard([] { --writesRunning; });
    try {
        write(data::MainConnection());
        return {CardRecording::Stored, QString(), QString()};
    } catch (const data::DbError& e) {
        return failureOf(what, e, bound.expired());
    } catch (const std::exception& e) {
        trace::logError(
            kSource, kSignature,
            QStringLiteral("%1 could not be written: %2").arg(trace::valueText(what), trace::valueText(QString::fromUtf8(e.what()))));
        return {CardRecording::Failed, QString::fromUtf8(e.what()), QString::fromUtf8(e.what())};
    }
}

QString cardDatabaseIdentity() {
    try {
        const QString identity = data::Schema::storedIdentity(data::MainConnection());
        identitiesRead().insert(cardSettingsText(), identity);
        return identity;
    } catch (const data::DbError&) {
        return knownCardDatabaseIdentity();
    }
}

QString knownCardDatabaseIdentity() { return identitiesRead().value(cardSettingsText()); }

QString cardDatabaseName() {
    const data::ConnectionSpec db = data::MainConnectionSpec();
    if (db.engine == data::Engine::SQLite) return QStringLiteral("SQLite database %1").arg(QDir::toNativeSeparators(db.database));
    QString name = QStringLiteral("PostgreSQL database %1").arg(db.database);
    if (!db.schema.isEmpty()) name += QStringLiteral(" (schema %1)").arg(db.schema);
    const QString host = db.host.isEmpty() ? QStringLiteral("this computer") : db.host;
    return name + QStringLiteral(" on %1").arg(db.port > 0 ? host + QLatin1Char(':') + QString::number(db.port) : host);
}

bool chargeIsRecorded(data::Connection& c, const QString& chargeId) {
    return c.scalar(QStringLiteral("SELECT 1 FROM \"CreditCardTransactions\" WHERE \"ChargeId\" = ?"), {chargeId}).isValid();
}

void insertChargeUnderWay(data::Connection& c, const QString& chargeId, const OrderRef& order, qint16 shipSeqNo, Money amount,
                          const QDateTime& started, const QDateTime& deadline, const QVariant& keptReference, const QVariant& clerkTotal) {
    const CustomerKey& k = order.customer;
    c.insert(kCharges, {{QStringLiteral("ChargeId"), chargeId},
                        {QStringLiteral("CustomerId"), k.customerId},
                        {QStringLiteral("Division"), k.division},
                        {QStringLiteral("Department"), k.department},
                        {QStringLiteral("OrderId"), order.orderId},
                        {QStringLiteral("ShipSeqNo"), shipSeqNo},
                        {QStringLiteral("Amount"), QVariant::fromValue(amount)},
                        {QStringLiteral("Started"), started},
                        {QStringLiteral("Workstation"), workstationName()},
                        {QStringLiteral("UserId"), userId()},
                        {QStringLiteral("State"), kUnderWay},
                        {QStringLiteral("KeptReference"), keptReference},
                        {QStringLiteral("Deadline"), deadline},
                        {QStringLiteral("ClerkTotal"), clerkTotal}});
}

QString cardReferenceText(const QString& reference) { return database::cardReferenceText(reference); }

bool blankCardReference(const QString& reference) { return cardReferenceText(reference).isEmpty(); }

CardRecord noReferenceRecord() {
    CardRecord r;
    r.outcome = CardRecording::Failed;
    r.error = r.cause = QStringLiteral(
        "a charge is settled as charged only under the gateway's reference, and the reference given holds nothing but blanks, "
        "control or format characters. Nothing was changed");
    return r;
}

QString storableCardText(const QString& text) { return database::storableCardText(text); }

CardChargeHold::CardChargeHold(const QString& chargeId) : chargeId_(chargeId) {
    // A fresh identifier: only a lost connection or a broken folder keeps it from being taken.
    if (!data::TakeProcessLock(cardChargeHoldLock(chargeId)))
        throw data::DbError(data::ErrorKind::Statement, QStringLiteral("The charge %1 is held by another process.").arg(chargeId));
}

CardChargeHold::~CardChargeHold() {
    if (!kept_) data::ReleaseProcessLock(cardChargeHoldLock(chargeId_));
}

void CardChargeHold::keepUntilRecorded() {
    kept_ = true;
    keptHolds().insert(chargeId_);
}

void prepareCardChargeHolds() { data::PrepareProcessLocks(); }

bool cardChargeStillRunning(data::Connection& c, const QString& chargeId) {
    return c.dialect().processLockHeld(c, cardChargeHoldLock(chargeId));
}

CardSending confirmCardChargeSending(const CardCharge& charge, std::chrono::milliseconds requestTimeout) {
    CardSending out;
    // Lost with its session (PostgreSQL) or its file: a workstation settling meanwhile would no
    // longer see this one sending.
    if (!data::ProcessLockHeldHere(cardChargeHoldLock(charge.id))) {
        out.why = QStringLiteral("This workstation no longer holds the charge in the database (its hold was lost).");
        return out;
    }
    try {
        const data::WaitLimit bound(cardWaitLimit());
        QElapsedTimer asked;
        asked.start();
        data::Connection& c = data::MainConnection();
        // A check, not part of the charge's writes: the fault hook does not count it.
        const data::faulthook::Uncounted check(c);
        const data::Recordset row =
            c.select(QStringLiteral("SELECT \"State\", \"Deadline\" FROM %1 WHERE \"ChargeId\" = ?").arg(data::q(kCharges)), {charge.id},
                     QString(), true);
        const QDateTime now = data::DatabaseNowUtc(c);
        // The database read its clock at most this long before the request goes out.
        const qint64 late = asked.elapsed();
        if (row.count() == 0 || row.valueAt(0, 0).toString() != kUnderWay) {
            out.why = QStringLiteral("The charge was ended in the database meanwhile.");
            return out;
        }
        const QDateTime deadline = storedUtc(row.valueAt(0, 1));
        const std::chrono::milliseconds left(deadline.isValid() ? now.msecsTo(deadline) - late : 0);
        if (cardGatewayTimeoutSeconds(left, requestTimeout) <= 0) {
            out.why = QStringLiteral("The database answered too slowly: too little of the time the charge's request may take was left.");
            return out;
        }
        out.allowed = std::min(requestTimeout, left);
        out.answerBy = std::chrono::steady_clock::now() + left;
        out.go = true;
    } catch (const data::DbError& e) {
        trace::logError(kSource, kSignature,
                        QStringLiteral("The check before card charge %1 went out failed: %2").arg(charge.id, e.traceText()));
        out.why = QStringLiteral("Whether the charge may still go out could not be read (Error %1: %2).")
                      .arg(e.number())
                      .arg(data::DbError::plainDescription(e.kind()));
    }
    return out;
}

int cardGatewayTimeoutSeconds(std::chrono::milliseconds left, std::chrono::milliseconds requestTimeout) {
    const std::chrono::milliseconds given = left - kCardRequestTransit;
    // Less than half the gateway's time would rather end in an unknown outcome.
    if (given < requestTimeout / 2) return 0;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::min(given, requestTimeout));
    return seconds.count() >= 1 ? static_cast<int>(seconds.count()) : 0;
}

ChargedNow readChargedNow(data::Connection& c, const OrderRef& order) {
    QVariantList key = order.customer.values();
    key << order.orderId;
    const QString where = CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?");
    ChargedNow out;
    const data::Recordset rows =
        c.select(QStringLiteral(
                     "SELECT t.\"TransId\", t.\"ChargeId\", t.\"Amount\", t.\"ShipSeqNo\", t.\"TransDate\", t.\"PNRef\", "
                     "t.\"Result\", u.\"Workstation\", u.\"UserId\", t.\"ReplacedBy\" FROM \"CreditCardTransactions\" t LEFT JOIN %1 u ON "
                     "u.\"ChargeId\" = t.\"ChargeId\" WHERE %2 AND t.\"OrderId\" = ? ORDER BY t.\"TransId\"")
                     .arg(data::q(kCharges), CustomerKey::where(QStringLiteral("t"))),
                 key, QString(), true);
    QSet<QString> recorded;
    QSet<QString> listed;  // reference, ship sequence and amount of every row
    for (int r = 0; r < rows.count(); ++r) {
        const QString chargeId = rows.valueAt(r, 1).toString();
        const Money amount = moneyOfValue(rows.valueAt(r, 2));
        const auto seq = static_cast<qint16>(rows.valueAt(r, 3).toInt());
        if (!chargeId.isEmpty()) recorded.insert(chargeId);
        listed.insert(listedKey(rows.valueAt(r, 5).toString(), seq, amount));
        // A settled row that its charge's own approval replaced counts no more.
        if (rows.valueAt(r, 6).toString() != QLatin1String("0") || !rows.valueAt(r, 9).isNull()) continue;
        out.charges.append({CountedCharge::Kind::Approved, chargeId.isEmpty() ? QStringLiteral("T") + rows.valueAt(r, 0).toString() : chargeId,
                            amount, seq, rows.valueAt(r, 4).toDateTime(), rows.valueAt(r, 7).toString(), rows.valueAt(r, 8).toString()});
    }
    const data::Recordset underWay =
        c.select(QStringLiteral("SELECT \"ChargeId\", \"Amount\", \"ShipSeqNo\", \"Started\", \"Workstation\", \"UserId\" FROM %1 WHERE ")
                         .arg(data::q(kCharges)) +
                     where + QStringLiteral(" AND \"State\" = ? ORDER BY \"Started\", \"ChargeId\""),
                 key + QVariantList{kUnderWay}, QString(), true);
    QSet<QString> underWayIds;
    for (int r = 0; r < underWay.count(); ++r) {
        underWayIds.insert(underWay.valueAt(r, 0).toString());
        out.charges.append({CountedCharge::Kind::UnderWay, underWay.valueAt(r, 0).toString(), moneyOfValue(underWay.valueAt(r, 1)),
                            static_cast<qint16>(underWay.valueAt(r, 2).toInt()), underWay.valueAt(r, 3).toDateTime(),
                            underWay.valueAt(r, 4).toString(), underWay.valueAt(r, 5).toString()});
    }
    // As the window counts them: an older build's approval is stored when a row has its
    // reference, ship sequence and amount; one whose charge is listed under way counts there.
    for (const CardTransaction& a : keptCardApprovals(order)) {
        const bool stored = a.chargeId.isEmpty()
                                ? !blankCardReference(a.reference) && listed.contains(listedKey(a.reference, a.shipSeqNo, a.amount))
                                : recorded.contains(a.chargeId);
        if (stored || underWayIds.contains(a.chargeId)) continue;
        out.charges.append({CountedCharge::Kind::Kept, a.chargeId.isEmpty() ? QStringLiteral("R") + a.reference : a.chargeId, a.amount,
                            a.shipSeqNo, a.when, workstationName(), userId()});
    }
    for (const CountedCharge& counted : out.charges) out.total += counted.amount;
    return out;
}

namespace {

// Ends, in the open transaction under the order's lock, the charges of the order that this
// process never sent though their start may be stored (startsNotSent).
void endStartsNotSent(data::Connection& c, const OrderRef& order) {
    const QStringList ids = startsNotSent().keys(order.orderId);
    for (const QString& id : ids) {
        c.lockWriters(cardChargeLock(id));
        endCharge(c, id, kNotSent, QString());
    }
    if (!ids.isEmpty())
        c.afterCommit([ids] {
            for (const QString& id : ids) startsNotSent().remove(id);
        });
}

}  // namespace

CardChargeStart startCardCharge(const OrderRef& order, qint16 shipSeqNo, Money amount, std::optional<RestShown> shown,
                                std::chrono::milliseconds requestTimeout) {
    CardChargeStart out;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    out.charge.id = id;
    out.charge.databaseName = cardDatabaseName();
    const data::WaitLimit bound(cardWaitLimit());
    out.record = writeCardRows(bound, QStringLiteral("The start of card charge %1").arg(id), [&](data::Connection& c) {
        // Held before the row can be seen, so that no one settles the charge while it runs.
        out.hold = std::make_shared<CardChargeHold>(id);
        data::Transaction tx(c);
        out.charge.database = data::Schema::storedIdentity(c);
        identitiesRead().insert(cardSettingsText(), out.charge.database);
        // Decided on what the order holds now: every other start, record and settle of the
        // order waits for this one, and so does a save's check of the order's total
        // (chargedAboveTotalText), so that a save changing the total meanwhile is either read
        // here or reads this charge under way.
        c.lockWriters(cardOrderLock(order));
        endStartsNotSent(c, order);
        out.chargedNow = readChargedNow(c, order);
        out.totalNow = database::orderTotalNow(c, order.customer, order.orderId);
        if (shown) {
            // The rest the clerk was offered rests on both figures.
            out.chargedMeanwhile = out.chargedNow.total.rounded(2) != shown->charged.rounded(2);
            out.totalChanged = out.totalNow.rounded(2) != shown->total.rounded(2);
            if (out.chargedMeanwhile || out.totalChanged) return;
        }
        // On the database's clock, which every workstation settling it reads.
        out.charge.deadline = data::DatabaseNowUtc(c).addMSecs((requestTimeout + cardDeadlineMargin()).count());
        // The total its clerk is given figures on, so that whoever records its outcome can tell
        // what a save changed meanwhile (writeApprovalRows).
        insertChargeUnderWay(c, id, order, shipSeqNo, amount, QDateTime::currentDateTime(), out.charge.deadline, QVariant(),
                             QVariant::fromValue(out.totalNow.rounded(2)));
        // Nothing is sent when the answer to this commit is lost; should the server say later
        // that it was stored, the row is ended then, so that it does not count for nothing.
        tx.afterCommit([id, order, shipSeqNo, amount] {
            if (data::Connection::runsLateFollowUp()) endChargeLearntLate(id, order, shipSeqNo, amount);
        });
        tx.commit();
    });
    if (out.record.outcome == CardRecording::Unknown) startsNotSent().insert(id, order.orderId);
    if (out.record.outcome != CardRecording::Stored || out.chargedMeanwhile || out.totalChanged) out.hold.reset();
    return out;
}

CardRecord endCardChargeNotSent(const QString& chargeId) {
    const data::WaitLimit bound(cardWaitLimit());
    return writeCardRows(bound, QStringLiteral("The end of card charge %1, not sent").arg(chargeId), [&chargeId](data::Connection& c) {
        data::Transaction tx(c);
        c.lockWriters(cardChargeLock(chargeId));
        endCharge(c, chargeId, kNotSent, QString());
        tx.commit();
    });
}

}  // namespace common::card
