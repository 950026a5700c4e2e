/*
 * Reads the first CompInfo row into one shared CompanyHeader and decodes its logo blob.
 * LoadCompanyInfo fills a fresh header and then replaces the one companyHeader() returns. The logo
 * goes through FindJpegStart, which skips any bytes before the first FF D8 pair, and then through
 * a JPEG reader over the rest.
 */
#include "app/companyinfo.h"

#include <QBuffer>
#include <QImageReader>

namespace qf {

CompanyHeader& companyHeader()
{
    static CompanyHeader h;
    return h;
}

qsizetype FindJpegStart(const QByteArray& blob)
{
    qsizetype pos = 0;
    const qsizetype n = blob.size();
    while (n - pos >= 2) {
        const quint8 b = quint8(blob[pos++]);
        if (b != 0xFF)
            continue;
        const quint8 next = quint8(blob[pos++]);
        if (next == 0xD8)
            return pos - 2;
        // Example: for the bytes FF FF D8, the first FF is followed by FF, so pos steps back one,
        // the second FF starts the pair, and 1 is returned.
        if (next == 0xFF)
            --pos;  // this FF may begin the pair
    }
    return -1;
}

QImage LoadCompanyLogo(const QByteArray& blob)
{
    const qsizetype start = FindJpegStart(blob);
    if (start < 0)
        return {};
    QByteArray jpeg = blob.mid(start);
    QBuffer buf(&jpeg);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "jpeg");
    QImage img = reader.read();
    return img;
}

void LoadCompanyInfo(const Db& db)
{
    CompanyHeader h;
    QSqlQuery q = db.exec(QStringLiteral(
        "Select CompName,JianName,Tell,Fax,Email,Address,Logo from CompInfo" ) + db.dialect().limit(1));
    if (q.next()) {
        h.CompName = q.value(0).toString();
        h.JianName = q.value(1).toString();
        h.Tell = q.value(2).toString();
        h.Fax = q.value(3).toString();
        h.Email = q.value(4).toString();
        h.Address = q.value(5).toString();
        h.Logo = LoadCompanyLogo(q.value(6).toByteArray());
    }
    companyHeader() = h;
}

}  // namespace qf
