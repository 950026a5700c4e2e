// The receipt and voucher windows driven offscreen: printing audits only
// when the preview really printed, and a stale or merely proposed document
// is never deleted.
#include "app/datamodule.h"
#include "common/numbering.h"
#include "common/ui/stringgrid.h"
#include "finance/expensevoucher.h"
#include "finance/receipt.h"
#include "finance/ui/frmreceipt.h"
#include "finance/ui/frmreceiptfind.h"
#include "finance/ui/frmzcorder.h"
#include "finance/ui/frmzcorderfind.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "support/testdb.h"
#include "support/uicapture.h"
#include "support/whenmodal.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;
using qftest::whenModal;

namespace {

// Drives the receipt and voucher forms against one test database holding supplier S1, customer C1,
// employee 张三 and a logged-in operator; each test builds its forms after SetUp.
class FinanceForms : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.ok());
        db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('S1','华东供应',1)"));
        db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C1','城南商店',0)"));
        db().execute(QStringLiteral("Insert into Employee(ENo,EName) values('e01','张三')"));
        // The forms are built without a connection, so the data module's connection is pointed at
        // the test database before any form exists.
        DM().AdoConn = db();
        CurrentOperator& op = currentOperator();
        op.UNo = QStringLiteral("t01");
        op.EName = QStringLiteral("系统管理员");  // the initial operator of every database
        op.ULevel = 0;
        op.loggedIn = true;
        // Every question a form asks is answered Yes, which lets the posting confirmation go
        // through.
        qftest::UiCapture::answer() = QMessageBox::Yes;
    }
    void TearDown() override
    {
        // Resets the preview and print dialog hooks, the operator and the data module's
        // connection, so none of them carries over into the next test.
        setPreviewHook({});
        TReportPreview::setPrintDialogHook({});
        currentOperator() = CurrentOperator();
        DM().AdoConn = Db();
    }
    Db& db() { return t.db(); }
    // Something another workstation does.
    void elsewhere(const std::function<void(const Db&)>& act)
    {
        // A second connection stands for another workstation; its change is stored before the form
        // acts, while the form still shows the old state.
        Db other = t.openSecond(QStringLiteral("other-workstation"));
        ASSERT_TRUE(other.isOpen());
        act(other);
        other.close();
    }
    QString savedReceipt()
    {
        Receipt r;
        r.orderDate = QDate(2026, 3, 5);
        r.customer = QStringLiteral("城南商店");
        r.handleMan = QStringLiteral("张三");
        r.summary1 = QStringLiteral("货款");
        r.allMoney = 3379.15;
        return ReceiptStore(db()).save(r, currentOperator());
    }
    QString savedVoucher()
    {
        ExpenseVoucher v;
        // Unlike a receipt, a voucher gets its number before saving, from the ZCOrder numbering.
        v.orderNo = GetOrderNo(db(), Kind::ZCOrder).value_or(QString());
        v.company = QStringLiteral("S1");
        v.orderDate = QDate(2026, 3, 5);
        v.lines = {{QStringLiteral("运费"), QStringLiteral("三月"), 12}};
        return VoucherStore(db()).save(v, currentOperator());
    }
    static void click(QWidget* form, const char* name)
    {
        auto* b = form->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        b->click();
        // Waits a moment so the events the click queued are handled before the test checks.
        QTest::qWait(1);
    }
    static QStringList messages()
    {
        QStringList texts;
        // Keeps the text after the first '|', trimmed; with no '|', indexOf gives -1 and the whole
        // text is kept.
        for (const QString& m : qftest::UiCapture::messages())
            texts << m.mid(m.indexOf(u'|') + 1).trimmed();
        // Clears the captured list, so a call whose result is dropped empties it before an action.
        qftest::UiCapture::messages().clear();
        return texts;
    }

    qftest::TestDb t;
    qftest::UiCapture capture;
};

