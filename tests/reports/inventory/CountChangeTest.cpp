// A count ("PHYSCL") as the readers of the ledger show it, on both engines: the inventory
// report, the reorder review's list and the cycle-count report. A count whose change passes
// 2^31 (a place counted up from below zero) is summed in 64 bits; a count of a place that
// held a value past its range (its oldQty is empty) changed the place by an unknown
// quantity, shown as unknown and never as a receipt of the whole count.

#include "reports/orders/ReportsFixture.h"

#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/report/Report.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/inventory/InventoryReport.h"
#include "reports/inventory/UsageReports.h"
#include "stock/movements/ReorderRecords.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

using namespace reporttest;
using namespace reports::inventory;

namespace {

const QString kCountedProduct = QStringLiteral("BOOK-1");
const QDate kCountFrom(2025, 3, 1), kCountThrough(2025, 3, 31);
const QString kCountTime = QStringLiteral("08:00:00");

class CountChangeTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // At its break point, so that the reorder review lists it.
        data::MainConnection().insert(QStringLiteral("Customer Product Identification"),
                                      keyed({{QStringLiteral("ProductIdentifier"), kCountedProduct},
                                             {QStringLiteral("Description"), QStringLiteral("Book one")},
                                             {QStringLiteral("RolledUpCost"), 1.0},
                                             {QStringLiteral("BreakPt"), 10}}));
        data::MainConnection().insert(QStringLiteral("Product Locations"),
                                      keyed({{QStringLiteral("ProductIdentifier"), kCountedProduct},
                                             {QStringLiteral("Stockroom"), QString()},
                                             {QStringLiteral("LocInStockroom"), QStringLiteral("TOLVANE ONHAND")},
                                             {QStringLiteral("Qty"), 5},
                                             {QStringLiteral("Type"), QStringLiteral("P")}}));
    }
    QVariantHash keyed(QVariantHash values) const {
        values.insert(QStringLiteral("CustomerId"), key().customerId);
        values.insert(QStringLiteral("Division"), key().division);
        values.insert(QStringLiteral("Department"), key().department);
        return values;
    }
    void addEntry(const QDate& day, const QString& time, const QString& reason, int qty, const QVariant& oldQty = 0) {
        data::MainConnection().insert(QStringLiteral("Adjustments"),
                                      keyed({{QStringLiteral("AdjDate"), day},
                                             {QStringLiteral("AdjTime"), time},
                                             {QStringLiteral("UserId"), QStringLiteral("ANN")},
                                             {QStringLiteral("Qty"), qty},
                                             {QStringLiteral("oldQty"), oldQty},
                                             {QStringLiteral("ReasonCode"), reason},
                                             {QStringLiteral("PubId"), kCountedProduct},
                                             {QStringLiteral("Type"), QStringLiteral("P")},
                                             {QStringLiteral("Stockroom"), QString()},
                                             {QStringLiteral("LocInStockroom"), QStringLiteral("TOLVANE ONHAND")}}));
    }
    // The product's AdjQtySum in the reorder review's list of products at their break point.
    QVariant reorderLedgerSum() const {
        data::Recordset listed = stock::movements::reorderCandidates(key());
        EXPECT_EQ(listed.count(), 1);
        return listed.count() ? listed.valueAt(0, listed.fieldIndex(QStringLiteral("AdjQtySum"))) : QVariant();
    }
    // The count's Difference cell in the cycle-count report's workbook, as openpyxl reads it
    // (Null when the cell is empty).
    QJsonValue countedDifference() {
        report::Report cycle = report::Report::open(QStringLiteral("CycleCountReport.rpt"));
        cycle.setParameters(QVariantList(key().values()) << kCountFrom << kCountThrough);
        const QString path = QDir(folder()).filePath(QStringLiteral("counts.xlsx"));
        cycle.exportWorkbook(path);
        const QJsonObject book = testsupport::readWorkbook(path);
        const QJsonObject cells = book.value(book.value(QStringLiteral("sheets")).toArray().first().toString())
                                      .toObject()
                                      .value(QStringLiteral("cells"))
                                      .toObject();
        QString column, row;
        static const QRegularExpression ref(QStringLiteral("^([A-Z]+)([0-9]+)$"));
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QRegularExpressionMatch m = ref.match(it.key());
            const QJsonValue v = it.value().toObject().value(QStringLiteral("v"));
            if (v == QJsonValue(QStringLiteral("Difference"))) column = m.captured(1);
            if (v == QJsonValue(kCountTime)) row = m.captured(2);
        }
        EXPECT_FALSE(column.isEmpty() || row.isEmpty()) << "no count row under a Difference caption";
        const QJsonValue cell = cells.value(column + row);
        return cell.isUndefined() ? QJsonValue() : cell.toObject().value(QStringLiteral("v"));
    }
    // The inventory report of the period as its window shows it, read back from its PDF.
    QString inventoryReportText() {
        QPointer<InventoryReport> w = qobject_cast<InventoryReport*>(ui::WindowRegistry::create(QStringLiteral("InventoryReport")));
        EXPECT_TRUE(w);
        if (!w) return {};
        w->show();
        testsupport::child<controls::DateInput>(w, QStringLiteral("txtStartDate"))->setValue(kCountFrom);
        testsupport::child<controls::DateInput>(w, QStringLiteral("txtEndDate"))->setValue(kCountThrough);
        testsupport::typeInto(w, QStringLiteral("txtPubId"), kCountedProduct);
        testsupport::click(w, QStringLiteral("cmdShowReport"));
        EXPECT_TRUE(testsupport::prompter().messages().isEmpty()) << testsupport::prompter().lastMessage().toStdString();
        const QString pdf = QDir(folder()).filePath(QStringLiteral("inventory.pdf"));
        w->currentReport().exportPdf(pdf);
        delete w.data();
        return testsupport::pdfText(pdf);
    }
};

