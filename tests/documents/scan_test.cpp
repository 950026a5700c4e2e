// Scanning barcodes into the document forms: keys as fast as a scanner
// sends them, then Enter.  The goods are found by barcode, then by number;
// a goods scanned again adds to its line (or not, as the session says); an
// unknown code adds nothing and says so; the order saves and posts as a
// typed one.  打印标签 prints a label per unit of the lines.
#include "formfixture.h"

#include "documents/ui/documentform.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"
#include "masterdata/ui/labelprint.h"
#include "report/renderer.h"
#include "report/ui/reportpreview.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qf;
using namespace formtest;
using M = DocumentLineModel;

namespace {

class Scanning : public DocumentForm {
protected:
    void SetUp() override
    {
        DocumentForm::SetUp();
        // B001 carries an EAN-13 code, B002 an EAN-8 code, goods A01 (a
        // material) a Code 128 code; B003, B004 and C%1 have none.
        setCode("B001", "6901234567892");
        setCode("B002", "96385074");
        t.db().execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('A','原料',0,1)"));
        const qint64 a01 = t.db().insertReturningId(
            QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo,InPrice,Price,BarCode) values('A01','铁板','张','A',8,10,'MAT-A01')"),
            QStringLiteral("GID"));
        t.db().execute(QStringLiteral("Insert into GoodsStock(GID,StockNo,Stock) values(?,'01',50)"), {a01});
        const qint64 b004 = t.db().insertReturningId(
            QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo,InPrice,Price) values('B004','锤子','把','B',9,12)"),
            QStringLiteral("GID"));
        t.db().execute(QStringLiteral("Insert into GoodsStock(GID,StockNo,Stock) values(?,'01',8)"), {b004});
    }
    void setCode(const char* gno, const char* code)
    {
        t.db().execute(QStringLiteral("Update Goods set BarCode=? where GNo=?"), {QString::fromLatin1(code), QString::fromLatin1(gno)});
    }
    // Number, count and price of every line with goods.
    static QStringList lines(const TDocumentForm* form)
    {
        QStringList out;
        for (int r = 0; r < form->lines()->rowCount(); ++r)
            if (!form->lines()->line(r).isEmpty())
                out << QStringLiteral("%1×%2@%3").arg(form->lines()->text(r, M::GNo), form->lines()->text(r, form->lines()->col(M::GCount)),
                                                     form->lines()->text(r, form->lines()->col(M::GPrice)));
        return out;
    }
};

TEST_F(Scanning, ScansFillTheSalesOrderWhichSavesAndPostsAsTyped)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::OutOrder);
    TLineGrid* grid = gridOf(form.get());
    click(form.get(), "btnAdd");
    child<QComboBox>(form.get(), "cboCompany")->setEditText(QStringLiteral("城南商店"));
    grid->focusCell(0, M::GNo);

    scan(QStringLiteral("6901234567892"));
    EXPECT_EQ(lines(form.get()), QStringList{"B001×1@3.00"});
    EXPECT_EQ(form->lines()->text(0, M::GName), QStringLiteral("螺丝M4"));
    EXPECT_EQ(form->lines()->text(0, M::GUnit), QStringLiteral("个"));
    EXPECT_EQ(currentCell(grid), std::make_pair(1, int(M::GNo)));  // ready for the next scan
    EXPECT_FALSE(child<QWidget>(form.get(), "panProduct")->isVisible());

    scan(QStringLiteral("96385074"));
    scan(QStringLiteral("6901234567892"));  // again: one more on its line
    scan(QStringLiteral("6901234567892"));
    scan(QStringLiteral("B004"));           // no barcode: found by its number
    EXPECT_EQ(lines(form.get()), (QStringList{"B001×3@3.00", "B002×1@6.00", "B004×1@12.00"}));
    EXPECT_EQ(form->lines()->rowCount(), 4);
    EXPECT_EQ(currentCell(grid), std::make_pair(3, int(M::GNo)));
    EXPECT_EQ(text(form.get(), "ledMoney"), QStringLiteral("27.00"));

    // An unknown code: nothing added, the cell marked, the code named.
    scan(QStringLiteral("1234567890128"));
    EXPECT_EQ(lines(form.get()), (QStringList{"B001×3@3.00", "B002×1@6.00", "B004×1@12.00"}));
    EXPECT_EQ(text(form.get(), "labScan"), QStringLiteral("条码不存在：1234567890128"));
    EXPECT_TRUE(form->lines()->index(3, M::GNo).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(currentCell(grid), std::make_pair(3, int(M::GNo)));
    EXPECT_TRUE(FormSession::take().isEmpty());  // no box to close between scans
    // The next scan goes on where it stopped.
    scan(QStringLiteral("96385074"));
    EXPECT_EQ(lines(form.get()), (QStringList{"B001×3@3.00", "B002×2@6.00", "B004×1@12.00"}));
    EXPECT_TRUE(text(form.get(), "labScan").isEmpty());
    EXPECT_FALSE(form->lines()->index(3, M::GNo).data(Qt::BackgroundRole).isValid());

    // A whole barcode typed by hand is taken too.
    typeInto(grid, 3, M::GNo, QStringLiteral("96385074"));
    press(Qt::Key_Return);
    EXPECT_EQ(lines(form.get()), (QStringList{"B001×3@3.00", "B002×3@6.00", "B004×1@12.00"}));

    FormSession::take();
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已保存！")});
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from OutOrderSub")).toInt(), 3);
    EXPECT_DOUBLE_EQ(t.db().scalar(QStringLiteral("Select AllMoney from OutOrder")).toDouble(), 39);
    FormSession::answer() = QMessageBox::Yes;
    click(form.get(), "btnIn");
    EXPECT_EQ(FormSession::take(), (QStringList{"确定要将此单入账吗？", "此单入账成功！"}));
    EXPECT_DOUBLE_EQ(stockOf(t.db(), QStringLiteral("B001")), 97);
    EXPECT_DOUBLE_EQ(stockOf(t.db(), QStringLiteral("B002")), 7);
    EXPECT_DOUBLE_EQ(stockOf(t.db(), QStringLiteral("B004")), 7);
}

