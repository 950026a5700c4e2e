// 打印预览 of the document form and the sales finder's customer statement:
// enabled, refused while there is nothing saved to print, the preview of the
// document shown, the ten-million question.
#include "documents/documentstore.h"
#include "documents/ui/documentform.h"
#include "documents/ui/finderdialog.h"
#include "finderfixture.h"
#include "formfixture.h"
#include "report/ui/reportpreview.h"
#include "session/rightnumbers.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qf;

namespace {

// The pages the preview would have shown, each without whitespace; empty
// when no preview opened.
class PreviewCatcher {
public:
    // The hook stays installed for the catcher's whole lifetime. Each preview opened meanwhile
    // appends its pages, so a single preview yields one entry per page.
    PreviewCatcher()
    {
        setPreviewHook([this](TReportPreview& p) {
            for (int i = 0; i < p.document().pageCount(); ++i)
                pages << p.document().pageText(i).remove(QRegularExpression(QStringLiteral("\\s")));
        });
    }
    // Removing the hook keeps later previews from writing into a destroyed catcher.
    ~PreviewCatcher() { setPreviewHook({}); }
    QStringList pages;
};

const QSet<int> kSales{Right::SalesOrder};

void load(TDocumentForm* form, const Db& db, const QString& no)
{
    // ASSERT_TRUE inside a void helper returns only from load. The calling test goes on, and its
    // own checks then fail.
    const std::optional<Document> doc = DocumentStore(db, form->kind()).load(no);
    ASSERT_TRUE(doc);
    form->loadDocument(*doc);
}

using formtest::DocumentForm;
using formtest::FormSession;

TEST_F(DocumentForm, PrintPreviewIsEnabledInEveryForm)
{
    FormSession session(t.db(), {}, 0);
    // Every kind in documentKinds() is opened by a session given no rights.
    for (const DocumentKind* k : documentKinds()) {
        auto form = formtest::openForm(k->code);
        EXPECT_TRUE(formtest::child<QPushButton>(form.get(), "btnPrint")->isEnabled()) << k->formName.toStdString();
    }
}

TEST_F(DocumentForm, PrintPreviewShowsTheDocumentShown)
{
    FormSession session(t.db(), kSales);
    formtest::addDocument(t, Kind::OutOrder, QStringLiteral("00000007"), QDate(2026, 4, 1), QStringLiteral("城南商店"), 2,
                          {{"B001", 2, 3}, {"B002", 1, 6.5}});
    auto form = formtest::openForm(Kind::OutOrder);
    PreviewCatcher preview;

    // With nothing loaded or added, printing is refused with 请先新增或查询！ and no preview opens.
    formtest::click(form.get(), "btnPrint");  // nothing shown yet
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("请先新增或查询！")});
    EXPECT_TRUE(preview.pages.isEmpty());

    load(form.get(), t.db(), QStringLiteral("00000007"));
    formtest::click(form.get(), "btnPrint");
    EXPECT_TRUE(FormSession::take().isEmpty());
    ASSERT_EQ(preview.pages.size(), 1);
    // 12.50 is 2×3 + 1×6.5, the document's total. 已冲销 is the stamp the print tests expect for
    // status 2, the value passed as the sixth addDocument argument here.
    for (const char* e : {"已冲销", "客户：城南商店", "单号:No.00000007", "B001螺丝M4", "12.50", "制表人：测试员"})
        EXPECT_TRUE(preview.pages[0].contains(QString::fromUtf8(e))) << e << "\nin: " << preview.pages[0].toStdString();

    preview.pages.clear();
    // After btnAdd the form is adding, so printing asks for the document to be saved first.
    formtest::click(form.get(), "btnAdd");
    formtest::click(form.get(), "btnPrint");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("请先保存此单！")});
    EXPECT_TRUE(preview.pages.isEmpty());
}

TEST_F(DocumentForm, TenMillionSaleAsksBeforePrinting)
{
    FormSession session(t.db(), kSales);
    // One line of 1000 at 10000 totals exactly 10,000,000, the first amount at which printing
    // asks.
    formtest::addDocument(t, Kind::OutOrder, QStringLiteral("00000007"), QDate(2026, 4, 1), QStringLiteral("城南商店"), 1,
                          {{"B001", 1000, 10000}});
    auto form = formtest::openForm(Kind::OutOrder);
    load(form.get(), t.db(), QStringLiteral("00000007"));
    PreviewCatcher preview;
    const QString question = QStringLiteral("本单金额超过1000万，大写金额显示不完整，确定要打印吗？");

    // FormSession::answer() sets the reply to the question. No stops the print and Yes lets the
    // preview open; the question is asked both times.
    FormSession::answer() = QMessageBox::No;
    formtest::click(form.get(), "btnPrint");
    EXPECT_EQ(FormSession::take(), QStringList{question});
    EXPECT_TRUE(preview.pages.isEmpty());

    FormSession::answer() = QMessageBox::Yes;
    formtest::click(form.get(), "btnPrint");
    EXPECT_EQ(FormSession::take(), QStringList{question});
    ASSERT_EQ(preview.pages.size(), 1);
    EXPECT_TRUE(preview.pages[0].contains(QStringLiteral("10000000.00")));
}