// The line of a PDF text that holds `marker`.
QString countPdfLine(const QString& text, const QString& marker) {
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(marker)) return line;
    return {};
}

}  // namespace

TEST_P(CountChangeTest, ACountWhoseChangePasses2To31IsSummedIn64Bits) {
    addEntry(QDate(2025, 3, 12), kCountTime, QStringLiteral("PHYSCL"), 2000000000, -200000000);
    const qint64 change = 2200000000LL;
    const std::optional<Movement> m = productMovement(key(), kCountedProduct, kCountFrom, kCountThrough);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ((QList<qint64>{m->beginning, m->received, m->ending}), (QList<qint64>{0, change, change}));
    const data::Recordset entries = ledgerEntries(key(), m, kCountFrom, kCountThrough);
    ASSERT_EQ(entries.count(), 1);
    EXPECT_EQ(entries.valueAt(0, entries.fieldIndex(QStringLiteral("aQty"))).toLongLong(), change);
    EXPECT_EQ(reorderLedgerSum().toLongLong(), change);
    EXPECT_EQ(countedDifference().toDouble(), double(change));
}

TEST_P(CountChangeTest, ACountOfAPlaceThatHeldAValuePastItsRangeChangesItByAnUnknownQuantity) {
    addEntry(QDate(2025, 2, 10), QStringLiteral("09:00:00"), QStringLiteral("REC"), 40);
    addEntry(QDate(2025, 3, 5), QStringLiteral("09:00:00"), QStringLiteral("REC"), 7);
    addEntry(QDate(2025, 3, 12), kCountTime, QStringLiteral("PHYSCL"), 100, QVariant(QMetaType::fromType<int>()));
    const std::optional<Movement> m = productMovement(key(), kCountedProduct, kCountFrom, kCountThrough);
    ASSERT_TRUE(m.has_value());
    const data::Recordset figures = movementRecordset(m);
    const auto figure = [&figures](const char* name) { return figures.valueAt(0, figures.fieldIndex(QLatin1String(name))); };
    EXPECT_EQ(figure("iQty").toLongLong(), 7) << "the count is no receipt";
    EXPECT_EQ(figure("bQty").toLongLong(), 40);
    EXPECT_TRUE(figure("eQty").isNull() && figure("eDoll").isNull()) << "the balance after the count is unknown";
    const data::Recordset entries = ledgerEntries(key(), m, kCountFrom, kCountThrough);
    ASSERT_EQ(entries.count(), 2);
    EXPECT_TRUE(entries.valueAt(1, entries.fieldIndex(QStringLiteral("aQty"))).isNull());
    EXPECT_TRUE(reorderLedgerSum().isNull());
    EXPECT_TRUE(countedDifference().isNull());

    const QString text = inventoryReportText();
    const QString shown = countPdfLine(text, QStringLiteral("Book one"));
    EXPECT_TRUE(shown.contains(QStringLiteral("40.00")) && shown.contains(QStringLiteral("7.00"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("107")) || shown.contains(QStringLiteral("147"))) << shown.toStdString();
    const QString count = countPdfLine(text, QStringLiteral("PHYSCL"));
    EXPECT_FALSE(count.isEmpty()) << text.toStdString();
    EXPECT_FALSE(count.contains(QStringLiteral("100"))) << "the count's change is not its counted quantity: " << count.toStdString();
}

TESSARY_ENGINES(CountChangeTest);
