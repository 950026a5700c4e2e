#include "common/xlsx.h"
#include "printers.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace qf;

namespace {
QList<SheetData> readBack(const QString& path)
{
    QList<SheetData> sheets;
    QString error;
    EXPECT_TRUE(ReadWorkbook(path, &sheets, &error)) << error.toStdString();
    return sheets;
}

// The raw XML of one part of the written file.
QByteArray part(const QString& path, const char* name)
{
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!z)
        return {};
    zip_stat_t st;
    QByteArray data;
    if (zip_stat(z, name, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, name, 0);
        data.resize(qsizetype(st.size));
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(z);
    return data;
}

const QStringList kCompanyHeaders{QStringLiteral("单位编号"), QStringLiteral("单位名称"), QStringLiteral("电话"),
                                  QStringLiteral("传真"),     QStringLiteral("联系人"),   QStringLiteral("手机"),
                                  QStringLiteral("地址"),     QStringLiteral("期初数")};
}  // namespace

TEST(Xlsx, EachLayoutReadsBackWithItsCellsAndSheetName)
{
    QTemporaryDir dir;
    struct Case {
        SheetLayout layout;
        QString title, sheetName;
        QStringList headers;
        QList<QStringList> rows;
        QList<int> textColumns;
        QList<QStringList> expected;  // every row of the sheet as read back
        QString expectedSheet;
    } cases[] = {
        {SheetLayout::List, QStringLiteral("货物列表"), QString(),
         {QStringLiteral("类别"), QStringLiteral("货物编号"), QStringLiteral("进价")},
         {{QStringLiteral("电子"), QStringLiteral("000123"), QStringLiteral("12.50")},
          {QStringLiteral("五金"), QStringLiteral("0099"), QString()}},
         {2},
         {{QStringLiteral("货物列表"), QString(), QString()},
          {QStringLiteral("类别"), QStringLiteral("货物编号"), QStringLiteral("进价")},
          {QStringLiteral("电子"), QStringLiteral("000123"), QStringLiteral("12.5")},
          {QStringLiteral("五金"), QStringLiteral("0099"), QString()}},
         QStringLiteral("货物列表")},
        {SheetLayout::ListWithoutTitle, QStringLiteral("客户列表"), QStringLiteral("qfxcompany"), kCompanyHeaders,
         {{QStringLiteral("001"), QStringLiteral("晴枫贸易"), QStringLiteral("0571-8888"), QString(), QString(),
           QStringLiteral("13800000000"), QStringLiteral("杭州"), QStringLiteral("-20.5")}},
         {1},
         {kCompanyHeaders,
          {QStringLiteral("001"), QStringLiteral("晴枫贸易"), QStringLiteral("0571-8888"), QString(), QString(),
           QStringLiteral("13800000000"), QStringLiteral("杭州"), QStringLiteral("-20.5")}},
         QStringLiteral("qfxcompany")},
        {SheetLayout::Report, QStringLiteral("销售明细统计表"), QString(),
         {QStringLiteral("单号"), QStringLiteral("数量")},
         {{QStringLiteral("00000012"), QStringLiteral("3")}},
         {1},
         {{QStringLiteral("销售明细统计表"), QString()},
          {QStringLiteral("日期：2024-01-01 至 2024-01-31"), QString()},
          {QStringLiteral("单号"), QStringLiteral("数量")},
          {QStringLiteral("00000012"), QStringLiteral("3")}},
         QStringLiteral("销售明细统计表")},
    };
    int n = 0;
    for (const Case& c : cases) {
        ExportSheet s;
        s.layout = c.layout;
        s.title = c.title;
        s.sheetName = c.sheetName;
        s.from = QDate(2024, 1, 1);
        s.to = QDate(2024, 1, 31);
        s.headers = c.headers;
        s.rows = c.rows;
        s.textColumns = c.textColumns;
        const QString path = dir.filePath(QStringLiteral("out%1.xlsx").arg(++n));
        QString error;
        ASSERT_TRUE(WriteXlsx(path, s, &error)) << error.toStdString();
        const QList<SheetData> sheets = readBack(path);
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets[0].name, c.expectedSheet);
        EXPECT_EQ(sheets[0].rows, c.expected) << "layout " << n;
        EXPECT_EQ(FirstDataRow(c.layout), c.expected.size() - c.rows.size() + 1);
    }
}

