/*
 * Lays out a barcode in millimetres from libzint's vector output, then paints it. LayOutBarcode
 * encodes twice at two bar heights to learn how the symbol's height grows with its bars. It solves
 * for the bar height that fills the box, encodes a third time and scales zint's units into
 * millimetres. DrawBarcode centres that layout in the box and paints bars and digits.
 */
#include "report/barcodesymbol.h"

#include "common/barcode.h"
#include "report/printtext.h"

#include <QPainter>
#include <memory>
#include <zint.h>

namespace qf::report {

namespace {

using Symbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

// The symbol with bars `height` modules tall, in zint's vector units.
Symbol encode(const QByteArray& data, BarcodeKind kind, float height)
{
    // The deleter frees the symbol on every return path; a null Symbol tells callers the encoding
    // failed.
    Symbol s(ZBarcode_Create(), &ZBarcode_Delete);
    if (!s)
        return s;
    // The EAN codes carry their check digit, which zint verifies.
    s->symbology = kind == BarcodeKind::Code128 ? BARCODE_CODE128 : BARCODE_EANX_CHK;
    s->input_mode = DATA_MODE;
    s->height = height;
    s->show_hrt = 1;
    if (kind == BarcodeKind::Code128)
        s->output_options |= BARCODE_QUIET_ZONES;
    const int error = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                                        int(data.size()), 0);
    // Warnings below ZINT_ERROR still pass; an error, or a vector that is missing or has no width,
    // gives a null Symbol.
    if (error >= ZINT_ERROR || !s->vector || s->vector->width <= 0)
        s.reset();
    return s;
}

constexpr float kProbeHeight = 50;   // modules
constexpr float kLeastHeight = 10;
constexpr double kMmPerPoint = 25.4 / 72;

}  // namespace

std::optional<BarcodeSymbol> LayOutBarcode(const QString& raw, const QSizeF& boxMm)
{
    const QString code = raw.trimmed();
    if (code.isEmpty() || !BarcodeRefusal(code).isEmpty() || boxMm.width() <= 0 || boxMm.height() <= 0)
        return std::nullopt;
    const BarcodeKind kind = KindOfBarcode(code);
    const QByteArray data = code.toLatin1();
    // Two probes tell how the symbol's height grows with its bars' height.
    const Symbol a = encode(data, kind, kProbeHeight);
    const Symbol b = encode(data, kind, kProbeHeight + 10);
    if (!a || !b)
        return std::nullopt;
    const double width = a->vector->width;
    // Example: heights of 70 and 80 units at 50 and 60 modules give perModule = 1 and rest = 70 −
    // 50 = 20.
    const double perModule = (b->vector->height - a->vector->height) / 10.0;
    if (perModule <= 0)
        return std::nullopt;
    const double rest = a->vector->height - perModule * kProbeHeight;  // the digits below the bars
    // As wide as the box; bars as tall as its height leaves.
    double mmPerUnit = boxMm.width() / width;
    // Example: a 40 × 20 mm box and a width of 100 units give 0.4 mm per unit, so 50 units of
    // height, (50 − 20) / 1 = 30 modules of bars.
    double height = (boxMm.height() / mmPerUnit - rest) / perModule;
    // A box too flat for 10 modules keeps 10 and shrinks the scale so the full height fits; the
    // symbol is then narrower than the box.
    if (height < kLeastHeight) {
        height = kLeastHeight;
        mmPerUnit = boxMm.height() / (rest + perModule * height);
    }
    const Symbol s = encode(data, kind, float(height));
    if (!s)
        return std::nullopt;

    BarcodeSymbol out;
    out.sizeMm = QSizeF(s->vector->width * mmPerUnit, s->vector->height * mmPerUnit);
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        if (r->colour == -1)
            out.bars.emplace_back(r->x * mmPerUnit, r->y * mmPerUnit, r->width * mmPerUnit, r->height * mmPerUnit);
    for (const zint_vector_string* t = s->vector->strings; t; t = t->next) {
        BarcodeSymbol::Text text;
        text.text = QString::fromLatin1(reinterpret_cast<const char*>(t->text), t->length);
        const double em = t->fsize * mmPerUnit;
        // At least one font size per character wide, so the text box is not narrower than the
        // digits it holds.
        const double w = std::max<double>(t->width, t->fsize * t->length) * mmPerUnit;
        const double x = t->x * mmPerUnit;
        // x is the centre, the left or the right end; y the baseline.
        const double left = t->halign == 1 ? x : t->halign == 2 ? x - w : x - w / 2;
        text.align = Qt::AlignTop | (t->halign == 1 ? Qt::AlignLeft : t->halign == 2 ? Qt::AlignRight : Qt::AlignHCenter);
        // The box starts one em above the baseline and is 1.5 em tall.
        text.mm = QRectF(left, t->y * mmPerUnit - em, w, em * 1.5);
        text.pt = em / kMmPerPoint * 0.95;
        out.texts.push_back(std::move(text));
    }
    return out;
}

void DrawBarcode(QPainter& p, const QRectF& boxMm, const QString& code)
{
    const std::optional<BarcodeSymbol> s = LayOutBarcode(code, boxMm.size());
    if (!s)
        return;
    const QPointF at = boxMm.topLeft() + QPointF((boxMm.width() - s->sizeMm.width()) / 2,
                                                 (boxMm.height() - s->sizeMm.height()) / 2);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF& bar : s->bars) {
        const QRectF r = bar.translated(at);
        // The painter works in hundredths of a millimetre, so every coordinate is multiplied by
        // 100.
        p.drawRect(QRectF(r.x() * 100, r.y() * 100, r.width() * 100, r.height() * 100));
    }
    // Restored before the texts, so the black brush and empty pen do not reach DrawText.
    p.restore();
    for (const BarcodeSymbol::Text& t : s->texts) {
        Style style;
        style.pt = t.pt;
        style.align = t.align;
        DrawText(p, t.mm.translated(at), t.text, style, false);
    }
}

}  // namespace qf::report