TEST_F(FinanceForms, PrintingAReceiptAuditsItOnlyWhenReallyPrinted)
{
    QTemporaryDir dir;
    // Replaces the print dialog: it sends the output to a PDF in the temporary directory and
    // returns true as if accepted, so no dialog blocks the test.
    TReportPreview::setPrintDialogHook([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        return true;
    });
    struct Case {
        bool print;
        int flag;
        const char* label;
    } cases[] = {{false, ReceiptFlag::Unaudited, "未审核"}, {true, ReceiptFlag::Audited, "已审核"}};
    // A receipt is audited only when the preview's print action runs; a preview closed without
    // printing leaves it unaudited, with 未审核 shown.
    for (const Case& c : cases) {
        // Each case uses its own receipt and form, so the second case's audit cannot come from the
        // first.
        const QString no = savedReceipt();
        TfrmReceipt form;
        form.show();
        form.loadReceipt(*ReceiptStore(db()).load(no));
        int previews = 0;
        // The hook runs on the preview the print button opens; previews checks that exactly one
        // opened.
        setPreviewHook([&](TReportPreview& p) {
            ++previews;
            if (c.print)
                p.findChild<QAction*>(QStringLiteral("actPrint"))->trigger();
        });
        click(&form, "btnPrint");
        EXPECT_EQ(previews, 1);
        EXPECT_EQ(ReceiptStore(db()).flag(no), c.flag) << c.print;
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("labTag"))->text(), QString::fromUtf8(c.label));
    }
}

TEST_F(FinanceForms, AReceiptAuditedElsewhereIsNotDeletedFromAStaleScreen)
{
    const QString no = savedReceipt();
    TfrmReceipt form;
    form.show();
    form.loadReceipt(*ReceiptStore(db()).load(no));  // shown unaudited
    // The audit happens on the other connection after loading, so the form still believes the
    // receipt unaudited.
    elsewhere([&](const Db& other) { ReceiptStore(other).audit(no); });
    messages();
    // The delete is refused on the stored flag, not the shown one, and the form then takes on the
    // stored status.
    click(&form, "btnDelete");
    EXPECT_TRUE(messages().contains(QStringLiteral("此单已审核，不能删除！")));
    EXPECT_EQ(ReceiptStore(db()).flag(no), ReceiptFlag::Audited);
    EXPECT_EQ(form.status(), ReceiptFlag::Audited);  // the screen now shows what is stored
}

TEST_F(FinanceForms, ANewReceiptIsSavedUnderAFreeNumberAndItsProposedNumberIsNeverDeleted)
{
    TfrmReceipt form;
    form.show();
    // Adding shows the next free number, 000001, without claiming it.
    click(&form, "btnAdd");
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("labOrderID"))->text(), "000001");
    // Another workstation saves 000001 while this one is still typing.
    const QString theirs = savedReceipt();
    ASSERT_EQ(theirs, "000001");
    click(&form, "btnDelete");  // ignored while adding
    // The other workstation's receipt still exists, its flag not None: a form that has saved or
    // loaded nothing does not delete by the number it proposed.
    EXPECT_NE(ReceiptStore(db()).flag(theirs), ReceiptFlag::None);

    form.findChild<QComboBox*>(QStringLiteral("cboCustomer"))->setEditText(QStringLiteral("C1"));
    form.findChild<QLineEdit*>(QStringLiteral("edSummary1"))->setText(QStringLiteral("预付款"));
    // A negative amount is accepted and stored as typed.
    form.findChild<QLineEdit*>(QStringLiteral("edAllMoney"))->setText(QStringLiteral("-12.5"));
    messages();
    // The save takes the next free number, 000002, since 000001 is taken.
    click(&form, "btnSave");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("此收据已保存！")});
    EXPECT_EQ(form.receiptNo(), "000002");
    const Receipt mine = *ReceiptStore(db()).load("000002");
    EXPECT_EQ(mine.customer, "城南商店");  // the number typed became the name
    // No handler was typed; the saved one is the operator's name.
    EXPECT_EQ(mine.handleMan, "系统管理员");
    EXPECT_EQ(mine.allMoney, -12.5);
    // After saving, the form is back to browsing the saved receipt.
    EXPECT_EQ(form.editState(), ReceiptState::Browsing);
}

