/*
 * Reads and writes the settings rows of SysSet and CompInfo, and turns a picture file into logo
 * JPEG bytes for SaveCompanyRecord. Each saver updates every row and inserts one only when the
 * update touched none. Its statements run in a transaction that is committed only after all of
 * them succeed. ReadLogoFile checks file size, picture size and completeness before returning
 * bytes.
 */
#include "main/systemsettings.h"

#include "common/numbering.h"
#include "common/refusal.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace qf {

SysSettings LoadSysSettings(const Db& db)
{
    SysSettings s;
    // Only the first row counts. With no row the struct defaults stay, except showModules, which
    // becomes false, so it always holds a value after loading.
    QSqlQuery q = db.exec(QStringLiteral("Select AvePriceDays,XJTag,ShowModules,ScanAddsUp from SysSet") + db.dialect().limit(1));
    if (q.next()) {
        s.aveDays = q.value(0).toInt();
        s.xjTag = q.value(1).toInt();
        s.showModules = q.value(2).toInt() == 1;
        // ShowModules is on only for 1. A NULL ScanAddsUp counts as true, like the struct default,
        // and any nonzero value is true as well.
        s.scanAddsUp = q.value(3).isNull() || q.value(3).toInt() != 0;
    } else {
        s.showModules = false;
    }
    return s;
}

void SaveSysSettings(const Db& db, const SysSettings& s, int oldDays)
{
    Transaction tx(db);
    // The update has no WHERE, so it sets every SysSet row. Only when it touched none is a row
    // inserted, and the updates that follow then apply to that new row.
    if (db.execute(QStringLiteral("Update SysSet Set AvePriceDays=?,XJTag=?"), {s.aveDays, s.xjTag}) == 0)
        db.execute(QStringLiteral("Insert into SysSet(AvePriceDays,XJTag) values(?,?)"), {s.aveDays, s.xjTag});
    // An empty optional leaves the stored ShowModules as it is.
    if (s.showModules)
        db.execute(QStringLiteral("Update SysSet Set ShowModules=?"), {*s.showModules ? 1 : 0});
    db.execute(QStringLiteral("Update SysSet Set ScanAddsUp=?"), {s.scanAddsUp ? 1 : 0});
    // A changed day window resets every AvePrice to InPrice before CalcAllAvePrices recomputes
    // over the new window. Both steps run inside the same transaction as the settings.
    if (s.aveDays != oldDays) {
        db.execute(QStringLiteral("Update Goods Set AvePrice=InPrice"));
        CalcAllAvePrices(db, s.aveDays);
    }
    tx.commit();
}

CompanyRecord LoadCompanyRecord(const Db& db)
{
    CompanyRecord r;
    QSqlQuery q = db.exec(QStringLiteral("Select CompName,JianName,Tell,Fax,Email,Address,Logo from CompInfo") +
                          db.dialect().limit(1));
    if (q.next()) {
        r.fields = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
        // With no row, the fields and logoBlob stay empty, and a NULL Logo also gives an empty
        // array.
        r.logoBlob = q.value(6).toByteArray();
    }
    return r;
}

void SaveCompanyRecord(const Db& db, const CompanyFields& f, LogoChange logo, const QByteArray& jpeg)
{
    const QVariantList values{f.CompName, f.JianName, f.Tell, f.Fax, f.Email, f.Address};
    Transaction tx(db);
    if (db.execute(QStringLiteral("Update CompInfo Set CompName=?,JianName=?,Tell=?,Fax=?,Email=?,Address=?"),
                   values) == 0)
        db.execute(QStringLiteral("Insert into CompInfo(CompName,JianName,Tell,Fax,Email,Address) values(?,?,?,?,?,?)"),
                   values);
    // Keep writes nothing to Logo, and jpeg is used only by Replace.
    if (logo == LogoChange::Replace)
        db.execute(QStringLiteral("Update CompInfo Set Logo=?"), {jpeg});
    else if (logo == LogoChange::Remove)
        db.execute(QStringLiteral("Update CompInfo Set Logo=NULL"));
    tx.commit();
}

QByteArray ReadLogoFile(const QString& path)
{
    auto unreadable = [&path](const QString& why) {
        return Refusal(QStringLiteral("不能读取图片文件：") + path + QStringLiteral("\n") + why);
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(file.errorString());
    // The size is checked before reading, so an oversized file is never loaded. The limit is 10 ×
    // 1024 × 1024 = 10485760 bytes.
    if (file.size() > kMaxLogoFileMB * 1024 * 1024)
        throw unreadable(QStringLiteral("文件太大，图片文件不能超过%1 MB").arg(kMaxLogoFileMB));
    const QByteArray data = file.readAll();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    // The format and the size come from the image header, before read() decodes the pixels.
    const QSize size = reader.size();
    if (size.width() > kMaxLogoSide || size.height() > kMaxLogoSide)
        throw unreadable(QStringLiteral("图片太大（%1×%2像素），宽和高都不能超过%3像素")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(kMaxLogoSide));
    const QImage image = reader.read();
    if (image.isNull())
        throw unreadable(reader.errorString());
    // The JPEG decoder shows a file cut short as far as it goes: the end
    // marker must follow the last scan.
    if (format == "jpeg" && data.lastIndexOf("\xFF\xD9") < data.lastIndexOf("\xFF\xDA"))
        throw unreadable(QStringLiteral("图片文件不完整"));
    // A complete JPEG is returned byte for byte, never encoded again.
    if (format == "jpeg")
        return data;
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    // Other formats are converted to RGB32, which drops any alpha, and then encoded as JPEG at
    // quality 90.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&out, "JPEG", 90))
        throw unreadable(QStringLiteral("JPEG"));
    return jpeg;
}

}  // namespace qf
