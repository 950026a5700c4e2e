// The production-notice form driven offscreen: saving prepares the next
// notice, 完成 takes a notice off the list, the search finds it again, and
// a notice deleted by another workstation is reported, not "saved".
#include "formfixture.h"

#include "common/ui/labelededit.h"
#include "documents/productionnotice.h"
#include "documents/ui/frmjhorder.h"
#include "masterdata/ui/recordgrid.h"
#include "session/rightnumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;
using namespace formtest;

namespace {

class NoticeForm : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.ok());
        form = std::make_unique<TfrmJHOrder>();
        // Qt must not delete the form when a button closes it, because the unique_ptr owns it and
        // deletes it in TearDown.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
    }
    // Destroys the form inside TearDown, before the fixture's members, so the session's box
    // capture and the database are still there while it goes.
    void TearDown() override { form.reset(); }

    // Looked up anew on each call; child() also fails the test when no "sGrid" is found.
    TRecordGrid* list() { return child<TRecordGrid>(form.get(), "sGrid"); }
    // Sets the edit text of the group combo box without choosing one of its items.
    void setGroup(const QString& group) { child<QComboBox>(form.get(), "cboZuB")->setEditText(group); }

    qftest::TestDb t;
    // This relies on t being declared above, since members are built in declaration order and
    // t.db() must already exist. The operator holds only the production-notice right at the
    // default level 1.
    FormSession session{t.db(), {Right::ProductionNotice}};
    std::unique_ptr<TfrmJHOrder> form;
};

// Save before Add is refused. Add puts the form in adding mode (formTag 1) and proposes the first
// number. Save without a group is refused.
TEST_F(NoticeForm, SavingANewNoticePreparesTheNextWithTheSameData)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("生产通知单"));
    EXPECT_EQ(text(form.get(), "labRow"), QStringLiteral("共 0 行"));

    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("请先点增加按钮,再保存！")});

    click(form.get(), "btnAdd");
    EXPECT_EQ(form->formTag(), 1);
    EXPECT_EQ(text(form.get(), "edOrderNo"), QStringLiteral("00000001"));
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("请输入组别！")});

    setGroup(QStringLiteral("装配组"));
    child<TLabeledEdit>(form.get(), "ledRemark")->setText(QStringLiteral("先做样品"));
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("保存成功！")});
    // After a successful save the form stays in adding mode with the next number and keeps the
    // group and remark, so a plain second Save stores a second notice with the same data.
    EXPECT_EQ(form->formTag(), 1);
    EXPECT_EQ(text(form.get(), "edOrderNo"), QStringLiteral("00000002"));
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("保存成功！")});

    // Both notices carry the session operator's name, and both count as open because neither was
    // finished.
    const std::vector<ProductionNotice> open = OpenNotices(t.db());
    ASSERT_EQ(open.size(), 2u);
    for (const ProductionNotice& n : open) {
        EXPECT_EQ(n.group, QStringLiteral("装配组"));
        EXPECT_EQ(n.remark, QStringLiteral("先做样品"));
        EXPECT_EQ(n.operatorName, QStringLiteral("测试员"));
    }
    EXPECT_EQ(list()->rowCount(), 2);
    EXPECT_EQ(text(form.get(), "labRow"), QStringLiteral("共 2 行"));
    // The group used is offered next time.
    EXPECT_NE(child<QComboBox>(form.get(), "cboZuB")->findText(QStringLiteral("装配组")), -1);
}

// Two notices are saved. Selecting one in the list shows it and leaves adding mode (formTag 0).
TEST_F(NoticeForm, FinishedNoticeLeavesTheListAndTheSearchFindsIt)
{
    click(form.get(), "btnAdd");
    setGroup(QStringLiteral("一组"));
    click(form.get(), "btnSave");
    click(form.get(), "btnAdd");
    setGroup(QStringLiteral("二组"));
    click(form.get(), "btnSave");
    FormSession::take();

    ASSERT_TRUE(list()->selectWhere(QStringLiteral("ZuB"), QStringLiteral("二组")));
    EXPECT_EQ(form->formTag(), 0);
    EXPECT_EQ(child<QComboBox>(form.get(), "cboZuB")->currentText(), QStringLiteral("二组"));
    click(form.get(), "btnCancel");  // 完成
    // First the confirmation box, answered by the session's default answer, then the message. The
    // list then keeps only the unfinished notice, and the form is emptied.
    EXPECT_EQ(FormSession::take(),
              (QStringList{QStringLiteral("确定此单已完成吗？"),
                           QStringLiteral("此单已完成，在查询框中查询已完成单打勾，可以查询已完成的生产通知单！")}));
    EXPECT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(list()->cellText(0, QStringLiteral("ZuB")), QStringLiteral("一组"));
    EXPECT_TRUE(text(form.get(), "edOrderNo").isEmpty());

    // 查找 opens the search panel. With chkFinish checked, Button7 searches finished notices and
    // closes the panel on a hit.
    click(form.get(), "btnFind");
    auto* panel = child<QWidget>(form.get(), "panFind");
    EXPECT_TRUE(panel->isVisible());
    child<QCheckBox>(form.get(), "chkFinish")->setChecked(true);
    click(form.get(), "Button7");
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(list()->cellText(0, QStringLiteral("ZuB")), QStringLiteral("二组"));

    // A search for a group no notice has shows a message, leaves the panel open and empties the
    // list.
    click(form.get(), "btnFind");
    child<QComboBox>(form.get(), "cboZuBFind")->setEditText(QStringLiteral("三组"));
    click(form.get(), "Button7");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("没有找到记录！")});
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(list()->rowCount(), 0);
}

TEST_F(NoticeForm, ANoticeDeletedElsewhereIsReportedNotSaved)
{
    click(form.get(), "btnAdd");
    setGroup(QStringLiteral("一组"));
    click(form.get(), "btnSave");
    FormSession::take();
    click(form.get(), "btnRefresh");
    // The only row is current after 刷新: a click on it shows it.
    ASSERT_EQ(list()->rowCount(), 1);
    // A real mouse click at the centre of the first cell, so the form reacts as it does to a user.
    // shownNotice() then gives the row id, which is nonzero once a notice is shown.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(list()->model()->index(0, 0)).center());
    const qint64 rid = form->shownNotice();
    ASSERT_NE(rid, 0);

    // The row is removed behind the form's back on the same database.
    DeleteNotice(t.db(), rid);  // another workstation
    child<TLabeledEdit>(form.get(), "ledRemark")->setText(QStringLiteral("改"));
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已被删除，请刷新！")});
    // Delete still asks first, then reports the same deletion instead of acting.
    click(form.get(), "btnDel");
    EXPECT_EQ(FormSession::take(),
              (QStringList{QStringLiteral("确定要删除此计划单吗？"), QStringLiteral("此单已被删除，请刷新！")}));
}

}  // namespace
