/*
 * Tests TFinderDialog, the search window OpenFinder shows for each document kind. The cases cover
 * its caption, criteria controls and columns, how the controls become criteria, how its lists show
 * and sort values, and how a double click hands a document to the form's load callback. The sales
 * finder is kept for its form and reused with its criteria, found again through FinderOf, while
 * the stocktake finders are freed on close. The cases run on SQLite only and use the
 * finderfixture.h helpers show, listed, headerList and lineList.
 */
#include "finderfixture.h"

#include "common/numbering.h"
#include "documents/ui/finderdialog.h"
#include "masterdata/ui/codenamefield.h"
#include "session/rightnumbers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

using namespace qf;
using namespace findertest;

namespace {

// Finds a child by object name; the result is null when there is none or it is of another type.
template <class T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

// True only when the named child exists and would be visible with the dialog shown, so a control
// that exists but is hidden for this kind counts as absent.
bool shown(QWidget* w, const char* name)
{
    QWidget* c = child<QWidget>(w, name);
    return c && c->isVisibleTo(w);
}

// Runs `drive` on the finder once OpenFinder has shown it modal.
int openAndDrive(QWidget* form, int kind, std::function<void(const Document&)> load,
                 std::function<void(TFinderDialog*)> drive)
{
    // OpenFinder runs the dialog modal and blocks, so drive is queued first on a zero timer; it
    // fires inside the modal loop, where activeModalWidget is the finder. If drive leaves the
    // finder open it is rejected, so OpenFinder returns.
    QTimer::singleShot(0, [drive] {
        auto* d = qobject_cast<TFinderDialog*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "the finder is not up";
            return;
        }
        drive(d);
        if (d->isVisible())
            d->reject();
    });
    // The tests below expect Accepted once a document was handed to load and Rejected otherwise.
    return OpenFinder(form, doctest::kindOf(kind), std::move(load));
}

}  // namespace

