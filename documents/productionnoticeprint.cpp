/*
 * Turns a notice and its picture into rendered pages. NoticePicture reads the picture file
 * beforehand, and RenderNotice lays out a title band with captions and values, a detail band
 * holding the picture, and a page footer. It then renders them against a single row.
 */
#include "documents/productionnoticeprint.h"

#include "report/datasource.h"

#include <QImageReader>

namespace qf {

using namespace report;

QImage NoticePicture(const QString& path)
{
    // A blank path and the file of the open database are never read; both give a null image.
    if (path.trimmed().isEmpty() || IsOpenSqliteFile(path))
        return {};
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a rotated photo prints upright.
    reader.setAutoTransform(true);
    return reader.read();  // null when the file is gone or is no picture
}

report::Document RenderNotice(const ProductionNotice& n, const QImage& picture)
{
    Report r;
    r.title = QStringLiteral("生产通知单");
    r.page = PageSetup::custom(210, 140);
    const double width = r.page.printableWidth();

    Band& title = r.add(BandKind::Title, 30);
    title.label(QStringLiteral("生产通知单"), {0, 0, width, 9}, {.pt = 18, .bold = true, .align = kCenter})
        .named(QStringLiteral("qrlTitle"));
    title.label(QStringLiteral("No.") + n.orderNo, {width - 50, 3, 50, 6}, {.align = kRight})
        .named(QStringLiteral("qrlOrderNo"));
    const auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    // Each caption takes 20 mm at its point and its value takes the rest of the entry's width.
    // Entries on the right run to the printable width; the group, for example, starts at 130 and
    // its value at 150.
    const struct {
        const char* caption;
        QString value;
        QPointF at;
        double width;
    } lines[] = {
        {"排单时间:", day(n.scheduled), {0, 12}, 60},
        {"完成时间:", day(n.due), {65, 12}, 60},
        {"生产组别:", n.group, {130, 12}, width - 130},
        {"工    种:", n.work, {0, 18}, 60},
        {"备    注:", n.remark, {65, 18}, width - 65},
    };
    for (const auto& l : lines) {
        title.label(QString::fromUtf8(l.caption), {l.at.x(), l.at.y(), 20, 6});
        title.label(l.value, {l.at.x() + 20, l.at.y(), l.width - 20, 6});
    }
    title.hline(26, 0, width);

    const double footer = 8;
    // Fills the page below the 30 mm title, less the 8 mm footer and 1 mm more. The picture leaves
    // 1 mm above and below it.
    Band& detail = r.add(BandKind::Detail, r.page.printableHeight() - 30 - footer - 1);
    if (!picture.isNull())
        detail.image(picture, {0, 1, width, detail.height - 2}).named(QStringLiteral("qrImage"));

    Band& foot = r.add(BandKind::PageFooter, footer);
    foot.label(QStringLiteral("验收员:"), {0, 1, 20, 6});
    foot.label(QStringLiteral("验收日期:"), {width / 2, 1, 22, 6});

    // A single row, so the detail band and its picture print exactly once.
    RowSet one(QStringList{QStringLiteral("rid")}, {QVariantList{n.rid}});
    return Render(r, &one);
}

}  // namespace qf
