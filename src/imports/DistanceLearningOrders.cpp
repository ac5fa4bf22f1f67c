// The records of an order file and the orders they make: a line's records, the product code and
// ship method a record names, an order's header and lines from them, and the order written in
// its own transaction, its records logged to the file of its outcome.

#include "database/OrderTypes.h"
#include "imports/DistanceLearningInternal.h"
#include "imports/ImportFile.h"
#include "imports/OrderFileReading.h"
#include "orders/core/OrderTotals.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/types/Values.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>
#include <optional>

namespace imports {
namespace {

DlRecord dlRecord(const ImportLine& line, const QString& text) {
    DlRecord r;
    r.line = line.number;
    r.bytes = line.bytes;
    r.refusal = line.refusal;
    r.fields = QString(text).remove(QLatin1Char('"')).split(QLatin1Char('|'));
    return r;
}

}  // namespace

QList<DlRecord> dlRecords(const ImportLine& line) {
    const QList<QByteArray> parts = joinedLineParts(line.bytes);
    if (line.refusal.isEmpty() || parts.size() < 2) return {dlRecord(line, line.text)};
    QList<DlRecord> records;
    for (const QByteArray& part : parts) {
        const QString text = fromWindows1252(part);
        if (text.trimmed().isEmpty()) continue;
        records << dlRecord(line, text);
        records.last().logsLine = records.size() == 1;
    }
    if (records.isEmpty()) records << dlRecord(line, line.text);
    return records;
}

namespace {

// The requester an order is known by in the summary: first and last name of its first record.
QString dlRequester(const DlRecord& first) {
    return (first.groupKey(1).trimmed() + QLatin1Char(' ') + first.groupKey(2).trimmed()).trimmed();
}

std::optional<DlProduct> dlCatalogueProduct(data::Connection& c, const CustomerKey& key, const QString& code) {
    static const QString sql =
        QStringLiteral(
            "SELECT \"RevisionNumber\", \"Description\", \"BillType\", \"SDType\", \"Release\", \"PackageQuantity\", "
            "\"Price\" FROM \"Customer Product Identification\" WHERE ") +
        CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ?");
    data::Recordset rows = c.select(sql, key.values() << code, QString(), true);
    if (rows.isEmpty()) return std::nullopt;
    rows.moveFirst();
    return DlProduct{rows.value(0), rows.value(1), rows.value(2), rows.value(3), rows.value(4), rows.value(5), rows.value(6)};
}

QVariant dlTrimmed(const QVariant& v) { return IsNullValue(v) || !v.isValid() ? NullValue() : QVariant(trimBlanks(v.toString())); }

void dlSetHeader(orders::core::OrderWorkingSet& set, const DlRecord& r, const DistanceLearningSettings& s) {
    const QDate today = QDate::currentDate();
    QString phone = r.field(9).left(20).trimmed();
    if (phone.isEmpty() || r.field(9).trimmed() == QLatin1String("#EMPTY")) phone = s.firmPhone;
    QString state = r.field(6).left(25).trimmed();
    if (state.isEmpty()) state = QStringLiteral("*");
    const std::pair<const char*, QVariant> values[] = {
        {"OrdStatus", QStringLiteral("OPEN")},
        {"OrdTyp", database::kDistanceLearningOrderType},
        {"OrdDte", QDateTime(today, QTime(0, 0))},
        {"OrdTim", QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))},
        {"ReqLast", r.field(2).left(20).trimmed()},
        {"ReqFirst", r.field(1).left(15).trimmed()},
        {"ReqInit", QStringLiteral(" ")},
        {"Email", r.field(10).trimmed()},
        {"ReqPhone", phone},
        {"ShName1", r.field(1).trimmed() + QLatin1Char(' ') + r.field(2)},
        {"ShAddr1", r.field(3).left(50).trimmed()},
        {"ShAddr2", r.field(4).left(50)},
        {"ShCity", r.field(5).left(30).trimmed()},
        {"ShStprov", state},
        {"ShPostal", r.field(8).left(10).trimmed()},
        {"ShCtry", r.field(7).left(20).trimmed()},
        {"Originator", QStringLiteral("F")},
        {"UpdDte", QDateTime(today, QTime(0, 0))},
        {"Viewed", 0},
        {"ShipMeth", distanceLearningShipMethod(r.field(7), r.field(3), s)},
        {"Dept", r.field(11).left(30).trimmed()},
    };
    // One update for all of them: each update copies the header's whole row.
    data::Recordset& header = set.header();
    header.moveFirst();
    for (const auto& [column, value] : values) header.setValue(QString::fromLatin1(column), value);
    header.update();
}