TEST_F(DocumentForm, ReceiptPrintsThePurchasePricesOnlyWithRight108)
{
    formtest::addDocument(t, Kind::InOrderC, QStringLiteral("00000003"), QDate(2026, 4, 1), QStringLiteral("华东供应"), 0,
                          {{"B001", 4, 2.75}});
    // The loop runs with and without Right::ViewCost. The price 2.75 and the amount 4×2.75 = 11.00
    // must print only with it, while the stamp and the maker print both times.
    for (const bool cost : {true, false}) {
        SCOPED_TRACE(cost);
        QSet<int> rights{Right::GoodsReceipt};
        if (cost)
            rights << Right::ViewCost;
        FormSession session(t.db(), rights);
        auto form = formtest::openForm(Kind::InOrderC);
        load(form.get(), t.db(), QStringLiteral("00000003"));
        PreviewCatcher preview;
        formtest::click(form.get(), "btnPrint");
        ASSERT_EQ(preview.pages.size(), 1);
        EXPECT_TRUE(preview.pages[0].contains(QStringLiteral("未入帐")));
        EXPECT_TRUE(preview.pages[0].contains(QStringLiteral("制表人：测试员")));
        EXPECT_EQ(preview.pages[0].contains(QStringLiteral("2.75")), cost);
        EXPECT_EQ(preview.pages[0].contains(QStringLiteral("11.00")), cost);
    }
}

// ---- the sales finder's customer statement

class FinderStatement : public findertest::FinderDialogTest {
protected:
    void SetUp() override
    {
        FinderDialogTest::SetUp();
        // After a fatal failure in the base set-up, there is no database to fill.
        if (HasFatalFailure())
            return;
        // Customer C1, expected to print as 城南商店, gets two sales: 2×3 = 6.00 with remark 首单, and
        // 1×0.5 = 0.50, which is posted. C2 gets one sale of 10×10 that must stay off the
        // statement.
        setStock(addGoods(QStringLiteral("A")), 100);
        db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values('C2','城北商店',0)"));
        no1 = sale(QDate(2026, 3, 1), QStringLiteral("C1"), 0, {{QStringLiteral("A"), 2, 3}}, QStringLiteral("首单"));
        sale(QDate(2026, 3, 2), QStringLiteral("C2"), 0, {{QStringLiteral("A"), 10, 10}});
        no3 = sale(QDate(2026, 3, 3), QStringLiteral("C1"), 1, {{QStringLiteral("A"), 1, 0.5}});
        post(Kind::OutOrder, no3, PostAction::Post);
    }
    QString no1, no3;
};

TEST_P(FinderStatement, PrintsTheListedDocumentsOfTheCustomer)
{
    struct Case {
        const char* what;
        bool right;
        bool search;
        const char* customer;
        QStringList messages;
        bool previews;
    } cases[] = {
        {"without right 312", false, true, "城南", {QStringLiteral("对不起，你没有权限操作此项！")}, false},
        {"nothing searched", true, false, "城南", {}, false},
        {"no customer named", true, true, "", {QStringLiteral("打印客户对账单前，请先指定一个客户查询！")}, false},
        {"the customer's documents", true, true, "城南", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without Right::CustomerStatement, the print is refused.
        login(false, c.right ? QSet<int>{Right::SalesOrder, Right::CustomerStatement} : QSet<int>{Right::SalesOrder});
        qf::TFinderDialog* d = show(Kind::OutOrder);
        auto* print = formtest::child<QPushButton>(d, "btnPrint");
        EXPECT_TRUE(print->isEnabled());
        // The search runs on 城南, and then the box is set to the case's customer. The listed
        // documents come from the search, but the customer is read at print time; an empty name is
        // refused even after a search.
        formtest::child<QComboBox>(d, "cboCompany")->setEditText(QStringLiteral("城南"));
        if (c.search)
            d->btnFindClick();
        formtest::child<QComboBox>(d, "cboCompany")->setEditText(QString::fromUtf8(c.customer));
        // Drops the messages from the search, so only the print's messages are compared.
        takeMessages();
        PreviewCatcher preview;
        print->click();
        QStringList said;
        for (const QString& m : takeMessages())
            said << m.trimmed();
        EXPECT_EQ(said, c.messages);
        EXPECT_EQ(preview.pages.size(), c.previews ? 1 : 0);
        if (c.previews) {
            const QString& text = preview.pages[0];
            // Each row runs together its sequence number, date, No. with the number, amount and
            // remark, e.g. 1, 2026-03-01, no1, 6.00, 首单. The expected total 6.50 is 6.00 + 0.50.
            for (const QString& e : {QStringLiteral("客户：城南商店"), QStringLiteral("1") + QStringLiteral("2026-03-01No.") + no1 + QStringLiteral("6.00首单"),
                                     QStringLiteral("2") + QStringLiteral("2026-03-03No.") + no3 + QStringLiteral("0.50"),
                                     QStringLiteral("2026年1月2单合计：6.50")})
                EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\nin: " << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("城北商店")));
        }
        // Each case opens its own dialog; deleteLater frees it once control returns to the event
        // loop.
        d->close();
        d->deleteLater();
    }
}

// The statement cases run against the sqlite database only.
INSTANTIATE_TEST_SUITE_P(Sqlite, FinderStatement, testing::Values("sqlite"));

}  // namespace
