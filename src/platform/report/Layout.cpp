#include "platform/report/Layout.h"

#include "platform/report/ColumnFit.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

namespace report {

namespace {

constexpr double kPad = 2;       // points around a table cell's text
constexpr double kGap = 4;       // points after a text, bar code or table

QString fontKey(const FontSpec& f) {
    return QStringLiteral("%1|%2|%3|%4").arg(f.family).arg(f.size).arg(f.bold).arg(f.italic);
}

class Layouter {
public:
    explicit Layouter(const LayoutInput& in) : in_(in), def_(*in.definition) {
        measure_ = QImage(1, 1, QImage::Format_ARGB32);
        measure_.setDotsPerMeterX(2835);  // 72 dots per inch: one dot is one point
        measure_.setDotsPerMeterY(2835);
        const QPageLayout pl(def_.pageSize, def_.orientation, QMarginsF());
        doc_.paper = pl.fullRect(QPageLayout::Point).size();
        doc_.pageSize = def_.pageSize;
        doc_.orientation = def_.orientation;
        left_ = def_.margins.left();
        right_ = doc_.paper.width() - def_.margins.right();
        if (right_ - left_ < 36) throw ReportError(QStringLiteral("The report \"%1\" has no room between its margins.").arg(def_.name));
        // A portrait page whose tables cannot show their values whole turns to landscape.
        if (doc_.orientation == QPageLayout::Portrait && widestTable(def_.body) > right_ - left_) {
            doc_.orientation = QPageLayout::Landscape;
            doc_.paper = QPageLayout(def_.pageSize, doc_.orientation, QMarginsF()).fullRect(QPageLayout::Point).size();
            right_ = doc_.paper.width() - def_.margins.right();
            widths_.clear();
        }
    }

    Document run() {
        // Header and footer heights come from a measuring pass.
        Page scratch;
        headerHeight_ = band(def_.pageHeader, Scope{nullptr, -1, 1, 1}, 0, scratch);
        footerHeight_ = band(def_.pageFooter, Scope{nullptr, -1, 1, 1}, 0, scratch);
        top_ = def_.margins.top() + headerHeight_;
        bottom_ = doc_.paper.height() - def_.margins.bottom() - footerHeight_;
        if (bottom_ - top_ < 72) throw ReportError(QStringLiteral("The report \"%1\" has no room for its body.").arg(def_.name));
        newPage();
        for (const Element& e : def_.body) element(e, Scope{});
        const int pages = int(doc_.pages.size());
        for (int p = 0; p < pages; ++p) {
            band(def_.pageHeader, Scope{nullptr, -1, p + 1, pages}, def_.margins.top(), doc_.pages[size_t(p)]);
            band(def_.pageFooter, Scope{nullptr, -1, p + 1, pages}, bottom_, doc_.pages[size_t(p)]);
        }
        return std::move(doc_);
    }

private:
    int font(const FontSpec& f) {
        const QString key = fontKey(f);
        auto it = fontIds_.constFind(key);
        if (it != fontIds_.constEnd()) return *it;
        doc_.fonts.push_back(f.font());
        metrics_.emplace_back(doc_.fonts.back(), &measure_);
        advances_.push_back(latinAdvances(metrics_.back(), doc_.fonts.back()));
        const int id = int(doc_.fonts.size()) - 1;
        fontIds_.insert(key, id);
        return id;
    }
    const QFontMetricsF& fm(int id) const { return metrics_[size_t(id)]; }

    // The advance of each printable Latin-1 character (-1 for the others) and the most a
    // pair of characters may widen through kerning, for a quick test before measuring.
    struct LatinAdvances {
        std::array<double, 256> of;
        double slack = 0;
    };
    static LatinAdvances latinAdvances(const QFontMetricsF& m, const QFont& font) {
        LatinAdvances a;
        a.of.fill(-1);
        for (char16_t u = 0x20; u < 0x100; ++u)
            if (u < 0x7F || (u >= 0xA0 && u != 0xAD)) a.of[u] = m.horizontalAdvance(QChar(u));
        a.slack = 0.1 * font.pointSizeF();
        return a;
    }
    // Whether a text is surely no wider than `width`: its characters' own advances, each
    // with room for kerning, stay within it. Shaping (the exact width) costs far more.
    bool surelyFits(int f, const QString& text, double width) const {
        const LatinAdvances& a = advances_[size_t(f)];
        double sum = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= 0x100 || a.of[u] < 0) return false;
            sum += a.of[u] + a.slack;
            if (sum > width) return false;
        }
        return true;
    }
    Page& page() { return doc_.pages.back(); }

