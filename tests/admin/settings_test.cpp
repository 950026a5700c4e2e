/*
 * Checks the system settings calls for each engine. SaveSysSettings and LoadSysSettings cover the
 * average-cost window and the cash default. SaveCompanyRecord and LoadCompanyRecord cover the
 * company header and its logo, and ReadLogoFile turns a picture file into JPEG bytes. Goods and
 * receipts come from the admintest helpers, and results are read back through avePrice and the
 * load calls.
 */
#include "admintest.h"
#include "support/refusalof.h"
#include "main/systemsettings.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

using namespace qf;
using admintest::addGoods;
using admintest::addReceipt;
using admintest::avePrice;
using admintest::encodedPicture;
using admintest::writeFile;
using qftest::TestDb;

class SettingsTest : public admintest::EngineTest {};

TEST_P(SettingsTest, AverageCostIsRecomputedOnlyWhenTheDayWindowChanges)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    addGoods(db, QStringLiteral("G1"), 1.0, 2.5);
    addGoods(db, QStringLiteral("G2"), 1.2, 2.5);
    addReceipt(t, QStringLiteral("00000001"), QDate(2026, 4, 1), QStringLiteral("供应商甲"),
               {{QStringLiteral("G1"), 10, 2.0}, {QStringLiteral("G1"), 30, 3.0}});
    addReceipt(t, QStringLiteral("00000002"), QDate(2026, 1, 1), QStringLiteral("供应商甲"),
               {{QStringLiteral("G1"), 40, 1.0}});

    // Only the cash default changes: every average cost stays.
    SaveSysSettings(db, {90, 1}, 90);
    EXPECT_EQ(LoadSysSettings(db).xjTag, 1);
    EXPECT_DOUBLE_EQ(avePrice(db, QStringLiteral("G1")), 2.5);
    EXPECT_DOUBLE_EQ(avePrice(db, QStringLiteral("G2")), 2.5);

    // A new window: recomputed from the receipts, purchase price without any.
    SaveSysSettings(db, {30, 1}, 90);
    EXPECT_EQ(LoadSysSettings(db).aveDays, 30);
    // 2.75 is (10×2.0 + 30×3.0)/40, from the April receipt alone; G2 has no receipt and takes its
    // purchase price of 1.2.
    EXPECT_DOUBLE_EQ(avePrice(db, QStringLiteral("G1")), 2.75);
    EXPECT_DOUBLE_EQ(avePrice(db, QStringLiteral("G2")), 1.2);
    SaveSysSettings(db, {0, 0}, 30);  // zero days is a window too
    EXPECT_EQ(LoadSysSettings(db).aveDays, 0);
    SaveSysSettings(db, {120, 0}, 0);
    // With 120 days both receipts count: (20 + 90 + 40)/80 = 1.875.
    EXPECT_DOUBLE_EQ(avePrice(db, QStringLiteral("G1")), 1.875);

    // A database without its settings row gets one.
    db.execute(QStringLiteral("Delete from SysSet"));
    // Without a row, loading yields a window of 90 days, and the next save inserts the single row.
    EXPECT_EQ(LoadSysSettings(db).aveDays, 90);
    SaveSysSettings(db, {45, 1}, 90);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from SysSet")).toInt(), 1);
    EXPECT_EQ(LoadSysSettings(db).aveDays, 45);
}

TEST_P(SettingsTest, CompanyHeaderIsSavedWithAndWithoutANewLogo)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    const QByteArray jpeg = encodedPicture("JPEG", Qt::red);
    // The name holds an apostrophe, which must survive the save.
    CompanyFields f{QStringLiteral("晴枫'贸易"), QStringLiteral("晴枫"), QStringLiteral("0755-1"), QStringLiteral("fax"),
                    QStringLiteral("a@b.c"), QStringLiteral("深圳")};
    SaveCompanyRecord(db, f, LogoChange::Replace, jpeg);
    CompanyRecord r = LoadCompanyRecord(db);
    EXPECT_EQ(r.fields.CompName, f.CompName);
    EXPECT_EQ(r.fields.Address, f.Address);
    EXPECT_EQ(r.logoBlob, jpeg);

    f.Tell = QStringLiteral("0755-2");
    // Keep rewrites the fields but leaves the stored logo as it was; Remove below empties it.
    SaveCompanyRecord(db, f, LogoChange::Keep);
    r = LoadCompanyRecord(db);
    EXPECT_EQ(r.fields.Tell, QStringLiteral("0755-2"));
    EXPECT_EQ(r.logoBlob, jpeg);

    SaveCompanyRecord(db, f, LogoChange::Remove);
    EXPECT_TRUE(LoadCompanyRecord(db).logoBlob.isEmpty());

    // An empty CompInfo gets its row.
    db.execute(QStringLiteral("Delete from CompInfo"));
    SaveCompanyRecord(db, f, LogoChange::Keep);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from CompInfo")).toInt(), 1);
    EXPECT_EQ(LoadCompanyRecord(db).fields.JianName, QStringLiteral("晴枫"));
}

TEST(LogoFile, PicturesBecomeJpegAndOtherFilesAreRefused)
{
    QTemporaryDir dir;
    const QByteArray jpeg = encodedPicture("JPEG", Qt::red);
    EXPECT_EQ(ReadLogoFile(writeFile(dir, "logo.jpg", jpeg)), jpeg);
    const QByteArray fromPng = ReadLogoFile(writeFile(dir, "logo.png", encodedPicture("PNG", Qt::red)));
    ASSERT_GE(fromPng.size(), 2);
    // 0xFF 0xD8 opens every JPEG stream, so the PNG was re-encoded.
    EXPECT_EQ(quint8(fromPng[0]), 0xFF);
    EXPECT_EQ(quint8(fromPng[1]), 0xD8);
    for (const QString& path : {writeFile(dir, "notes.txt", "not a picture"), dir.filePath(QStringLiteral("missing.jpg"))}) {
        SCOPED_TRACE(qPrintable(path));
        // Both a file that is not a picture and a missing file are refused with a message that
        // names the path.
        EXPECT_TRUE(qftest::RefusalText([&] { ReadLogoFile(path); }).startsWith(QStringLiteral("不能读取图片文件：") + path));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SettingsTest, testing::ValuesIn(qftest::kEngines));
