/*
 * Draws the program's pictures with QPainter. The background image is a sky gradient, a sun glow,
 * three bands of hills and seeded leaves. The app icon is a leaf at four sizes, and each glyph
 * icon is a rounded tile with a character. mapleLeaf builds a polar outline in unit coordinates
 * that drawLeaf places, turns and scales. TBackgroundArea renders the image once and keeps a
 * pixmap scaled to its viewport, rebuilt when the size changes.
 */
#include "common/ui/background.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QtMath>

namespace qf {

namespace {

// A five-lobed leaf with a toothed edge, pointing up, about 2 units across.
QPainterPath mapleLeaf()
{
    QPainterPath p;
    const int steps = 360;
    for (int i = 0; i <= steps; ++i) {
        const qreal t = 2 * M_PI * i / steps;
        const qreal a = t - M_PI / 2;  // start at the tip
        // On a full turn of t, |cos(2.5t)| peaks five times, giving the five lobes. The 0.7 power
        // widens them, and the factor runs from 0.45 to 1.0.
        const qreal lobes = 0.45 + 0.55 * qPow(qAbs(qCos(2.5 * t)), 0.7);
        // Thirty ripples of ±5% per turn make the toothed edge.
        const qreal teeth = 1.0 + 0.05 * qCos(30 * t);
        // The lowest part, around the stem, is cut in.
        const qreal base = 1.0 - 0.55 * qExp(-qPow((t - M_PI) * 2.2, 2));
        // At t = π (a = π/2, the bottom, since y grows downwards) lobes = 0.45, teeth = 1.05 and
        // base = 0.45, so r ≈ 0.21 at the notch.
        const qreal r = lobes * teeth * base;
        const QPointF pt(r * qCos(a), r * qSin(a));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    // The stem is a separate thin quadrilateral from just below the centre to y = 1.15, past the
    // notch; it is closed implicitly when filled.
    p.moveTo(0, 0.4);
    p.lineTo(0.04, 1.15);
    p.lineTo(-0.02, 1.15);
    p.lineTo(-0.03, 0.4);
    return p;
}

void drawLeaf(QPainter& g, QPointF at, qreal size, qreal angle, const QColor& color)
{
    g.save();
    g.translate(at);
    g.rotate(angle);
    // Scaling by size makes both the unit path and the pen widths 0.03 and 0.025 relative to the
    // leaf.
    g.scale(size, size);
    // The alpha is set again so the rim is as translucent as the fill.
    QColor rim = color.darker(130);
    rim.setAlpha(color.alpha());
    g.setPen(QPen(rim, 0.03));
    g.setBrush(color);
    g.drawPath(mapleLeaf());
    g.setPen(QPen(rim, 0.025));
    // Five veins 0.75 long, 72° apart and starting straight up at -90°, one towards each lobe.
    for (qreal a : {-90.0, -18.0, -162.0, 54.0, 126.0})
        g.drawLine(QPointF(0, 0.3), QPointF(0.75 * qCos(qDegreesToRadians(a)), 0.75 * qSin(qDegreesToRadians(a))));
    g.restore();
}

void drawHills(QPainter& g, qreal w, qreal h, qreal level, qreal amplitude, qreal phase, const QColor& c)
{
    QPainterPath p;
    p.moveTo(0, h);
    // There are 101 samples across the width. y is a fraction of the height, level ± amplitude,
    // because the two sine weights add to 1; level 0.70 with amplitude 0.05 stays within 0.65 to
    // 0.75.
    for (int x = 0; x <= 100; ++x) {
        const qreal fx = x / 100.0;
        const qreal y = level + amplitude * (0.6 * qSin(fx * 5.3 + phase) + 0.4 * qSin(fx * 11.0 + phase * 2));
        p.lineTo(fx * w, y * h);
    }
    // Closing down to the bottom corners fills everything below the ridge.
    p.lineTo(w, h);
    p.closeSubpath();
    g.fillPath(p, c);
}

}  // namespace

QImage MakeBackgroundPicture(const QSize& size)
{
    QImage img(size, QImage::Format_RGB32);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(0x6f, 0xb3, 0xe8));
    sky.setColorAt(0.55, QColor(0xcf, 0xe8, 0xf8));
    sky.setColorAt(1.0, QColor(0xf6, 0xfb, 0xff));
    g.fillRect(img.rect(), sky);

