#include "billing/PrintBillingLines.h"

#include "billing/BillingRun.h"
#include "billing/BillingWorkbooks.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/RowStream.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/workbook/Workbook.h"

#include <functional>

namespace billing {

namespace {

using data::ColType;
using data::Connection;
using data::FieldInfo;
using data::MainConnection;
using data::MainTransactionOpen;
using data::ReportConnection;

const QString kNoPrintRecords = QStringLiteral("No Print records to process!");

qint64 lineKey(qint32 orderId, qint32 seqNo) { return (qint64(orderId) << 32) | quint32(seqNo); }

// The impression codes are "IMP10" and a digit that is their index: a month's rows are
// told apart by one comparison and that digit.
constexpr bool impressionCodesNumbered() {
    for (size_t i = 0; i < kImpressionCodes.size(); ++i) {
        const char* c = kImpressionCodes[i];
        const char prefix[] = "IMP10";
        for (int k = 0; k < 5; ++k)
            if (c[k] != prefix[k]) return false;
        if (c[5] != char('0' + i) || c[6] != '\0') return false;
    }
    return true;
}
static_assert(impressionCodesNumbered());

int impressionIndex(const QVariant& componentId) {
    if (componentId.typeId() != QMetaType::QString) return -1;
    QStringView code(*static_cast<const QString*>(componentId.constData()));
    while (!code.isEmpty() && code.front() == QLatin1Char(' ')) code = code.mid(1);
    while (!code.isEmpty() && code.back() == QLatin1Char(' ')) code.chop(1);
    if (code.size() != 6 || code.first(5).compare(QLatin1String("IMP10"), Qt::CaseInsensitive) != 0) return -1;
    const int index = code[5].unicode() - u'0';
    return index >= 0 && index < int(kImpressionCodes.size()) ? index : -1;
}

QString impressionList() {
    QStringList codes;
    for (const char* c : kImpressionCodes) codes << QStringLiteral("'%1'").arg(QLatin1String(c));
    return codes.join(QStringLiteral(", "));
}

// The first 40 characters of the trimmed text; Null stays Null.
QVariant shipName(const QVariant& v) {
    if (v.isNull()) return QVariant(QMetaType::fromType<QString>());
    return trimBlanks(v.toString()).left(40);
}

QString errorNumber(const std::exception& e) {
    if (const auto* db = dynamic_cast<const data::DbError*>(&e)) return QString::number(db->number());
    return QStringLiteral("0");
}

}  // namespace

QList<FieldInfo> printLineFields() {
    QList<FieldInfo> f = {
        {QStringLiteral("OrderId"), ColType::Int32},      {QStringLiteral("OrdDte"), ColType::DateTime},
        {QStringLiteral("Dept"), ColType::Text, 30},      {QStringLiteral("AccountNumber"), ColType::Text, 40},
        {QStringLiteral("Modality"), ColType::Text, 15},  {QStringLiteral("OrdTyp"), ColType::Text, 2},
        {QStringLiteral("PubId"), ColType::Text, 40},     {QStringLiteral("Description"), ColType::Text, 65},
        {QStringLiteral("Qty"), ColType::Int32},          {QStringLiteral("Price"), ColType::Double},
        {QStringLiteral("ExtPrice"), ColType::Money},     {QStringLiteral("ShipDte"), ColType::DateTime},
        {QStringLiteral("Requestor"), ColType::Text, 36}, {QStringLiteral("Email"), ColType::Text, 100},
        {QStringLiteral("ClockNo"), ColType::Text, 15},   {QStringLiteral("ShName1"), ColType::Text, 40},
        {QStringLiteral("ShName2"), ColType::Text, 40},
    };
    for (const char* name : {"8_5_x_11BWImp", "11_x_17BWImp", "8_5_x_11ColImp", "11_x_17ColImp", "KAJColImp", "KAJBWImp",
                             "8_5_x_5_5BWImp"})
        f << FieldInfo{QLatin1String(name), ColType::Int32};
    f << FieldInfo{QStringLiteral("BillType"), ColType::Text, 2};
    return f;
}

qint64 GetLineComponentQty(const CustomerKey& key, const QString& componentId, const QString& orderId, const QString& seqNo) {
    const data::Recordset rows = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"Quantity\" FROM \"Qv Customer Product Detail\" WHERE ") + CustomerKey::where() +
            QStringLiteral(" AND \"OrderId\" = ? AND \"SeqNo\" = ? AND \"ComponentId\" = ? ORDER BY \"AutoId\" LIMIT 1"),
        QString(), key.values() << orderId.toInt() << seqNo.toInt() << componentId);
    if (rows.isEmpty()) return 0;
    return wholeNumber(rows.value(0));
}