    void newPage() {
        doc_.pages.emplace_back();
        y_ = top_;
        ++pageSerial_;
    }
    // Starts a new page when h does not fit below y and the page already holds something.
    bool ensure(double h) {
        if (y_ + h <= bottom_ || y_ <= top_) return false;
        newPage();
        return true;
    }

    const DataTable* table(const QString& dataSet) const {
        if (dataSet.isEmpty()) return nullptr;
        return in_.tables[size_t(def_.dataSetIndex(dataSet))];
    }
    Scope scopeFor(const Element& e, const Scope& outer) const {
        if (e.data.isEmpty()) return outer;
        Scope s = outer;
        s.table = table(e.data);
        s.row = s.table->rows.empty() ? -1 : 0;
        return s;
    }

    // Lays out header or footer elements from y0 on a given page; returns the height used.
    double band(const std::vector<Element>& elements, const Scope& scope, double y0, Page& target) {
        double y = y0;
        for (const Element& e : elements) y += placed(e, scope, y, target);
        return y - y0;
    }

    // A text broken into lines at its blanks only ("\n" between them), each as long as the
    // width allows, with the flags that draw it so. Only a word wider than the width alone is
    // cut, on a line of its own; Qt's own wrapping would also break after a hyphen
    // ("PROD-" / ">Zq").
    struct BrokenText {
        QString text;
        int flags = 0;
    };
    BrokenText brokenAtBlanks(const QString& text, int f, double width) const {
        const auto fits = [&](const QString& s) { return surelyFits(f, s, width) || fm(f).horizontalAdvance(s) <= width; };
        if (!text.contains(QLatin1Char('\n')) && fits(text)) return {text, 0};
        QStringList lines;
        bool overlong = false;
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QString line;
            bool lineFits = true;
            for (qsizetype start = 0; start < paragraph.size();) {
                // The next word with the blanks before it.
                qsizetype word = start;
                while (word < paragraph.size() && paragraph[word] == QLatin1Char(' ')) ++word;
                qsizetype end = word;
                while (end < paragraph.size() && paragraph[end] != QLatin1Char(' ')) ++end;
                if (word == end) break;  // blanks that end the paragraph
                const QString piece = paragraph.mid(start, end - start);
                start = end;
                if (line.trimmed().isEmpty()) {
                    line += piece;
                    lineFits = fits(line);
                } else if (fits(line + piece)) {
                    line += piece;
                } else {
                    lines << line;
                    overlong = overlong || !lineFits;
                    line = paragraph.mid(word, end - word);
                    lineFits = fits(line);
                }
            }
            lines << line;
            overlong = overlong || !lineFits;
        }
        return {lines.join(QLatin1Char('\n')), overlong ? int(Qt::TextWrapAnywhere) : 0};
    }

    // Text, bar code, space and line placed at y on a page; returns the height used.
    double placed(const Element& e, const Scope& outer, double y, Page& target) {
        const Scope s = scopeFor(e, outer);
        const double width = right_ - left_;
        switch (e.kind) {
        case Element::Kind::Text: {
            const int f = font(e.font);
            const BrokenText text = brokenAtBlanks(expandTemplate(e.text, s, in_), f, width);
            const int flags = int(e.align) | Qt::AlignTop | text.flags;
            const double h = std::max(fm(f).height(), fm(f).boundingRect(QRectF(0, 0, width, 1e6), flags, text.text).height());
            target.ops.push_back({PageOp::Kind::Text, QRectF(left_, y, width, h), text.text, f, flags, {}});
            return h + kGap / 2;
        }
        case Element::Kind::Barcode: {
            const QString value = expandTemplate(e.text, s, in_);
            auto shape = std::make_shared<const BarcodeShape>(encodeBarcode(e.symbology, value));
            const double w = std::min(e.width, width);
            double x = left_;
            if (e.align & Qt::AlignRight) x = right_ - w;
            else if (e.align & Qt::AlignHCenter) x = left_ + (width - w) / 2;
            target.ops.push_back({PageOp::Kind::Barcode, QRectF(x, y, w, e.height), value, 0, 0, shape});
            double h = e.height;
            if (e.showText) {
                const int f = font(e.font);
                target.ops.push_back({PageOp::Kind::Text, QRectF(x, y + h + 1, w, fm(f).height()), value, f,
                                      int(Qt::AlignHCenter | Qt::AlignTop), {}});
                h += fm(f).height() + 1;
            }
            return h + kGap;
        }
        case Element::Kind::Chart: {
            // A chart never runs past a page: it is at most the body's height.
            const double h = bottom_ > top_ ? std::min(e.height, bottom_ - top_) : e.height;
            target.ops.push_back({PageOp::Kind::Chart, QRectF(left_, y, width, h), QString(), 0, 0, {},
                                  std::make_shared<const ChartShape>(chartShape(e, s))});
            return h + kGap;
        }
        case Element::Kind::Space: return e.height;
        case Element::Kind::Line:
            target.ops.push_back({PageOp::Kind::Line, QRectF(left_, y + 1, width, 0), QString(), 0, 0, {}});
            return 3;
        default:
            throw ReportError(QStringLiteral("The report \"%1\": a page header or footer holds only texts, bar codes, spaces and lines.").arg(def_.name));
        }
    }

    // The chart's categories and series from every record of its data set.
    ChartShape chartShape(const Element& e, const Scope& s) {
        const DataTable* t = s.table;
        const auto field = [&](const QString& name) {
            const int i = t->column(name);
            if (i < 0) throw ReportError(QStringLiteral("The report \"%1\": the data set \"%2\" has no field \"%3\".").arg(def_.name, e.data, name));
            return i;
        };
        ChartShape c;
        c.title = expandTemplate(e.text, s, in_);
        c.valueTitle = e.chart.valueTitle;
        c.font = e.font;
        const int category = field(e.chart.category);
        for (const QVariantList& row : t->rows) c.categories << displayText(row[category]);
        for (const ChartDef::Series& def : e.chart.series) {
            const int i = field(def.field);
            ChartShape::Series series{def.caption, {}};
            for (const QVariantList& row : t->rows) {
                const QVariant& v = row[i];
                series.values.push_back(v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toDouble() : v.toDouble());
            }
            c.series.push_back(std::move(series));
        }
        return c;
    }

    double measure(const Element& e, const Scope& s) {
        Page scratch;
        return placed(e, s, 0, scratch);
    }

    void element(const Element& e, const Scope& outer) {
        switch (e.kind) {
        case Element::Kind::PageBreak: newPage(); return;
        case Element::Kind::Table: tableElement(e, outer); return;
        case Element::Kind::Repeat: repeat(e, outer); return;
        default: {
            const double h = measure(e, outer);
            ensure(h);
            y_ += placed(e, outer, y_, page());
            return;
        }
        }
    }

    void repeat(const Element& e, const Scope& outer) {
        const DataTable* t = table(e.data);
        for (int r = 0; r < int(t->rows.size()); ++r) {
            if (r > 0 && e.pageBreakAfter) newPage();
            Scope s = outer;
            s.table = t;
            s.row = r;
            for (const Element& c : e.children) {
                if (!c.data.isEmpty() && c.data.compare(e.data, Qt::CaseInsensitive) == 0) {
                    Element inner = c;  // the repeated data set stays on the current row
                    inner.data.clear();
                    element(inner, s);
                } else {
                    element(c, s);
                }
            }
        }
    }

    // --- tables ---------------------------------------------------------------------------

    struct TableState {
        const Element* e = nullptr;
        const DataTable* t = nullptr;
        std::vector<int> fieldOf;     // column -> field index
        std::vector<int> groupField;  // group -> field index
        std::vector<double> x, w;     // column positions and widths
        int body = 0, caption = 0;    // fonts
        double rowHeight = 0;
        int captionedPage = -1;
    };

    void tableElement(const Element& e, const Scope& outer) {
        TableState st;
        st.e = &e;
        st.t = table(e.data);
        for (const ColumnDef& c : e.columns) {
            const int i = st.t->column(c.field);
            if (i < 0) throw ReportError(QStringLiteral("The report \"%1\": the data set \"%2\" has no field \"%3\".").arg(def_.name, e.data, c.field));
            st.fieldOf.push_back(i);
        }
        for (const GroupDef& g : e.groups) {
            const int i = st.t->column(g.field);
            if (i < 0) throw ReportError(QStringLiteral("The report \"%1\": the data set \"%2\" has no field \"%3\".").arg(def_.name, e.data, g.field));
            st.groupField.push_back(i);
        }
        st.w = columnWidths(e, *st.t, st.fieldOf);
        double x = left_;
        for (const double w : st.w) {
            st.x.push_back(x);
            x += w;
        }
        st.body = font(scaled(e.font, tableScale(e)));
        st.caption = font(scaled(e.captionFont, tableScale(e)));
        st.rowHeight = fm(st.body).height() + 2 * kPad;

        const std::vector<int> order = rowOrder(st);
        const size_t levels = e.groups.size();
        std::vector<std::vector<ColumnTotal>> acc(levels + 1, std::vector<ColumnTotal>(e.columns.size()));
        std::vector<int> groupStart(levels, 0);
        captions(st);
        for (size_t k = 0; k < order.size(); ++k) {
            const int r = order[k];
            const size_t changed = k == 0 ? 0 : firstChange(st, order[k - 1], r);
            if (k > 0 && changed < levels) {
                for (size_t g = levels; g-- > changed;) groupFooter(st, g, order[k - 1], acc[g + 1], int(k) - groupStart[g]);
                if (st.e->groups[changed].pageBreakAfter) newPage();
            }
            for (size_t g = (k == 0 ? 0 : changed); g < levels; ++g) {
                groupHeader(st, g, r, outer);
                groupStart[g] = int(k);
                std::fill(acc[g + 1].begin(), acc[g + 1].end(), ColumnTotal());
            }
            for (size_t c = 0; c < e.columns.size(); ++c)
                for (size_t g = 0; g <= levels; ++g) acc[g][c].add(st.t->rows[size_t(r)][st.fieldOf[c]], e.columns[c]);
            // The last row takes along the totals that close the table, so that no total
            // stands alone on a page.
            detail(st, r, k + 1 < order.size() ? 0 : closingHeight(st, acc, r, int(order.size()), groupStart));
        }
        if (!order.empty())
            for (size_t g = levels; g-- > 0;) groupFooter(st, g, order.back(), acc[g + 1], int(order.size()) - groupStart[g]);
        if (e.grandTotal) totalsRow(st, acc[0], expandTemplate(e.totalCaption, Scope{st.t, -1, 0, 0, int(order.size())}, in_), true);
        y_ += kGap;
    }

    std::vector<int> rowOrder(const TableState& st) const { return groupedOrder(*st.t, st.groupField); }

    size_t firstChange(const TableState& st, int prev, int row) const {
        for (size_t g = 0; g < st.groupField.size(); ++g) {
            const int f = st.groupField[g];
            if (st.t->rows[size_t(prev)][f] != st.t->rows[size_t(row)][f]) return g;
        }
        return st.groupField.size();
    }

    void captions(TableState& st) {
        double h = fm(st.caption).height() + 2 * kPad;
        for (size_t c = 0; c < st.e->columns.size(); ++c) h = std::max(h, cellHeight(st.e->columns[c].caption, st.caption, st.w[c], false));
        ensure(h + st.rowHeight);
        for (size_t c = 0; c < st.e->columns.size(); ++c)
            cellText(st.e->columns[c].caption, st.caption, QRectF(st.x[c], y_, st.w[c], h), st.e->columns[c].align, false);
        y_ += h;
        page().ops.push_back({PageOp::Kind::Line, QRectF(left_, y_, right_ - left_, 0), QString(), 0, 0, {}});
        st.captionedPage = pageSerial_;
    }

    // Starts a new page for a row of height h when needed, with the captions again.
    void room(TableState& st, double h) {
        if (ensure(h) || st.captionedPage != pageSerial_) captions(st);
    }

    // A text as a cell shows it whole in its inner width, with the flags that do so: one line
    // when it fits, else wrapped at blanks. Only a word wider than the cell itself (when the
    // page cannot give its column that much) is cut, into lines of its own.
    struct CellLines {
        QString text;
        int flags = 0;
    };
    CellLines cellLines(const QString& text, int f, double inner, bool wrap) const {
        if (!wrap && (surelyFits(f, text, inner) || fm(f).horizontalAdvance(text) <= inner)) return {text, 0};
        if (widestWord(f, text) <= inner) return {text, int(Qt::TextWordWrap)};
        QStringList words = text.split(QLatin1Char(' '));
        for (QString& word : words) {
            if (fm(f).horizontalAdvance(word) <= inner) continue;
            QString cut, line;
            for (const QChar ch : word) {
                if (!line.isEmpty() && !ch.isLowSurrogate() && fm(f).horizontalAdvance(line + ch) > inner) {
                    cut += line + QLatin1Char('\n');
                    line.clear();
                }
                line += ch;
            }
            word = cut + line;
        }
        return {words.join(QLatin1Char(' ')), int(Qt::TextWordWrap)};
    }
    double cellHeight(const QString& text, int f, double width, bool wrap) const {
        const double inner = width - 2 * kPad;
        const CellLines lines = cellLines(text, f, inner, wrap);
        if (lines.flags == 0) return fm(f).height() + 2 * kPad;
        return std::max(fm(f).height(), fm(f).boundingRect(QRectF(0, 0, inner, 1e6), lines.flags, lines.text).height()) + 2 * kPad;
    }
    void cellText(const QString& text, int f, const QRectF& cell, Qt::Alignment align, bool wrap) {
        if (text.isEmpty()) return;
        const QRectF inner = cell.adjusted(kPad, kPad, -kPad, -kPad);
        const CellLines lines = cellLines(text, f, inner.width(), wrap);
        page().ops.push_back({PageOp::Kind::Text, inner, lines.text, f, int(align) | Qt::AlignTop | lines.flags, {}});
    }

    // A row, with room below it for `keep` points of what must stay on its page.
    void detail(TableState& st, int r, double keep = 0) {
        const QVariantList& row = st.t->rows[size_t(r)];
        QStringList texts;
        double h = st.rowHeight;
        for (size_t c = 0; c < st.e->columns.size(); ++c) {
            const ColumnDef& col = st.e->columns[c];
            texts << displayText(row[st.fieldOf[c]], col.format);
            h = std::max(h, cellHeight(texts.back(), st.body, st.w[c], col.wrap));
        }
        room(st, h + keep);
        for (size_t c = 0; c < st.e->columns.size(); ++c)
            cellText(texts[int(c)], st.body, QRectF(st.x[c], y_, st.w[c], h), st.e->columns[c].align, st.e->columns[c].wrap);
        y_ += h;
    }

    void groupHeader(TableState& st, size_t g, int r, const Scope& outer) {
        const QString tpl = st.e->groups[g].header;
        if (tpl.isEmpty()) return;
        Scope s = outer;
        s.table = st.t;
        s.row = r;
        const QString text = expandTemplate(tpl, s, in_);
        const double h = cellHeight(text, st.caption, right_ - left_, false);
        room(st, h + st.rowHeight);
        cellText(text, st.caption, QRectF(left_, y_ + kPad, right_ - left_, h), Qt::AlignLeft, false);
        y_ += h + kPad;
    }

    bool hasFooter(const TableState& st, size_t g) const {
        return !st.e->groups[g].footer.isEmpty() ||
               std::any_of(st.e->columns.begin(), st.e->columns.end(), [](const ColumnDef& c) { return c.total != Total::None; });
    }
    QString footerCaption(const TableState& st, size_t g, int lastRow, int count) const {
        return expandTemplate(st.e->groups[g].footer, Scope{st.t, lastRow, 0, 0, count}, in_);
    }

    void groupFooter(TableState& st, size_t g, int lastRow, const std::vector<ColumnTotal>& acc, int count) {
        if (hasFooter(st, g)) totalsRow(st, acc, footerCaption(st, g, lastRow, count), false);
    }

    // The height of what closes the table after its last row: each group's footer and the
    // grand total.
    double closingHeight(const TableState& st, const std::vector<std::vector<ColumnTotal>>& acc, int lastRow, int rows,
                         const std::vector<int>& groupStart) const {
        double h = 0;
        for (size_t g = 0; g < st.e->groups.size(); ++g)
            if (hasFooter(st, g)) h += totalsShape(st, acc[g + 1], footerCaption(st, g, lastRow, rows - groupStart[g])).height() + kPad;
        if (st.e->grandTotal) h += totalsShape(st, acc[0], expandTemplate(st.e->totalCaption, Scope{st.t, -1, 0, 0, rows}, in_)).height();
        return h;
    }

    // A totals row's texts and heights. The caption takes the columns before the first
    // total; when a word of it does not fit there, it takes a line of its own across the
    // table above the totals.
    struct TotalsShape {
        QStringList totals;
        size_t firstTotal = 0;
        double captionRight = 0;
        bool ownLine = false;
        double h = 0, captionHeight = 0;
        double height() const { return h + 2 + (ownLine ? captionHeight : 0); }
    };
    TotalsShape totalsShape(const TableState& st, const std::vector<ColumnTotal>& acc, const QString& caption) const {
        TotalsShape s;
        s.firstTotal = st.e->columns.size();
        for (size_t c = 0; c < st.e->columns.size(); ++c)
            if (st.e->columns[c].total != Total::None) {
                s.firstTotal = c;
                break;
            }
        s.captionRight = s.firstTotal < st.x.size() ? st.x[s.firstTotal] : right_;
        s.ownLine = !caption.isEmpty() && widestWord(st.caption, caption) > s.captionRight - left_ - 2 * kPad;
        s.h = fm(st.caption).height() + 2 * kPad;
        for (size_t c = 0; c < st.e->columns.size(); ++c) {
            const ColumnDef& col = st.e->columns[c];
            s.totals << (col.total == Total::None ? QString()
                                                  : displayText(acc[c].value(col), col.total == Total::Count ? QString() : col.format));
            s.h = std::max(s.h, cellHeight(s.totals.back(), st.caption, st.w[c], false));
        }
        s.captionHeight = s.ownLine ? cellHeight(caption, st.caption, right_ - left_, false)
                                    : cellHeight(caption, st.caption, s.captionRight - left_, false);
        if (!s.ownLine) s.h = std::max(s.h, s.captionHeight);
        return s;
    }

    void totalsRow(TableState& st, const std::vector<ColumnTotal>& acc, const QString& caption, bool grand) {
        const TotalsShape shape = totalsShape(st, acc, caption);
        const auto& [totals, firstTotal, captionRight, ownLine, h, captionHeight] = shape;
        room(st, shape.height());
        page().ops.push_back({PageOp::Kind::Line, QRectF(left_, y_, right_ - left_, 0), QString(), 0, 0, {}});
        if (ownLine) {
            cellText(caption, st.caption, QRectF(left_, y_, right_ - left_, captionHeight), Qt::AlignLeft, false);
            y_ += captionHeight;
        } else {
            cellText(caption, st.caption, QRectF(left_, y_, captionRight - left_, h), Qt::AlignLeft, false);
        }
        for (size_t c = firstTotal; c < st.e->columns.size(); ++c)
            if (st.e->columns[c].total != Total::None)
                cellText(totals[int(c)], st.caption, QRectF(st.x[c], y_, st.w[c], h), st.e->columns[c].align, false);
        y_ += h + (grand ? 0 : kPad);
    }

    // --- column widths --------------------------------------------------------------------

    // A text's width from its characters' advances when they are all Latin-1 (kerning only
    // narrows it a little), else shaped.
    double quickWidth(int f, const QString& text) const {
        const LatinAdvances& a = advances_[size_t(f)];
        double sum = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= 0x100 || a.of[u] < 0) return fm(f).horizontalAdvance(text);
            sum += a.of[u];
        }
        return sum;
    }
    double widestWord(int f, const QString& text) const {
        double widest = 0;
        for (const QStringView word : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, quickWidth(f, word.toString()));
        return widest;
    }

    // Whether a column's values are read as one piece (numbers, money, dates, times): they
    // never wrap, so the column is at least as wide as the widest of them.
    static bool wholeValues(const ColumnDef& c, data::ColType type) {
        if (!c.format.isEmpty() && c.format != QLatin1String("text")) return true;
        switch (type) {
            case data::ColType::Text:
            case data::ColType::LongText:
            case data::ColType::Blob:
                return false;
            default:
                return true;
        }
    }

    // Whether a text reads as a time of day ("10:30:00 AM"), which stays on one line.
    static bool timeText(const QString& text) {
        static const QRegularExpression time(QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2})?( ?[AaPp][Mm])?$"));
        return text.size() <= 11 && text.front().isDigit() && time.match(text).hasMatch();
    }

    // The needs of a table (the same on either orientation).
    const ColumnNeeds& tableNeeds(const Element& e, const DataTable& t, const std::vector<int>& fieldOf) {
        auto it = needs_.find(&e);
        if (it == needs_.end()) it = needs_.emplace(&e, columnNeeds(e, t, fieldOf, 1)).first;
        return it->second;
    }
    ColumnNeeds columnNeeds(const Element& e, const DataTable& t, const std::vector<int>& fieldOf, double scale) {
        const int body = font(scaled(e.font, scale)), caption = font(scaled(e.captionFont, scale));
        const double pad = 2 * kPad + 1;  // one point to spare against rounding
        ColumnNeeds n;
        for (size_t c = 0; c < e.columns.size(); ++c) {
            const ColumnDef& col = e.columns[c];
            const int field = fieldOf[c];
            const data::ColType type = field < t.types.size() ? t.types[field] : data::ColType::Text;
            bool whole = wholeValues(col, type), times = !whole;
            const double captionWord = widestWord(caption, col.caption);
            double least = captionWord, natural = quickWidth(caption, col.caption);
            // Money shows up to seven whole digits however small today's amounts are; a date
            // shows its year.
            const bool money =
                col.format == QLatin1String("money") || col.format == QLatin1String("currency") || type == data::ColType::Money;
            if (money)
                least = std::max(least, quickWidth(body, displayText(QVariant::fromValue(Money::fromDouble(-9999999.99)), col.format)));
            else if (col.format == QLatin1String("date") || type == data::ColType::Date)
                least = std::max(least, quickWidth(body, QStringLiteral("00/00/0000")));
            ColumnTotal total;
            QString widest;
            double widestWidth = 0;
            for (const QVariantList& row : t.rows) {
                const QVariant& v = row[field];
                if (col.total != Total::None) total.add(v, col);
                const QString text = displayText(v, col.format);
                if (text.isEmpty()) continue;
                times = times && timeText(text);
                const double w = quickWidth(body, text);
                if (w > widestWidth) {
                    widestWidth = w;
                    widest = text;
                }
                if (!whole && w > least) least = std::max(least, widestWord(body, text));
            }
            if (!widest.isEmpty()) widestWidth = std::max(widestWidth, fm(body).horizontalAdvance(widest));
            natural = std::max(natural, widestWidth);
            whole = whole || (times && !widest.isEmpty());
            if (whole) least = std::max(least, widestWidth);
            if (col.total != Total::None && !t.rows.empty()) {
                const QString sum = displayText(total.value(col), col.total == Total::Count ? QString() : col.format);
                least = std::max(least, fm(caption).horizontalAdvance(sum));
            }
            n.least.push_back(least + pad);
            n.natural.push_back(std::max(natural, least) + pad);
            n.floor.push_back((whole ? least : captionWord) + pad);
        }
        return n;
    }

    // The columns' widths across the table (see fitColumns); a table whose least widths exceed
    // the room first sets its type smaller.
    std::vector<double> columnWidths(const Element& e, const DataTable& t, const std::vector<int>& fieldOf) {
        auto cached = widths_.find(&e);
        if (cached != widths_.end()) return cached->second;
        const double room = right_ - left_;
        ColumnNeeds n = tableNeeds(e, t, fieldOf);
        if (std::accumulate(n.least.begin(), n.least.end(), 0.0) > room) n = shrunkToFit(e, t, fieldOf, room);
        std::vector<double> shares;
        for (const ColumnDef& c : e.columns) shares.push_back(c.width);
        return widths_[&e] = fitColumns(n, shares, room);
    }

    // A table whose least widths exceed the page's room even on its orientation sets its type
    // smaller, down to two thirds of its size, until they fit: every value, word and caption
    // then still shows whole. Returns the needs at the size taken.
    ColumnNeeds shrunkToFit(const Element& e, const DataTable& t, const std::vector<int>& fieldOf, double room) {
        constexpr double kLeastScale = 2.0 / 3;
        const double pads = double(e.columns.size()) * (2 * kPad + 1);
        ColumnNeeds n = tableNeeds(e, t, fieldOf);
        double scale = 1;
        for (int tries = 0; tries < 4 && scale > kLeastScale; ++tries) {
            const double leastSum = std::accumulate(n.least.begin(), n.least.end(), 0.0);
            if (leastSum <= room) break;
            // Widths grow with the type's size, all but the padding: a tenth of a point less
            // than the share that fits leaves room for rounding.
            const double size = std::max(e.font.size, e.captionFont.size);
            scale = std::max(kLeastScale, std::floor(scale * (room - pads) / (leastSum - pads) * size * 10 - 1) / (size * 10));
            n = columnNeeds(e, t, fieldOf, scale);
        }
        if (scale < 1) scales_[&e] = scale;
        return n;
    }
    double tableScale(const Element& e) const {
        const auto it = scales_.find(&e);
        return it == scales_.end() ? 1.0 : it->second;
    }
    static FontSpec scaled(FontSpec f, double scale) {
        f.size *= scale;
        return f;
    }

    // The most width any table of the elements needs to show its values whole.
    double widestTable(const std::vector<Element>& elements) {
        double widest = 0;
        for (const Element& e : elements) {
            if (e.kind == Element::Kind::Repeat) widest = std::max(widest, widestTable(e.children));
            if (e.kind != Element::Kind::Table) continue;
            const DataTable* t = table(e.data);
            std::vector<int> fieldOf;
            for (const ColumnDef& c : e.columns) fieldOf.push_back(t->column(c.field));
            if (std::find(fieldOf.begin(), fieldOf.end(), -1) != fieldOf.end()) continue;  // reported when laid out
            const ColumnNeeds n = tableNeeds(e, *t, fieldOf);
            widest = std::max(widest, std::accumulate(n.least.begin(), n.least.end(), 0.0));
        }
        return widest;
    }

    const LayoutInput& in_;
    const Definition& def_;
    Document doc_;
    QImage measure_;
    std::vector<QFontMetricsF> metrics_;
    std::vector<LatinAdvances> advances_;
    QHash<QString, int> fontIds_;
    std::map<const Element*, std::vector<double>> widths_;
    std::map<const Element*, ColumnNeeds> needs_;
    std::map<const Element*, double> scales_;
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, y_ = 0;
    double headerHeight_ = 0, footerHeight_ = 0;
    int pageSerial_ = 0;
};

}  // namespace

