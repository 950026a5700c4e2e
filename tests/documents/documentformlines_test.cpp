// The line grid of the document form: keys, typing, number checks, the goods
// pop-up, picker and detail window, a loaded document sorted and edited.
#include "formfixture.h"

#include "common/ui/labelededit.h"
#include "documents/documentstore.h"
#include "documents/ui/documentform.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"
#include "masterdata/ui/frmgoods2.h"
#include "masterdata/ui/recordgrid.h"
#include "session/rightnumbers.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qf;
using namespace formtest;
using M = DocumentLineModel;

namespace {

class DocumentLines : public DocumentForm {};

// A document chosen in the finder: shown as stored (state 3), sorted by a
// title press, edited, its empty rows dropped when the grid is left, saved
// again under its number.
TEST_F(DocumentLines, LoadedDocumentIsShownSortedEditedAndSaved)
{
    FormSession session(t.db(), {}, 0);
    // The two numbers of each line multiply to its amount: 5×4 + 10×2 = 40, the AllMoney written
    // below. B002 is added first, so the sort further down has an order to change.
    addDocument(t, Kind::InOrderC, QStringLiteral("00000003"), QDate(2026, 5, 2), QStringLiteral("华东供应"), 0,
                {{"B002", 5, 4}, {"B001", 10, 2}});
    // The update has no where clause, so it touches every InOrderC row; only the document just
    // added exists. The expected ledShiShou 44.50 is 40 + 3 + 1.50.
    t.db().execute(QStringLiteral("Update InOrderC set AllMoney=40, ShuiJin=3, QiTa=1.5, XJTag=1, Operator='张三'"));
    auto form = openForm(Kind::InOrderC);
    TLineGrid* grid = gridOf(form.get());
    const auto doc = DocumentStore(t.db(), *documentKind(Kind::InOrderC)).load(QStringLiteral("00000003"));
    ASSERT_TRUE(doc);
    form->loadDocument(*doc);
    // A document loaded from the store is expected in edit state 3.
    EXPECT_EQ(form->editState(), 3);
    EXPECT_EQ(form->status(), 0);
    const std::pair<const char*, const char*> shown[] = {
        {"edOrderNo", "00000003"}, {"cboCompany", "华东供应"}, {"cboISXJ", "是"},      {"ledShuiJin", "3.00"},
        {"ledQiTa", "1.50"},       {"ledMoney", "40.00"},     {"ledShiShou", "44.50"}, {"labTag", "未入帐"},
        {"labZhiBiao", "制单：张三"}, {"labRow", "共 2 行"},
    };
    for (const auto& [name, value] : shown)
        EXPECT_EQ(text(form.get(), name), QString::fromUtf8(value)) << name;
    // While the document is only shown, 数量 of row 0 must not accept edits.
    EXPECT_FALSE(form->lines()->flags(form->lines()->index(0, M::GCount)) & Qt::ItemIsEditable);

    QHeaderView* titles = grid->horizontalHeader();
    // Pressing 5 pixels inside the 编号 title sorts the lines by goods number, so B001 must now be
    // row 0.
    QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(M::GNo) + 5, 5));
    EXPECT_EQ(form->lines()->line(0).gno, QStringLiteral("B001"));

    click(form.get(), "btnEdit");
    EXPECT_EQ(form->editState(), 2);
    // Row 0 is now B001 at price 2, so a count of 7 makes the total 7×2 + 5×4 = 34. The database
    // check after saving expects exactly that.
    form->lines()->setData(form->lines()->index(0, M::GCount), 7.0);
    form->lines()->appendRow();
    grid->focusCell(2, M::GNo);
    // Moving focus out of the grid to edRemark is what drops the empty row appended at index 2.
    // The short wait lets pending events run before the rows are counted, leaving the two goods
    // rows.
    child<QLineEdit>(form.get(), "edRemark")->setFocus(Qt::TabFocusReason);
    QTest::qWait(5);
    EXPECT_EQ(form->lines()->rowCount(), 2);
    // Empties the messages collected so far, so the check after saving compares only what the save
    // itself says.
    FormSession::take();
    click(form.get(), "btnSave");
    EXPECT_EQ(FormSession::take(), QStringList{QStringLiteral("此单已保存！")});
    // After saving, the state is expected to be 11 and the number is kept. The maker label changes
    // from the loaded 张三 to 测试员.
    EXPECT_EQ(form->editState(), 11);
    EXPECT_EQ(text(form.get(), "edOrderNo"), QStringLiteral("00000003"));
    EXPECT_EQ(text(form.get(), "labZhiBiao"), QStringLiteral("制单：测试员"));
    EXPECT_DOUBLE_EQ(t.db().scalar(QStringLiteral("Select AllMoney from InOrderC where OrderNo='00000003'")).toDouble(), 34);
    // Saving again under 00000003 must replace the header row, not add a second one.
    EXPECT_EQ(t.db().scalar(QStringLiteral("Select count(*) from InOrderC")).toInt(), 1);
}