void dlAddLine(orders::core::OrderWorkingSet& set, int seqNo, const QString& code, const std::optional<DlProduct>& product) {
    data::Recordset& lines = set.lines();
    lines.addNew();
    lines.setValue(QStringLiteral("SeqNo"), seqNo);
    lines.setValue(QStringLiteral("Status"), QStringLiteral("REC"));
    lines.setValue(QStringLiteral("PubId"), code);
    lines.setValue(QStringLiteral("Qty"), 1);
    lines.setValue(QStringLiteral("SDQty"), 1);
    if (product) {
        lines.setValue(QStringLiteral("PkgQty"), product->packageQuantity);
        lines.setValue(QStringLiteral("Price"), product->price);
        lines.setValue(QStringLiteral("PubRev"), dlTrimmed(product->revision));
        lines.setValue(QStringLiteral("Description"), dlTrimmed(product->description));
        lines.setValue(QStringLiteral("BillType"), dlTrimmed(product->billType));
        lines.setValue(QStringLiteral("SplitType"), dlTrimmed(product->sdType));
    }
    lines.update();
}

}  // namespace

const std::optional<DlProduct>& DlRunState::product(const QString& code) {
    auto it = catalogue.constFind(code);
    if (it == catalogue.cend()) it = catalogue.insert(code, dlCatalogueProduct(c, key, code));
    return it.value();
}

orders::core::OrderWorkingSet& DlRunState::newOrder() {
    if (set) set->startAnotherNewOrder();
    else set = orders::core::OrderWorkingSet::open(orders::core::kModeAdd, key, 0, c);
    return *set;
}

QByteArray dlLogText(const QList<DlRecord>& records) {
    QByteArray log;
    for (const DlRecord& r : records)
        if (r.logsLine) log += r.bytes + "\r\n";
    return log + "\r\n";
}

namespace {

// What ended the run at an order for a state of the database that passes (`e`), what the clerk
// does and what the next run does then.
QString dlDatabaseStateText(const data::DbError& e) {
    QString once;
    switch (e.kind()) {
        case data::ErrorKind::DiskFull:
            once = QStringLiteral("Once room is made on the database's disk, run the import again");
            break;
        case data::ErrorKind::ReadOnlyDatabase:
            once = QStringLiteral("Once the database takes changes again, run the import again");
            break;
        case data::ErrorKind::PermissionDenied:
            once = QStringLiteral("Once this user may do it, run the import again");
            break;
        case data::ErrorKind::Unreachable:
        case data::ErrorKind::ConnectionLost:
            once = QStringLiteral("Once the database can be reached, run the import again");
            break;
        default:
            once = QStringLiteral("Run the import again");
            break;
    }
    // The cause alone: the orders before this one were saved.
    return e.cause() + QLatin1Char(' ') + once +
           QStringLiteral(": it imports that order and the ones after it, which wait for it, and adds none of them twice.");
}

}  // namespace

