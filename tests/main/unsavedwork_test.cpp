// The guard against losing typed work, on every window that edits: each
// kind of window closed with each answer; nothing typed asks nothing; a
// refused save keeps the window; 增加 and 查询 ask first; Esc of a dialog and
// Ctrl+F4 of a frame; the main window's exit, 转换操作员 and the forced
// logout.
#include "app/datamodule.h"
#include "common/ui/labelededit.h"
#include "common/ui/stringgrid.h"
#include "common/ui/unsavedwork.h"
#include "documents/documentkind.h"
#include "documents/ui/documentform.h"
#include "documents/ui/frmjhorder.h"
#include "documents/ui/linemodel.h"
#include "finance/ui/frmgongz.h"
#include "finance/ui/frmgzorder.h"
#include "finance/ui/frmreceipt.h"
#include "finance/ui/frmzcorder.h"
#include "finance/ui/monthsheet.h"
#include "main/ui/frmavepriceset.h"
#include "main/ui/frmcompinfoset.h"
#include "main/ui/frmmain.h"
#include "main/ui/screenhost.h"
#include "main/ui/screenregistry.h"
#include "masterdata/ui/frmcompany.h"
#include "masterdata/ui/frmcompanyset.h"
#include "masterdata/ui/frmemployee.h"
#include "masterdata/ui/frmempset.h"
#include "masterdata/ui/frmgoods.h"
#include "masterdata/ui/frmpctprice.h"
#include "masterdata/ui/frmtype.h"
#include "session/currentoperator.h"
#include "session/loginsession.h"
#include "support/testdb.h"
#include "support/uicapture.h"
#include "support/whenmodal.h"
#include "support/workstation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace qf;
using qftest::UiCapture;
using qftest::whenModal;
using M = DocumentLineModel;

namespace {

// The question every editing window asks. It is compared with the text part take() keeps, after
// the caption.
const QString kQuestion = QStringLiteral("数据已修改，是否保存？");

// Keeps the part of each captured message after the first '|', trimmed, and clears the capture, so
// each check sees only the messages since the previous take(). A message with no '|' gives indexOf
// -1, so its whole text is kept.
QStringList take()
{
    QStringList texts;
    for (const QString& m : UiCapture::messages())
        texts << m.mid(m.indexOf(u'|') + 1).trimmed();
    UiCapture::messages().clear();
    return texts;
}

// Null when the widget does not take part in the unsaved-work guard. Tests assert it is set before
// calling isModified.
UnsavedWork* workOf(QWidget* w)
{
    return dynamic_cast<UnsavedWork*>(w);
}

// Looks a child up by object name and records a test failure naming it when it is absent. It still
// returns null, so callers that go on must allow for null.
template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    return c;
}

// Clicks the named button when it exists, then waits 1 ms so events posted by the click run before
// the caller reads the messages.
void click(QWidget* w, const char* name)
{
    if (auto* b = child<QAbstractButton>(w, name))
        b->click();
    QTest::qWait(1);
}

// A window with typed work in it, and what keeps it alive (the window
// itself, or the screen that owns a card dialog).
struct Opened {
    // The shared owner whose deleter hides and frees the window tree. For a card, owner is the
    // tree window that parents it; otherwise it is the window itself.
    std::shared_ptr<QWidget> owner;
    QWidget* window;
};

// Delete-on-close is turned off so a closed window can still be inspected, which leaves the
// returned shared_ptr as the only thing that frees it. The 1 ms wait lets the show events run
// before typing starts.
template <class T>
std::shared_ptr<T> shown(T* w)
{
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->resize(1100, 650);
    w->show();
    QTest::qWait(1);
    // Hidden before it goes, as a closed window is: its fields lose the
    // focus while the window is whole.
    return std::shared_ptr<T>(w, [](T* p) {
        p->hide();
        delete p;
    });
}

// Writes the text through EditRole on the model, as a cell edit would, so the window's modified
// state sees it.
void typeCell(SheetModel* m, int row, int col, const char* text)
{
    m->setData(m->index(row, col), QString::fromUtf8(text), Qt::EditRole);
}

// A goods, company or employee card in add mode under the tree window that
// owns it, its node chosen and a number and a name typed.
struct Typed {
    const char* code;
    const char* name;
};
// The owner window is shown first, and setUp runs on it before the card is made, for example to
// choose the customer kind. The card is created with the owner as its parent. number and name are
// member pointers to the card's labeled edits, so one template fills goods, company and employee
// cards alike.
template <class Window, class Card>
Opened typedCard(Typed node, TLabeledEdit* Card::*number, TLabeledEdit* Card::*name, Typed typed,
                 std::function<void(Window*)> setUp = {})
{
    auto owner = shown(new Window);
    if (setUp)
        setUp(owner.get());
    auto* card = new Card(owner.get());
    card->prepareAdd(QString::fromUtf8(node.code), QString::fromUtf8(node.name));
    card->show();
    (card->*number)->setText(QString::fromUtf8(typed.code));
    (card->*name)->setText(QString::fromUtf8(typed.name));
    return {owner, card};
}