// The keys of the line grid while adding, by kind: where the current cell
// goes and how many rows there are afterwards.
TEST_F(DocumentLines, GridKeys)
{
    // One key press: the kind and rights of the session, the lines put in, the cell focused, the
    // key with its modifiers, and the expected cell and row count afterwards.
    struct Case {
        const char* name;
        int kind;
        // Left empty in every case but the hidden 单价 one. A non-empty set also switches
        // FormSession's third argument from 0 to 1.
        QSet<int> rights;
        int rows;                 // lines B001.. given; -1 marks an empty middle row
        // A (row, column) pair focused before the key; to is the expected current cell after it.
        std::pair<int, int> from;
        int key;
        Qt::KeyboardModifiers mods;
        std::pair<int, int> to;
        int rowsAfter;
    } const cases[] = {
        {"Enter goes right", Kind::InOrderC, {}, 1, {0, M::GCount}, Qt::Key_Return, {}, {0, M::GPrice}, 1},
        {"Enter jumps over 金额", Kind::InOrderC, {}, 1, {0, M::GPrice}, Qt::Key_Return, {}, {0, M::Remark}, 1},
        {"Enter in 编号 without pop-up", Kind::InOrderC, {}, 1, {0, M::GNo}, Qt::Key_Return, {}, {0, M::GName}, 1},
        {"receipt wraps from 金额", Kind::InOrderC, {}, 2, {0, M::GMoney}, Qt::Key_Return, {}, {1, M::GNo}, 2},
        {"wrap on the last row appends", Kind::InOrderC, {}, 1, {0, M::Remark}, Qt::Key_Enter, {}, {1, M::GNo}, 2},
        {"hidden 单价 is skipped", Kind::InOrderC, {Right::GoodsReceipt}, 1, {0, M::GCount}, Qt::Key_Return, {}, {0, M::Remark}, 1},
        {"sales goes from 金额 to 备注", Kind::OutOrder, {}, 1, {0, M::GMoney}, Qt::Key_Return, {}, {0, M::Remark}, 1},
        {"sales wraps from 备注", Kind::OutOrder, {}, 1, {0, M::Remark}, Qt::Key_Return, {}, {1, M::GNo}, 2},
        {"return wraps from 金额", Kind::BackOrder, {}, 1, {0, M::GMoney}, Qt::Key_Return, {}, {1, M::GNo}, 2},
        {"Ctrl+A appends", Kind::InOrderC, {}, 2, {0, M::GCount}, Qt::Key_A, Qt::ControlModifier, {2, M::GNo}, 3},
        {"Ctrl+I inserts here", Kind::OutOrder, {}, 2, {1, M::GCount}, Qt::Key_I, Qt::ControlModifier, {1, M::GCount}, 3},
        {"Ctrl+D deletes", Kind::OutOrder, {}, 3, {1, M::GPrice}, Qt::Key_D, Qt::ControlModifier, {1, M::GPrice}, 2},
        {"Ctrl+D on the last row", Kind::BackOrder, {}, 2, {1, M::GNo}, Qt::Key_D, Qt::ControlModifier, {0, M::GNo}, 1},
        {"Ctrl+D keeps one row", Kind::BackOrder, {}, 1, {0, M::GNo}, Qt::Key_D, Qt::ControlModifier, {0, M::GNo}, 1},
        {"Down on the last row appends", Kind::InOrderC, {}, 1, {0, M::GCount}, Qt::Key_Down, {}, {1, M::GCount}, 2},
        {"Up moves up", Kind::InOrderC, {}, -1, {2, M::GCount}, Qt::Key_Up, {}, {1, M::GCount}, 3},
        {"sales Up drops empty rows", Kind::OutOrder, {}, -1, {2, M::GCount}, Qt::Key_Up, {}, {1, M::GNo}, 2},
        {"return Up drops empty rows", Kind::BackOrder, {}, -1, {0, M::GCount}, Qt::Key_Up, {}, {0, M::GCount}, 2},
        // Columns of the goods stocktake: 6 盘点数量, 7 盘盈/盘亏, 8 盘点金额, 9 备注;
        // of the material stocktake: 5 盘点数量, 6 备注; of the requisition: 4 数量.
        {"stocktake jumps from 盘点数量 to 备注", Kind::InvOrder, {}, 1, {0, 6}, Qt::Key_Return, {}, {0, 9}, 1},
        {"stocktake wraps from 备注", Kind::InvOrder, {}, 1, {0, 9}, Qt::Key_Return, {}, {1, 0}, 2},
        {"stocktake Up drops empty rows", Kind::InvOrder, {}, -1, {2, 6}, Qt::Key_Up, {}, {1, 0}, 2},
        {"material stocktake goes to 备注", Kind::InvOrderC, {}, 1, {0, 5}, Qt::Key_Return, {}, {0, 6}, 1},
        {"material stocktake wraps from 备注", Kind::InvOrderC, {}, 1, {0, 6}, Qt::Key_Return, {}, {1, 0}, 2},
        {"requisition wraps from 数量", Kind::OutOrderC, {}, 1, {0, 4}, Qt::Key_Return, {}, {1, 0}, 2},
        {"requisition Up keeps empty rows", Kind::OutOrderC, {}, -1, {2, 4}, Qt::Key_Up, {}, {1, 4}, 3},
    };
    for (const Case& c : cases) {
        FormSession session(t.db(), c.rights, c.rights.isEmpty() ? 0 : 1);
        auto form = openForm(c.kind);
        click(form.get(), "btnAdd");
        std::vector<DocumentLine> lines;
        // rows -1 gives B001, an empty line and B002; the loop below then adds nothing. A positive
        // count adds B001, B002 and B003 in turn, each with i + 1 and 3 as its numbers. For
        // example, rows 3 gives 1, 2 and 3 as the first number.
        if (c.rows < 0)
            lines = {goodsLine("B001", 1, 3), DocumentLine{}, goodsLine("B002", 1, 6)};
        for (int i = 0; i < c.rows; ++i)
            lines.push_back(goodsLine(i == 0 ? "B001" : i == 1 ? "B002" : "B003", i + 1, 3));
        form->lines()->setLines(lines);
        TLineGrid* grid = gridOf(form.get());
        grid->focusCell(c.from.first, c.from.second);
        press(c.key, c.mods);
        EXPECT_EQ(currentCell(grid), c.to) << c.name;
        EXPECT_EQ(form->lines()->rowCount(), c.rowsAfter) << c.name;
        // Only these two cases check which lines sit where, and they are matched by name. Renaming
        // either case quietly drops its extra checks.
        if (QLatin1String(c.name) == QLatin1String("Ctrl+I inserts here")) {
            EXPECT_TRUE(form->lines()->line(1).isEmpty());
            EXPECT_EQ(form->lines()->line(2).gno, QStringLiteral("B002"));
        }
        if (QLatin1String(c.name) == QLatin1String("Ctrl+D deletes")) {
            // Deleting row 1 of B001..B003 leaves B003 in its place.
            EXPECT_EQ(form->lines()->line(1).gno, QStringLiteral("B003"));
        }
        // None of the keys may raise a message.
        EXPECT_TRUE(FormSession::take().isEmpty()) << c.name;
    }
}

