#pragma once
// The stock decision of one order line, as a plain function over the line's and the
// stock's figures, so it can be checked case by case without a database.
//
// Only a line in "REC" or "HOLD" (trimmed, any letter case) is decided:
// - split type "S" or "O" (exactly) against the product's stock row (no row: no change):
//   available = OnHand - Reserved for a "REC" line, OnHand alone for a "HOLD" line (its own
//   quantity is among the reserved); shortfall = available - Qty - RecQty;
//   - shortfall >= 0: "STK";
//   - short, but the stock covers at least one unit and at least one unit is left over:
//     split into the kept quantity Qty + shortfall and the split quantity -shortfall;
//   - otherwise the line is uncovered: "DMND" with split type "D" and, when HasBOM is
//     false (not Null), its bill of materials attached, for procurement code 1; else "BACK";
// - split type "D": "DMND" at once, without stock, split-type change or bill of materials;
// - any other split type: no change.
// Figures are whole numbers (half to even); Null counts 0.

#include <QString>
#include <QVariant>
#include <optional>

namespace orders::core {

struct LineFacts {
    QVariant status;
    QVariant splitType;
    QVariant qty;
    QVariant recQty;
    QVariant invProc;
    QVariant hasBom;
};

struct StockFacts {
    QVariant onHand;
    QVariant reserved;
};

struct LineDecision {
    enum class Action { Leave, SetStatus, Split };
    Action action = Action::Leave;
    QString status;              // SetStatus: the new status
    bool demandSplitType = false;  // SetStatus "DMND": the split type becomes "D" as well
    bool attachBom = false;        // ... and the product's bill of materials is attached
    qint64 keptQty = 0;            // Split
    qint64 splitQty = 0;
};

// Whether the line's decision needs its product's stock row.
bool needsStock(const LineFacts& line);
// The decision; stock is read only when needsStock says so (nothing: the product has none).
LineDecision decideLine(const LineFacts& line, const std::optional<StockFacts>& stock);

}  // namespace orders::core