std::vector<int> groupedOrder(const DataTable& t, const std::vector<int>& groupFields) {
    std::vector<int> order(t.rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (groupFields.empty()) return order;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int f : groupFields) {
            const QVariant& va = t.rows[size_t(a)][f];
            const QVariant& vb = t.rows[size_t(b)][f];
            const auto c = QVariant::compare(va, vb);
            if (c == QPartialOrdering::Less) return true;
            if (c == QPartialOrdering::Greater) return false;
            if (c == QPartialOrdering::Unordered) {
                const int r = va.toString().compare(vb.toString());
                if (r != 0) return r < 0;
            }
        }
        return false;
    });
    return order;
}

void ColumnTotal::add(const QVariant& v, const ColumnDef& c) {
    ++count;
    if (c.total != Total::Sum || v.isNull()) return;
    // Amounts add up exactly. A plain number under a money format is added as a number and the
    // total shown from the decimal it stands for, as each of its rows is: never rounded to four
    // places row by row first.
    if (v.userType() == qMetaTypeId<Money>()) {
        money = true;
        m += v.value<Money>();
        return;
    }
    switch (v.userType()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UInt:
    case QMetaType::Bool:
        i += v.toLongLong();
        break;
    default:
        d += v.toDouble();
        fractional = true;
    }
}

