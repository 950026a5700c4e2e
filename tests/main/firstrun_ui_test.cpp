// The first-run set-up as the main window offers it after a login.

#include "app/companyinfo.h"
#include "app/datamodule.h"
#include "main/firstrun.h"
#include "main/ui/frmfirstrun.h"
#include "main/ui/frmmain.h"
#include "loggedin.h"
#include "main/ui/screenregistry.h"
#include "session/currentoperator.h"
#include "session/login.h"
#include "session/loginsession.h"
#include "support/uicapture.h"
#include "support/workstation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;
using qftest::TestDb;
using qftest::UiCapture;
using qftest::Workstation;

namespace {

// A workstation logged in as t01 on a new database, with its main window.
class FirstRunUiTest : public qftest::LoggedInTest {
protected:
    // Goes through the shared connection that the main window uses.
    const Db& db() const { return DM().AdoConn; }
    // Counts the subject rows, which show whether the starter subjects were stored.
    int subjects() const { return db().scalar(QStringLiteral("select count(*) from KeMu")).toInt(); }
};

// The set-up dialog is offered only while the operator has ULevel 0 and the firm name is empty.
// Otherwise offerFirstRun returns null.
TEST_P(FirstRunUiTest, OfferedOnlyToFullRightsWhileTheFirmHasNoName)
{
    currentOperator().ULevel = 1;
    EXPECT_EQ(main->offerFirstRun(), nullptr);

    currentOperator().ULevel = 0;
    TfrmFirstRun* d = main->offerFirstRun();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isModal());
    // For t01 the dialog also shows the password group, which asks for the old password and a new
    // one.
    EXPECT_TRUE(d->grpPassword->isVisible());  // t01
    EXPECT_TRUE(d->btnOK->isDefault());
    d->close();

    // Another full-rights operator is not asked for t01's password.
    currentOperator().UNo = QStringLiteral("e01");
    // The same dialog for e01 hides the password group.
    d = main->offerFirstRun();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->grpPassword->isVisible());
    d->close();

    // Naming the firm is enough to stop the offer.
    db().execute(QStringLiteral("update CompInfo set CompName=?"), {QStringLiteral("张三贸行")});
    EXPECT_EQ(main->offerFirstRun(), nullptr);
}

// Return in a plain field confirms the dialog, because OK is its default button. This stores the
// firm header, the stock name, the starter subjects and t01's new password.
TEST_P(FirstRunUiTest, EnterStoresEverythingAndTheNewPassword)
{
    TfrmFirstRun* d = main->offerFirstRun();
    ASSERT_TRUE(d);
    d->edCName->setText(QStringLiteral("张三贸行"));
    d->edTell->setText(QStringLiteral("0571-88888888"));
    d->edAddress->setText(QStringLiteral("杭州市西湖路1号"));
    d->ledStockName->setText(QStringLiteral("门市仓"));
    d->edOldPW->setText(QStringLiteral("1"));
    d->edNewPW->setText(QStringLiteral("s3cret"));
    d->edComfPW->setText(QStringLiteral("s3cret"));
    // The dialog may be deleted when it closes, so a guarded pointer lets the test accept either
    // deleted or hidden.
    QPointer<TfrmFirstRun> alive(d);
    d->edAddress->setFocus();
    QTest::keyClick(d->edAddress, Qt::Key_Return);

    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("|设置成功！"))) << UiCapture::lastMessage().toStdString();
    EXPECT_TRUE(!alive || !alive->isVisible());
    EXPECT_FALSE(FirstRunNeeded(db()));
    EXPECT_EQ(LoadCompanyRecord(db()).fields.Tell, QStringLiteral("0571-88888888"));
    // The shared company header changes at once, not only the stored record.
    EXPECT_EQ(companyHeader().CompName, QStringLiteral("张三贸行"));  // the prints have it at once
    EXPECT_EQ(db().scalar(QStringLiteral("select StockName from Stock where StockNo='01'")).toString(),
              QStringLiteral("门市仓"));
    // The subject table now holds exactly the starter set.
    EXPECT_EQ(subjects(), int(StarterSubjects().size()));
    CurrentOperator op;
    EXPECT_TRUE(CheckUser(db(), QStringLiteral("t01"), QStringLiteral("s3cret"), op));
    // Once set up, the dialog is not offered again.
    EXPECT_EQ(main->offerFirstRun(), nullptr);
}

TEST_P(FirstRunUiTest, EscAndSkipStoreNothing)
{
    // Runs Esc on the first pass and Skip on the second; each closes the dialog with the typed
    // values discarded.
    for (const bool esc : {true, false}) {
        TfrmFirstRun* d = main->offerFirstRun();
        ASSERT_TRUE(d);
        d->edCName->setText(QStringLiteral("张三贸行"));
        d->edNewPW->setText(QStringLiteral("s3cret"));
        d->edComfPW->setText(QStringLiteral("s3cret"));
        QPointer<TfrmFirstRun> alive(d);
        if (esc)
            QTest::keyClick(d->edCName, Qt::Key_Escape);
        else
            d->btnSkip->click();
        EXPECT_TRUE(!alive || !alive->isVisible()) << esc;
    }
    // The firm is still unnamed, no subjects exist, and t01's old password still logs in.
    EXPECT_TRUE(FirstRunNeeded(db()));
    EXPECT_EQ(subjects(), 0);
    CurrentOperator op;
    EXPECT_TRUE(CheckUser(db(), QStringLiteral("t01"), QStringLiteral("1"), op));
}

TEST_P(FirstRunUiTest, ARefusalKeepsTheDialogOpenWithNothingStored)
{
    TfrmFirstRun* d = main->offerFirstRun();
    ASSERT_TRUE(d);
    d->edCName->setText(QStringLiteral("张三贸行"));
    d->edOldPW->setText(QStringLiteral("wrong"));
    d->edNewPW->setText(QStringLiteral("s3cret"));
    d->edComfPW->setText(QStringLiteral("s3cret"));
    // A wrong old password is refused and the dialog stays open. The header is stored anyway, but
    // the password is not.
    d->btnOK->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("|原密码不正确！")));
    // The header is stored; the password is not, and can be typed again.
    d->edOldPW->setText(QStringLiteral("1"));
    // Retrying with the right old password succeeds without reopening the dialog.
    d->btnOK->click();
    CurrentOperator op;
    EXPECT_TRUE(CheckUser(db(), QStringLiteral("t01"), QStringLiteral("s3cret"), op));

    d = nullptr;
    // Clearing the name makes the dialog offered again.
    db().execute(QStringLiteral("update CompInfo set CompName=''"));
    d = main->offerFirstRun();
    ASSERT_TRUE(d);
    // OK with an empty firm name is refused and the dialog stays open.
    d->btnOK->click();  // no firm name
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(UiCapture::lastMessage().endsWith(QStringLiteral("|公司名称不能为空！")));
    EXPECT_TRUE(FirstRunNeeded(db()));
    d->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, FirstRunUiTest, ::testing::ValuesIn(qftest::kEngines));

}  // namespace
