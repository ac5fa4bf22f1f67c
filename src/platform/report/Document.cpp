#include "platform/report/Layout.h"

#include <QPainter>

namespace report {

namespace {

constexpr double kLineWidth = 0.5;

}  // namespace

void Document::paintPage(QPainter& p, int index) const {
    if (index < 0 || index >= pageCount()) return;
    p.save();
    // Point sizes grow with the device's resolution, which the painter's scale already
    // covers: the fonts are shrunk by the same factor.
    const int dpi = p.device() ? p.device()->logicalDpiY() : 72;
    std::vector<QFont> scaled = fonts;
    if (dpi != 72)
        for (QFont& f : scaled) f.setPointSizeF(f.pointSizeF() * 72.0 / dpi);
    QPen pen(Qt::black);
    pen.setWidthF(kLineWidth);
    p.setPen(pen);
    int current = -1;
    for (const PageOp& op : pages[size_t(index)].ops) {
        switch (op.kind) {
        case PageOp::Kind::Text:
            if (op.font != current) {
                p.setFont(scaled[size_t(op.font)]);
                current = op.font;
            }
            p.drawText(op.rect, op.flags, op.text);
            break;
        case PageOp::Kind::Line: p.drawLine(op.rect.topLeft(), op.rect.topRight()); break;
        case PageOp::Kind::Barcode: op.barcode->paint(p, op.rect); break;
        case PageOp::Kind::Chart:
            p.save();
            op.chart->paint(p, op.rect);
            p.restore();
            current = -1;
            break;
        }
    }
    p.restore();
}

QPageLayout Document::pageLayout(int index) const {
    if (index >= 0 && size_t(index) < pageLayouts.size()) return pageLayouts[size_t(index)];
    return QPageLayout(pageSize, orientation, QMarginsF());
}

Document Document::joined(const std::vector<const Document*>& parts) {
    Document out;
    for (const Document* part : parts) {
        if (out.pages.empty() && out.fonts.empty()) {
            out.paper = part->paper;
            out.pageSize = part->pageSize;
            out.orientation = part->orientation;
        }
        // Each part's fonts follow those before it; its pages name them by their new place.
        const int firstFont = int(out.fonts.size());
        out.fonts.insert(out.fonts.end(), part->fonts.begin(), part->fonts.end());
        for (int i = 0; i < part->pageCount(); ++i) {
            Page page = part->pages[size_t(i)];
            for (PageOp& op : page.ops)
                if (op.kind == PageOp::Kind::Text) op.font += firstFont;
            out.pages.push_back(std::move(page));
            out.pageLayouts.push_back(part->pageLayout(i));
        }
    }
    return out;
}

}  // namespace report
