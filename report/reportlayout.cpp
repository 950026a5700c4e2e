/*
 * Helpers that append elements to a band and return a reference to the stored element, so callers
 * can chain the Element setters, plus lookups of bands by kind and of elements by name in a
 * report. Each helper fills only the kind, text, rectangle and the few fields it takes; everything
 * else keeps the Element defaults.
 */
#include "report/reportlayout.h"

namespace qf::report {

namespace {

Element textElement(Element::Kind kind, const QString& text, const QRectF& mm, const Style& s)
{
    Element e;
    e.kind = kind;
    e.text = text;
    e.rect = mm;
    e.style = s;
    return e;
}

}  // namespace

Element& Band::add(Element e)
{
    // The reference returned is to the element stored in the deque, not to the argument.
    elements.push_back(std::move(e));
    return elements.back();
}

Element& Band::label(const QString& text, const QRectF& mm, const Style& s)
{
    return add(textElement(Element::Kind::Label, text, mm, s));
}

Element& Band::field(const QString& fieldName, const QRectF& mm, const Style& s)
{
    return add(textElement(Element::Kind::Field, fieldName, mm, s));
}

Element& Band::expr(const QString& expression, const QRectF& mm, const Style& s)
{
    return add(textElement(Element::Kind::Expr, expression, mm, s));
}

Element& Band::richText(const QString& html, const QRectF& mm, const Style& s)
{
    Element& e = add(textElement(Element::Kind::RichText, html, mm, s));
    // Rich text wraps and stretches without a separate wrapping() call.
    e.wrap = true;
    e.stretch = true;
    return e;
}

Element& Band::image(const QImage& img, const QRectF& mm)
{
    Element e;
    e.kind = Element::Kind::Image;
    e.image = img;
    e.rect = mm;
    return add(std::move(e));
}

Element& Band::line(const QPointF& fromMm, const QPointF& toMm, double penMm)
{
    Element e;
    e.kind = Element::Kind::Line;
    // The two points are kept as given even when to lies above or left of from; the rectangle's
    // width or height is then negative, and topLeft() and bottomRight() still return the two ends.
    e.rect = QRectF(fromMm, toMm);
    e.penMm = penMm;
    return add(std::move(e));
}

Element& Band::hline(double y, double x1, double x2, double penMm)
{
    return line({x1, y}, {x2, y}, penMm);
}

Element& Band::box(const QRectF& mm, double penMm)
{
    Element e;
    e.kind = Element::Kind::Box;
    e.rect = mm;
    e.penMm = penMm;
    return add(std::move(e));
}

Element& Band::barcode(const QString& fieldName, const QRectF& mm)
{
    Element e;
    e.kind = Element::Kind::Barcode;
    e.text = fieldName;
    e.rect = mm;
    return add(std::move(e));
}

void Band::boxRow(const QPointF& topLeftMm, double cellWidth, double cellHeight, const QStringList& texts,
                  const Style& s, const QStringList& names)
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Cell i starts at x + i × cellWidth: three 8 mm cells from x 20 start at 20, 28 and 36.
        const QRectF cell(topLeftMm.x() + double(i) * cellWidth, topLeftMm.y(), cellWidth, cellHeight);
        Element& e = label(texts[i], cell, s).framed();
        // When names is shorter than texts, the later cells stay unnamed.
        if (i < names.size())
            e.name = names[i];
    }
}

Band& Report::add(BandKind kind, double heightMm)
{
    Band b;
    b.kind = kind;
    b.height = heightMm;
    bands.push_back(std::move(b));
    return bands.back();
}

Band* Report::band(BandKind kind)
{
    // Only the first band of a kind is found; a second band of the same kind is never used by
    // band().
    for (Band& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

const Band* Report::band(BandKind kind) const
{
    // The const overload reuses the non-const search and does not modify the report.
    return const_cast<Report*>(this)->band(kind);
}

Element* Report::element(const QString& name)
{
    // Searches the bands in order, and the elements within each band in order; the first name
    // match wins.
    for (Band& b : bands)
        for (Element& e : b.elements)
            if (e.name == name)
                return &e;
    return nullptr;
}

bool Report::setText(const QString& name, const QString& text)
{
    Element* e = element(name);
    if (!e)
        return false;
    e->text = text;
    return true;
}

}  // namespace qf::report
