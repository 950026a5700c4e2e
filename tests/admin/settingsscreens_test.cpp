#include "admintest.h"
#include "common/optionalmodules.h"
#include "app/companyinfo.h"
#include "main/cashdefault.h"
#include "main/systemsettings.h"
#include "main/ui/frmavepriceset.h"
#include "main/ui/frmcompinfoset.h"
#include "uitest.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace qf;
using admintest::avePrice;
using admintest::encodedPicture;
using admintest::writeFile;
using admintest::ScreenFixture;
using qftest::TestDb;

namespace {
QByteArray storedLogo(const Db& db)
{
    return LoadCompanyRecord(db).logoBlob;
}
}  // namespace

TEST(SettingsScreens, SystemSettingsSaveTheDayWindowAndTheCashDefault)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    admintest::addGoods(db, QStringLiteral("G1"), 1.0, 2.5);
    admintest::addReceipt(t, QStringLiteral("00000001"), QDate(2026, 4, 1), QStringLiteral("供应商甲"),
                          {{QStringLiteral("G1"), 10, 2.0}, {QStringLiteral("G1"), 30, 3.0}});
    ScreenFixture screen(t);
    CashDefault() = 0;
    {
        TfrmAvePriceSet d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("系统设置"));
        EXPECT_EQ(d.edAvePriceDays->text(), QStringLiteral("90"));
        EXPECT_EQ(d.cboISXJ->currentText(), QStringLiteral("否"));
        EXPECT_FALSE(d.Button1->isVisibleTo(&d));
        d.edAvePriceDays->clear();
        d.BitBtn1->click();
        EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("请输入天数！"));
        d.edAvePriceDays->setText(QStringLiteral("-3"));
        emit d.edAvePriceDays->editingFinished();
        EXPECT_FALSE(ScreenFixture::lastMessage().isEmpty());
        const int shown = ScreenFixture::messages().size();
        d.BitBtn1->click();  // refused without saving
        EXPECT_EQ(ScreenFixture::messages().size(), shown);
        EXPECT_EQ(LoadSysSettings(db).aveDays, 90);

        // The cash default alone: the average costs stay.
        d.edAvePriceDays->setText(QStringLiteral("90"));
        d.cboISXJ->setCurrentIndex(1);
        d.BitBtn1->click();
        EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("设置成功！"));
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(CashDefault(), 1);
    EXPECT_EQ(LoadSysSettings(db).xjTag, 1);
    EXPECT_DOUBLE_EQ(avePrice(db, QStringLiteral("G1")), 2.5);
    {
        TfrmAvePriceSet d;
        EXPECT_EQ(d.cboISXJ->currentText(), QStringLiteral("是"));
        d.edAvePriceDays->setText(QStringLiteral("0"));
        d.BitBtn1->click();
        EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("设置成功！"));
    }
    EXPECT_EQ(LoadSysSettings(db).aveDays, 0);
    EXPECT_DOUBLE_EQ(avePrice(db, QStringLiteral("G1")), 2.75);
}

// The optional modules: only a full-rights operator sees the box; what it
// stores is the shop's setting, and the session follows it at once.
TEST(SettingsScreens, OnlyFullRightsOperatorsTurnTheOptionalModulesOn)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    ScreenFixture screen(t, QStringLiteral("e02"), 1);
    OptionalModulesShown() = false;
    {
        TfrmAvePriceSet d;
        EXPECT_FALSE(d.chkModules->isVisibleTo(&d));
        d.chkModules->setChecked(true);  // not the operator's to change
        d.BitBtn1->click();
    }
    EXPECT_EQ(LoadSysSettings(t.db()).showModules, false);
    EXPECT_FALSE(OptionalModulesShown());

    ScreenFixture::login(QStringLiteral("t01"), 0);
    for (const bool on : {true, false}) {
        {
            TfrmAvePriceSet d;
            EXPECT_TRUE(d.chkModules->isVisibleTo(&d));
            EXPECT_EQ(d.chkModules->isChecked(), !on);
            d.chkModules->setChecked(on);
            d.BitBtn1->click();
            EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("设置成功！"));
        }
        EXPECT_EQ(LoadSysSettings(t.db()).showModules, on);
        EXPECT_EQ(OptionalModulesShown(), on);
        OptionalModulesShown() = !on;
        LoadOptionalModules(t.db());
        EXPECT_EQ(OptionalModulesShown(), on);
    }
}