// The employee card under department D01, with E09 and a name typed. Its stored count looks for
// ENo='E09'.
Opened employeeCard()
{
    return typedCard<TfrmEmployee, TfrmEmpSet>({"D01", "生产部"}, &TfrmEmpSet::ledENo, &TfrmEmpSet::ledEName, {"E09", "王五"});
}

// Year 2026 and the third month entry. The month-sheet cases load this month before typing
// anything.
void chooseMarch(QWidget* sheet)
{
    sheet->findChild<QComboBox*>(QStringLiteral("cboYear"))->setCurrentText(QStringLiteral("2026"));
    sheet->findChild<QComboBox*>(QStringLiteral("cboMonth"))->setCurrentIndex(2);
}

class UnsavedWorkTest : public testing::Test {
protected:
    // Each test gets a fresh TestDb seeded with types B and A01, area 09 and department D01. It
    // also gets supplier S1, customer C1, employee E01, process G01 and subject 01. Goods B001
    // (type B) and M01 (type A01) follow, each with 100 in stock in warehouse 01. The data
    // module's connection and a logged-in level-0 t01 are set up last, and TearDown undoes both.
    void SetUp() override
    {
        ASSERT_TRUE(t.ok());
        const char* const seeds[] = {
            "Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)",
            "Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('A01','原料',0,1)",
            "Insert into Area(ANo,AName,PAID,ALevel) values('09','城北',0,1)",
            "Insert into Department(DNo,DName,PDepID,DLevel) values('D01','生产部',0,1)",
            "Insert into Company(CNo,CName,CTag,ANo) values('S1','华东供应',1,'09')",
            "Insert into Company(CNo,CName,CTag,ANo) values('C1','城南商店',0,'09')",
            "Insert into Employee(ENo,EName,DNo) values('E01','张三','D01')",
            "Insert into GongXu(GXNo,GXName,Price,CenBen) values('G01','冲压',2.5,3)",
            "Insert into KeMu(KMNo,KMName) values('01','运费')",
        };
        for (const char* s : seeds)
            db().execute(QString::fromUtf8(s));
        // gno[0]=='M' gives M01 the materials type A01, and every other goods gets type B.
        for (const char* gno : {"B001", "M01"}) {
            const qint64 gid = db().insertReturningId(
                QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo,InPrice,Price) values(?,?,'个',?,2,3)"),
                QStringLiteral("GID"),
                {QString::fromUtf8(gno), QStringLiteral("货物") + QString::fromUtf8(gno),
                 gno[0] == 'M' ? QStringLiteral("A01") : QStringLiteral("B")});
            db().execute(QStringLiteral("Insert into GoodsStock(GID,StockNo,Stock) values(?,'01',100)"), {gid});
        }
        // Windows read and write through DM().AdoConn, so it is pointed at the test database
        // before any window is built.
        DM().AdoConn = db();
        CurrentOperator& op = currentOperator();
        op.UNo = QStringLiteral("t01");
        op.EName = QStringLiteral("系统管理员");
        op.ULevel = 0;
        op.loggedIn = true;
    }
    void TearDown() override
    {
        currentOperator() = CurrentOperator();
        DM().AdoConn = Db();
    }
    Db& db() { return t.db(); }
    int count(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params).toInt(); }

    // A document of the kind after 增加 with a company and one line typed.
    Opened documentForm(int kind)
    {
        // The form after 增加 with typed work; it is both the owner and the window of the case.
        auto w = shown(new TDocumentForm(kind));
        typeDocument(w.get());
        return {w, w.get()};
    }
    void typeDocument(TDocumentForm* w)
    {
        w->btnAddClick();
        const DocumentKind& k = w->kind();
        if (k.tradeHeader)
            child<QComboBox>(w, "cboCompany")
                ->setEditText(k.tables->role == CompanyRole::Supplier ? QStringLiteral("S1") : QStringLiteral("C1"));
        DocumentLine l;
        l.gno = k.picksMaterials ? QStringLiteral("M01") : QStringLiteral("B001");
        l.gid = db().scalar(QStringLiteral("Select GID from Goods where GNo=?"), {l.gno}).toLongLong();
        l.gname = QStringLiteral("货物") + l.gno;
        M* m = w->lines();
        m->takeGoods(0, l);
        m->setData(m->index(0, m->col(M::GCount)), QStringLiteral("2"));
        if (m->col(M::GPrice) >= 0)
            m->setData(m->index(0, m->col(M::GPrice)), QStringLiteral("5"));
    }

    // One window to test: open() returns it shown with typed work. A 保存 must add exactly one row
    // to what the stored query counts.
    struct WindowCase {
        QString name;
        std::function<Opened()> open;  // shown, with typed work
        QString stored;                // counts what its save stores
    };
    // One case per document kind from kinds(), then one for each other editing window. Only the
    // document-kind cases capture this, because documentForm is a member.
    std::vector<WindowCase> windowCases()
    {
        std::vector<WindowCase> cases;
        for (const DocumentKind& k : allDocumentKinds())
            cases.push_back({k.caption, [this, code = k.code] { return documentForm(code); },
                             QStringLiteral("Select count(*) from %1").arg(k.tables->header)});
        cases.push_back({QStringLiteral("生产通知单"),
                         [] {
                             auto w = shown(new TfrmJHOrder);
                             w->btnAddClick();
                             child<QComboBox>(w.get(), "cboZuB")->setEditText(QStringLiteral("一组"));
                             return Opened{w, w.get()};
                         },
                         QStringLiteral("Select count(*) from JHOrder")});
        cases.push_back({QStringLiteral("收据管理"),
                         [] {
                             auto w = shown(new TfrmReceipt);
                             w->btnAddClick();
                             child<QComboBox>(w.get(), "cboCustomer")->setEditText(QStringLiteral("城南商店"));
                             child<QLineEdit>(w.get(), "edSummary1")->setText(QStringLiteral("货款"));
                             child<QLineEdit>(w.get(), "edAllMoney")->setText(QStringLiteral("100"));
                             return Opened{w, w.get()};
                         },
                         QStringLiteral("Select count(*) from Receipt")});
        cases.push_back({QStringLiteral("支出单管理"),
                         [] {
                             auto w = shown(new TfrmZCOrder);
                             w->btnAddClick();
                             child<QComboBox>(w.get(), "cboCompany")->setEditText(QStringLiteral("S1"));
                             w->grid()->setCell(TfrmZCOrder::ColSubject, 1, QStringLiteral("运费"));
                             w->grid()->setCell(TfrmZCOrder::ColSummary, 1, QStringLiteral("三月"));
                             w->grid()->setCell(TfrmZCOrder::ColMoney, 1, QStringLiteral("12"));
                             return Opened{w, w.get()};
                         },
                         QStringLiteral("Select count(*) from ZCOrder")});
        cases.push_back({QStringLiteral("工资管理"),
                         [] {
                             auto w = shown(new TfrmGongZ);
                             chooseMarch(w.get());
                             w->loadMonth();
                             // Wage row 0 gets E01, the name, and twelve amounts in columns 2 to
                             // 13, two of them left empty.
                             typeCell(w->sheet(), 0, 0, "E01");
                             typeCell(w->sheet(), 0, 1, "张三");
                             const char* amounts[] = {"3000", "", "", "26", "3000", "500", "200", "100", "50", "0", "300", "100"};
                             for (int col = 0; col < 12; ++col)
                                 typeCell(w->sheet(), 0, 2 + col, amounts[col]);
                             return Opened{w, w.get()};
                         },
                         QStringLiteral("Select count(*) from GongZ")});
        cases.push_back({QStringLiteral("计件工资流水帐"),
                         [] {
                             auto w = shown(new TfrmGZOrder);
                             chooseMarch(w.get());
                             child<QComboBox>(w.get(), "cboEmployee")->setEditText(QStringLiteral("E01"));
                             w->checkEmployee();
                             w->loadSheet();
                             // Process G01 is typed in column 2 and confirmed with Enter on that
                             // cell before the quantity 100 goes into column 5.
                             typeCell(w->sheet(), 0, 2, "G01");
                             w->grid()->focusCell(0, 2);
                             w->grid()->pressEnter();
                             typeCell(w->sheet(), 0, 5, "100");
                             return Opened{w, w.get()};
                         },
                         QStringLiteral("Select count(*) from GZOrder")});
        cases.push_back({QStringLiteral("产品价格管理"),
                         [] {
                             auto w = shown(new TfrmpctPrice);
                             w->btnAddClick();
                             w->edPNo->setText(QStringLiteral("B001"));
                             // edPNoExit is called by hand because setText alone never leaves the
                             // field.
                             w->edPNoExit();
                             w->edType->setText(QStringLiteral("A"));
                             w->edPrice->setText(QStringLiteral("5"));
                             return Opened{w, w.get()};
                         },
                         QStringLiteral("Select count(*) from GoodsPrice")});
        cases.push_back({QStringLiteral("货物管理"),
                         [] {
                             return typedCard<TfrmType, TfrmGoods>({"B", "成品"}, &TfrmGoods::ledGNo, &TfrmGoods::ledGName,
                                                                   {"B009", "新货"});
                         },
                         QStringLiteral("Select count(*) from Goods where GNo='B009'")});
        cases.push_back({QStringLiteral("单位资料管理"),
                         [] {
                             // setUp makes the company window show customers before the card is
                             // created under area 09.
                             return typedCard<TfrmCompany, TfrmCompanySet>(
                                 {"09", "城北"}, &TfrmCompanySet::ledCNo, &TfrmCompanySet::ledCName, {"C9", "新客户"},
                                 [](TfrmCompany* w) { w->setKind(CompanyKind::Customer); });
                         },
                         QStringLiteral("Select count(*) from Company where CNo='C9'")});
        cases.push_back({QStringLiteral("职员管理"),
                         [] { return employeeCard(); },
                         QStringLiteral("Select count(*) from Employee where ENo='E09'")});
        cases.push_back({QStringLiteral("系统设置"),
                         [] {
                             auto w = shown(new TfrmAvePriceSet);
                             w->edAvePriceDays->setText(QStringLiteral("30"));
                             return Opened{w, w.get()};
                         },
                         QStringLiteral("Select count(*) from SysSet where AvePriceDays=30")});
        cases.push_back({QStringLiteral("单据抬头设置"),
                         [] {
                             auto w = shown(new TfrmCompInfoSet);
                             w->edCName->setText(QStringLiteral("晴枫新店"));
                             return Opened{w, w.get()};
                         },
                         QStringLiteral("Select count(*) from CompInfo where CompName='晴枫新店'")});
        return cases;
    }

    // The seven document kinds covered, by code. documentKind returns pointers, which
    // allDocumentKinds copies into values.
    static std::vector<const DocumentKind*> kinds()
    {
        std::vector<const DocumentKind*> v;
        for (int code : {Kind::InOrderC, Kind::OutOrder, Kind::BackOrder, Kind::BackOrderC, Kind::OutOrderC, Kind::InvOrder,
                         Kind::InvOrderC})
            v.push_back(documentKind(code));
        return v;
    }
    static std::vector<DocumentKind> allDocumentKinds()
    {
        std::vector<DocumentKind> v;
        for (const DocumentKind* k : kinds())
            v.push_back(*k);
        return v;
    }

    qftest::TestDb t;
    UiCapture capture;
};