// Typing into a clearing column empties the rest of the row (the sales
// order also clears from 颜色); other columns keep the row.
TEST_F(DocumentLines, TypingANewGoodsClearsTheRow)
{
    struct Case {
        int kind;
        int col;
        bool clears;
    } const cases[] = {
        {Kind::InOrderC, M::GNo, true},   {Kind::InOrderC, M::GName, true},   {Kind::InOrderC, M::GColor, false},
        {Kind::OutOrder, M::GColor, true}, {Kind::BackOrder, M::GColor, false}, {Kind::OutOrder, M::Remark, false},
    };
    for (const Case& c : cases) {
        FormSession session(t.db(), {}, 0);
        auto form = openForm(c.kind);
        click(form.get(), "btnAdd");
        // A full line with colour 白 set. A cleared row then shows as a zero count and an empty 单价,
        // while a kept row shows neither.
        DocumentLine l = goodsLine("B001", 2, 3);
        l.gcolor = QStringLiteral("白");
        form->lines()->setLines({l});
        typeInto(gridOf(form.get()), 0, c.col, QStringLiteral("x"));
        EXPECT_EQ(!form->lines()->line(0).count, c.clears) << c.kind << " " << c.col;
        EXPECT_EQ(form->lines()->text(0, M::GPrice).isEmpty(), c.clears) << c.kind << " " << c.col;
    }
}