TEST_F(FinanceForms, AVoucherSavesTheSumOfItsLinesAndAProposedNumberIsNeverDeleted)
{
    TfrmZCOrder form;
    form.show();
    // Voucher numbers have eight digits, receipt numbers six.
    click(&form, "btnAdd");
    const QString proposed = form.findChild<QLineEdit*>(QStringLiteral("edOrderNo"))->text();
    EXPECT_EQ(proposed, "00000001");
    const QString theirs = savedVoucher();
    ASSERT_EQ(theirs, proposed);
    click(&form, "btnDel");  // nothing saved or loaded here yet
    // The other workstation's voucher keeps its Saved status.
    EXPECT_EQ(VoucherStore(db()).status(theirs), VoucherStatus::Saved);

    form.findChild<QComboBox*>(QStringLiteral("cboCompany"))->setEditText(QStringLiteral("S1"));
    TStringGrid* grid = form.grid();
    // Four rows give three lines; setCell takes column then line, both from 1, and columns 1 to 3
    // take subject, summary and amount as in the array.
    grid->SetRowCount(4);
    const char* lines[][3] = {{"运费", "三月", "10.005"}, {"", "", ""}, {"办公费", "纸", "2.5"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid->setCell(c + 1, r + 1, QString::fromUtf8(lines[r][c]));
    // The total follows the cells: 10.005 + 2.5 = 12.505, shown to two places as 12.51.
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("ledMoney"))->text(), "12.51");
    messages();
    click(&form, "btnSave");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("此单已保存！")});
    // 00000001 is taken, so the save uses 00000002.
    EXPECT_EQ(form.voucherNo(), "00000002");
    const ExpenseVoucher saved = *VoucherStore(db()).load("00000002");
    // The payee typed as number S1 is stored as the supplier's name.
    EXPECT_EQ(saved.company, "华东供应");
    // The blank second line is dropped, leaving two lines.
    EXPECT_EQ(saved.lines.size(), 2u);
    EXPECT_TRUE(sameMoney(saved.allMoney, 12.51)) << saved.allMoney;
}

// Posting says it succeeded, as the receipt's audit does.
TEST_F(FinanceForms, PostingAVoucherSaysSo)
{
    const QString no = savedVoucher();
    TfrmZCOrder form;
    form.show();
    form.loadVoucher(*VoucherStore(db()).load(no));
    messages();
    click(&form, "btnIn");
    // The Yes answer set in SetUp lets the confirmation pass, and success is then reported as a
    // second message.
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("确定要将此单入账吗？"), QStringLiteral("此单入账成功！")}));
    EXPECT_EQ(form.status(), VoucherStatus::Posted);
    EXPECT_EQ(VoucherStore(db()).status(no), VoucherStatus::Posted);
}

TEST_F(FinanceForms, AVoucherVoidedElsewhereIsNeitherPostedNorDeletedFromAStaleScreen)
{
    const QString no = savedVoucher();
    TfrmZCOrder form;
    form.show();
    form.loadVoucher(*VoucherStore(db()).load(no));  // shown unposted
    // Posted and then voided elsewhere, while the screen still shows the voucher unposted.
    elsewhere([&](const Db& other) {
        VoucherStore(other).post(no);
        VoucherStore(other).voidVoucher(no);
    });
    messages();
    click(&form, "btnIn");
    // Posting is refused with the already-posted message even though the stored status is Voided,
    // and the form takes on that status.
    EXPECT_TRUE(messages().contains(QStringLiteral("对不起，此单已入账！")));
    EXPECT_EQ(form.status(), VoucherStatus::Voided);
    click(&form, "btnDel");
    // Deleting is refused as well, and the voucher stays Voided.
    EXPECT_TRUE(messages().contains(QStringLiteral("此单已入账，不能删除！")));
    EXPECT_EQ(VoucherStore(db()).status(no), VoucherStatus::Voided);
}

