#include "orders/core/LineDecision.h"

#include <cmath>

namespace orders::core {

namespace {

const QString kStock = QStringLiteral("STK");
const QString kBack = QStringLiteral("BACK");
const QString kDemand = QStringLiteral("DMND");

// Null counts 0; a fraction rounds half to even.
qint64 whole(const QVariant& v) { return v.isNull() ? 0 : static_cast<qint64>(std::nearbyint(v.toDouble())); }

QString waitingStatus(const LineFacts& line) {
    const QString status = line.status.toString().trimmed().toUpper();
    return status == QLatin1String("REC") || status == QLatin1String("HOLD") ? status : QString();
}

bool fromStock(const LineFacts& line) {
    const QString split = line.splitType.toString();
    return split == QLatin1String("S") || split == QLatin1String("O");
}

LineDecision setStatus(const QString& status) {
    LineDecision d;
    d.action = LineDecision::Action::SetStatus;
    d.status = status;
    return d;
}

LineDecision uncovered(const LineFacts& line) {
    if (line.invProc.isNull() || whole(line.invProc) != 1) return setStatus(kBack);
    LineDecision d = setStatus(kDemand);
    d.demandSplitType = true;
    d.attachBom = !line.hasBom.isNull() && whole(line.hasBom) == 0;
    return d;
}

}  // namespace

bool needsStock(const LineFacts& line) { return !waitingStatus(line).isEmpty() && fromStock(line); }

LineDecision decideLine(const LineFacts& line, const std::optional<StockFacts>& stock) {
    const QString status = waitingStatus(line);
    if (status.isEmpty()) return {};
    if (line.splitType.toString() == QLatin1String("D")) return setStatus(kDemand);
    if (!fromStock(line) || !stock) return {};
    const qint64 available = whole(stock->onHand) - (status == QLatin1String("REC") ? whole(stock->reserved) : 0);
    const qint64 shortfall = available - whole(line.qty) - whole(line.recQty);
    if (shortfall >= 0) return setStatus(kStock);
    const qint64 kept = whole(line.qty) + shortfall;
    const qint64 split = -shortfall;
    if (available > 0 && kept >= 1 && split >= 1) {
        LineDecision d;
        d.action = LineDecision::Action::Split;
        d.keptQty = kept;
        d.splitQty = split;
        return d;
    }
    return uncovered(line);
}

}  // namespace orders::core
