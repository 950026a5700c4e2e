#pragma once
// Text on the printed page.  Every measurement and every line break is made
// against one reference resolution (0.01 mm units), independent of the
// device painted on, so a page breaks the same way on screen, on paper and in
// a PDF.  A painter handed to these routines is set to 0.01 mm units
// (ScaleToHundredthsMm).

#include "report/reportlayout.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace qf::report {

// The print font at a style's size, resolved for the reference resolution.
QFont PrintFont(const Style& s);
// Sets the painter's scale so that one unit is 0.01 mm on its device.
void ScaleToHundredthsMm(QPainter& p);

// Height in millimetres of a plain text laid out in widthMm (wrapping or not).
double TextHeightMm(const QString& text, const Style& s, double widthMm, bool wrap);
// Paints a plain text into rectMm with the style's alignment, clipped to the rectangle.
void DrawText(QPainter& p, const QRectF& rectMm, const QString& text, const Style& s, bool wrap);

// The same for HTML text (always wraps at the rectangle's width).
double RichTextHeightMm(const QString& html, const Style& s, double widthMm);
void DrawRichText(QPainter& p, const QRectF& rectMm, const QString& html, const Style& s);

}  // namespace qf::report