TEST_F(FinanceForms, TheVoucherGridKeysAddInsertAndDeleteLines)
{
    TfrmZCOrder form;
    form.show();
    click(&form, "btnAdd");
    TStringGrid* grid = form.grid();
    grid->setFocus();
    grid->MoveTo(TfrmZCOrder::ColMoney, 1);
    QTest::keyClick(grid, Qt::Key_Return);  // from 金额 of the last line: a new line
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), TfrmZCOrder::ColSubject);
    // Return in 科目 moves right to 摘要 on the same line.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->Col(), TfrmZCOrder::ColSummary);
    grid->setCell(TfrmZCOrder::ColSummary, 2, QStringLiteral("second"));
    grid->MoveTo(TfrmZCOrder::ColSubject, 2);
    QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);  // an empty line before the second
    EXPECT_EQ(grid->Cells(TfrmZCOrder::ColSummary, 3), "second");
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(TfrmZCOrder::ColSummary, 2), "second");
    // Ctrl+A appends a line at the end.
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->RowCount(), 4);
}

// A save refused because another workstation changed the status meanwhile
// leaves the screen showing the stored status, not the one it had.
TEST_F(FinanceForms, ARefusedSaveShowsTheStatusStoredNow)
{
    {
        const QString no = savedReceipt();
        TfrmReceipt form;
        form.show();
        form.loadReceipt(*ReceiptStore(db()).load(no));
        // btnEdit puts the loaded receipt into editing before the audit happens elsewhere.
        click(&form, "btnEdit");
        elsewhere([&](const Db& other) { ReceiptStore(other).audit(no); });
        messages();
        // The save is refused on the stored flag, and the label and status follow that flag.
        click(&form, "btnSave");
        EXPECT_TRUE(messages().contains(QStringLiteral("此单已审核，不能修改！")));
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("labTag"))->text(), QStringLiteral("已审核"));
        EXPECT_EQ(form.status(), ReceiptFlag::Audited);
    }
    {
        const QString no = savedVoucher();
        TfrmZCOrder form;
        form.show();
        form.loadVoucher(*VoucherStore(db()).load(no));
        click(&form, "btnEdit");
        elsewhere([&](const Db& other) { VoucherStore(other).post(no); });
        messages();
        // The same holds for a voucher posted elsewhere while it is being edited.
        click(&form, "btnSave");
        EXPECT_TRUE(messages().contains(QStringLiteral("此单已入账，不能修改！")));
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("labTag"))->text(), QStringLiteral("已入账"));
        EXPECT_EQ(form.status(), VoucherStatus::Posted);
    }
}

// A new voucher with the subject list of its first line open.
QComboBox* openSubjectList(TfrmZCOrder& form)
{
    form.show();
    // The form is made the active window so the grid can take focus and open its editor.
    QApplication::setActiveWindow(&form);
    form.findChild<QAbstractButton*>(QStringLiteral("btnAdd"))->click();
    QTest::qWait(1);
    TStringGrid* grid = form.grid();
    grid->setFocus();
    grid->MoveTo(TfrmZCOrder::ColSubject, 1);
    grid->edit(grid->model()->index(0, TfrmZCOrder::ColSubject - 1));
    // Events are processed so the editor exists before it is looked up; the result is null when no
    // editor named cboKMName appeared.
    QApplication::processEvents();
    return grid->findChild<QComboBox*>(QStringLiteral("cboKMName"));
}