    QRadialGradient sun(QPointF(w * 0.82, h * 0.18), qMin(w, h) * 0.35);
    sun.setColorAt(0.0, QColor(255, 250, 220, 230));
    sun.setColorAt(0.15, QColor(255, 244, 200, 160));
    sun.setColorAt(1.0, QColor(255, 255, 255, 0));
    g.fillRect(img.rect(), sun);

    // Painted back to front: each lower band covers the foot of the one before it.
    drawHills(g, w, h, 0.70, 0.05, 0.3, QColor(0x9c, 0xc3, 0xd9));
    drawHills(g, w, h, 0.80, 0.04, 1.9, QColor(0x7d, 0xad, 0x9a));
    drawHills(g, w, h, 0.90, 0.03, 4.1, QColor(0x5f, 0x93, 0x7a));

    // Leaves always fall the same way: the picture is the same on every start.
    QRandomGenerator rnd(20240601);
    const QColor colors[] = {QColor(0xd8, 0x3a, 0x1f, 220), QColor(0xe8, 0x6a, 0x17, 210),
                             QColor(0xf2, 0xa1, 0x1c, 200), QColor(0xb8, 0x22, 0x2a, 220)};
    const qreal unit = qMin(w, h);
    // The order of the rnd calls fixes the picture, so adding or reordering a draw changes every
    // leaf. Leaves land from 0.35 w to the right edge and between 5% and 90% of the height, sized
    // 1.2% to 4.2% of the shorter side.
    for (int i = 0; i < 26; ++i) {
        const qreal x = w * (0.35 + 0.65 * rnd.generateDouble());
        const qreal y = h * (0.05 + 0.85 * rnd.generateDouble());
        const qreal s = unit * (0.012 + 0.03 * rnd.generateDouble());
        drawLeaf(g, QPointF(x, y), s, rnd.bounded(360), colors[rnd.bounded(4)]);
    }
    // One large leaf at the upper left, 9% of the shorter side, tilted by -15°.
    drawLeaf(g, QPointF(w * 0.14, h * 0.16), unit * 0.09, -15, QColor(0xd8, 0x3a, 0x1f, 235));

    // The title is drawn only when the image is at least 300 px wide; its pixel size is 7.5% of
    // the shorter side.
    if (w >= 300) {
        QFont f(QStringLiteral("WenQuanYi Micro Hei"));
        f.setPixelSize(int(unit * 0.075));
        f.setBold(true);
        g.setFont(f);
        g.setPen(QColor(255, 255, 255, 200));
        g.drawText(QRectF(w * 0.24, h * 0.07, w * 0.7, h * 0.14), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("晴枫进销存系统"));
    }
    return img;
}

QIcon MakeAppIcon()
{
    QIcon icon;
    for (int s : {16, 32, 48, 64}) {
        QPixmap pm(s, s);
        pm.fill(Qt::transparent);
        QPainter g(&pm);
        g.setRenderHint(QPainter::Antialiasing);
        // Centred slightly above the middle because the stem hangs below; a scale of 0.42 makes
        // the leaf about 0.84 of the side.
        drawLeaf(g, QPointF(s / 2.0, s * 0.42), s * 0.42, 0, QColor(0xd8, 0x3a, 0x1f));
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon MakeGlyphIcon(const QString& character, const QColor& color)
{
    const int s = 40;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, s);
    fill.setColorAt(0, color.lighter(135));
    fill.setColorAt(1, color);
    g.setPen(QPen(color.darker(140), 1));
    g.setBrush(fill);
    // Inset by 1.5 px so the 1 px pen is not clipped at the edges.
    g.drawRoundedRect(QRectF(1.5, 1.5, s - 3, s - 3), 8, 8);
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(22);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, s, s), Qt::AlignCenter, character);
    return QIcon(pm);
}

TBackgroundArea::TBackgroundArea(QWidget* parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("Image1"));
    // The image is drawn once at 1280×800 and only scaled after that; ignoring the aspect ratio
    // lets it always fill the viewport.
    m_picture = MakeBackgroundPicture(QSize(1280, 800));
}

void TBackgroundArea::resizeEvent(QResizeEvent* e)
{
    QMdiArea::resizeEvent(e);
    m_scaled = QPixmap::fromImage(m_picture.scaled(viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TBackgroundArea::paintEvent(QPaintEvent* e)
{
    QPainter p(viewport());
    // Covers the first paint and any size change that resizeEvent did not see.
    if (m_scaled.size() != viewport()->size())
        m_scaled = QPixmap::fromImage(m_picture.scaled(viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.drawPixmap(0, 0, m_scaled);
}

}  // namespace qf
