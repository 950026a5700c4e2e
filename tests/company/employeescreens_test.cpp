/*
 * Walks through the employee screen in one sequence in which each step builds on the data left by
 * the one before. The steps are: departments from the tree, employees added and modified through
 * TfrmEmpSet, delete, find, the landscape print, and TfrmSelectEmp, the picker that writes into a
 * payroll string grid. WithModal opens each dialog through its first callable and works it in the
 * second. The checks read the grid, ScreenFixture's recorded messages, the extracted PDF text and
 * the payroll grid's cells.
 */
#include "app/datamodule.h"
#include "common/ui/labelededit.h"
#include "common/ui/stringgrid.h"
#include "masterdata/employees.h"
#include "masterdata/ui/codenamefield.h"
#include "masterdata/ui/frmdepset.h"
#include "masterdata/ui/frmemployee.h"
#include "masterdata/ui/frmempset.h"
#include "masterdata/ui/frmselectemp.h"
#include "masterdata/ui/recordgrid.h"
#include "report/renderer.h"
#include "printers.h"
#include "screenfixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;
using companytest::ScreenFixture;
using companytest::WithModal;
using companytest::column;

namespace {

// The apostrophe checks that saving, finding, printing and picking all accept it.
const QString kQuoted = QStringLiteral("O'Brien");

}  // namespace