void ImpressionCounts::load(const CustomerKey& key, qint32 firstOrder, qint32 lastOrder) {
    lines_.clear();
    const QString sql =
        (QStringLiteral("SELECT \"OrderId\", \"SeqNo\", \"ComponentId\", \"Quantity\", \"AutoId\" FROM "
                        "\"Qv Customer Product Detail\" WHERE ") +
         CustomerKey::where() +
         QStringLiteral(" AND \"OrderId\" >= ? AND \"OrderId\" <= ? AND \"ComponentId\" IN (%1)"))
            .arg(impressionList());
    Connection& c = MainTransactionOpen() ? MainConnection() : ReportConnection();
    // The rows come in no particular order (sorting a month's rows costs the server more
    // than keeping the lowest AutoId here): a line's count of a component is that of its
    // first row of the component, as a look-up of that one component finds it.
    data::forEachRow(c, sql, key.values() << firstOrder << lastOrder,
                     {ColType::Int32, ColType::Int32, ColType::Text, ColType::Money, ColType::Int64},
                     [&](const QVector<QVariant>& row) {
                         const int index = impressionIndex(row[2]);
                         if (index < 0) return;
                         Line& line = lines_[lineKey(row[0].toInt(), row[1].toInt())];
                         const qint64 autoId = row[4].toLongLong();
                         if (autoId >= line.firstRow[size_t(index)]) return;
                         line.firstRow[size_t(index)] = autoId;
                         line.counts[size_t(index)] = wholeNumber(row[3]);
                     });
}

ImpressionCounts::Counts ImpressionCounts::of(qint32 orderId, qint32 seqNo) const {
    const auto it = lines_.constFind(lineKey(orderId, seqNo));
    return it == lines_.cend() ? Counts{} : it->counts;
}

