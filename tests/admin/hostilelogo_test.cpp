// Logo files that are no whole picture, or too large for a company header:
// each is refused naming the file and the reason, and nothing is read in.
#include "admintest.h"
#include "main/systemsettings.h"
#include "support/refusalof.h"
#include "support/workbookfiles.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;
using admintest::writeFile;

namespace {

QByteArray encoded(const QImage& img, const char* format)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return data;
}

QImage blank(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// A picture with detail, so that its JPEG has a scan worth cutting.
QByteArray picture(const char* format)
{
    QImage img(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x, y * 2, (x * y) % 256));
    return encoded(img, format);
}

}  // namespace

TEST(LogoFile, DamagedAndOversizedPicturesAreRefusedWithTheReason)
{
    QTemporaryDir dir;
    const QByteArray jpeg = picture("JPEG"), png = picture("PNG");
    QImage huge(20000, 20000, QImage::Format_Mono);
    huge.fill(0);
    struct Case {
        const char* what;
        const char* name;
        QByteArray bytes;
        QString reason;  // part of the message; empty: any reason
    } cases[] = {
        {"JPEG cut in its scan", "cut.jpg", jpeg.left(jpeg.size() * 9 / 10), QStringLiteral("图片文件不完整")},
        {"JPEG cut in its header", "head.jpg", jpeg.left(20), {}},
        {"PNG cut short", "cut.png", png.left(png.size() * 9 / 10), {}},
        {"PNG cut in half", "half.png", png.left(png.size() / 2), {}},
        {"text named .png", "notes.png", "just some text, no picture", {}},
        {"empty file", "empty.jpg", {}, {}},
        {"picture wider than the limit", "wide.png", encoded(blank(kMaxLogoSide + 1, 8), "PNG"),
         QStringLiteral("图片太大（4097×8像素），宽和高都不能超过4096像素")},
        {"20000 by 20000 picture in a small file", "huge.png", encoded(huge, "PNG"), QStringLiteral("图片太大（20000×20000像素）")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeFile(dir, c.name, c.bytes);
        const QString refused = qftest::RefusalText([&] { ReadLogoFile(path); });
        EXPECT_TRUE(refused.startsWith(QStringLiteral("不能读取图片文件：") + path + u'\n')) << refused.toStdString();
        EXPECT_GT(refused.size(), QStringLiteral("不能读取图片文件：").size() + path.size() + 2) << "no reason given";
        EXPECT_TRUE(refused.contains(c.reason)) << refused.toStdString();
    }

    // A 100 MB file is not read in at all (a hole on disk).
    const QString big = dir.filePath(QStringLiteral("big.jpg"));
    ASSERT_TRUE(qftest::WriteSparseFile(big, jpeg, 100 * 1024 * 1024));
    EXPECT_EQ(qftest::RefusalText([&] { ReadLogoFile(big); }),
              QStringLiteral("不能读取图片文件：") + big + QStringLiteral("\n文件太大，图片文件不能超过10 MB"));

    // The largest picture allowed, and a whole JPEG, pass.
    const QByteArray widest = ReadLogoFile(writeFile(dir, "widest.png", encoded(blank(kMaxLogoSide, 8), "PNG")));
    EXPECT_EQ(QImage::fromData(widest, "JPEG").width(), kMaxLogoSide);
    EXPECT_EQ(ReadLogoFile(writeFile(dir, "whole.jpg", jpeg)), jpeg);
}