// The answer's name for SCOPED_TRACE. Any answer other than Save or Discard reads as 取消.
const char* answerName(QMessageBox::StandardButton b)
{
    return b == QMessageBox::Save ? "保存" : b == QMessageBox::Discard ? "不保存" : "取消";
}

// Every editing window, closed with typed work, asks; 保存 stores it and
// closes, 不保存 closes without storing, 取消 keeps the window and the work.
TEST_F(UnsavedWorkTest, EveryEditingWindowAsksWhenClosedWithTypedWork)
{
    // Each window is opened fresh for each answer, and close() is answered once. The first message
    // must be the question. Only 取消 makes close() return false and keeps the window visible and
    // modified. Only 保存 raises the stored count, by exactly one, and the messages are joined into
    // the failure text to show a refusal.
    for (const WindowCase& c : windowCases()) {
        for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Discard, QMessageBox::Save}) {
            SCOPED_TRACE(c.name.toStdString() + " " + answerName(answer));
            const int before = count(c.stored);
            Opened o = c.open();
            UnsavedWork* work = workOf(o.window);
            ASSERT_TRUE(work);
            ASSERT_TRUE(work->isModified());
            take();
            UiCapture::answers() = {answer};
            const bool closed = o.window->close();
            // This local shown hides the helper template of the same name for the rest of the loop
            // body.
            const QStringList shown = take();
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.front(), kQuestion);
            EXPECT_EQ(closed, answer != QMessageBox::Cancel);
            EXPECT_EQ(o.window->isVisible(), answer == QMessageBox::Cancel);
            if (answer == QMessageBox::Cancel) {
                EXPECT_TRUE(work->isModified());
            }
            EXPECT_EQ(count(c.stored), before + (answer == QMessageBox::Save ? 1 : 0)) << shown.join(u'/').toStdString();
        }
    }
}