namespace {

// Builds the print line of each selected line in turn and hands it to `line`. A failure is
// shown with the line it happened on, and false comes back; a workbook failure of `line`
// goes on to its caller. On success the input is closed and the caller's recordset cleared.
bool buildPrintLines(const CustomerKey& key, data::Recordset& input, RunProgress* progress,
                     const std::function<void(const QVariantList&)>& line) {
    const int n = input.count();
    int at = 0, fOrder = -1, fSeq = -1;
    try {
        auto idx = [&](const char* name) {
            const int i = input.fieldIndex(QLatin1String(name));
            if (i < 0) data::throwUnknownName(QLatin1String(name), QStringLiteral("the selected print lines"));
            return i;
        };
        fOrder = idx("OrderID");
        fSeq = idx("SeqNo");
        const int fSplit = idx("SplitType"), fOrdDte = idx("OrdDte"), fDept = idx("Dept"), fAccount = idx("AccountNumber"),
                  fModality = idx("Modality"), fType = idx("OrdTyp"), fPub = idx("PubID"), fDesc = idx("PubDescription"),
                  fQty = idx("Qty"), fPrice = idx("Price"), fShip = idx("SHIPDATE"), fReq = idx("Requestor"),
                  fEmail = idx("EMAIL"), fClock = idx("ClockNo"), fName1 = idx("ShName1"), fName2 = idx("ShName2"),
                  fBill = idx("BillType");
        qint32 first = 0, last = 0;
        for (int r = 0; r < n; ++r) {
            const qint32 id = input.valueAt(r, fOrder).toInt();
            first = r == 0 ? id : qMin(first, id);
            last = r == 0 ? id : qMax(last, id);
        }
        ImpressionCounts impressions;
        impressions.load(key, first, last);
        if (progress) progress->stage(QStringLiteral("Building print billing lines....."), n);

        QVariantList row;
        row.reserve(25);
        for (at = 0; at < n; ++at) {
            const QVariant split = input.valueAt(at, fSplit);
            const QString splitType = split.isNull() ? QString() : split.toString();
            if (splitType != QLatin1String("D") && splitType != QLatin1String("O")) continue;
            if (progress) progress->step(at + 1);
            const QVariant orderId = input.valueAt(at, fOrder);
            const qint64 qty = wholeNumber(input.valueAt(at, fQty));
            const QVariant priceValue = input.valueAt(at, fPrice);
            const double price = priceValue.isNull() ? 0.0
                                 : priceValue.metaType() == QMetaType::fromType<Money>() ? priceValue.value<Money>().toDouble()
                                                                                          : priceValue.toDouble();
            // The extended price is made exactly: the stored price times the quantity.
            const Money extended = moneyOfValue(priceValue) * std::int64_t(qty);
            row.clear();
            row << orderId.toInt() << dateTimeValue(input.valueAt(at, fOrdDte));
            const QVariant dept = input.valueAt(at, fDept), account = input.valueAt(at, fAccount);
            row << (dept.isNull() ? QString() : dept.toString()) << (account.isNull() ? QString() : account.toString());
            row << NullToText(input.valueAt(at, fModality)) << trimmedText(input.valueAt(at, fType)) << trimmedText(input.valueAt(at, fPub))
                << input.valueAt(at, fDesc) << qty << price << QVariant::fromValue(extended) << dateTimeValue(input.valueAt(at, fShip))
                << trimmedText(input.valueAt(at, fReq)) << trimmedText(input.valueAt(at, fEmail)) << trimmedText(input.valueAt(at, fClock))
                << shipName(input.valueAt(at, fName1)) << shipName(input.valueAt(at, fName2));
            for (qint64 c : impressions.of(orderId.toInt(), input.valueAt(at, fSeq).toInt())) row << c;
            row << trimmedText(input.valueAt(at, fBill));
            line(row);
        }
    } catch (const workbook::WorkbookError&) {
        throw;
    } catch (const std::exception& e) {
        const bool onRow = at >= 0 && at < n && fOrder >= 0 && fSeq >= 0;
        const QString description = dynamic_cast<const data::DbError*>(&e)
                                        ? static_cast<const data::DbError&>(e).description()
                                        : QString::fromUtf8(e.what());
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("The following error occurred while attemping to Process the Print Billing Records. "
                               "The error causing the problem was ") +
                (onRow ? valueText(input.valueAt(at, fOrder)) : QString()) +
                QStringLiteral(" Sequence number ") +
                (onRow ? valueText(input.valueAt(at, fSeq)) : QString()) +
                QStringLiteral(".\r\n\r\nError: ") + errorNumber(e) + QStringLiteral(": ") + description);
        return false;
    }
    input.close();
    input = data::Recordset();
    return true;
}

}  // namespace

std::optional<data::Recordset> BuildPrintBillingLines(const CustomerKey& key, data::Recordset& input, RunProgress* progress) {
    data::Recordset out = data::Recordset::detached(printLineFields());
    if (input.isEmpty()) {
        ui::msg(kNoPrintRecords);
        return out;
    }
    if (!buildPrintLines(key, input, progress, [&](const QVariantList& row) { out.appendRow(row); })) return std::nullopt;
    if (out.isEmpty())
        ui::msg(kNoPrintRecords);
    else
        out.moveFirst();
    return out;
}

bool ExportPrintBilling(const CustomerKey& key, data::Recordset& input, const QString& path, RunProgress* progress) {
    if (input.isEmpty()) {
        ui::msg(kNoPrintRecords);
        return false;
    }
    return exportBillingLines(BillingKind::Print, path, printLineFields(), [&](BillingSheetWriter& sheet) {
        if (!buildPrintLines(key, input, progress, [&](const QVariantList& row) { sheet.line(row); })) return false;
        if (sheet.lines() > 0) return true;
        ui::msg(kNoPrintRecords);
        return false;
    });
}

}  // namespace billing