// Choosing a subject from its list moves on to 摘要.
TEST_F(FinanceForms, ChoosingAVoucherSubjectMovesOnToTheDescription)
{
    // The subjects are inserted here, since this fixture inserts none.
    db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('01','运费')"));
    db().execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values('02','办公费')"));
    TfrmZCOrder form;
    QComboBox* combo = openSubjectList(form);
    ASSERT_TRUE(combo);
    TStringGrid* grid = form.grid();
    const int office = combo->findText(QStringLiteral("办公费"));
    ASSERT_GE(office, 0);
    combo->setCurrentIndex(office);
    // After the index is set, activated is emitted as a user's pick emits it.
    emit combo->activated(office);
    // Waits for the choice to be written into the cell and for the cursor to move.
    QTest::qWait(5);
    EXPECT_EQ(grid->Cells(TfrmZCOrder::ColSubject, 1), QStringLiteral("办公费"));
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), TfrmZCOrder::ColSummary);
}

// Without any subject the list says where subjects are set up.
TEST_F(FinanceForms, AnEmptySubjectListPointsToTheSubjectSettings)
{
    TfrmZCOrder form;
    QComboBox* combo = openSubjectList(form);
    ASSERT_TRUE(combo);
    // No KeMu rows were inserted, so the list is empty.
    EXPECT_EQ(combo->count(), 0);
    EXPECT_TRUE(combo->lineEdit()->placeholderText().contains(QStringLiteral("支出科目设置")));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Escape);  // the edit ends before the form goes
    QTest::qWait(5);
}

// Lines with nothing in them go when the grid is left and on saving, and
// never linger on screen; a line with an amount is no blank line.
TEST_F(FinanceForms, BlankVoucherLinesAreDroppedAndALoneAmountIsAskedForItsSubject)
{
    TfrmZCOrder form;
    form.show();
    QApplication::setActiveWindow(&form);
    click(&form, "btnAdd");
    auto* payee = form.findChild<QComboBox*>(QStringLiteral("cboCompany"));
    payee->setEditText(QStringLiteral("S1"));
    TStringGrid* grid = form.grid();
    // Six rows give five lines: a real line, one of spaces only, an empty one, one with just an
    // amount, and another real line.
    grid->SetRowCount(6);
    const char* lines[][3] = {{"运费", "三月", "10"}, {"  ", " ", ""}, {"", "", ""}, {"", "", "5"}, {"办公费", "纸", "2.5"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            grid->setCell(c + 1, r + 1, QString::fromUtf8(lines[r][c]));
    grid->setFocus();
    QApplication::processEvents();
    payee->setFocus();  // leaving the grid
    QTest::qWait(5);
    ASSERT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Cells(TfrmZCOrder::ColMoney, 2), QStringLiteral("5.00"));
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("ledMoney"))->text(), QStringLiteral("17.50"));

    messages();
    click(&form, "btnSave");
    // The lone amount has no subject, so the save is refused, the cursor is put on its subject and
    // the form stays in adding.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("科目不能为空！")});
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), TfrmZCOrder::ColSubject);
    EXPECT_EQ(form.editState(), VoucherState::Adding);

    grid->setCell(TfrmZCOrder::ColSubject, 2, QStringLiteral("杂费"));
    grid->setCell(TfrmZCOrder::ColSummary, 2, QStringLiteral("零星"));
    grid->SetRowCount(5);  // and a blank line at the end again
    click(&form, "btnSave");
    const ExpenseVoucher saved = *VoucherStore(db()).load(form.voucherNo());
    // Three lines are stored, and the blank fifth line is gone from the screen as well.
    ASSERT_EQ(saved.lines.size(), 3u);
    EXPECT_TRUE(sameMoney(saved.allMoney, 17.5));
    EXPECT_EQ(grid->RowCount(), 4) << "the blank line lingers on screen";
}