// Nothing typed, or typed and taken back: closing asks nothing.
TEST_F(UnsavedWorkTest, NothingTypedAsksNothing)
{
    // The modified state follows the content. The idle form, a fresh 增加, and a company typed then
    // cleared all read as unmodified, so close() returns true and shows nothing.
    auto form = shown(new TDocumentForm(Kind::OutOrder));
    EXPECT_FALSE(workOf(form.get())->isModified());  // idle
    form->btnAddClick();
    EXPECT_FALSE(workOf(form.get())->isModified());  // a new document untouched
    auto* company = child<QComboBox>(form.get(), "cboCompany");
    company->setEditText(QStringLiteral("C1"));
    EXPECT_TRUE(workOf(form.get())->isModified());
    company->setEditText(QString());
    EXPECT_FALSE(workOf(form.get())->isModified());
    take();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(take(), QStringList());

    // A receipt after 增加 alone and untouched settings also close without a question.
    auto receipt = shown(new TfrmReceipt);
    receipt->btnAddClick();
    EXPECT_TRUE(receipt->close());
    auto settings = shown(new TfrmAvePriceSet);
    EXPECT_TRUE(settings->close());
    EXPECT_EQ(take(), QStringList());
}

// 保存 goes through the window's own save and its checks: refused, the
// window stays with everything typed.
TEST_F(UnsavedWorkTest, RefusedSaveKeepsTheWindowAndTheWork)
{
    // An unknown customer makes the document's save refuse, and an empty days field makes the
    // settings save refuse. settings.window is filled in afterwards because it comes from the
    // owner just built.
    Opened doc = documentForm(Kind::OutOrder);
    child<QComboBox>(doc.window, "cboCompany")->setEditText(QStringLiteral("无此客户"));
    Opened settings{shown(new TfrmAvePriceSet), nullptr};
    settings.window = settings.owner.get();
    static_cast<TfrmAvePriceSet*>(settings.window)->edAvePriceDays->clear();
    struct Case {
        QWidget* window;
        const char* refusal;
    } const cases[] = {{doc.window, "请输入正确的客户编号或名称！"}, {settings.window, "请输入天数！"}};
    // close() answered with 保存 shows the question and then the window's own refusal. It returns
    // false, and the window stays visible and modified. The typed customer is still there
    // afterwards, and OutOrder stays empty.
    for (const Case& c : cases) {
        take();
        UiCapture::answers() = {QMessageBox::Save};
        EXPECT_FALSE(c.window->close());
        EXPECT_EQ(take(), (QStringList{kQuestion, QString::fromUtf8(c.refusal)}));
        EXPECT_TRUE(c.window->isVisible());
        EXPECT_TRUE(workOf(c.window)->isModified());
    }
    EXPECT_EQ(child<QComboBox>(doc.window, "cboCompany")->currentText(), QStringLiteral("无此客户"));
    EXPECT_EQ(count(QStringLiteral("Select count(*) from OutOrder")), 0);
}

