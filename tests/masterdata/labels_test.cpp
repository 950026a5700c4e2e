// Goods labels: the label sheets kept by name on both engines, what each
// label shows, how many a document asks for, the printed symbols read back
// by a decoder from the PDF, and 打印标签 in the goods window.
#include "fixture.h"
#include "uifixture.h"

#include "common/ui/labelededit.h"
#include "masterdata/goodsprices.h"
#include "masterdata/labels.h"
#include "masterdata/ui/frmtype.h"
#include "masterdata/ui/labelprint.h"
#include "masterdata/ui/recordgrid.h"
#include "report/renderer.h"
#include "report/ui/reportpreview.h"
#include "support/barcodereader.h"
#include "support/refusalof.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::RefusalOf;
using qftest::TestDb;

namespace {

// Goods of category B2: B2001 with an EAN-13 code, B2002 with an EAN-8
// code, B2003 with a Code 128 code, B2004 without one.
void addLabelGoods(const Db& db)
{
    addCategory(db, QString(), QStringLiteral("B2"), QStringLiteral("五金"));
    const struct {
        const char* gNo;
        const char* name;
        const char* model;
        double price;
        const char* code;
    } goods[] = {{"B2001", "不锈钢螺丝", "M6×20", 3.5, "6901234567892"},
                 {"B2002", "弹簧垫圈", "φ6", 0.2, "96385074"},
                 {"B2003", "膨胀螺栓", "M8", 1.25, "HS-M8/100"},
                 {"B2004", "钢钉", "", 12, nullptr}};
    for (const auto& g : goods) {
        // The base price goes through addGoods, and GSpec and BarCode are set afterwards. A
        // missing code is bound as a null QString, so B2004's BarCode is NULL rather than empty.
        const qint64 gid = addGoods(db, QStringLiteral("B2"), QString::fromUtf8(g.gNo), QString::fromUtf8(g.name), 0, g.price);
        db.execute(QStringLiteral("update Goods set GSpec = ?, BarCode = ? where GID = ?"),
                   {QString::fromUtf8(g.model), g.code ? QVariant(QString::fromLatin1(g.code)) : QVariant(QMetaType(QMetaType::QString)),
                    gid});
    }
}

// Builds a valid sheet layout with 10 mm margins and 2 mm gaps. The page size is left as
// LabelLayout's default.
LabelLayout a4(int rows, int columns)
{
    LabelLayout l;
    l.name = QStringLiteral("测试");
    l.rows = rows;
    l.columns = columns;
    l.marginLeft = l.marginRight = 10;
    l.marginTop = l.marginBottom = 10;
    l.gapX = 2;
    l.gapY = 2;
    return l;
}

class LabelTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDb>(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(t->ok());
        addLabelGoods(db());
    }
    const Db& db() { return t->db(); }
    std::unique_ptr<TestDb> t;
};

}  // namespace

// Each case breaks one field of the valid 8 × 3 sheet. The refusal must name the editor field to
// focus. When the page is too small for the labels, ledRows is named rather than the margins.
TEST(Labels, LayoutsThatCannotHoldALabelAreRefused)
{
    struct Case {
        const char* what;
        void (*change)(LabelLayout&);
        const char* field;
    } const cases[] = {
        {"no name", [](LabelLayout& l) { l.name = QStringLiteral("  "); }, "ledName"},
        {"no paper", [](LabelLayout& l) { l.pageWidth = 0; }, "ledPageWidth"},
        {"negative margin", [](LabelLayout& l) { l.marginTop = -1; }, "ledMarginTop"},
        {"no rows", [](LabelLayout& l) { l.rows = 0; }, "ledRows"},
        {"too many across", [](LabelLayout& l) { l.columns = 21; }, "ledColumns"},
        {"labels too small", [](LabelLayout& l) { l.rows = 20; }, "ledRows"},
        {"margins eat the page", [](LabelLayout& l) { l.marginLeft = l.marginRight = 100; }, "ledRows"},
        {"roll smaller than a label", [](LabelLayout& l) { l.roll = true; l.pageWidth = 25; l.pageHeight = 20; }, "ledPageWidth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelLayout l = a4(8, 3);
        c.change(l);
        const auto r = RefusalOf([&] { CheckLabelLayout(l); });
        ASSERT_TRUE(r);
        EXPECT_EQ(r->field(), QLatin1String(c.field)) << r->message().toStdString();
    }
    EXPECT_NO_THROW(CheckLabelLayout(a4(8, 3)));
    LabelLayout roll;
    roll.name = QStringLiteral("卷筒");
    roll.roll = true;
    roll.pageWidth = 40;
    roll.pageHeight = 30;
    // For a roll, the label is the page itself, so labelSize is 40 × 30 even with 9 rows set.
    roll.rows = 9;  // a roll's page is one label, whatever rows say
    EXPECT_NO_THROW(CheckLabelLayout(roll));
    EXPECT_EQ(roll.labelSize(), QSizeF(40, 30));
}

TEST(Labels, OneLabelPerUnitOrCopiesPerGoods)
{
    // Both modes drop the line with a blank goods number.
    const std::vector<LineUnits> lines{{QStringLiteral("B2001"), 2},
                                       {QStringLiteral("B2002"), 2.5},  // a fraction of a unit counts as one
                                       {QStringLiteral("B2001"), 1},
                                       {QStringLiteral(""), 4},
                                       {QStringLiteral("B2003"), 0}};
    // With 0 copies there is one label per unit, rounded up: B2001 gives 2, B2002's 2.5 gives 3,
    // and the second B2001 line gives 1, for 6 in total. The zero-quantity B2003 line is dropped,
    // and repeated goods stay separate requests.
    std::vector<LabelRequest> units = LabelsOfLines(lines, 0);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].copies, 2);
    EXPECT_EQ(units[1].copies, 3);
    EXPECT_EQ(LabelCount(units), 6);
    // With 2 copies per goods, each distinct goods with a number appears once, including B2003
    // with quantity 0. That gives 3 × 2 = 6 labels.
    std::vector<LabelRequest> copies = LabelsOfLines(lines, 2);
    ASSERT_EQ(copies.size(), 3u);  // B2001 once
    EXPECT_EQ(LabelCount(copies), 6);
}

