#include "orders/core/LineRules.h"

#include "common/Values.h"
#include "platform/controls/FieldText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orders::core {
namespace {

QString upperTrimmed(const QString& text) { return text.trimmed().toUpper(); }

bool isOneOf(const QString& value, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(), [&](const char* s) { return value == QLatin1String(s); });
}

const QString kStockInProduction = QStringLiteral("You cannot put a stock item in a production status.");

// A typed number as the number boxes read it: 0 when blank, not a number (NaN) when the
// reader refuses it, so "1,000" is 1000 and never 1.
double typedNumber(const QString& text) {
    const controls::TypedNumber n = controls::readTypedNumber(text, data::ColType::Double);
    if (n.refused()) return std::numeric_limits<double>::quiet_NaN();
    return n.value.isNull() ? 0.0 : n.value.toDouble();
}

std::optional<LineRefusal> seqNoRefusal(const LineCheck& c) {
    if (IsBlank(c.seqNoText)) return LineRefusal{QStringLiteral("An Seq Number is Required!"), QStringLiteral("txtSeqNo")};
    if (!c.addMode) return std::nullopt;
    const double seq = typedNumber(c.seqNoText);
    if (seq < 1) return LineRefusal{QStringLiteral("Seq Number Must Be Greater Than 0"), QStringLiteral("txtSeqNo")};
    if (!std::isfinite(seq) || seq != std::trunc(seq) || seq > std::numeric_limits<qint32>::max())
        return LineRefusal{QStringLiteral("The Seq Number must be a whole number no larger than %1!")
                               .arg(std::numeric_limits<qint32>::max()),
                           QStringLiteral("txtSeqNo")};
    if (c.takenSeqNos.contains(int(seq)))
        return LineRefusal{QStringLiteral("Seq Number %1 is already used on this order!").arg(int(seq)), QStringLiteral("txtSeqNo")};
    return std::nullopt;
}

std::optional<LineRefusal> quantityRefusal(const LineCheck& c) {
    const double qty = typedNumber(c.qtyText);
    // The quantity is stored as a whole number: a fraction, a number beyond its range or a
    // text that is no number is refused, never rounded, wrapped or read as 0.
    const LineRefusal notWhole{
        QStringLiteral("The Quantity must be a whole number no larger than %1!").arg(std::numeric_limits<qint32>::max()),
        QStringLiteral("txtQty")};
    if (!IsBlank(c.qtyText) && !std::isfinite(qty)) return notWhole;
    const bool printType = isOneOf(c.orderType.trimmed(), {"PR", "RP"});
    if (!printType && c.qtyRight) {
        if (IsBlank(c.qtyText) || qty == 0) return LineRefusal{QStringLiteral("A Quanity is Required!"), QStringLiteral("txtQty")};
        if (!(qty > 0)) return LineRefusal{QStringLiteral("Quantity must be greater than 0!"), QStringLiteral("txtQty")};
    }
    // No user, on no order type, orders a negative quantity.
    if (qty < 0) return LineRefusal{QStringLiteral("Quantity can not be negative!"), QStringLiteral("txtQty")};
    if (!IsBlank(c.qtyText) && (qty != std::trunc(qty) || qty > std::numeric_limits<qint32>::max())) return notWhole;
    return std::nullopt;
}

std::optional<LineRefusal> statusRuleRefusal(const LineCheck& c) {
    const QString status = upperTrimmed(c.statusText);
    if (c.flags.AutoShippingInv && !c.manualShipRight && isOneOf(status, {"SHIP", "COMP", "PACK", "TRNS"}))
        return LineRefusal{QStringLiteral("Can not set status to 'SHIP', 'COMP' or 'PACK' or 'TRNS' for orders designated for "
                                          "automatic shipment!"),
                           QString()};
    if (c.flags.AutoReroute && c.billAsCode.trimmed() != QLatin1String("D") && c.isProductionStage &&
        c.isProductionStage(status))
        return LineRefusal{kStockInProduction, QString()};
    if (c.flags.AutoReroute && isOneOf(status, {"STK", "DMND", "HOLD"}) && upperTrimmed(c.workingStatus) != status)
        return LineRefusal{QStringLiteral("Can not set status to 'STK', 'DMND' or 'HOLD' for order designated for automatic "
                                          "rerouting!"),
                           QString()};
    return std::nullopt;
}

void setAll(QHash<QString, bool>& enabled, bool on) {
    for (auto it = enabled.begin(); it != enabled.end(); ++it) it.value() = on;
}