TEST(Xlsx, CodeColumnsAreTextNumbersAreNumbersAndRowsAre22High)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
    ExportSheet s;
    s.title = QStringLiteral("货物列表");
    s.headers = QStringList{QStringLiteral("货物编号"), QStringLiteral("售价"), QStringLiteral("备注")};
    s.rows = {{QStringLiteral("00123"), QStringLiteral("8.00"), QStringLiteral("007")}};
    s.textColumns = {1};
    ASSERT_TRUE(WriteXlsx(path, s));
    const QByteArray sheet = part(path, "xl/worksheets/sheet1.xml");
    const QByteArray styles = part(path, "xl/styles.xml");
    // The cell's element and the style (<xf>) it uses.
    auto cell = [&](const char* ref) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*>").arg(QLatin1String(ref))).match(QString::fromUtf8(sheet));
        return m.captured(0);
    };
    auto style = [&](const char* ref) {
        const int index = QRegularExpression(QStringLiteral(" s=\"(\\d+)\"")).match(cell(ref)).captured(1).toInt();
        const QString xfs = QRegularExpression(QStringLiteral("<cellXfs.*</cellXfs>")).match(QString::fromUtf8(styles)).captured(0);
        return xfs.split(QStringLiteral("<xf ")).value(index + 1);
    };
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<row r=\"3\"[^>]* ht=\"22\"")).match(QString::fromUtf8(sheet)).hasMatch());
    EXPECT_TRUE(cell("A3").contains(QStringLiteral("t=\"s\""))) << "a code is a string";
    EXPECT_TRUE(style("A3").contains(QStringLiteral("numFmtId=\"49\""))) << "in the text format @";
    EXPECT_TRUE(style("A3").contains(QStringLiteral("horizontal=\"center\"")));
    EXPECT_FALSE(cell("B3").contains(QStringLiteral("t=\"s\""))) << "a price is a number";
    EXPECT_TRUE(styles.contains("formatCode=\"0.00\"")) << "shown with its two decimals";
    EXPECT_TRUE(cell("C3").contains(QStringLiteral("t=\"s\""))) << "007 is no plain number";
    const QList<SheetData> sheets = readBack(path);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].rows[2], (QStringList{QStringLiteral("00123"), QStringLiteral("8"), QStringLiteral("007")}));
}

TEST(Xlsx, SheetNamesAreMadeAcceptable)
{
    ExportSheet s;
    s.title = QStringLiteral("收款[2024/01]*统计?");
    EXPECT_EQ(SheetNameFor(s), QStringLiteral("收款_2024_01__统计_"));
    s.title = QString(40, QLatin1Char('x'));
    EXPECT_EQ(SheetNameFor(s).size(), 31);
    s.title.clear();
    EXPECT_EQ(SheetNameFor(s), QStringLiteral("Sheet1"));
}

TEST(Xlsx, FailuresAreReported)
{
    QTemporaryDir dir;
    ExportSheet s;
    s.title = QStringLiteral("x");
    QString error;
    EXPECT_FALSE(WriteXlsx(dir.filePath(QStringLiteral("no/such/folder/x.xlsx")), s, &error));
    EXPECT_FALSE(error.isEmpty());

    QList<SheetData> sheets;
    struct Case {
        const char* name;
        QByteArray content;
    } cases[] = {{"text.xlsx", "just text"}, {"broken.xlsx", QByteArray("PK\x03\x04garbage", 11)},
                 {"broken.xls", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0')}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        error.clear();
        EXPECT_FALSE(ReadWorkbook(path, &sheets, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_TRUE(sheets.isEmpty());
    }
    EXPECT_FALSE(ReadWorkbook(dir.filePath(QStringLiteral("missing.xlsx")), &sheets, &error));
}