// The store starts with three layouts. Saving a name that already exists is refused on ledName.
// Saving with an old name renames that layout and keeps its other fields.
TEST_P(LabelTest, LayoutsAreKeptByName)
{
    LabelLayoutStore store(db());
    ASSERT_EQ(store.list().size(), 3u);  // the three to start from
    LabelLayout l = a4(8, 3);
    store.save(l);
    EXPECT_EQ(RefusalOf([&] { store.save(l); })->field(), QStringLiteral("ledName"));
    l.rows = 7;
    l.name = QStringLiteral("测试二");
    store.save(l, QStringLiteral("测试"));
    std::vector<LabelLayout> all = store.list();
    ASSERT_EQ(all.size(), 4u);
    const auto it = std::find_if(all.begin(), all.end(), [](const LabelLayout& x) { return x.name == QStringLiteral("测试二"); });
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->rows, 7);
    EXPECT_DOUBLE_EQ(it->gapX, 2);
    // Renamed onto another's name, or deleted meanwhile: refused.
    l.name = all.front().name;
    // Renaming onto an existing layout's name is refused. So is saving under an old name that was
    // deleted in the meantime.
    EXPECT_TRUE(RefusalOf([&] { store.save(l, QStringLiteral("测试二")); }));
    store.remove(QStringLiteral("测试二"));
    EXPECT_TRUE(RefusalOf([&] { store.save(a4(8, 3), QStringLiteral("测试二")); }));
    EXPECT_EQ(store.list().size(), 3u);
}

TEST_P(LabelTest, EachLabelShowsFirmGoodsPriceAndCode)
{
    const qint64 gid = db().scalar(QStringLiteral("select GID from Goods where GNo = 'B2001'")).toLongLong();
    GoodsPriceStore(db()).saveOne(gid, QStringLiteral("会员"), 3.2);
    // The sales price comes first, followed by the price types stored for goods.
    EXPECT_EQ(LabelPriceTypes(db()), (QStringList{"售价", "会员"}));
    const std::vector<LabelRequest> asked{{QStringLiteral("B2001"), 2}, {QStringLiteral("NOPE"), 1}, {QStringLiteral("B2004"), 1}};
    // LabelRows makes one row per copy and skips unknown numbers. Its columns are firm, number,
    // name, spec, price with ¥ and two decimals, and code.
    report::RowSet sales = LabelRows(db(), asked, QStringLiteral("售价"), QStringLiteral("晴枫"));
    ASSERT_EQ(sales.rowCount(), 3);
    EXPECT_EQ(sales.rows()[0], (QVariantList{"晴枫", "B2001", "不锈钢螺丝", "M6×20", "¥3.50", "6901234567892"}));
    EXPECT_EQ(sales.rows()[1], sales.rows()[0]);
    // Without a barcode the goods number is the symbol's code.
    EXPECT_EQ(sales.rows()[2], (QVariantList{"晴枫", "B2004", "钢钉", "", "¥12.00", "B2004"}));
    // A price type: its price, else the sales price.
    report::RowSet member = LabelRows(db(), asked, QStringLiteral("会员"), QStringLiteral("晴枫"));
    EXPECT_EQ(member.rows()[0][4].toString(), QStringLiteral("¥3.20"));
    // B2004 has no member price, so its row falls back to the sales price of 12.00.
    EXPECT_EQ(member.rows()[2][4].toString(), QStringLiteral("¥12.00"));
}

