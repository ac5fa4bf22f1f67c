// A report as a workbook: its title, then each table of its body with captions, typed rows,
// group rows and totals; a report without tables gives its texts one to a row.

#include "platform/report/ReportExport.h"
#include "platform/workbook/Workbook.h"

#include <QFileInfo>

namespace report {

namespace {

using workbook::Align;
using workbook::Format;

Format columnFormat(const ColumnDef& c) {
    Format f;
    f.align = c.align & Qt::AlignRight ? Align::Right : (c.align & Qt::AlignHCenter ? Align::Center : Align::Left);
    if (c.format == QLatin1String("money") || c.format == QLatin1String("currency")) f.numberFormat = workbook::kMoneyFormat;
    else if (c.format == QLatin1String("date")) f.numberFormat = workbook::kDateFormat;
    else if (c.format == QLatin1String("datetime")) f.numberFormat = workbook::kDateTimeFormat;
    else if (c.format == QLatin1String("text")) f.numberFormat = workbook::kTextFormat;
    else if (c.format == QLatin1String("int")) f.numberFormat = QStringLiteral("0");
    else if (c.format.startsWith(QLatin1String("number:"))) {
        const int places = std::clamp(c.format.mid(7).toInt(), 0, 10);
        f.numberFormat = places ? QStringLiteral("0.") + QString(places, QLatin1Char('0')) : QStringLiteral("0");
    }
    return f;
}

QVariant typed(const QVariant& v, const ColumnDef& c) {
    if (!v.isNull() && isMoneyValue(v, c.format) && v.userType() != qMetaTypeId<Money>())
        return QVariant::fromValue(Money::fromDouble(v.toDouble()));
    return v;
}

class SheetWriter {
public:
    SheetWriter(workbook::Sheet& s, const LayoutInput& in) : s_(s), in_(in) {}
    int row = 0;

    void table(const Element& e) {
        const DataTable& t = *in_.tables[size_t(in_.definition->dataSetIndex(e.data))];
        std::vector<int> fields, groups;
        for (const ColumnDef& c : e.columns) {
            fields.push_back(t.column(c.field));
            if (fields.back() < 0)
                throw ReportError(QStringLiteral("The report \"%1\": the data set \"%2\" has no field \"%3\".")
                                      .arg(in_.definition->name, e.data, c.field));
        }
        for (const GroupDef& g : e.groups) groups.push_back(t.column(g.field));
        for (size_t c = 0; c < e.columns.size(); ++c) {
            s_.setColumnFormat(int(c), columnFormat(e.columns[c]));
            s_.write(row, int(c), e.columns[c].caption, Format().withBold());
        }
        ++row;
        const std::vector<int> order = groupedOrder(t, groups);
        const size_t levels = groups.size();
        std::vector<std::vector<ColumnTotal>> acc(levels + 1, std::vector<ColumnTotal>(e.columns.size()));
        std::vector<int> start(levels, 0);
        for (size_t k = 0; k < order.size(); ++k) {
            const int r = order[k];
            size_t changed = levels;
            if (k > 0)
                for (size_t g = 0; g < levels && changed == levels; ++g)
                    if (t.rows[size_t(order[k - 1])][groups[g]] != t.rows[size_t(r)][groups[g]]) changed = g;
            if (k > 0)
                for (size_t g = levels; g-- > changed;) footer(e, t, g, order[k - 1], acc[g + 1], int(k) - start[g]);
            for (size_t g = (k == 0 ? 0 : changed); g < levels; ++g) {
                if (!e.groups[g].header.isEmpty())
                    s_.write(row++, 0, expandTemplate(e.groups[g].header, Scope{&t, r}, in_), Format().withBold());
                start[g] = int(k);
                std::fill(acc[g + 1].begin(), acc[g + 1].end(), ColumnTotal());
            }
            for (size_t c = 0; c < e.columns.size(); ++c) {
                const QVariant& v = t.rows[size_t(r)][fields[c]];
                s_.write(row, int(c), typed(v, e.columns[c]));
                for (auto& level : acc) level[c].add(v, e.columns[c]);
            }
            ++row;
        }
        if (!order.empty())
            for (size_t g = levels; g-- > 0;) footer(e, t, g, order.back(), acc[g + 1], int(order.size()) - start[g]);
        if (e.grandTotal) totals(e, acc[0], expandTemplate(e.totalCaption, Scope{&t, -1, 0, 0, int(order.size())}, in_));
        for (size_t c = 0; c < e.columns.size(); ++c) s_.autofitColumn(int(c));
        ++row;
    }

private:
    void footer(const Element& e, const DataTable& t, size_t g, int last, const std::vector<ColumnTotal>& acc, int count) {
        const bool any = std::any_of(e.columns.begin(), e.columns.end(), [](const ColumnDef& c) { return c.total != Total::None; });
        if (e.groups[g].footer.isEmpty() && !any) return;
        totals(e, acc, expandTemplate(e.groups[g].footer, Scope{&t, last, 0, 0, count}, in_));
    }

    void totals(const Element& e, const std::vector<ColumnTotal>& acc, const QString& caption) {
        if (!caption.isEmpty()) s_.write(row, 0, caption, Format().withBold());
        for (size_t c = 0; c < e.columns.size(); ++c)
            if (e.columns[c].total != Total::None) s_.write(row, int(c), acc[c].value(e.columns[c]), Format().withBold());
        ++row;
    }

    workbook::Sheet& s_;
    const LayoutInput& in_;
};

}  // namespace

void Report::exportWorkbook(const QString& path) const {
    std::vector<DataTable> storage;
    const LayoutInput in = input(storage);
    const Definition& def = *in.definition;
    const QString title = def.title.isEmpty() ? QFileInfo(def.name).completeBaseName() : def.title;
    if (fileHeldOpen(path)) throw FileInUseError(path);
    try {
        workbook::Workbook wb(path);
        workbook::Sheet& sheet = wb.addSheet(workbook::Workbook::sheetNameFrom(title));
        sheet.writeTitle(0, expandTemplate(title, Scope{}, in), Format().withBold().withFont(QStringLiteral("Arial"), 14));
        SheetWriter w(sheet, in);
        w.row = 2;
        bool anyTable = false;
        for (const Element& e : def.body) {
            if (e.kind == Element::Kind::Table) {
                w.table(e);
                anyTable = true;
            }
        }
        if (!anyTable)
            for (const Element& e : def.body)
                if (e.kind == Element::Kind::Text) {
                    Scope s;
                    if (!e.data.isEmpty()) {
                        s.table = in.tables[size_t(def.dataSetIndex(e.data))];
                        s.row = s.table->rows.empty() ? -1 : 0;
                    }
                    sheet.write(w.row++, 0, expandTemplate(e.text, s, in));
                }
        wb.save();
    } catch (const workbook::WorkbookError& e) {
        throw ReportError(e.message());
    }
}

}  // namespace report