// Alt in the payee runs its check at once, once.
TEST_F(FinanceForms, AltInTheVoucherPayeeChecksIt)
{
    TfrmZCOrder form;
    form.show();
    QApplication::setActiveWindow(&form);
    click(&form, "btnAdd");
    auto* payee = form.findChild<QComboBox*>(QStringLiteral("cboCompany"));
    payee->setFocus();  // typing in it
    payee->setEditText(QStringLiteral("C1"));  // a customer
    messages();
    // Alt is pressed and released in the payee's line edit, which is what triggers the check.
    auto pressAlt = [&] {
        QTest::keyPress(payee->lineEdit(), Qt::Key_Alt);
        QTest::keyRelease(payee->lineEdit(), Qt::Key_Alt, Qt::AltModifier);
    };
    pressAlt();
    // C1 is a customer, not a supplier, so the payee is refused with one message.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请输入正确的供应商编号或名称！")});
    payee->setEditText(QStringLiteral("S1"));
    pressAlt();
    EXPECT_TRUE(messages().isEmpty());
    // A valid supplier number raises no message and is replaced by the supplier's name.
    EXPECT_EQ(payee->currentText(), QStringLiteral("华东供应"));

    // The receipt's customer alike.
    TfrmReceipt receipt;
    receipt.show();
    QApplication::setActiveWindow(&receipt);
    click(&receipt, "btnAdd");
    auto* customer = receipt.findChild<QComboBox*>(QStringLiteral("cboCustomer"));
    customer->setEditText(QStringLiteral("S1"));  // a supplier
    messages();
    QTest::keyPress(customer->lineEdit(), Qt::Key_Alt);
    QTest::keyRelease(customer->lineEdit(), Qt::Key_Alt, Qt::AltModifier);
    // A supplier's number is refused as a customer.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("请输入正确的客户编号或名称！")});
}

// A statement the database refuses while saving says what it was writing:
// the voucher's lines, whether the voucher is new or edited, or its header.
TEST_F(FinanceForms, AVoucherTheDatabaseRefusesSaysWhatItWasWriting)
{
    const QString no = savedVoucher();
    // Drops any trigger left by an earlier case and creates one, in SQLite's trigger syntax, that
    // aborts every UPDATE of ZCOrder or every INSERT into any other table named.
    auto refuse = [&](const char* table) {
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS qf_refuse"));
        db().exec(QStringLiteral("CREATE TRIGGER qf_refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(QLatin1String(table) == QLatin1String("ZCOrder") ? QStringLiteral("UPDATE")
                                                                            : QStringLiteral("INSERT"),
                           QLatin1String(table)));
    };
    // Fills a new voucher's payee and its first line's subject, summary and amount.
    auto fill = [](TfrmZCOrder& form) {
        form.findChild<QComboBox*>(QStringLiteral("cboCompany"))->setEditText(QStringLiteral("S1"));
        form.grid()->setCell(TfrmZCOrder::ColSubject, 1, QStringLiteral("运费"));
        form.grid()->setCell(TfrmZCOrder::ColSummary, 1, QStringLiteral("四月"));
        form.grid()->setCell(TfrmZCOrder::ColMoney, 1, QStringLiteral("8"));
    };
    const struct {
        const char* what;
        const char* table;
        bool edit;
        const char* message;
    } cases[] = {
        {"new voucher, lines", "ZCOrderSub", false, "请输入正确的支出单明细！"},
        {"edited voucher, lines", "ZCOrderSub", true, "请输入正确的支出单明细！"},
        {"edited voucher, header", "ZCOrder", true, "请输入正确的单据信息！"},
    };
    // An edited voucher saved unchanged still inserts its lines, since refusing inserts into
    // ZCOrderSub refuses that save; refusing the update of ZCOrder refuses the header.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        refuse(c.table);
        TfrmZCOrder form;
        form.show();
        if (c.edit) {
            form.loadVoucher(*VoucherStore(db()).load(no));
            click(&form, "btnEdit");
        } else {
            click(&form, "btnAdd");
            fill(form);
        }
        messages();
        click(&form, "btnSave");
        const QStringList said = messages();
        // Exactly one message, starting with the text for what was being written.
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].startsWith(QString::fromUtf8(c.message))) << said[0].toStdString();
        // After each case the line table still holds only the first voucher's single line: a
        // refused new voucher adds none, and a refused edit leaves the stored line.
        EXPECT_EQ(db().scalar(QStringLiteral("Select count(*) from ZCOrderSub")).toInt(), 1);
    }
}