// 数量 and 单价 are checked as they are left: no number, a negative value or
// one above 9999999 is refused, the cell emptied and focused again.
TEST_F(DocumentLines, GridNumbersAreChecked)
{
    // A null message marks a value that must be accepted.
    struct Case {
        int col;
        const char* typed;
        const char* message;
    } const cases[] = {
        {M::GCount, "abc", "请输入正确的数量！"},
        {M::GCount, "-1", "数量不能为负数，请重输！"},
        {M::GPrice, "10000000", "单价太大，请重输！"},
        {M::GPrice, "9999999", nullptr},
    };
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::InOrderC);
    click(form.get(), "btnAdd");
    TLineGrid* grid = gridOf(form.get());
    for (const Case& c : cases) {
        // Every case starts from a fresh line, since a refused value leaves its cell empty.
        form->lines()->setLines({goodsLine("B001", 1, 1)});
        typeInto(grid, 0, c.col, QString::fromLatin1(c.typed));
        // Return leaves the cell, which runs the check; the wait lets it finish before the
        // messages are read.
        press(Qt::Key_Return);
        QTest::qWait(5);
        if (!c.message) {
            EXPECT_TRUE(FormSession::take().isEmpty());
            // 9999999 is accepted as the upper limit and shown with two decimals.
            EXPECT_EQ(form->lines()->text(0, c.col), QStringLiteral("9999999.00"));
            continue;
        }
        EXPECT_EQ(FormSession::take(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
        // A refused number empties the cell, and the cursor stays on it.
        EXPECT_TRUE(form->lines()->text(0, c.col).isEmpty()) << c.typed;
        EXPECT_EQ(currentCell(grid), std::make_pair(0, c.col)) << c.typed;
    }
}

// The pop-up by name (any case): a double click takes the goods, appends a row and
// goes on to the next row; the list closes only with chkClose.  The "..."
// button opens the goods picker; a double click on a line with a number
// opens the goods detail window.
TEST_F(DocumentLines, PopupPickerAndDetail)
{
    FormSession session(t.db(), {}, 0);
    auto form = openForm(Kind::InOrderC);
    TLineGrid* grid = gridOf(form.get());
    // panProduct is the pop-up and sgProduct the goods list inside it.
    auto* popup = child<QWidget>(form.get(), "panProduct");
    auto* list = child<TRecordGrid>(form.get(), "sgProduct");
    click(form.get(), "btnAdd");

    // Lower-case m still matches both names containing M, so the pop-up opens with two rows.
    typeInto(grid, 0, M::GName, QStringLiteral("m"));  // 螺丝M4, 螺丝M5
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->visibleHeaders(), (QStringList{"编号", "品名规格", "颜色", "单位", "进价", "库存", "备注"}));
    // Double-clicking row 0 takes B001 with its price 2.00 into the line. With chkClose unchecked
    // the pop-up stays open, a row is appended and the cursor moves to 编号 of row 1.
    doubleClick(list, list->model()->index(0, 1));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(form->lines()->text(0, M::GNo), QStringLiteral("B001"));
    EXPECT_EQ(form->lines()->text(0, M::GPrice), QStringLiteral("2.00"));
    EXPECT_EQ(form->lines()->rowCount(), 2);
    EXPECT_EQ(currentCell(grid), std::make_pair(1, int(M::GNo)));

    // With chkClose checked, taking a goods closes the pop-up.
    child<QCheckBox>(form.get(), "chkClose")->setChecked(true);
    typeInto(grid, 1, M::GNo, QStringLiteral("B003"));
    ASSERT_EQ(list->rowCount(), 1);
    doubleClick(list, list->model()->index(0, 1));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(form->lines()->text(1, M::GNo), QStringLiteral("B003"));
    EXPECT_TRUE(form->lines()->text(1, M::GPrice).isEmpty());  // its purchase price is 0

    // A number that matches nothing leaves the pop-up closed.
    typeInto(grid, 2, M::GNo, QStringLiteral("ZZ"));
    EXPECT_FALSE(popup->isVisible());

    grid->focusCell(2, M::GNo);
    // The click on the focused 编号 cell is what makes the ... button btnQry visible.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(form->lines()->index(2, M::GNo)).center());
    auto* pick = child<QToolButton>(form.get(), "btnQry");
    ASSERT_TRUE(pick->isVisible());
    // The handler is registered before pick->click(), which opens the goods picker as a modal
    // dialog. The handler selects B002 in DBGrid1 and emits rowActivated, as a double click on
    // that row would.
    whenModal([](QWidget* dialog) {
        auto* goods = dialog->findChild<TRecordGrid*>(QStringLiteral("DBGrid1"));
        goods->selectWhere(QStringLiteral("GNo"), QStringLiteral("B002"));
        emit goods->rowActivated(goods->currentRowIndex());
    });
    pick->click();
    QTest::qWait(5);
    EXPECT_EQ(form->lines()->text(2, M::GName), QStringLiteral("螺丝M5"));
    EXPECT_EQ(form->lines()->text(2, M::GPrice), QStringLiteral("4.00"));
    // After picking, the cursor goes on to 数量 of the same row and the ... button hides again.
    EXPECT_EQ(currentCell(grid), std::make_pair(2, int(M::GCount)));
    EXPECT_FALSE(pick->isVisible());

    QString shown;
    whenModal([&shown](QWidget* dialog) {
        if (auto* d = qobject_cast<TfrmGoods2*>(dialog))
            shown = d->ledGName->text();
        dialog->close();
    });
    // With editing off, a double click on row 0 (B001, 螺丝M4) is expected to open TfrmGoods2. The
    // handler reads its ledGName and closes it; the 50 ms wait lets that happen before the name is
    // compared.
    grid->setEditing(false);
    doubleClick(grid, form->lines()->index(0, M::GName));
    QTest::qWait(50);
    EXPECT_EQ(shown, QStringLiteral("螺丝M4"));
}

}  // namespace