// 增加 and 查询 (or choosing another month, employee or notice) would
// replace the work: they ask first, and 取消 changes nothing.
TEST_F(UnsavedWorkTest, NewOrAnotherRecordAsksFirst)
{
    // The document form: 增加 and 查询.
    {
        Opened o = documentForm(Kind::InOrderC);
        auto* form = static_cast<TDocumentForm*>(o.window);
        // The number of the new document, kept to find its row once it is saved.
        const QString number = child<QLineEdit>(form, "edOrderNo")->text();
        UiCapture::answers() = {QMessageBox::Cancel};
        click(form, "btnAdd");
        EXPECT_EQ(take().value(0), kQuestion);
        EXPECT_EQ(form->lines()->text(0, M::GNo), QStringLiteral("B001"));
        UiCapture::answers() = {QMessageBox::Cancel};
        click(form, "btnFind");  // no finder: nothing waits for it
        EXPECT_EQ(take(), QStringList{kQuestion});
        EXPECT_TRUE(workOf(form)->isModified());
        // 保存 at 增加 stores the document under the kept number and starts the next one in edit state
        // 1 with an empty first line. A remark typed there is then dropped by 不保存 at 增加, which
        // leaves one InOrderC row.
        UiCapture::answers() = {QMessageBox::Save};
        click(form, "btnAdd");
        EXPECT_EQ(take().mid(0, 2), (QStringList{kQuestion, QStringLiteral("此单已保存！")}));
        EXPECT_EQ(count(QStringLiteral("Select count(*) from InOrderC where OrderNo=?"), {number}), 1);
        EXPECT_EQ(form->editState(), 1);  // the next one
        EXPECT_TRUE(form->lines()->text(0, M::GNo).isEmpty());
        form->lines()->setData(form->lines()->index(0, M::Remark), QStringLiteral("x"));
        UiCapture::answers() = {QMessageBox::Discard};
        click(form, "btnAdd");
        EXPECT_EQ(take(), QStringList{kQuestion});
        EXPECT_TRUE(form->lines()->text(0, M::Remark).isEmpty());
        EXPECT_EQ(count(QStringLiteral("Select count(*) from InOrderC")), 1);
    }
    // The receipt's 查询, the voucher's 增加.
    for (const WindowCase& c : windowCases()) {
        if (c.name != QStringLiteral("收据管理") && c.name != QStringLiteral("支出单管理"))
            continue;
        Opened o = c.open();
        take();
        UiCapture::answers() = {QMessageBox::Cancel};
        click(o.window, c.name == QStringLiteral("收据管理") ? "btnFind" : "btnAdd");
        EXPECT_EQ(take(), QStringList{kQuestion}) << c.name.toStdString();
        EXPECT_TRUE(workOf(o.window)->isModified()) << c.name.toStdString();
        EXPECT_EQ(o.window->property("Tag").toInt(), 1) << c.name.toStdString();
    }
    // The month sheets: another month (or employee) chosen while typing.
    for (const char* name : {"工资管理", "计件工资流水帐"}) {
        for (const WindowCase& c : windowCases()) {
            if (c.name != QString::fromUtf8(name))
                continue;
            Opened o = c.open();
            take();
            // Index 3 is chosen and the load is then run by hand, as a change of month would run
            // it. 取消 asks once, cboMonth reads "3", and the work stays modified.
            o.window->findChild<QComboBox*>(QStringLiteral("cboMonth"))->setCurrentIndex(3);
            UiCapture::answers() = {QMessageBox::Cancel};
            if (auto* pay = qobject_cast<TfrmGongZ*>(o.window))
                pay->loadMonth();
            else
                static_cast<TfrmGZOrder*>(o.window)->loadSheet();
            EXPECT_EQ(take(), QStringList{kQuestion}) << name;
            EXPECT_EQ(o.window->findChild<QComboBox*>(QStringLiteral("cboMonth"))->currentText(), QStringLiteral("3")) << name;
            EXPECT_TRUE(workOf(o.window)->isModified()) << name;
        }
    }
    // The production notice: another notice chosen from the list.
    {
        // An existing notice for 二组 gives the list a row to click. Clicking its second column
        // while a new notice for 一组 is being typed asks first. 取消 keeps 一组 and formTag 1.
        db().execute(QStringLiteral("Insert into JHOrder(OrderNo,BDate,EDate,ZuB,Tag) values('00000001','2026-05-01','2026-05-09','二组',0)"));
        auto w = shown(new TfrmJHOrder);
        w->btnAddClick();
        child<QComboBox>(w.get(), "cboZuB")->setEditText(QStringLiteral("一组"));
        take();
        UiCapture::answers() = {QMessageBox::Cancel};
        auto* list = w->findChild<QAbstractItemView*>(QStringLiteral("sGrid"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 1)).center());
        EXPECT_EQ(take(), QStringList{kQuestion});
        EXPECT_EQ(child<QComboBox>(w.get(), "cboZuB")->currentText(), QStringLiteral("一组"));
        EXPECT_EQ(w->formTag(), 1);
    }
}