TEST_P(LabelTest, PrintedLabelsDecodeToTheirCodes)
{
    QTemporaryDir dir;
    const std::vector<LabelRequest> asked{
        {QStringLiteral("B2001"), 1}, {QStringLiteral("B2002"), 1}, {QStringLiteral("B2003"), 1}, {QStringLiteral("B2004"), 1}};
    report::RowSet rows = LabelRows(db(), asked, QStringLiteral("售价"), QStringLiteral("晴枫五金"));
    // The decoder is expected to read a 13-digit code as EAN-13 and an 8-digit one as EAN-8. Other
    // codes, including B2004's goods number, are read as Code 128.
    const QStringList expected{"EAN-13:6901234567892", "EAN-8:96385074", "Code128:HS-M8/100", "Code128:B2004"};
    // An A4 sheet of 3 × 8 labels, and a roll printer's 40 × 30 mm labels.
    LabelLayout roll;
    roll.name = QStringLiteral("卷筒");
    roll.roll = true;
    roll.pageWidth = 40;
    roll.pageHeight = 30;
    roll.marginLeft = roll.marginTop = roll.marginRight = roll.marginBottom = 1.5;
    for (const LabelLayout& layout : {a4(8, 3), roll}) {
        SCOPED_TRACE(layout.name.toStdString());
        const report::Document doc = report::Render(BuildLabelReport(layout), &rows);
        // All four labels fit on one A4 sheet, while a roll prints one label per page.
        ASSERT_EQ(doc.pageCount(), layout.roll ? 4 : 1);
        // The same file name is reused for both layouts and overwritten on the second pass.
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        ASSERT_TRUE(report::WritePdf(doc, pdf));
        EXPECT_EQ(qftest::ReadPrintedBarcodes(doc, pdf), expected);
        const QString text = pdfText(pdf);
        for (const char* shown : {"晴枫五金", "不锈钢螺丝", "M6×20", "¥3.50", "弹簧垫圈", "¥0.20", "钢钉", "¥12.00"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LabelTest, testing::ValuesIn(qftest::kEngines));

TEST(LabelScreens, GoodsWindowPrintsTheChosenGoods)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    addLabelGoods(t.db());
    UiSession session(t.db(), true);
    TfrmType w;
    w.show();
    // Selecting the category node fills the grid with its four goods.
    ASSERT_TRUE(w.selectNodeText(QStringLiteral("B2 五金")));
    ASSERT_EQ(w.grid()->rowCount(), 4);
    w.grid()->setCurrentRowIndex(0);
    // Row 0 is current and row 2 is added to the selection, so B2001 and B2003 are chosen but
    // B2002 is not.
    w.grid()->selectionModel()->select(w.grid()->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    report::Document previewed;
    setPreviewHook([&previewed](TReportPreview& p) { previewed = p.document(); });
    // The callback runs when the label dialog opens modally. Copies per goods is the only mode
    // here, so 2 copies of 2 goods gives 4 labels. It must be registered before btnLabelClick
    // opens the dialog.
    whenModal([](QWidget* dlg) {
        auto* print = qobject_cast<TfrmLabelPrint*>(dlg);
        ASSERT_TRUE(print);
        EXPECT_FALSE(print->rbUnits->isVisible());
        print->spnCopies->setValue(2);
        EXPECT_EQ(print->labCount->text(), QStringLiteral("共 4 张标签"));
        print->btnPreview->click();
        dlg->close();
    });
    w.btnLabelClick();
    // The hook is cleared so later previews in the process are not captured.
    setPreviewHook(nullptr);
    ASSERT_EQ(previewed.pageCount(), 1);
    const QString text = previewed.pageText(0);
    EXPECT_EQ(text.count(QStringLiteral("不锈钢螺丝")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("膨胀螺栓")), 2) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("弹簧垫圈")));
    w.close();
}

TEST(LabelScreens, LayoutsAreEditedInTheirDialog)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    UiSession session(t.db(), true);
    TfrmLabelLayouts d(t.db());
    EXPECT_EQ(d.lstLayouts->count(), 3);
    d.btnNew->click();
    d.ledName->setText(QStringLiteral("小标签"));
    d.ledPageWidth->setValue(210);
    d.ledPageHeight->setValue(297);
    d.ledRows->setValue(30);
    d.ledColumns->setValue(5);
    // 297 mm over 30 rows is 9.9 mm per label, which is refused. The numbers match a new layout
    // with no margins or gaps.
    EXPECT_FALSE(d.btnSaveClick());  // 9.9 mm high
    EXPECT_TRUE(UiSession::take().join(u'\n').contains(QStringLiteral("标签至少要")));
    d.ledRows->setValue(13);
    // 210 / 5 = 42 and 297 / 13 ≈ 22.8.
    EXPECT_EQ(d.labSize->text(), QStringLiteral("每张标签 42×22.8 毫米"));
    EXPECT_TRUE(d.btnSaveClick());
    EXPECT_EQ(d.lstLayouts->count(), 4);
    EXPECT_EQ(d.current(), QStringLiteral("小标签"));
    // Answers the delete confirmation with Yes, so btnDeleteClick removes the layout.
    UiSession::answer() = QMessageBox::Yes;
    d.btnDeleteClick();
    EXPECT_EQ(d.lstLayouts->count(), 3);
}