DlOutcome dlImportOrder(const QList<DlRecord>& records, int ordinal, DlRunState& run, OrderFileReading& reading, DlLogFile& processed,
                        DlLogFile& exceptions, int& orderId) {
    const CustomerKey& key = run.key;
    data::Connection& c = run.c;
    const QByteArray log = dlLogText(records);
    const DlRecord& first = records.first();
    const int lastLine = records.last().line;
    const DlOutcome taken{DlOutcome::Taken, QString(), true};
    int atLine = first.line;
    QString requester;  // named where the line alone cannot tell which order failed
    std::optional<QString> failure;
    try {
        for (const DlRecord& r : records) {
            if (r.refusal.isEmpty()) continue;
            atLine = r.line;
            requester = dlRequester(first);
            throw DlRefused{r.refusal};
        }
        if (first.fields.size() < kDlFieldCount) throw DlRefused{first.tooFewFields()};
        // The provisional number, outside the order's transaction; the header's insert
        // gives the order its number for good.
        data::CallProcedure(QStringLiteral("NextOrder"),
                            {{QStringLiteral("@pCustomerId"), key.customerId},
                             {QStringLiteral("@pDivision"), key.division},
                             {QStringLiteral("@pDepartment"), key.department}},
                            c);
        orders::core::OrderWorkingSet& set = run.newOrder();
        dlSetHeader(set, first, run.settings);
        bool problem = false;
        int seqNo = 0;
        for (const DlRecord& r : records) {
            atLine = r.line;
            const std::optional<QString> code = distanceLearningProductCode(r.field(0));
            if (!code) throw DlRefused{QStringLiteral("the product code '%1' is too short").arg(r.field(0))};
            const QString id = code->trimmed();
            const std::optional<DlProduct>& product = run.product(id);
            if (product && !IsNullValue(product->release) && !product->release.toBool()) problem = true;
            dlAddLine(set, ++seqNo, id, product);
        }
        atLine = first.line;
        if (problem) set.setHeaderValue(QStringLiteral("Problem"), true);
        data::Transaction tx(c);
        // The header is written with the order's current charges over its lines, as the order
        // editor's save computes them.
        orders::core::CalcOrderTotals(set);
        const qint32 id = orders::core::SaveOrderHeader(set, true, c);
        if (!run.usesValuations) run.usesValuations = orders::core::IsCustomerUsingValuations(key, c);
        orders::core::InsertNewOrderDetails(set, id, c, run.usesValuations);
        reading.advance(ordinal, lastLine, false);
        tx.commit();
        reading.confirm();
        orderId = id;
    } catch (const OrderFileTaken&) {
        return taken;
    } catch (const DlRefused& refused) {
        failure = refused.reason;
    } catch (const data::DbError& e) {
        if (e.kind() == data::ErrorKind::CommitUnknown)
            return {DlOutcome::Unknown,
                    QStringLiteral("line %1: not known whether order of %2 was added; the next run finds out, and imports it only if "
                                   "it was not")
                        .arg(atLine)
                        .arg(dlRequester(first)),
                    true};
        // A state that passes ends the run before the order; only a refusal that running again
        // cannot change sends it to the exception file.
        if (e.isDatabaseState()) return {DlOutcome::Lost, dlDatabaseStateText(e), true};
        failure = e.description();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (failure) {
        // A refusal the database cannot record is no refusal yet: the next run reads the order again.
        try {
            data::Transaction tx(c);
            reading.advance(ordinal, lastLine, true);
            tx.commit();
            reading.confirm();
        } catch (const OrderFileTaken&) {
            return taken;
        } catch (const data::DbError& e) {
            if (e.kind() != data::ErrorKind::CommitUnknown) return {DlOutcome::Lost, dlDatabaseStateText(e), true};
            return {DlOutcome::Lost,
                    QStringLiteral("the order was not added (%1), and the connection to the database was lost while that was "
                                   "being recorded. Once the database can be reached, run the import again: it finds out whether "
                                   "that was recorded, writes the order to '%2' once, and imports the orders after it.")
                        .arg(*failure, QFileInfo(exceptions.path()).fileName()),
                    true};
        }
    }
    dlPoint("recorded");
    const bool logged = (failure ? exceptions : processed).append(log, first.line, lastLine);
    if (!failure) return {DlOutcome::Added, QString(), logged};
    const QString text = requester.isEmpty() ? QStringLiteral("line %1: %2").arg(atLine).arg(*failure)
                                             : QStringLiteral("line %1, order of %2: %3").arg(atLine).arg(requester, *failure);
    return {DlOutcome::NotAdded, text, logged};
}

std::optional<QString> distanceLearningProductCode(const QString& field) {
    QString code;
    const qsizetype dash = field.indexOf(QLatin1Char('-'), 5);
    code = dash >= 0 ? field.mid(dash + 1) : field.left(qMax<qsizetype>(0, field.size() - 2));
    if (code.size() < 3) return std::nullopt;
    const qsizetype pg = code.lastIndexOf(QLatin1String("PG"));
    if (pg >= 0 && pg >= code.size() - 3) code.chop(2);
    return code;
}

QString distanceLearningShipMethod(const QString& country, const QString& address1, const DistanceLearningSettings& s) {
    const QString c = country.left(20).toUpper().trimmed();
    static const QStringList domestic = {QStringLiteral("USA"), QStringLiteral("US"), QStringLiteral("UNITED STATES"),
                                         QStringLiteral("U.S.A")};
    if (!domestic.contains(c)) return QStringLiteral("FE INTL PR");
    if (s.siteAddresses.contains(address1.left(50))) return QStringLiteral("TLVN TRK");
    return QStringLiteral("FE 2D");
}

}  // namespace imports
