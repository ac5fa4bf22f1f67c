#include "platform/report/Barcode.h"

#include "platform/report/Definition.h"

#include <QPainter>
#include <zint.h>

namespace report {

namespace {

struct Symbology {
    const char* name;
    int code;
    bool twoD;
};

constexpr Symbology kSymbologies[] = {
    {"code128", BARCODE_CODE128, false}, {"code39", BARCODE_CODE39, false},
    {"interleaved2of5", BARCODE_C25INTER, false}, {"ean13", BARCODE_EANX, false},
    {"upca", BARCODE_UPCA, false}, {"qrcode", BARCODE_QRCODE, true},
    {"datamatrix", BARCODE_DATAMATRIX, true}, {"pdf417", BARCODE_PDF417, true},
};

}  // namespace

void BarcodeShape::paint(QPainter& p, const QRectF& target) const {
    if (width <= 0 || height <= 0) return;
    double sx = target.width() / width;
    double sy = target.height() / height;
    QPointF origin = target.topLeft();
    if (twoDimensional) {
        sx = sy = std::min(sx, sy);
        origin += QPointF((target.width() - width * sx) / 2, 0);
    }
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF& r : bars)
        p.drawRect(QRectF(origin.x() + r.x() * sx, origin.y() + r.y() * sy, r.width() * sx, r.height() * sy));
    p.restore();
}

BarcodeShape encodeBarcode(const QString& symbology, const QString& value) {
    const Symbology* sym = nullptr;
    const QString wanted = symbology.isEmpty() ? QStringLiteral("code128") : symbology.toLower();
    for (const auto& s : kSymbologies)
        if (wanted == QLatin1String(s.name)) sym = &s;
    if (!sym) throw ReportError(QStringLiteral("Unknown bar code type \"%1\".").arg(symbology));
    if (value.isEmpty()) throw ReportError(QStringLiteral("A bar code has no value to encode."));

    zint_symbol* z = ZBarcode_Create();
    if (!z) throw ReportError(QStringLiteral("The bar code could not be made."));
    z->symbology = sym->code;
    z->show_hrt = 0;
    z->input_mode = UNICODE_MODE;
    const QByteArray utf8 = value.toUtf8();
    int rc = ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
    if (rc < ZINT_ERROR) rc = ZBarcode_Buffer_Vector(z, 0);
    if (rc >= ZINT_ERROR) {
        const QString why = QString::fromLatin1(z->errtxt);
        ZBarcode_Delete(z);
        throw ReportError(QStringLiteral("The bar code \"%1\" cannot be made: %2").arg(value, why));
    }
    BarcodeShape shape;
    shape.width = z->vector->width;
    shape.height = z->vector->height;
    shape.twoDimensional = sym->twoD;
    for (const zint_vector_rect* r = z->vector->rectangles; r; r = r->next)
        if (r->colour == -1) shape.bars.emplace_back(r->x, r->y, r->width, r->height);
    ZBarcode_Delete(z);
    return shape;
}

}  // namespace report