TEST(SettingsScreens, CompanyHeaderWithAndWithoutANewLogo)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    QTemporaryDir dir;
    ScreenFixture screen(t);
    const QByteArray oldLogo = encodedPicture("JPEG", Qt::blue);
    // Stored with a foreign header in front of the JPEG data.
    db.execute(QStringLiteral("Update CompInfo set Logo=?"), {QByteArray("OLE-PICTURE-HEADER\x01\x02", 21) + oldLogo});
    {
        TfrmCompInfoSet d;
        EXPECT_EQ(d.edCName->text(), QString());  // a new database names no firm
        EXPECT_FALSE(d.edFax->isVisibleTo(&d));
        EXPECT_TRUE(d.hasLogoPreview());
        d.edCName->setText(QStringLiteral("  "));
        d.btnOK->click();
        EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("公司名称不能为空！"));

        // A file that is no picture: reported, the stored logo stays.
        EXPECT_FALSE(d.chooseLogoFile(writeFile(dir, "logo.jpg", "not a picture")));
        EXPECT_TRUE(ScreenFixture::lastMessage().startsWith(QStringLiteral("不能读取图片文件：")));
        d.edCName->setText(QStringLiteral("新公司"));
        d.edTell->setText(QStringLiteral("电话 0755-1"));
        d.btnOK->click();
        EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("设置成功！"));
    }
    EXPECT_TRUE(storedLogo(db).endsWith(oldLogo));
    // The prints use the new header at once.
    EXPECT_EQ(companyHeader().CompName, QStringLiteral("新公司"));
    EXPECT_EQ(companyHeader().Tell, QStringLiteral("电话 0755-1"));
    EXPECT_FALSE(companyHeader().Logo.isNull());

    // A new logo is stored even with "不显示公司Logo" ticked.
    const QString png = writeFile(dir, "logo.png", encodedPicture("PNG", Qt::green));
    TfrmCompInfoSet::setFileChooser([png](QWidget*) { return png; });
    {
        TfrmCompInfoSet d;
        d.BitBtn3->click();
        EXPECT_TRUE(d.hasLogoPreview());
        d.CheckBox1->setChecked(true);
        EXPECT_FALSE(d.Panel1->isVisibleTo(&d));
        d.btnOK->click();
    }
    TfrmCompInfoSet::setFileChooser(nullptr);
    const QByteArray newLogo = storedLogo(db);
    const QColor stored = LoadCompanyLogo(newLogo).pixelColor(5, 5);
    EXPECT_GT(stored.green(), 200);
    EXPECT_LT(stored.blue(), 60);

    // Ticked without a new file: the logo goes.
    {
        TfrmCompInfoSet d;
        d.CheckBox1->setChecked(true);
        d.btnOK->click();
    }
    EXPECT_TRUE(storedLogo(db).isEmpty());
    EXPECT_TRUE(companyHeader().Logo.isNull());
    {
        TfrmCompInfoSet d;
        EXPECT_FALSE(d.hasLogoPreview());
    }
}

// Adding a scanned goods up onto its line is the shop's setting (on at
// first); the session follows what the dialog saves, and the next login
// reads it.
TEST(SettingsScreens, ScanningAddsUpUnlessTurnedOff)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    ScreenFixture screen(t);
    EXPECT_TRUE(LoadSysSettings(t.db()).scanAddsUp);
    for (const bool on : {false, true}) {
        {
            TfrmAvePriceSet d;
            EXPECT_EQ(d.chkScanAddsUp->isChecked(), !on);
            d.chkScanAddsUp->setChecked(on);
            d.BitBtn1->click();
            EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("设置成功！"));
        }
        EXPECT_EQ(ScanAddsUp(), on);
        EXPECT_EQ(LoadSysSettings(t.db()).scanAddsUp, on);
        ScanAddsUp() = !on;
        LoadCashDefault(t.db());
        EXPECT_EQ(ScanAddsUp(), on);
    }
}