TEST(EmployeeScreen, DepartmentsEmployeesFindPrintAndThePicker)
{
    qftest::TestDb t;
    ScreenFixture fixture(t);
    ASSERT_TRUE(fixture.ok());
    QTemporaryDir dir;
    TfrmEmployee window;
    window.show();
    QApplication::processEvents();
    // The tree opens with its root selected, so the first department is added at the top level.
    ASSERT_TRUE(window.isRootSelected());

    // A department under the root, then one under it.
    QString caption;
    WithModal<TfrmDepSet>([&] { window.btnAddTypeClick(); },
                          [&](TfrmDepSet* d) {
                              caption = d->windowTitle();
                              d->codeEdit()->setText(QStringLiteral("01"));
                              d->nameEdit()->setText(QStringLiteral("生产部"));
                              d->okButton()->click();
                          });
    EXPECT_EQ(caption, QStringLiteral("部门设置"));
    ASSERT_TRUE(window.selectNodeText(QStringLiteral("01 生产部")));
    // With 01 selected, the new department 0101 is added under it.
    WithModal<TfrmDepSet>([&] { window.btnAddTypeClick(); },
                          [&](TfrmDepSet* d) {
                              d->codeEdit()->setText(QStringLiteral("0101"));
                              d->nameEdit()->setText(QStringLiteral("O'车间"));
                              d->okButton()->click();
                          });
    ASSERT_TRUE(window.selectNodeText(QStringLiteral("0101 O'车间")));

    // Two employees in one session of add mode; the birthday is checked.
    QString tab;
    WithModal<TfrmEmpSet>([&] { window.memberAdd(); },
                          [&](TfrmEmpSet* d) {
                              tab = d->findChild<QTabWidget*>()->tabText(0);
                              EXPECT_EQ(d->cboDep->currentText(), QStringLiteral("O'车间"));
                              d->ledENo->setText(QStringLiteral("E1"));
                              d->ledEName->setText(kQuoted);
                              d->cboSex->setCurrentIndex(0);
                              // 1990-02-30 is not a real date, so this save is refused and nothing
                              // is added.
                              d->ledBirthday->setText(QStringLiteral("1990-02-30"));
                              d->btnSave()->click();  // not a date
                              d->ledBirthday->setText(QStringLiteral("1990-02-28"));
                              d->meRemark->setPlainText(QStringLiteral("备注'一"));
                              d->btnSave()->click();
                              // After a save the dialog keeps the department but clears the
                              // birthday, as the empty Birthday cell of E2 shows.
                              d->ledENo->setText(QStringLiteral("E2"));
                              d->ledEName->setText(QStringLiteral("李四"));
                              d->btnSave()->click();
                              d->btnCancel()->click();
                          });
    EXPECT_EQ(tab, QStringLiteral("增加职员"));
    EXPECT_EQ(column(window.grid(), "EName"), (QStringList{kQuoted, QStringLiteral("李四")}));
    EXPECT_EQ(column(window.grid(), "Birthday"), (QStringList{QStringLiteral("1990-02-28"), QString()}));
    EXPECT_EQ(column(window.grid(), "DName"), (QStringList{QStringLiteral("O'车间"), QStringLiteral("O'车间")}));
    // 生产部 lists both employees because they belong to its sub-department.
    ASSERT_TRUE(window.selectNodeText(QStringLiteral("01 生产部")));
    EXPECT_EQ(window.grid()->rowCount(), 2);  // sub-departments included

    // Modify: the number of an operator stays.
    t.owner().execute(QStringLiteral("Insert into TUser(UNo,UPassword,ULevel) values('E1','x',1)"));
    ASSERT_TRUE(window.grid()->selectWhere(QStringLiteral("ENo"), QStringLiteral("E1")));
    WithModal<TfrmEmpSet>([&] { window.memberModify(); },
                          [&](TfrmEmpSet* d) {
                              tab = d->findChild<QTabWidget*>()->tabText(0);
                              EXPECT_EQ(d->cboSex->currentText(), QStringLiteral("男"));
                              EXPECT_EQ(d->ledBirthday->text(), QStringLiteral("1990-02-28"));
                              // E1 is now an operator, so changing its number is refused and the
                              // dialog stays open. Restoring E1 lets the phone change save.
                              d->ledENo->setText(QStringLiteral("E9"));
                              d->btnSave()->click();
                              EXPECT_TRUE(d->isVisible());
                              d->ledENo->setText(QStringLiteral("E1"));
                              d->ledPhone->setText(QStringLiteral("0571'8"));
                              d->btnSave()->click();
                          });
    EXPECT_EQ(tab, QStringLiteral("修改职员资料"));
    EXPECT_TRUE(ScreenFixture::messages().contains(QStringLiteral("职员编号“E1”已被操作员或工资记录使用，不能修改！")));
    EXPECT_EQ(ScreenFixture::lastMessage(), QStringLiteral("修改成功！"));
    EXPECT_EQ(window.grid()->currentRecord().value(QStringLiteral("Phone")).toString(), QStringLiteral("0571'8"));

    // Delete: the operator is refused before the question.
    ScreenFixture::clearMessages();
    // The message list holds only the refusal, so the operator check comes before any
    // confirmation.
    window.memberDelete();
    EXPECT_EQ(ScreenFixture::messages(),
              QStringList{QStringLiteral("“O'Brien”是系统操作员，不能删除！请先在用户管理中删除此操作员。")});
    EXPECT_EQ(window.grid()->rowCount(), 2);

    // Find hides the fields it does not use.
    bool birthdayShown = true;
    WithModal<TfrmEmpSet>([&] { window.memberFind(); },
                          [&](TfrmEmpSet* d) {
                              // Find mode hides the birthday field because the search does not use
                              // it.
                              birthdayShown = d->ledBirthday->isVisible();
                              d->ledEName->setText(kQuoted);
                              d->btnSave()->click();
                          });
    EXPECT_FALSE(birthdayShown);
    EXPECT_EQ(column(window.grid(), "ENo"), QStringList{QStringLiteral("E1")});

    // The landscape print.
    const QString pdf = dir.filePath(QStringLiteral("employees.pdf"));
    const report::ListPrint lp = window.employeeListPrint();
    EXPECT_TRUE(lp.landscape);
    ASSERT_TRUE(report::WritePdf(report::RenderListPrint(lp), pdf));
    const QString text = companytest::PdfText(pdf);
    // The PDF must contain the title, the 性別 header as it is spelled in the report, the name with
    // its apostrophe, the remark and the page footer.
    for (const QString& s : {QStringLiteral("职员资料报表"), QStringLiteral("性別"), kQuoted, QStringLiteral("备注'一"),
                             QStringLiteral("第 1 页")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString();

    // The payroll's picker: no t01; the pick goes into the payroll's line.
    TStringGrid lines(8, 3);
    // The cursor sits at column 1, row 2. A pick writes the number there and the name in column 2,
    // then moves the cursor to column 3.
    lines.MoveTo(1, 2);
    TfrmSelectEmp picker;
    picker.setTargetGrid(&lines);
    QStringList listed;
    bool openAfterOutsideClicks = false;
    WithModal<TfrmSelectEmp>([&] { picker.exec(); },
                             [&](TfrmSelectEmp* d) {
                                 listed = column(d->grid(), "ENo");
                                 // Only a double click on a row takes it: not one on the
                                 // dialog's margin, nor one below the rows.
                                 QTest::mouseDClick(d, Qt::LeftButton, {}, QPoint(2, 2));
                                 // A double click in the dialog's margin or below the last row
                                 // must not accept. result() stays 0 and the dialog stays open.
                                 QWidget* rows = d->grid()->viewport();
                                 QTest::mouseDClick(rows, Qt::LeftButton, {}, QPoint(rows->width() / 2, rows->height() - 4));
                                 openAfterOutsideClicks = d->isVisible() && d->result() == 0;
                                 // Activating row 0 picks E1, since t01 is left out of the list.
                                 emit d->grid()->rowActivated(0);
                             });
    EXPECT_TRUE(openAfterOutsideClicks);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("E1"), QStringLiteral("E2")}));
    EXPECT_EQ(lines.Cells(1, 2), QStringLiteral("E1"));
    EXPECT_EQ(lines.Cells(2, 2), kQuoted);
    EXPECT_EQ(lines.Col(), 3);

    // Its search finds 李四 by the initials typed.
    WithModal<TfrmSelectEmp>([&] { picker.exec(); },
                             [&](TfrmSelectEmp* d) {
                                 // "LS" is the pinyin initials of 李四. reject() then closes the
                                 // picker without writing anything.
                                 d->textField()->setText(QStringLiteral("LS"));
                                 d->findChild<QPushButton*>(QStringLiteral("btnQry"))->click();
                                 listed = column(d->grid(), "ENo");
                                 d->reject();
                             });
    EXPECT_EQ(listed, QStringList{QStringLiteral("E2")});
}