void setSome(QHash<QString, bool>& enabled, std::initializer_list<const char*> names, bool on) {
    for (const char* n : names) {
        const QString name = QString::fromLatin1(n);
        if (enabled.contains(name)) enabled[name] = on;
    }
}

}  // namespace

int nextSeqNo(const QList<int>& seqNos) {
    return seqNos.isEmpty() ? 1 : *std::max_element(seqNos.begin(), seqNos.end()) + 1;
}

bool isShipDateStatus(const QString& status) { return isOneOf(upperTrimmed(status), {"SHIP", "COMP", "TRNS"}); }

std::optional<LineRefusal> chosenStatusRefusal(const StatusChoice& choice) {
    const QString chosen = upperTrimmed(choice.chosen);
    const bool production = choice.isProductionStage && choice.isProductionStage(chosen);
    if (choice.billAsCode.trimmed() == QLatin1String("S") && production) return LineRefusal{kStockInProduction, QString()};
    if (choice.flags.AutoReroute && choice.shipSeqNo == 0 && production && chosen != upperTrimmed(choice.workingStatus))
        return LineRefusal{QStringLiteral("You cannot put an item in to this status because it has not been automatically "
                                          "re-routed and printed. Please re-route the order, print it, and try again."),
                           QString()};
    return std::nullopt;
}

std::optional<LineRefusal> lineCheckRefusal(const LineCheck& c) {
    if (auto r = seqNoRefusal(c)) return r;
    if (IsBlank(c.pubIdText)) return LineRefusal{QStringLiteral("A Publication ID is Required!"), QStringLiteral("txtPubId")};
    if (IsBlank(c.statusText)) return LineRefusal{QStringLiteral("Pub Status is Required!"), QStringLiteral("cboPubStat")};
    if (IsBlank(c.billAsCode)) return LineRefusal{QStringLiteral("Bill As is Required!"), QStringLiteral("cBillAs")};
    if (isOneOf(c.orderType.trimmed(), {"PR", "RP"}) && IsBlank(c.proprietaryText))
        return LineRefusal{QStringLiteral("Proprietary Code Is Required!"), QStringLiteral("cboProp")};
    if (auto r = quantityRefusal(c)) return r;
    return statusRuleRefusal(c);
}

QString bomQuestion(const QString& billAsCode, bool checkBom, bool hasBom) {
    const QString code = billAsCode.trimmed();
    if ((code != QLatin1String("O") && code != QLatin1String("S")) || !checkBom || !hasBom) return QString();
    return QStringLiteral("An 'Inventory' or 'On Release' item can not have a BOM.\r\nThe BOM will be deleted. Do you wish to continue?");
}

void applyLineLocks(const LineLockInput& in, QHash<QString, bool>& enabled) {
    const QString billing = in.billingStatus.trimmed();
    if (!in.billingRight && !billing.isEmpty() && billing != QLatin1String("N")) setSome(enabled, {"cmdSave"}, false);
    if (!in.addMode) {
        setSome(enabled, {"txtSeqNo"}, false);
        if (!in.orderOverride && !in.qtyRight) setSome(enabled, {"txtQty"}, false);
    }
    if (in.orderOverride) return;
    if (!in.invoicesRight) setSome(enabled, {"txtPrintBilledDate", "txtDistBilledDate"}, false);
    if (in.billedDateSet)
        setSome(enabled,
                {"txtSeqNo", "txtPubId", "txtSpecialDte", "cmdLookup", "txtRev", "cboPubStat", "txtShipDate", "txtQty",
                 "txtOnHand", "cBillAs", "cboBillingType", "txtComm", "txtDesc", "cboPrint", "cboFinish"},
                false);
    if (!in.billingRight) setSome(enabled, {"chkDoNotBill", "chkBilled", "chkReadyToBill"}, false);
    if (!in.addMode) setSome(enabled, {"txtPubId", "txtRev", "txtDesc", "cmdLookup"}, false);
    if (in.orderType.trimmed() == QLatin1String("GB")) {
        setAll(enabled, false);
        setSome(enabled, {"cmdCancel", "cboPubStat", "cmdSave"}, true);
    }
    setSome(enabled, {"txtShipDate"}, false);
    if (isShipDateStatus(in.workingStatus)) setSome(enabled, {"txtShipDate", "cmdSave"}, true);
    const bool closedLine = !in.addMode && isOneOf(in.workingStatus, {"COMP", "SHIP", "UNAV", "REJ", "CANC", "PACK", "TRNS"});
    if (in.workingBilled || closedLine) {
        setAll(enabled, false);
        setSome(enabled, {"cmdCancel"}, true);
    }
}

}  // namespace orders::core
