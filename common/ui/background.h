#pragma once
// The program's own pictures, drawn in code: the main window's background
// (a clear autumn sky over hills with drifting maple leaves), the picture of
// the login dialog and the window icon.

#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QSize>

namespace qf {

QImage MakeBackgroundPicture(const QSize& size);
QIcon MakeAppIcon();
// A square button glyph: a rounded tile in the group's colour with a character.
QIcon MakeGlyphIcon(const QString& character, const QColor& color);

// The main window's client area: the background picture stretched to fill it.
class TBackgroundArea : public QMdiArea {
    Q_OBJECT
public:
    explicit TBackgroundArea(QWidget* parent = nullptr);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QImage m_picture;
    QPixmap m_scaled;
};

}  // namespace qf