// What Enter does after a text in 编号, by how it came and what it names.
TEST_F(Scanning, ScannedOrTypedCodes)
{
    struct Case {
        const char* what;
        int kind;
        bool scanned;  // else typed by hand
        bool addsUp;
        const char* first;   // put onto the first line before, if any
        const char* code;
        QStringList lines;
        std::pair<int, int> cell;  // current afterwards
        const char* note;          // labScan
        const char* message = "";  // told, after which the goods picker opens (closed here)
    } const cases[] = {
        {"scanned number", Kind::OutOrder, true, true, nullptr, "B002", {"B002×1@6.00"}, {1, M::GNo}, ""},
        {"typed number goes through the pop-up", Kind::OutOrder, false, true, nullptr, "B002", {"B002×@6.00"}, {0, M::GCount}, ""},
        {"typed unknown text is refused", Kind::OutOrder, false, true, nullptr, "QQQQ", {"QQQQ×@"}, {0, M::GNo}, "",
         "请输入正确的货物编号！\n没有找到“QQQQ”，请在货物列表中选择。"},
        {"adding up switched off", Kind::OutOrder, true, false, "6901234567892", "6901234567892",
         {"B001×1@3.00", "B001×1@3.00"}, {2, M::GNo}, ""},
        {"receipt takes the purchase price", Kind::InOrderC, true, true, nullptr, "96385074", {"B002×1@4.00"}, {1, M::GNo}, ""},
        {"UPC-A without its leading 0", Kind::OutOrder, true, true, nullptr, "036000291452", {"C%1×1@1.50"}, {1, M::GNo}, ""},
        {"requisition finds materials", Kind::OutOrderC, true, true, nullptr, "MAT-A01", {"A01×1@"}, {1, M::GNo}, ""},
        {"requisition: not a material", Kind::OutOrderC, true, true, nullptr, "6901234567892", {}, {0, M::GNo},
         "条码不存在：6901234567892"},
        {"stocktake counts with the book stock", Kind::InvOrder, true, true, "6901234567892", "6901234567892",
         {"B001×2@2.00"}, {1, M::GNo}, ""},
    };
    setCode("C%1", "0036000291452");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormSession session(t.db(), {}, 0);
        auto form = openForm(c.kind, c.addsUp);
        TLineGrid* grid = gridOf(form.get());
        click(form.get(), "btnAdd");
        grid->focusCell(0, M::GNo);
        if (c.first)
            scan(QString::fromLatin1(c.first));
        const int row = currentCell(grid).first;
        if (c.scanned) {
            scan(QString::fromLatin1(c.code));
        } else {
            typeInto(grid, row, M::GNo, QString::fromLatin1(c.code));
            if (*c.message)
                whenModal([](QWidget* picker) { picker->close(); });
            press(Qt::Key_Return);
            QTest::qWait(20);
        }
        EXPECT_EQ(lines(form.get()), c.lines);
        EXPECT_EQ(currentCell(grid), c.cell);
        EXPECT_EQ(text(form.get(), "labScan"), QString::fromUtf8(c.note));
        if (c.kind == Kind::InvOrder)
            EXPECT_EQ(form->lines()->text(0, form->lines()->col(M::OldStock)), QStringLiteral("100"));
        const QStringList told = FormSession::take();
        EXPECT_EQ(told, *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

TEST_F(Scanning, LabelsOfADocumentOnePerUnit)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::InOrderC);
    click(form.get(), "btnAdd");
    form->lines()->setLines({goodsLine("B001", 2, 2), goodsLine("B003", 1.5, 1)});
    report::Document previewed;
    setPreviewHook([&previewed](TReportPreview& p) { previewed = p.document(); });
    whenModal([](QWidget* dialog) {
        auto* print = qobject_cast<TfrmLabelPrint*>(dialog);
        ASSERT_TRUE(print);
        EXPECT_TRUE(print->rbUnits->isChecked());
        EXPECT_EQ(print->labCount->text(), QStringLiteral("共 4 张标签"));
        print->btnPreview->click();
        dialog->close();
    });
    click(form.get(), "btnLabel");
    QTest::qWait(20);
    setPreviewHook(nullptr);
    ASSERT_EQ(previewed.pageCount(), 1);
    const QString text = previewed.pageText(0);
    EXPECT_EQ(text.count(QStringLiteral("6901234567892")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("B003")), 2) << text.toStdString();  // its number is its symbol
}

}  // namespace
