/*
 * Tests how ExportToExcel runs its dialogue, and the helpers that turn a grid or a model into
 * headers and rows. The fixture replaces the save dialog with a hook that returns chosen() and
 * records the suggested name. It also gives the current operator level 1 with right 109 and
 * restores the saved operator in TearDown. MessageSink collects the message texts and gives the
 * answer it was built with, and each written file is read back with ReadWorkbook.
 */
#include "common/ui/export.h"
#include "common/ui/stringgrid.h"
#include "messagesink.h"
#include "session/currentoperator.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;
using qftest::MessageSink;

namespace {
// Converts a UTF-8 literal, such as the Chinese texts, to a QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The operator's rights for one test; the file the "dialog" chooses.
class ExportFlow : public testing::Test {
protected:
    void SetUp() override
    {
        // The current operator is global; it is saved here because the tests change its rights.
        m_saved = currentOperator();
        currentOperator().ULevel = 1;
        currentOperator().rights = {109};
        chosen().clear();
        // An empty chosen() makes the hook act as a cancelled dialog.
        setExportFileHook([](QWidget*, const QString& suggested) {
            suggestedName() = suggested;
            return chosen();
        });
        sheet.title = s("客户列表");
        sheet.sheetName = QStringLiteral("qfxcompany");
        sheet.layout = SheetLayout::ListWithoutTitle;
        sheet.headers = QStringList{s("单位编号"), s("单位名称")};
        sheet.rows = {{QStringLiteral("007"), s("晴枫")}};
        sheet.textColumns = {1};
    }
    void TearDown() override
    {
        // Removes the hook and restores the operator, so neither carries over into other tests.
        setExportFileHook(nullptr);
        currentOperator() = m_saved;
    }
    // The hook lambda captures nothing, so the path and the suggested name live in function-local
    // statics it can reach.
    static QString& chosen()
    {
        static QString path;
        return path;
    }
    static QString& suggestedName()
    {
        static QString name;
        return name;
    }
    QList<QStringList> written(const QString& path)
    {
        QList<SheetData> sheets;
        // The result is empty unless the file reads as exactly one sheet named qfxcompany. When it
        // does, row 0 holds the headers.
        if (!ReadWorkbook(path, &sheets) || sheets.size() != 1 || sheets[0].name != QLatin1String("qfxcompany"))
            return {};
        return sheets[0].rows;
    }

    QTemporaryDir dir;
    ExportSheet sheet;
    CurrentOperator m_saved;
};

const char* const kSuccess = "数据导出成功！";
}  // namespace

TEST_F(ExportFlow, WritesTheChosenFileAndReportsSuccess)
{
    MessageSink sink;
    chosen() = dir.filePath(QStringLiteral("c.xlsx"));
    EXPECT_TRUE(ExportToExcel(nullptr, sheet));
    // The suggested name is sheetName plus ".xlsx".
    EXPECT_EQ(suggestedName(), QStringLiteral("qfxcompany.xlsx"));
    EXPECT_EQ(sink.texts(), QStringList{s(kSuccess)});
    EXPECT_EQ(written(chosen()), (QList<QStringList>{sheet.headers, sheet.rows[0]}));
}

TEST_F(ExportFlow, RightOverwriteAndFailureMessages)
{
    const QString path = dir.filePath(QStringLiteral("c.xlsx"));
    const QString exists = s("文件") + path + s("已经存在，要覆盖吗？");
    {  // without right 109
        MessageSink sink;
        currentOperator().rights.clear();
        chosen() = path;
        EXPECT_FALSE(ExportToExcel(nullptr, sheet));
        EXPECT_EQ(sink.texts(), QStringList{s("对不起，你没有权限操作此项！")});
        EXPECT_FALSE(QFile::exists(path));
        // With checkRight false no right is needed. This call writes the file, so the later blocks
        // find it already there.
        EXPECT_TRUE(ExportToExcel(nullptr, sheet, {.checkRight = false})) << "exports that need no right";
        currentOperator().rights = {109};
    }
    {  // the file exists: No keeps it
        MessageSink sink(QMessageBox::No);
        // The changed cell shows whether the file was replaced.
        sheet.rows[0][1] = s("新名称");
        EXPECT_FALSE(ExportToExcel(nullptr, sheet));
        EXPECT_EQ(sink.texts(), QStringList{exists});
        EXPECT_EQ(written(path).value(1).value(1), s("晴枫"));
    }
    {  // Yes replaces it
        MessageSink sink(QMessageBox::Yes);
        EXPECT_TRUE(ExportToExcel(nullptr, sheet));
        EXPECT_EQ(sink.texts(), (QStringList{exists, s(kSuccess)}));
        EXPECT_EQ(written(path).value(1).value(1), s("新名称"));
    }
    {  // the file cannot be written
        MessageSink sink;
        chosen() = dir.filePath(QStringLiteral("no/such/folder/c.xlsx"));
        EXPECT_FALSE(ExportToExcel(nullptr, sheet));
        EXPECT_EQ(sink.texts(), QStringList{s("文件") + chosen() + s("可能已经被打开，请先关闭！")});
    }
    {  // a cell too long for a spreadsheet is cut, and the message says so
        MessageSink sink(QMessageBox::Yes);
        chosen() = path;
        // 40000 characters exceed the 32767-character cell limit. The cell is at B2 because row 1
        // holds the headers and the name is in the second column.
        sheet.rows[0][1] = QString(40000, QChar(u'长'));
        EXPECT_TRUE(ExportToExcel(nullptr, sheet));
        EXPECT_EQ(sink.texts(), (QStringList{exists, s("数据导出成功！\n有1个单元格超过32767个字符，超出部分未导出（第一个是B2单元格）。")}));
        EXPECT_EQ(written(path).value(1).value(1), QString(32767, QChar(u'长')));
    }
    {  // cancelled, or nothing to export: silence
        MessageSink sink;
        // An empty chosen() stands for a cancelled dialog; both cases return false and show no
        // message.
        chosen().clear();
        EXPECT_FALSE(ExportToExcel(nullptr, sheet));
        chosen() = path;
        sheet.rows.clear();
        EXPECT_FALSE(ExportToExcel(nullptr, sheet));
        EXPECT_TRUE(sink.texts().isEmpty());
    }
}

TEST(ExportSources, GridsAndModelsGiveTitlesAndRows)
{
    TStringGrid grid(3, 4);
    grid.setTitles({s("↑编号"), s("名称")});
    grid.setCell(1, 1, QStringLiteral("01"));
    grid.setCell(2, 2, s("乙"));
    // GridHeaders drops the leading arrow from a title.
    EXPECT_EQ(GridHeaders(&grid), (QStringList{s("编号"), s("名称")}));
    // Only the cells set at (1,1) and (2,2) appear, as a 2x2 block, so the grid's first row and
    // first column are not data.
    EXPECT_EQ(GridRows(&grid), (QList<QStringList>{{QStringLiteral("01"), QString()}, {QString(), s("乙")}}))
        << "the empty last row is left out";

    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({s("编号"), s("金额")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("001")));
    model.setItem(1, 1, new QStandardItem(QStringLiteral("12.50")));
    EXPECT_EQ(ModelHeaders(&model), (QStringList{s("编号"), s("金额")}));
    // ModelRows keeps every row, and items never set read as empty strings.
    EXPECT_EQ(ModelRows(&model), (QList<QStringList>{{QStringLiteral("001"), QString()}, {QString(), QStringLiteral("12.50")}}));
}