// What each member shows: its name, caption, criteria and the columns of
// both lists (with every right), and the whole dialog fits the screen.
TEST_P(FinderDialogTest, EachKindShowsItsCaptionCriteriaAndColumns)
{
    // The seven flags follow the order of controls below; statuses is the number of radio buttons
    // in rdgTag, 3 on the trading and requisition forms and 2 on the stocktakes.
    struct Case {
        int kind;
        const char* name;
        const char* caption;
        QStringList header;
        QStringList lines;
        // edGName, cboCompany, btnQryCompany, cboArea, cboLingLiao, cboISXJ, btnPrint
        std::array<bool, 7> controls;
        int statuses;
    } cases[] = {
        {Kind::InOrderC, "TfrmInOrderCFind", "进仓单管理查询",
         {"单号", "日期", "供应商", "操作员", "合计金额", "实付金额", "状态", "是否现结单", "税金", "其它", "备注"},
         {"编号", "品名规格", "颜色", "单位", "数量", "进价", "金额", "备注"},
         {true, true, true, false, false, true, false}, 3},
        {Kind::OutOrder, "TfrmOrderFind", "销售单查询",
         {"单号", "日期", "客户", "操作员", "合计金额", "实收金额", "状态", "是否现结单", "运费", "税金", "回扣", "其它", "备注"},
         {"编号", "品名规格", "颜色", "单位", "数量", "单价", "金额", "备注"},
         {true, true, true, true, false, true, true}, 3},
        {Kind::BackOrder, "TfrmBackOrderFind", "客户退货单查询",
         {"单号", "日期", "客户", "操作员", "合计金额", "实付金额", "状态", "是否现结单", "其它费用", "备注"},
         {"编号", "品名规格", "颜色", "单位", "数量", "单价", "金额", "备注"},
         {true, true, false, true, false, true, false}, 3},
        {Kind::BackOrderC, "TfrmBackOrderCFind", "供应商退货单查询",
         {"单号", "日期", "供应商", "操作员", "合计金额", "实收金额", "状态", "是否现结单", "其他", "备注"},
         {"编号", "品名规格", "颜色", "单位", "数量", "进价", "金额", "备注"},
         {true, true, false, false, false, true, false}, 3},
        {Kind::OutOrderC, "TfrmOutOrderCFind", "材料领料单查询",
         {"单号", "日期", "领料人", "操作员", "状态", "备注"},
         {"编号", "名称", "单位", "规格", "数量"},
         {false, false, false, false, true, false, false}, 3},
        {Kind::InvOrder, "TfrmInvoiceFind", "盘点单管理查询",
         {"单号", "日期", "操作员", "状态", "备注"},
         {"货物编号", "品名规格", "颜色", "单位", "单价", "当前库存量", "盘点数量", "盘盈盘亏", "盘点金额", "备注"},
         {true, false, false, false, false, false, false}, 2},
        {Kind::InvOrderC, "TfrmInvoiceCFind", "材料仓盘点单查询",
         {"单号", "日期", "操作员", "状态", "备注"},
         {"材料编号", "名称", "单位", "规格", "当前库存量", "盘点数量", "备注"},
         {false, false, false, false, false, false, false}, 2},
    };
    const char* controls[] = {"edGName", "cboCompany", "btnQryCompany", "cboArea", "cboLingLiao", "cboISXJ", "btnPrint"};
    // The whole dialog, and its smallest layout, must fit a 1366 × 768 screen.
    const QSize screen(1366, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFinderDialog* d = show(c.kind);
        EXPECT_EQ(d->objectName(), QLatin1String(c.name));
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(shownTitles(headerList(d)), c.header);
        EXPECT_EQ(shownTitles(lineList(d)), c.lines);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(shown(d, controls[i]), c.controls[i]) << controls[i];
        // These controls show on every kind.
        for (const char* always : {"dtBDate", "dtEDate", "chkTo", "edOrderNo", "cboOperator", "edRemark", "chkTag",
                                   "rdgTag", "btnFind", "btnExit"})
            EXPECT_TRUE(shown(d, always)) << always;
        EXPECT_EQ(child<QGroupBox>(d, "rdgTag")->findChildren<QRadioButton*>().size(), c.statuses);
        // The print button can exist where it is hidden; its text and enabled state are checked
        // wherever it exists.
        if (QPushButton* print = child<QPushButton>(d, "btnPrint")) {
            EXPECT_EQ(print->text(), QStringLiteral("打印客户对账单&P"));
            EXPECT_TRUE(print->isEnabled());
        }
        EXPECT_LE(d->frameGeometry().width(), screen.width());
        EXPECT_LE(d->frameGeometry().height(), screen.height());
        EXPECT_LE(d->minimumSizeHint().width(), screen.width());
        EXPECT_LE(d->minimumSizeHint().height(), screen.height());
        // Closed before the next kind, which show opens as its own finder.
        d->close();
    }
}

class FinderSales : public FinderDialogTest {
protected:
    void SetUp() override
    {
        FinderDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* gno : {"A", "B50%"})
            setStock(addGoods(QLatin1String(gno)), 100);
        db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C2','城北商店',0)"));
        // Totals: sale 1 is 2 × 3 = 6.00, sale 2 is 10 × 10 = 100.00 and sale 3 is 6 + 1 × 0.5 =
        // 6.50; only sale 3 is posted.
        no1 = sale(QDate(2026, 3, 1), QStringLiteral("C1"), 0, {{QStringLiteral("A"), 2, 3}});
        no2 = sale(QDate(2026, 3, 2), QStringLiteral("C2"), 1, {{QStringLiteral("B50%"), 10, 10}});
        no3 = sale(QDate(2026, 3, 3), QStringLiteral("C1"), 1, {{QStringLiteral("A"), 2, 3}, {QStringLiteral("B50%"), 1, 0.5}});
        post(Kind::OutOrder, no3, PostAction::Post);
    }
    QString no1, no2, no3;
};