// Esc of a dialog asks as its close button does; its 取消 button gives the
// work up as asked.  Ctrl+F4 closes a frame's window through the question.
TEST_F(UnsavedWorkTest, EscOfADialogAndCtrlF4OfAFrameAsk)
{
    // Esc in the days field asks as the close button does. 取消 keeps the dialog, and 不保存 hides it
    // without storing 30.
    auto settings = shown(new TfrmAvePriceSet);
    settings->edAvePriceDays->setText(QStringLiteral("30"));
    settings->activateWindow();
    settings->edAvePriceDays->setFocus();
    take();
    UiCapture::answers() = {QMessageBox::Cancel};
    QTest::keyClick(settings->edAvePriceDays, Qt::Key_Escape);
    EXPECT_EQ(take(), QStringList{kQuestion});
    EXPECT_TRUE(settings->isVisible());
    UiCapture::answers() = {QMessageBox::Discard};
    QTest::keyClick(settings->edAvePriceDays, Qt::Key_Escape);
    EXPECT_EQ(take(), QStringList{kQuestion});
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(count(QStringLiteral("Select count(*) from SysSet where AvePriceDays=30")), 0);

    // On the employee card, Esc answered with 保存 stores E09 and hides the card. After a new add
    // with E10 typed, the card's own 取消 button hides it with no question.
    const Opened employee = employeeCard();
    auto* card = static_cast<TfrmEmpSet*>(employee.window);
    UiCapture::answers() = {QMessageBox::Save};
    QTest::keyClick(card->ledEName->edit(), Qt::Key_Escape);
    EXPECT_EQ(take().value(0), kQuestion);
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(count(QStringLiteral("Select count(*) from Employee where ENo='E09'")), 1);
    card->prepareAdd(QStringLiteral("D01"), QStringLiteral("生产部"));
    card->show();
    card->ledENo->setText(QStringLiteral("E10"));
    card->btnCancel()->click();
    EXPECT_EQ(take(), QStringList());
    EXPECT_FALSE(card->isVisible());

    // The price panel: Esc is its 取消, and asks as well.
    auto prices = shown(new TfrmpctPrice);
    // On the price panel, Esc from the type field asks. 取消 keeps panProduct visible, and 不保存 hides
    // it.
    prices->btnAddClick();
    prices->edType->setText(QStringLiteral("A"));
    auto* panel = child<QWidget>(prices.get(), "panProduct");
    prices->edType->edit()->setFocus();
    UiCapture::answers() = {QMessageBox::Cancel};
    QTest::keyClick(prices->edType->edit(), Qt::Key_Escape);
    EXPECT_EQ(take(), QStringList{kQuestion});
    EXPECT_TRUE(panel->isVisible());
    UiCapture::answers() = {QMessageBox::Discard};
    QTest::keyClick(prices->edType->edit(), Qt::Key_Escape);
    EXPECT_EQ(take(), QStringList{kQuestion});
    EXPECT_FALSE(panel->isVisible());

    // The document form sits in an active sub-window of a shown QMdiArea, so Ctrl+F4 reaches it
    // through the focus widget, or the form when nothing has focus. 取消 keeps the sub-window. 不保存
    // closes it, and the QPointer goes null once the form is freed.
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    QPointer<TDocumentForm> doc = new TDocumentForm(Kind::OutOrder);
    QPointer<QMdiSubWindow> sub = area.addSubWindow(doc);
    sub->show();
    area.setActiveSubWindow(sub);
    QApplication::setActiveWindow(&area);
    typeDocument(doc);
    QTest::qWait(5);
    take();
    UiCapture::answers() = {QMessageBox::Cancel};
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : doc.data(), Qt::Key_F4, Qt::ControlModifier);
    QTest::qWait(5);
    EXPECT_EQ(take(), QStringList{kQuestion});
    EXPECT_TRUE(sub && sub->isVisible());
    UiCapture::answers() = {QMessageBox::Discard};
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : doc.data(), Qt::Key_F4, Qt::ControlModifier);
    QTest::qWait(5);
    EXPECT_EQ(take(), QStringList{kQuestion});
    EXPECT_FALSE(doc);  // the frame closed and freed it
}

