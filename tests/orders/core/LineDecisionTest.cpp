// The stock decision of one line, figure by figure, without a database: the cases a stored
// order cannot show (a second quantity, a Null HasBOM, fractions) besides the plain ones.

#include "orders/core/LineDecision.h"

#include <gtest/gtest.h>

using orders::core::decideLine;
using orders::core::LineDecision;
using orders::core::LineFacts;
using orders::core::StockFacts;

namespace {

QString shown(const LineDecision& d) {
    switch (d.action) {
        case LineDecision::Action::Leave: return QStringLiteral("leave");
        case LineDecision::Action::Split: return QStringLiteral("split %1+%2").arg(d.keptQty).arg(d.splitQty);
        case LineDecision::Action::SetStatus:
            return d.status + (d.demandSplitType ? QStringLiteral(" D") : QString()) +
                   (d.attachBom ? QStringLiteral(" +BOM") : QString());
    }
    return {};
}

TEST(RoutingLineDecision, CasesByFigure) {
    struct Case {
        LineFacts line;
        std::optional<StockFacts> stock;
        QString want;
    };
    const QVariant null;
    const Case cases[] = {
        {{"REC", "S", 6, 0, 2, false}, StockFacts{10, 4}, "STK"},
        {{"REC", "S", 8, 0, 2, false}, StockFacts{10, 4}, "split 6+2"},
        {{"HOLD", "S", 3, 0, 2, false}, StockFacts{5, 5}, "STK"},         // a held line's own stock is among the reserved
        {{"REC", "S", 3, 0, 2, false}, StockFacts{5, 5}, "BACK"},
        {{"REC", "O", 3, 0, 1, false}, StockFacts{2, 2}, "DMND D +BOM"},
        {{"REC", "S", 3, 0, 1, true}, StockFacts{2, 2}, "DMND D"},
        {{"REC", "S", 3, 0, 1, null}, StockFacts{2, 2}, "DMND D"},         // no HasBOM value: nothing attached
        {{"REC", "S", 3, 0, null, false}, StockFacts{2, 2}, "BACK"},
        {{"REC", "D", 1, 0, 2, false}, StockFacts{100, 0}, "DMND"},
        {{"rec ", "S", 1, 0, 2, false}, StockFacts{5, 0}, "STK"},
        {{"REC", "s", 1, 0, 2, false}, StockFacts{5, 0}, "leave"},
        {{"ENTR", "S", 1, 0, 2, false}, StockFacts{5, 0}, "leave"},
        {{"REC", "S", 1, 0, 2, false}, std::nullopt, "leave"},
        // The second quantity counts against stock; a split keeps at least one unit.
        {{"REC", "S", 4, 2, 2, false}, StockFacts{5, 0}, "split 3+1"},
        {{"REC", "S", 4, 5, 2, false}, StockFacts{5, 0}, "BACK"},         // nothing would be kept
        {{"REC", "S", 1, 0, 2, false}, StockFacts{0, 0}, "BACK"},
        {{"REC", "S", 2.5, 0, 2, false}, StockFacts{2, 0}, "STK"},        // 2.5 is 2, half to even
        {{"REC", "S", 3.5, 0, 2, false}, StockFacts{3, 0}, "split 3+1"},  // 3.5 is 4
    };
    for (const Case& c : cases) {
        const std::optional<StockFacts> stock = orders::core::needsStock(c.line) ? c.stock : std::nullopt;
        EXPECT_EQ(shown(decideLine(c.line, stock)), c.want)
            << c.line.status.toString().toStdString() << "/" << c.line.splitType.toString().toStdString() << " qty "
            << c.line.qty.toString().toStdString();
    }
}

}  // namespace