// The controls become the criteria: each narrows the list only when filled;
// 至 unticked searches the one day; the empty cash item and an unticked
// 状态 mean any.
TEST_P(FinderSales, TheCriteriaListTheDocuments)
{
    // Each case opens a fresh finder, sets its controls, runs btnFindClick and compares the listed
    // numbers; the dialog is closed and deleted before the next case.
    struct Case {
        const char* name;
        std::function<void(TFinderDialog*)> set;
        QStringList want;
    } cases[] = {
        {"nothing filled", [](TFinderDialog*) {}, {"01", "02", "03"}},
        {"single day without 至",
         [](TFinderDialog* d) {
             child<QCheckBox>(d, "chkTo")->setChecked(false);
             child<QDateEdit>(d, "dtBDate")->setDate(QDate(2026, 3, 2));
         },
         {"02"}},
        {"number", [this](TFinderDialog* d) { child<QLineEdit>(d, "edOrderNo")->setText(no3); }, {"03"}},
        {"part of a goods name", [](TFinderDialog* d) { child<QLineEdit>(d, "edGName")->setText(QStringLiteral("50%")); },
         {"02", "03"}},
        {"part of the customer", [](TFinderDialog* d) { child<QComboBox>(d, "cboCompany")->setEditText(QStringLiteral("城南")); },
         {"01", "03"}},
        {"cash 否", [](TFinderDialog* d) { child<QComboBox>(d, "cboISXJ")->setCurrentIndex(0); }, {"01"}},
        {"cash 是", [](TFinderDialog* d) { child<QComboBox>(d, "cboISXJ")->setCurrentIndex(1); }, {"02", "03"}},
        {"status 已入账 (checking 状态 selects it)", [](TFinderDialog* d) { child<QCheckBox>(d, "chkTag")->setChecked(true); },
         {"03"}},
        {"status 未入账",
         [](TFinderDialog* d) {
             child<QCheckBox>(d, "chkTag")->setChecked(true);
             child<QRadioButton>(d, "rdgTag0")->setChecked(true);
         },
         {"01", "02"}},
        {"状态 ticked and unticked again",
         [](TFinderDialog* d) {
             child<QCheckBox>(d, "chkTag")->setChecked(true);
             child<QCheckBox>(d, "chkTag")->setChecked(false);
         },
         {"01", "02", "03"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFinderDialog* d = show(Kind::OutOrder);
        c.set(d);
        d->btnFindClick();
        EXPECT_EQ(listed(d), c.want);
        d->close();
        d->deleteLater();
    }
    // No case raised a message.
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_P(FinderSales, ControlsFollowTheirSwitches)
{
    TFinderDialog* d = show(Kind::OutOrder);
    auto* chkTo = child<QCheckBox>(d, "chkTo");
    auto* chkTag = child<QCheckBox>(d, "chkTag");
    auto* rdgTag = child<QGroupBox>(d, "rdgTag");
    EXPECT_TRUE(chkTo->isChecked());
    // Unticking 至 disables the end date.
    chkTo->setChecked(false);
    EXPECT_FALSE(child<QDateEdit>(d, "dtEDate")->isEnabled());
    // rdgTag is disabled while 状态 is unticked, whatever 至 is.
    EXPECT_FALSE(rdgTag->isEnabled());
    chkTag->setChecked(true);
    EXPECT_TRUE(rdgTag->isEnabled());
    // Ticking 状态 selects rdgTag1 by default; unticking clears every radio button again, so no
    // status filter remains.
    EXPECT_TRUE(child<QRadioButton>(d, "rdgTag1")->isChecked());
    chkTag->setChecked(false);
    EXPECT_FALSE(rdgTag->isEnabled());
    for (QRadioButton* b : rdgTag->findChildren<QRadioButton*>())
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    auto* cash = child<QComboBox>(d, "cboISXJ");
    // cboISXJ holds three items and starts on the empty one, which means any.
    EXPECT_EQ(cash->count(), 3);
    EXPECT_EQ(cash->currentText(), QString());
}

// Values show as a user reads them and sort by value, not by their text.
TEST_P(FinderSales, ListsShowTypedValuesAndSortByThem)
{
    TFinderDialog* d = show(Kind::OutOrder);
    ASSERT_TRUE(d->btnFindClick());
    QTableView* docs = headerList(d);
    EXPECT_EQ(columnTexts(docs, QStringLiteral("日期")), (QStringList{"2026-03-01", "2026-03-02", "2026-03-03"}));
    // The money column follows the order of the documents and shows two decimals.
    EXPECT_EQ(columnTexts(docs, QStringLiteral("合计金额")), (QStringList{"6.00", "100.00", "6.50"}));
    EXPECT_EQ(columnTexts(docs, QStringLiteral("状态")), (QStringList{"未入账", "未入账", "已入账"}));
    EXPECT_EQ(columnTexts(docs, QStringLiteral("是否现结单")), (QStringList{"否", "是", "是"}));
    EXPECT_EQ(columnTexts(docs, QStringLiteral("客户")), (QStringList{"城南商店", "城北商店", "城南商店"}));

    // The first document is selected and its lines shown.
    EXPECT_EQ(d->currentOrderNo(), no1);
    EXPECT_EQ(columnTexts(lineList(d), QStringLiteral("编号")), QStringList{"A"});
    // selectOrder returns whether the number is listed; choosing sale 3 refills the lines with its
    // two rows.
    ASSERT_TRUE(d->selectOrder(no3));
    EXPECT_EQ(columnTexts(lineList(d), QStringLiteral("编号")), (QStringList{"A", "B50%"}));
    // Unit prices show without padding (3, 0.5) while amounts keep two decimals.
    EXPECT_EQ(columnTexts(lineList(d), QStringLiteral("单价")), (QStringList{"3", "0.5"}));
    EXPECT_EQ(columnTexts(lineList(d), QStringLiteral("金额")), (QStringList{"6.00", "0.50"}));

    const int money = 4;  // 合计金额
    ASSERT_EQ(docs->model()->headerData(money, Qt::Horizontal).toString(), QStringLiteral("合计金额"));
    docs->sortByColumn(money, Qt::AscendingOrder);
    // The sort compares values: compared as text, 100.00 would come before 6.00.
    EXPECT_EQ(columnTexts(docs, QStringLiteral("合计金额")), (QStringList{"6.00", "6.50", "100.00"}));
    EXPECT_EQ(d->currentOrderNo(), no3);  // the selection follows its row
    // Column 1 is the date; descending puts sale 3 first.
    docs->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(listed(d), (QStringList{"03", "02", "01"}));
}

TEST_P(FinderSales, NoDocumentFoundIsSaid)
{
    TFinderDialog* d = show(Kind::OutOrder);
    ASSERT_TRUE(d->btnFindClick());
    child<QLineEdit>(d, "edOrderNo")->setText(QStringLiteral("nothing"));
    // A search that finds nothing returns false and shows a single message. It also empties both
    // lists and the selection instead of keeping the previous result.
    EXPECT_FALSE(d->btnFindClick());
    EXPECT_EQ(takeMessages(), QStringList{"没有找到记录！"});
    EXPECT_EQ(headerList(d)->model()->rowCount(), 0);
    EXPECT_EQ(lineList(d)->model()->rowCount(), 0);
    EXPECT_TRUE(d->currentOrderNo().isEmpty());
}

// A double click hands the document to the form and closes; the kept finder
// opens again with its criteria, the list refreshed and the same document
// selected.
TEST_P(FinderSales, DoubleClickLoadsAndTheKeptFinderComesBackRefreshed)
{
    std::vector<Document> loaded;
    auto load = [&](const Document& doc) { loaded.push_back(doc); };
    // The typed 商店 matches both companies, so all three sales are listed and row 1 is sale 2.
    const int first = openAndDrive(form.get(), Kind::OutOrder, load, [&](TFinderDialog* d) {
        coverYear(d);
        child<QComboBox>(d, "cboCompany")->setEditText(QStringLiteral("商店"));
        d->btnFindClick();
        doubleClick(d, 1);
    });
    EXPECT_EQ(first, QDialog::Accepted);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].orderNo, no2);
    // The document handed to load is the whole stored one, with the company's name and its lines.
    EXPECT_EQ(loaded[0].company, QStringLiteral("城北商店"));
    ASSERT_EQ(loaded[0].lines.size(), 1u);
    EXPECT_EQ(loaded[0].lines[0].gno, QStringLiteral("B50%"));

    // Closing the finder does not free it: FinderOf still finds it, hidden.
    TFinderDialog* kept = FinderOf(form.get(), doctest::kindOf(Kind::OutOrder));
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->isVisible());

    // Meanwhile another workstation adds a document and edits one.
    sale(QDate(2026, 3, 4), QStringLiteral("C2"), 0, {{QStringLiteral("A"), 1, 1}});
    // A fourth sale and an edit are made behind the kept finder.
    db().execute(QStringLiteral("Update OutOrder set Remark='改过' where OrderNo=?"), {no2});

    // Reopening reuses the kept dialog: the typed company stays, the search is run again so sale 4
    // and the new remark appear, and sale 2 stays selected.
    const int second = openAndDrive(form.get(), Kind::OutOrder, load, [&](TFinderDialog* d) {
        EXPECT_EQ(d, kept);
        EXPECT_EQ(child<QComboBox>(d, "cboCompany")->currentText(), QStringLiteral("商店"));
        EXPECT_EQ(listed(d), (QStringList{"01", "02", "03", "04"}));
        EXPECT_EQ(d->currentOrderNo(), no2);
        EXPECT_EQ(columnTexts(headerList(d), QStringLiteral("备注"))[1], QStringLiteral("改过"));
        EXPECT_EQ(columnTexts(lineList(d), QStringLiteral("编号")), QStringList{"B50%"});
        // btnExit rejects, so nothing is loaded the second time.
        child<QPushButton>(d, "btnExit")->click();
    });
    EXPECT_EQ(second, QDialog::Rejected);
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_P(FinderSales, DoubleClickOnAnEmptyListJustCloses)
{
    bool loaded = false;
    const int result = openAndDrive(form.get(), Kind::OutOrder, [&](const Document&) { loaded = true; },
                                    [](TFinderDialog* d) {
                                        // The list is empty because no search was run; a double
                                        // click on no row closes the finder without calling load.
                                        ASSERT_EQ(headerList(d)->model()->rowCount(), 0);
                                        doubleClick(d, -1);
                                        EXPECT_FALSE(d->isVisible());
                                    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(loaded);
}

// A document deleted after it was listed is not loaded; the finder closes.
TEST_P(FinderSales, ADocumentGoneMeanwhileIsNotLoaded)
{
    bool loaded = false;
    openAndDrive(form.get(), Kind::OutOrder, [&](const Document&) { loaded = true; }, [&](TFinderDialog* d) {
        coverYear(d);
        d->btnFindClick();
        d->selectOrder(no1);
        // The document is removed after it was listed and selected, and the double click then runs
        // directly.
        const DocumentStore store(db(), doctest::kindOf(Kind::OutOrder));
        store.remove(*store.load(no1));
        d->DBGrid1DblClick();
        EXPECT_FALSE(d->isVisible());
    });
    // load was not called and no message was shown; the finder just closed.
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_P(FinderDialogTest, StocktakeFindersAreFreedOnClose)
{
    for (int kind : {Kind::InvOrder, Kind::InvOrderC}) {
        openAndDrive(form.get(), kind, [](const Document&) {}, [](TFinderDialog* d) { d->reject(); });
        // Deferred deletes are delivered at once, so a freed dialog is gone before FinderOf is
        // asked.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(FinderOf(form.get(), doctest::kindOf(kind)), nullptr) << kind;
    }
}

// Without right 108 the purchase prices and costs are hidden, on every
// showing as the rights are then.
TEST_P(FinderDialogTest, CostColumnsFollowRight108)
{
    struct Case {
        int kind;
        QStringList header;  // hidden without the right
        QStringList lines;
    } cases[] = {
        {Kind::InOrderC, {"合计金额"}, {"进价", "金额"}},
        {Kind::BackOrderC, {"合计金额"}, {"进价", "金额"}},
        {Kind::InvOrder, {}, {"单价", "盘点金额"}},
        {Kind::OutOrder, {}, {}},
        {Kind::BackOrder, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind is shown three times on the same dialog: after login(true) to record the full
        // columns, then with a right other than ViewCost, then with ViewCost alone.
        login(true);
        TFinderDialog* d = show(c.kind);
        const QStringList header = shownTitles(headerList(d));
        const QStringList lines = shownTitles(lineList(d));
        d->hide();
        login(false, {Right::ViewCost + 1});
        d->show();
        // The titles left in headerGone and linesGone after removing those still shown are the
        // ones the missing right hid.
        QStringList headerGone = header, linesGone = lines;
        for (const QString& t : shownTitles(headerList(d)))
            headerGone.removeOne(t);
        for (const QString& t : shownTitles(lineList(d)))
            linesGone.removeOne(t);
        EXPECT_EQ(headerGone, c.header);
        EXPECT_EQ(linesGone, c.lines);
        d->hide();
        login(false, {Right::ViewCost});
        d->show();
        // With ViewCost back the columns return on the next show, so they are worked out again at
        // each showing.
        EXPECT_EQ(shownTitles(headerList(d)), header);
        EXPECT_EQ(shownTitles(lineList(d)), lines);
        d->close();
    }
}

// The operator lists: employees who are operators, without the initial
// operator on the material forms; the companies of the kind's side.
TEST_P(FinderDialogTest, ListsAreFilledForTheKind)
{
    // E2 becomes an operator by getting a TUser row; E3 stays only an employee and appears in none
    // of the lists.
    db().execute(QStringLiteral("Insert into Employee(ENo,EName) values('E2','李四')"));
    db().execute(QStringLiteral("Insert into Employee(ENo,EName) values('E3','王五')"));
    t->owner().execute(QStringLiteral("Insert into TUser(UNo,UPassword,ULevel) values('E2','x',1)"));
    auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    TFinderDialog* receipt = show(Kind::InOrderC);
    EXPECT_EQ(items(child<QComboBox>(receipt, "cboOperator")), (QStringList{"李四", "系统管理员"}));
    // The receipt finder lists suppliers only, and the sales finder customers only.
    EXPECT_EQ(items(child<QComboBox>(receipt, "cboCompany")), QStringList{"华东供应"});
    TFinderDialog* sales = show(Kind::OutOrder);
    EXPECT_EQ(items(child<QComboBox>(sales, "cboCompany")), QStringList{"城南商店"});
    TFinderDialog* requisition = show(Kind::OutOrderC);
    // The material forms drop the initial operator, leaving only 李四.
    EXPECT_EQ(items(child<QComboBox>(requisition, "cboOperator")), QStringList{"李四"});
    EXPECT_EQ(items(child<QComboBox>(requisition, "cboLingLiao")), QStringList{"李四"});
    EXPECT_EQ(items(child<QComboBox>(show(Kind::InvOrderC), "cboOperator")), QStringList{"李四"});

    // What was typed stays through a refill on showing.
    child<QComboBox>(receipt, "cboOperator")->setEditText(QStringLiteral("李"));
    receipt->hide();
    // Hiding and showing again refills the lists but keeps the edited text.
    receipt->show();
    EXPECT_EQ(child<QComboBox>(receipt, "cboOperator")->currentText(), QStringLiteral("李"));
}

// The area narrows the customer list to its customers; an unknown area is
// refused.
TEST_P(FinderDialogTest, AreaNarrowsTheCustomers)
{
    db().execute(QStringLiteral("Insert into Area(ANo,AName,PAID,ALevel) values('02','华南',0,1)"));
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag,ANo) values('C5','广州店',0,'02')"));
    db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag,ANo) values('S5','广州厂',1,'02')"));
    // The return's customer list starts with both customers; the supplier S5 is not among them.
    TFinderDialog* d = show(Kind::BackOrder);
    auto* area = child<TCodeNameField>(d, "cboArea");
    auto* company = child<QComboBox>(d, "cboCompany");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(company->count(), 2);
    area->setEditText(QStringLiteral("02"));
    // resolve accepts the area number, shows the area's name and narrows the customers to the one
    // in that area.
    EXPECT_TRUE(area->resolve());
    EXPECT_EQ(area->currentText(), QStringLiteral("华南"));
    ASSERT_EQ(company->count(), 1);
    EXPECT_EQ(company->itemText(0), QStringLiteral("广州店"));
    area->setEditText(QStringLiteral("99"));
    // An unknown number is refused with a message and returns false.
    EXPECT_FALSE(area->resolve());
    EXPECT_EQ(takeMessages(), QStringList{"请输入正确的省份编号或名称！"});
}

// The requisition's finder: the requisitioner and exact texts, lines
// without money.
TEST_P(FinderDialogTest, RequisitionFinderMatchesTheRequisitioner)
{
    addGoods(QStringLiteral("M1"), 1, 2, QStringLiteral("A"));
    const DocumentKind& k = doctest::kindOf(Kind::OutOrderC);
    db().execute(QStringLiteral("Insert into Employee(ENo,EName) values('E2','李四')"));
    db().execute(QStringLiteral("Insert into Employee(ENo,EName) values('E3','王五')"));
    // Two requisitions of the same material, one per requisitioner, take their numbers from
    // GetOrderNo.
    for (const char* who : {"李四", "王五"}) {
        Document doc;
        doc.orderNo = *GetOrderNo(db(), Kind::OutOrderC);
        doc.orderDate = QDate(2026, 4, 1);
        doc.requisitioner = QString::fromUtf8(who);
        DocumentLine l;
        l.gno = QStringLiteral("M1");
        l.gname = QStringLiteral("材料M1");
        l.count = 3;
        doc.lines.push_back(l);
        DocumentStore(db(), k).save(doc, op);
    }
    TFinderDialog* d = show(Kind::OutOrderC);
    // Only 王五's document is found; its line shows the count and has no money column.
    child<QComboBox>(d, "cboLingLiao")->setEditText(QStringLiteral("王五"));
    ASSERT_TRUE(d->btnFindClick());
    EXPECT_EQ(columnTexts(headerList(d), QStringLiteral("领料人")), QStringList{"王五"});
    EXPECT_EQ(columnTexts(headerList(d), QStringLiteral("状态")), QStringList{"未入帐"});
    EXPECT_EQ(columnTexts(lineList(d), QStringLiteral("数量")), QStringList{"3"});
    child<QComboBox>(d, "cboLingLiao")->setEditText(QStringLiteral("王"));
    // Requisitioners match exactly: part of the name finds nothing.
    EXPECT_FALSE(d->btnFindClick());
}

// The dialog tests run on SQLite only.
INSTANTIATE_TEST_SUITE_P(Sqlite, FinderDialogTest, testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Sqlite, FinderSales, testing::Values("sqlite"));