QVariant ColumnTotal::value(const ColumnDef& c) const {
    if (c.total == Total::Count) return count;
    if (fractional) return m.toDouble() + d + double(i);
    if (money) return QVariant::fromValue(m + Money::fromWhole(i));
    return i;
}

namespace {

// "{CustomerId / Division / Department}": the values of the names, each without its padding
// blanks, joined by " / "; a blank value and its slash are left out ("KM1000", "ACME / EAST").
QString joinedKeyText(const QString& names, const QString& format, const Scope& scope, const LayoutInput& in) {
    QStringList parts;
    for (const QString& part : names.split(QLatin1Char('/'))) {
        const QString name = part.trimmed();
        const int f = scope.table ? scope.table->column(name) : -1;
        const int p = f < 0 ? in.definition->parameterIndex(name) : -1;
        if (f < 0 && p < 0)
            throw ReportError(QStringLiteral("The report \"%1\" names \"{%2}\", which is neither a field nor a parameter.")
                                  .arg(in.definition->name, name));
        if (f >= 0 && scope.row < 0) continue;
        const QString text = displayText(f >= 0 ? scope.table->rows[size_t(scope.row)][f] : in.parameters.value(p), format).trimmed();
        if (!text.isEmpty()) parts << text;
    }
    return parts.join(QStringLiteral(" / "));
}

}  // namespace