// The main window: its exit asks for each window in turn and 取消 stops it;
// 转换操作员 asks first and closes what was given up; a forced logout asks
// nothing, saves nothing and names what it discarded.
class MainWindowGuard : public UnsavedWorkTest {
protected:
    void SetUp() override
    {
        // The base SetUp seeds the database and the operator. The connection is then cleared so
        // the Workstation opens its own, and a login session is started on it before the main
        // window is built and shown. take() drops any messages from the start.
        UnsavedWorkTest::SetUp();
        DM().AdoConn = Db();  // the workstation opens its own connection
        ws = std::make_unique<qftest::Workstation>(t);
        ASSERT_TRUE(ws->ok());
        StartLoginSession(DM().AdoConn, currentOperator());
        main = std::make_unique<TfrmMain>(screenRegistry());
        main->resize(1200, 800);
        main->show();
        QTest::qWait(5);
        take();
    }
    void TearDown() override
    {
        main.reset();
        ws.reset();
        UnsavedWorkTest::TearDown();
    }
    // Opens a screen by its menu command and types into it.
    TDocumentForm* receiptForm()
    {
        // The goods receipt is opened by its menu command and taken from the screen host as a
        // TDocumentForm. It is then given supplier S1 and one B001 line at 2 × 5.
        main->RunCommand(QStringLiteral("mnuInOrder"));
        auto* form = qobject_cast<TDocumentForm*>(main->screens().openScreen(QStringLiteral("TfrmInOrderC")));
        EXPECT_TRUE(form);
        form->btnAddClick();
        child<QComboBox>(form, "cboCompany")->setEditText(QStringLiteral("S1"));
        DocumentLine l;
        l.gno = QStringLiteral("B001");
        l.gid = db().scalar(QStringLiteral("Select GID from Goods where GNo='B001'")).toLongLong();
        l.gname = QStringLiteral("货物B001");
        form->lines()->takeGoods(0, l);
        form->lines()->setData(form->lines()->index(0, M::GCount), QStringLiteral("2"));
        form->lines()->setData(form->lines()->index(0, M::GPrice), QStringLiteral("5"));
        return form;
    }
    TfrmReceipt* moneyReceipt()
    {
        // The money receipt, opened by command N17 and typed as in its window case: customer,
        // summary and amount 100.
        main->RunCommand(QStringLiteral("N17"));
        auto* w = qobject_cast<TfrmReceipt*>(main->screens().openScreen(QStringLiteral("N17")));
        EXPECT_TRUE(w);
        w->btnAddClick();
        child<QComboBox>(w, "cboCustomer")->setEditText(QStringLiteral("城南商店"));
        child<QLineEdit>(w, "edSummary1")->setText(QStringLiteral("货款"));
        child<QLineEdit>(w, "edAllMoney")->setText(QStringLiteral("100"));
        return w;
    }
    // Both counts in one number: InOrderC rows times ten plus Receipt rows. 10 means one goods
    // receipt saved and no money receipt.
    int saved() { return count(QStringLiteral("Select count(*) from InOrderC")) * 10 + count(QStringLiteral("Select count(*) from Receipt")); }

