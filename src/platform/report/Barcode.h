#pragma once
// Bar codes drawn from libzint's vector output: the bars as rectangles in a unit box, so
// they stay sharp at any size on paper and in PDF.

#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace report {

struct BarcodeShape {
    // Dark rectangles in the symbol's own units, within (0, 0, width, height).
    std::vector<QRectF> bars;
    double width = 0;
    double height = 0;
    bool twoDimensional = false;

    // Draws the bars into a rectangle: linear codes stretch to it, 2-D codes keep square
    // modules.
    void paint(QPainter& p, const QRectF& target) const;
};

// Encodes a value ("code128" (default), "code39", "interleaved2of5", "ean13", "upca",
// "qrcode", "datamatrix", "pdf417"); throws ReportError naming the value and zint's reason.
BarcodeShape encodeBarcode(const QString& symbology, const QString& value);

}  // namespace report