QString expandTemplate(const QString& text, const Scope& scope, const LayoutInput& in) {
    if (!text.contains(QLatin1Char('{'))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != QLatin1Char('{')) {
            out += ch;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
            out += ch;
            ++i;
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1Char('}'), i);
        if (end < 0) throw ReportError(QStringLiteral("The report \"%1\": an unclosed \"{\" in \"%2\".").arg(in.definition->name, text));
        const QString token = text.mid(i + 1, end - i - 1);
        i = end;
        const qsizetype colon = token.indexOf(QLatin1Char(':'));
        const QString name = (colon < 0 ? token : token.left(colon)).trimmed();
        const QString format = colon < 0 ? QString() : token.mid(colon + 1).trimmed();
        if (name == QLatin1String("page")) { out += QString::number(scope.page); continue; }
        if (name == QLatin1String("pages")) { out += QString::number(scope.pages); continue; }
        if (name == QLatin1String("title")) { out += in.definition->title; continue; }
        if (name == QLatin1String("printDate")) { out += types::mdy(QDate::currentDate()); continue; }
        if (name == QLatin1String("count") && scope.count >= 0) { out += QString::number(scope.count); continue; }
        if (name.contains(QLatin1Char('/'))) {
            out += joinedKeyText(name, format, scope, in);
            continue;
        }
        const int f = scope.table ? scope.table->column(name) : -1;
        if (f >= 0) {
            if (scope.row >= 0) out += displayText(scope.table->rows[size_t(scope.row)][f], format);
            continue;
        }
        const int p = in.definition->parameterIndex(name);
        if (p >= 0) {
            out += displayText(in.parameters.value(p), format);
            continue;
        }
        throw ReportError(QStringLiteral("The report \"%1\" names \"{%2}\", which is neither a field nor a parameter.").arg(in.definition->name, name));
    }
    return out;
}

Document layOut(const LayoutInput& input) { return Layouter(input).run(); }

}  // namespace report