TEST_F(FinanceForms, EachFinderLoadsTheDocumentDoubleClicked)
{
    // Dated today: the finders start with this month.
    for (int i = 0; i < 2; ++i) {
        Receipt r;
        r.orderDate = QDate::currentDate();
        r.customer = QStringLiteral("城南商店");
        r.handleMan = QStringLiteral("张三");
        r.summary1 = QStringLiteral("货款%1").arg(i);
        r.allMoney = 10 + i;
        ReceiptStore(db()).save(r, currentOperator());
        ExpenseVoucher v;
        v.orderNo = GetOrderNo(db(), Kind::ZCOrder).value_or(QString());
        v.orderDate = QDate::currentDate();
        v.company = QStringLiteral("S1");
        v.lines = {{QStringLiteral("运费"), QStringLiteral("第%1张").arg(i), 5.0 + i}};
        VoucherStore(db()).save(v, currentOperator());
    }
    TfrmReceipt receipt;
    receipt.show();
    // whenModal sets the action for the finder that btnFind opens modally; the action runs while
    // the finder is shown.
    whenModal([](QWidget* w) {
        auto* finder = qobject_cast<TfrmReceiptFind*>(w);
        ASSERT_TRUE(finder);
        // The search returns true when it ran; the test expects the found rows in saving order, so
        // row 1 is the second receipt, 000002.
        EXPECT_TRUE(finder->SpeedButton1Click());
        finder->findChild<QTableWidget*>(QStringLiteral("DBGrid1"))->setCurrentCell(1, 0);
        finder->DBGrid1DblClick();
    });
    click(&receipt, "btnFind");
    // The double-click loaded 000002 into the form, with its summary and amount.
    EXPECT_EQ(receipt.receiptNo(), "000002");
    EXPECT_EQ(receipt.findChild<QLineEdit*>(QStringLiteral("edSummary1"))->text(), "货款1");
    EXPECT_EQ(receipt.findChild<QLineEdit*>(QStringLiteral("edAllMoney"))->text(), "11.00");

    TfrmZCOrder voucher;
    voucher.show();
    whenModal([](QWidget* w) {
        auto* finder = qobject_cast<TfrmZCOrderFind*>(w);
        ASSERT_TRUE(finder);
        EXPECT_EQ(finder->windowTitle(), "支出单管理查询");
        EXPECT_TRUE(finder->btnFindClick());
        // Row 0 is voucher 00000001.
        finder->findChild<QTableWidget*>(QStringLiteral("DBGrid1"))->setCurrentCell(0, 0);
        // The lines of the selected voucher show below.
        EXPECT_EQ(finder->findChild<QTableWidget*>(QStringLiteral("DBGrid2"))->item(0, 1)->text(), "第0张");
        finder->DBGrid1DblClick();
    });
    click(&voucher, "btnFind");
    EXPECT_EQ(voucher.voucherNo(), "00000001");
    // A voucher loaded from the finder is in the Loaded state, not Adding.
    EXPECT_EQ(voucher.editState(), VoucherState::Loaded);
    EXPECT_EQ(voucher.grid()->Cells(TfrmZCOrder::ColSummary, 1), "第0张");
    EXPECT_EQ(voucher.findChild<QLineEdit*>(QStringLiteral("ledMoney"))->text(), "5.00");
}

}  // namespace