    std::unique_ptr<qftest::Workstation> ws;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(MainWindowGuard, ExitAsksForEachWindowInTurnAndCancelStopsIt)
{
    QPointer<TDocumentForm> goods = receiptForm();
    QPointer<TfrmReceipt> money = moneyReceipt();
    take();
    // 保存 the goods receipt, 取消 at the money receipt: nothing closes.
    UiCapture::answers() = {QMessageBox::Yes, QMessageBox::Save, QMessageBox::Cancel};
    EXPECT_FALSE(main->close());
    const QStringList asked = take();
    EXPECT_EQ(asked.value(0), QStringLiteral("确定要退出系统吗？"));
    EXPECT_EQ(asked.filter(kQuestion),
              (QStringList{QStringLiteral("进仓单管理：") + kQuestion, QStringLiteral("收据管理：") + kQuestion}));
    EXPECT_EQ(saved(), 10);
    ASSERT_TRUE(goods && money);
    EXPECT_TRUE(money->isVisible());
    EXPECT_TRUE(workOf(money)->isModified());
    EXPECT_EQ(count(QStringLiteral("Select count(*) from LoginUser")), 1);

    // 不保存: everything closes, nothing more is stored, asked once.
    UiCapture::answers() = {QMessageBox::Yes, QMessageBox::Discard};
    EXPECT_TRUE(main->close());
    EXPECT_EQ(take(), (QStringList{QStringLiteral("确定要退出系统吗？"), QStringLiteral("收据管理：") + kQuestion}));
    EXPECT_EQ(saved(), 10);
    EXPECT_EQ(count(QStringLiteral("Select count(*) from LoginUser")), 0);
}

TEST_F(MainWindowGuard, SwitchingOperatorAsksFirst)
{
    QPointer<TDocumentForm> goods = receiptForm();
    QPointer<TfrmReceipt> money = moneyReceipt();
    take();
    // 取消: no login dialog, both windows as they were.
    bool dialogShown = false;
    // 取消 at the first window stops the switch before the second window is asked and before any
    // login dialog shows.
    UiCapture::answers() = {QMessageBox::Cancel};
    main->SwitchOperator();
    EXPECT_EQ(take(), QStringList{QStringLiteral("进仓单管理：") + kQuestion});
    EXPECT_TRUE(goods && workOf(goods)->isModified());
    EXPECT_TRUE(money && workOf(money)->isModified());

    // 保存 one, 不保存 the other (it closes), then the login dialog.
    whenModal([&dialogShown](QWidget* dialog) {
        dialogShown = true;
        static_cast<QDialog*>(dialog)->reject();
    });
    UiCapture::answers() = {QMessageBox::Save, QMessageBox::Discard};
    main->SwitchOperator();
    QTest::qWait(5);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(saved(), 10);
    EXPECT_TRUE(goods && goods->isVisible());
    EXPECT_FALSE(money);
}

TEST_F(MainWindowGuard, ForcedLogoutAsksNothingSavesNothingAndNamesWhatItDiscarded)
{
    QPointer<TDocumentForm> goods = receiptForm();
    QPointer<TfrmReceipt> money = moneyReceipt();
    // The same operator logs in again on a second connection. The tick's single message names both
    // windows whose work it dropped and ends with code 2. Nothing is saved, and closing the main
    // window afterwards asks nothing.
    Db second = t.openSecond(QStringLiteral("workstation-2"));
    CurrentOperator other = currentOperator();
    StartLoginSession(second, other);
    take();
    main->Timer2Timer();
    EXPECT_EQ(take(), QStringList{QStringLiteral("有其他用户登录你的账号，你将被迫退出！\n\n以下窗口中未保存的数据已放弃：\n"
                                                 "进仓单管理\n收据管理")});
    EXPECT_EQ(UiCapture::endedWith(), std::vector<int>{2});
    EXPECT_EQ(saved(), 0);
    // What remains of the program closes without a question.
    EXPECT_TRUE(main->close());
    EXPECT_EQ(take(), QStringList());
    second.close();
}

}  // namespace
