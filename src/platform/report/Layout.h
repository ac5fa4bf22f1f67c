#pragma once
// Lays a report out into pages of drawing operations in points (1/72 inch) from the top
// left of the paper; the same pages go to PDF, printers and the preview.

#include "platform/report/Barcode.h"
#include "platform/report/Chart.h"
#include "platform/report/Definition.h"
#include "platform/report/ReportData.h"
#include "platform/types/Money.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <vector>

class QPainter;

namespace report {

struct PageOp {
    enum class Kind { Text, Line, Barcode, Chart };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    int font = 0;
    int flags = 0;
    std::shared_ptr<const BarcodeShape> barcode;
    std::shared_ptr<const ChartShape> chart;
};

struct Page {
    std::vector<PageOp> ops;
};

struct Document {
    QSizeF paper;  // points, orientation applied
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<QFont> fonts;
    std::vector<Page> pages;
    // The paper of each page when the pages come from several reports, one print job of a
    // batch (Document::joined); empty when every page is on the paper above.
    std::vector<QPageLayout> pageLayouts;

    int pageCount() const { return int(pages.size()); }
    // The paper of one page (0-based), orientation applied, without margins.
    QPageLayout pageLayout(int index) const;
    QSizeF paperOf(int index) const { return pageLayout(index).fullRect(QPageLayout::Point).size(); }
    // The pages of the documents one after the other, each on its own paper.
    static Document joined(const std::vector<const Document*>& parts);
    // Paints one page (0-based) with the painter's units in points (a painter on a device
    // of another resolution is scaled by the caller; fonts follow).
    void paintPage(QPainter& p, int index) const;
};

// What a layout reads: the definition, the parameter values in position order (converted)
// and one table per data set, in the definition's order.
struct LayoutInput {
    const Definition* definition = nullptr;
    QVariantList parameters;
    std::vector<const DataTable*> tables;
};

Document layOut(const LayoutInput& input);

// Row indexes stably sorted by the group fields, so that each group's rows come together.
std::vector<int> groupedOrder(const DataTable& t, const std::vector<int>& groupFields);

// The total of one column: exact for Money (and numbers in a money format), whole numbers
// and fractions kept apart.
struct ColumnTotal {
    int count = 0;
    bool money = false, fractional = false;
    Money m;
    qint64 i = 0;
    double d = 0;

    void add(const QVariant& v, const ColumnDef& c);
    QVariant value(const ColumnDef& c) const;
};

// Expands "{Name}", "{Name:format}", "{page}", "{pages}", "{title}", "{printDate}" in a
// template; a name is a field of the row in scope first, then a parameter. "{{" is "{".
// Throws ReportError for a name that is neither.
struct Scope {
    const DataTable* table = nullptr;
    int row = -1;
    int page = 0;
    int pages = 0;
    int count = -1;  // rows of the group in scope ("{count}")
};
QString expandTemplate(const QString& text, const Scope& scope, const LayoutInput& input);

}  // namespace report
