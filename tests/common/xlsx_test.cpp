/*
 * Tests the workbook writer and readers. WriteXlsx turns an ExportSheet (layout, title, date
 * range, headers, rows and text columns) into an .xlsx file. ReadWorkbook and ReadWorkbookData
 * read .xlsx files, and legacy .xls files when FreeXL is built in, into a list of SheetData, each
 * a name and rows of strings. Most tests write a file into a temporary directory and then check
 * either the cells read back or the raw XML of a part, taken straight from the zip with libzip.
 * Workbooks of other programs and damaged or oversized workbooks are built part by part with the
 * support helpers, and each refusal must leave an error and an empty sheet list.
 */
#include "common/xlsx.h"
#include "printers.h"
#include "support/workbookfiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <zip.h>

using namespace qf;

namespace {
// Records a test failure carrying the reader's error text when reading fails, and returns whatever
// sheets were read.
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
    // Opens the file read-only and discards the handle at the end, so the file is never rewritten.
    // If the file cannot be opened or the part is missing, the result is an empty array, and the
    // checks that search it then fail.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!z)
        return {};
    zip_stat_t st;
    QByteArray data;
    if (zip_stat(z, name, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, name, 0);
        // The buffer is sized from the part's uncompressed size before the bytes are read into it.
        data.resize(qsizetype(st.size));
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(z);
    return data;
}

// The eight headers of the company sheet, used both as input and as the expected first row read
// back.
const QStringList kCompanyHeaders{QStringLiteral("单位编号"), QStringLiteral("单位名称"), QStringLiteral("电话"),
                                  QStringLiteral("传真"),     QStringLiteral("联系人"),   QStringLiteral("手机"),
                                  QStringLiteral("地址"),     QStringLiteral("期初数")};
}  // namespace

TEST(Xlsx, EachLayoutReadsBackWithItsCellsAndSheetName)
{
    QTemporaryDir dir;
    // Each case lists every row read back. List puts the title in row 1, with empty cells up to
    // the header width. Report adds the date range row under the title, and ListWithoutTitle
    // starts with the headers. Without a sheetName, the sheet is named after the title. 12.50
    // comes back as 12.5 because it was written as a number, while 000123 in a text column keeps
    // its zeros.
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
        // The dates fill the date row that only the Report layout shows.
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
        // FirstDataRow is 1-based and equals the number of rows before the data plus 1. For
        // Report, 4 rows are read back and 1 of them is data, so 4 − 1 + 1 = 4. For List it is 4 −
        // 2 + 1 = 3, and for ListWithoutTitle 2 − 1 + 1 = 2.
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
    // textColumns holds 1-based column numbers, so 1 marks column A, the code column. The data
    // lands in row 3, under the title and header rows.
    s.textColumns = {1};
    ASSERT_TRUE(WriteXlsx(path, s));
    const QByteArray sheet = part(path, "xl/worksheets/sheet1.xml");
    const QByteArray styles = part(path, "xl/styles.xml");
    // The cell's element and the style (<xf>) it uses.
    auto cell = [&](const char* ref) {
        // The opening tag of the cell with that reference, or an empty string when the sheet has
        // no such cell.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*>").arg(QLatin1String(ref))).match(QString::fromUtf8(sheet));
        return m.captured(0);
    };
    auto style = [&](const char* ref) {
        // The s attribute indexes cellXfs. Splitting on "<xf " leaves the text before the first xf
        // at index 0, so the style sits at index + 1. A cell without s reads as index 0, the first
        // xf.
        const int index = QRegularExpression(QStringLiteral(" s=\"(\\d+)\"")).match(cell(ref)).captured(1).toInt();
        const QString xfs = QRegularExpression(QStringLiteral("<cellXfs.*</cellXfs>")).match(QString::fromUtf8(styles)).captured(0);
        return xfs.split(QStringLiteral("<xf ")).value(index + 1);
    };
    // A text cell, shared or inline (the writer streams its rows inline).
    auto isText = [&](const char* ref) {
        const QString c = cell(ref);
        return c.contains(QStringLiteral("t=\"s\"")) || c.contains(QStringLiteral("t=\"inlineStr\""));
    };
    // The data row is written with the custom height 22.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<row r=\"3\"[^>]* ht=\"22\"")).match(QString::fromUtf8(sheet)).hasMatch());
    EXPECT_TRUE(isText("A3")) << "a code is a string";
    EXPECT_TRUE(style("A3").contains(QStringLiteral("numFmtId=\"49\""))) << "in the text format @";
    EXPECT_TRUE(style("A3").contains(QStringLiteral("horizontal=\"center\"")));
    // The price column is not a text column, so 8.00 is written as a number. Its two decimals come
    // from a 0.00 number format, not from the stored value.
    EXPECT_FALSE(isText("B3")) << "a price is a number";
    EXPECT_TRUE(styles.contains("formatCode=\"0.00\"")) << "shown with its two decimals";
    // Column C is no text column either, yet 007 stays text because of its leading zeros, by the
    // rule the next test spells out.
    EXPECT_TRUE(isText("C3")) << "007 is no plain number";
    // Every column fitted to its widest text: the title row is no data, so
    // column A takes its width from "货物编号" (8 display units and a margin).
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<col min=\"1\" max=\"1\" width=\"10(\\.\\d+)?\"")).match(QString::fromUtf8(sheet)).hasMatch())
        << sheet.toStdString();
    const QList<SheetData> sheets = readBack(path);
    ASSERT_EQ(sheets.size(), 1);
    // Read back, the number cell loses its trailing zeros and the text cells keep their leading
    // ones.
    EXPECT_EQ(sheets[0].rows[2], (QStringList{QStringLiteral("00123"), QStringLiteral("8"), QStringLiteral("007")}));
}

// Which texts are written as numbers: plain decimals of at most 15
// significant digits; anything else stays the text it was.
TEST(Xlsx, OnlyPlainNumbersBecomeNumbers)
{
    // Zeros right after the point are not significant, so 0.000000000000001 has one significant
    // digit and passes. Sixteen digits fail, whether whole or split by a point. A leading or
    // trailing point, an exponent, a plus sign, a redundant leading zero, a trailing space and
    // full-width digits all keep a text as text.
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"0", true},       {"-0.5", true},     {"12.50", true},       {"123456789012345", true},
        {"0.000000000000001", true},           {"0.0000000000000001234567890123456", false},
        {"1234567890123456", false},           {"12345678901234.56", false},
        {"1.", false},     {".5", false},      {"1e5", false},        {"-", false},
        {"+1", false},     {"00", false},      {"1 ", false},         {"１２", false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.xlsx"));
    ExportSheet s;
    s.layout = SheetLayout::ListWithoutTitle;
    s.headers = {QStringLiteral("值")};
    // One row for each case under the header row, so the case at index i lands in cell A(i + 2).
    for (const auto& c : cases)
        s.rows.append({QString::fromUtf8(c.text)});
    ASSERT_TRUE(WriteXlsx(path, s));
    const QString sheet = QString::fromUtf8(part(path, "xl/worksheets/sheet1.xml"));
    int row = 2;
    for (const auto& c : cases) {
        const QString element =
            QRegularExpression(QStringLiteral("<c r=\"A%1\"[^>]*>").arg(row++)).match(sheet).captured(0);
        ASSERT_FALSE(element.isEmpty()) << c.text;
        // A number cell has no t attribute, while text cells carry t="s" or t="inlineStr".
        EXPECT_EQ(!element.contains(QStringLiteral(" t=\"")), c.number) << c.text << " " << element.toStdString();
    }
}

TEST(Xlsx, SheetNamesAreMadeAcceptable)
{
    ExportSheet s;
    s.title = QStringLiteral("收款[2024/01]*统计?");
    // Each of [ / ] * ? becomes an underscore, one for one.
    EXPECT_EQ(SheetNameFor(s), QStringLiteral("收款_2024_01__统计_"));
    s.title = QString(40, QLatin1Char('x'));
    // A long title is cut to 31 UTF-16 units, and an empty title gives Sheet1.
    EXPECT_EQ(SheetNameFor(s).size(), 31);
    s.title.clear();
    EXPECT_EQ(SheetNameFor(s), QStringLiteral("Sheet1"));

    // The cut at 31 units never leaves half of a surrogate pair.
    QTemporaryDir dir;
    // Thirty one-unit characters plus a two-unit emoji make 32 units. A cut at 31 would split the
    // emoji's pair, so the emoji is dropped whole and 30 units remain.
    const QString thirty(30, QChar(u'一'));
    s.title = thirty + QStringLiteral("😀");
    EXPECT_EQ(SheetNameFor(s), thirty);
    // Given a data row, the same name is checked again as it is stored in the written file.
    s.rows = {{QStringLiteral("1")}};
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    QString error;
    ASSERT_TRUE(WriteXlsx(path, s, &error)) << error.toStdString();
    EXPECT_EQ(readBack(path).value(0).name, thirty);
    // 29 units plus two pairs make 33. The first pair ends exactly at 31 and stays, and the second
    // is dropped.
    s.title = QString(29, QChar(u'一')) + QStringLiteral("😀😀");
    EXPECT_EQ(SheetNameFor(s), QString(29, QChar(u'一')) + QStringLiteral("😀"));
}

// Texts come back as they went in: a literal "_xHHHH_" is escaped so no
// reader decodes it, control characters travel as escapes.
TEST(Xlsx, TextsSurviveTheRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.xlsx"));
    // The texts cover a plain escape-like text, escapes sharing an underscore, an already escaped
    // underscore, malformed escape forms, CR LF and tab, a bell character, an escape of a
    // surrogate value after an emoji, and doubled underscores. The header is escape-like too.
    const QStringList texts{QStringLiteral("_x0041_"),        QStringLiteral("_x0041_x0042_"),
                            QStringLiteral("a_x005F_b"),      QStringLiteral("_x00D_ _xABCG_ _X0041_"),
                            QStringLiteral("行一\r\n行二\t"), QStringLiteral("铃\x07响"),
                            QStringLiteral("😀_xD83D_"),       QStringLiteral("__x0041__")};
    ExportSheet s;
    s.layout = SheetLayout::ListWithoutTitle;
    s.headers = {QStringLiteral("_x0048_")};
    for (const QString& t : texts)
        s.rows.append({t});
    QString error, notice;
    ASSERT_TRUE(WriteXlsx(path, s, &error, &notice)) << error.toStdString();
    EXPECT_TRUE(notice.isEmpty());
    // The literal _x0041_ is stored with its leading underscore written as _x005F_, so a reader
    // turns that back into an underscore and leaves x0041_ as plain text.
    EXPECT_TRUE(part(path, "xl/worksheets/sheet1.xml").contains("<t>_x005F_x0041_</t>"));
    const QList<SheetData> sheets = readBack(path);
    ASSERT_EQ(sheets.size(), 1);
    QStringList read;
    for (const QStringList& row : sheets[0].rows)
        read.append(row.value(0));
    // The header comes first, then each text, all unchanged.
    EXPECT_EQ(read, QStringList{s.headers} + texts);
}

// A cell holds at most 32,767 characters: a longer text is cut there (never
// inside a surrogate pair, nor inside a "_xHHHH_" of the text, which the file
// holds six units longer), and the notice names how many cells and the first.
TEST(Xlsx, OverlongCellsAreCutWithANotice)
{
    QTemporaryDir dir;
    const qsizetype max = 32767;
    const QString escape = QStringLiteral("_x0041_");
    // The cut is made on the written form, where an escape-like _xHHHH_ takes 13 units instead of
    // 7 and is kept or dropped whole. For example, with max − 10 + 13 = max + 3, the first escape
    // no longer fits and both escapes go. With max − 14 + 13 = max − 1, the escape stays and one
    // "z" fills the last unit. With max − 7 + 13 = max + 6, the final escape goes.
    struct Case {
        const char* what;
        QString text;
        QString expected;
    } cases[] = {
        {"exactly the limit", QString(max, QLatin1Char('a')), QString(max, QLatin1Char('a'))},
        {"one over", QString(max + 1, QLatin1Char('b')), QString(max, QLatin1Char('b'))},
        {"a pair across the limit", QString(max - 1, QLatin1Char('c')) + QStringLiteral("😀"),
         QString(max - 1, QLatin1Char('c'))},
        {"escapes count as written, whole or not at all", QString(max - 10, QLatin1Char('d')) + escape + escape,
         QString(max - 10, QLatin1Char('d'))},
        {"an escape that still fits", QString(max - 14, QLatin1Char('e')) + escape + QStringLiteral("zz"),
         QString(max - 14, QLatin1Char('e')) + escape + QStringLiteral("z")},
        {"exactly the limit, ending in an escape", QString(max - 7, QLatin1Char('f')) + escape,
         QString(max - 7, QLatin1Char('f'))},
        {"overlapping escapes across the limit", QString(max - 19, QLatin1Char('g')) + QStringLiteral("_x0041_x0042_"),
         QString(max - 19, QLatin1Char('g'))},
    };
    ExportSheet s;
    s.layout = SheetLayout::ListWithoutTitle;
    s.headers = {QStringLiteral("长文本"), QStringLiteral("说明")};
    for (const Case& c : cases)
        s.rows.append({c.text, QString::fromLatin1(c.what)});
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    QString error, notice;
    ASSERT_TRUE(WriteXlsx(path, s, &error, &notice)) << error.toStdString();
    // Six of the seven texts go past the limit. The first of them, "one over", sits in A3 because
    // A1 holds the header and A2 the text of exactly the limit.
    EXPECT_EQ(notice, QStringLiteral("有6个单元格超过32767个字符，超出部分未导出（第一个是A3单元格）。"));
    const QList<SheetData> sheets = readBack(path);
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_EQ(sheets[0].rows.size(), 1 + qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Row 0 is the header, so case i is row i + 1.
        const QString got = sheets[0].rows[qsizetype(i) + 1].value(0);
        // The sizes are compared with EXPECT_EQ and the texts only through EXPECT_TRUE, so a
        // failure prints two sizes rather than two texts of some 32,767 characters.
        EXPECT_EQ(got.size(), cases[i].expected.size()) << cases[i].what;
        EXPECT_TRUE(got == cases[i].expected) << cases[i].what;
    }
}

TEST(Xlsx, FailuresAreReported)
{
    QTemporaryDir dir;
    ExportSheet s;
    s.title = QStringLiteral("x");
    QString error;
    // Writing into a folder that does not exist fails and sets an error.
    EXPECT_FALSE(WriteXlsx(dir.filePath(QStringLiteral("no/such/folder/x.xlsx")), s, &error));
    EXPECT_FALSE(error.isEmpty());

    QList<SheetData> sheets;
    // The cases are a plain text file and two files named .xlsx and .xls, each starting with the
    // given bytes and followed by filler, none of them a readable workbook.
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
        // The same list is passed each time and must stay empty after every failed read.
        EXPECT_TRUE(sheets.isEmpty());
    }
    // A missing file is refused as well.
    EXPECT_FALSE(ReadWorkbook(dir.filePath(QStringLiteral("missing.xlsx")), &sheets, &error));
}

// A legacy workbook written by another program (data/make_sample_xls.py).
TEST(Xlsx, ReadsLegacyXlsWorkbooks)
{
#ifdef QF_HAVE_FREEXL
    // QF_TEST_DATA_DIR is joined to the literal at compile time.
    const QString path = QStringLiteral(QF_TEST_DATA_DIR "/sample.xls");
    QList<SheetData> sheets;
    QString error;
    ASSERT_TRUE(ReadWorkbook(path, &sheets, &error)) << error.toStdString();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].name, QStringLiteral("货物"));
    // The rows come back as a grid padded to three columns, with missing cells as empty strings,
    // and numbers without trailing zeros.
    EXPECT_EQ(sheets[0].rows,
              (QList<QStringList>{{QStringLiteral("编号"), QStringLiteral("品名"), QStringLiteral("单价")},
                                  {QStringLiteral("000123"), QStringLiteral("螺丝 M3"), QStringLiteral("12.5")},
                                  {QStringLiteral("0099"), QString(), QStringLiteral("8")},
                                  {QString(), QStringLiteral("2024-02-29"), QString()}}));
    // FindSheet looks a sheet up by name and returns null when no sheet has that name.
    ASSERT_NE(FindSheet(sheets, QStringLiteral("qfxcompany")), nullptr);
    EXPECT_EQ(FindSheet(sheets, QStringLiteral("qfxcompany"))->rows, QList<QStringList>{{QStringLiteral("单位编号")}});
    EXPECT_EQ(FindSheet(sheets, QStringLiteral("none")), nullptr);
#else
    GTEST_SKIP() << "built without FreeXL: legacy .xls workbooks cannot be read";
#endif
}

// A damaged legacy workbook on which FreeXL reads memory it does not own
// (found by fuzzing) is refused as damaged; the program reads on.
TEST(Xlsx, LegacyWorkbookThatBreaksItsReaderIsRefused)
{
#ifdef QF_HAVE_FREEXL
    // The list starts with one entry, so an empty list afterwards shows that the refusal cleared
    // it.
    QList<SheetData> sheets{SheetData{}};
    QString error;
    EXPECT_FALSE(ReadWorkbook(QStringLiteral(QF_TEST_DATA_DIR "/../../fuzz/data/xls/freexl-stack-overread"), &sheets, &error));
    EXPECT_EQ(error, QStringLiteral("文件不是有效的Excel工作簿"));
    EXPECT_TRUE(sheets.isEmpty());
    // The reader still reads a sound .xls file after that refusal.
    EXPECT_FALSE(readBack(QStringLiteral(QF_TEST_DATA_DIR "/sample.xls")).isEmpty());
#else
    GTEST_SKIP() << "built without FreeXL: legacy .xls workbooks cannot be read";
#endif
}

// A workbook's bytes in memory read as its file does, both formats.
TEST(Xlsx, WorkbookInMemoryReadsAsItsFile)
{
    QTemporaryDir dir;
    ExportSheet s;
    s.title = QStringLiteral("货物");
    s.headers = QStringList{QStringLiteral("编号"), QStringLiteral("单价")};
    s.rows << QStringList{QStringLiteral("0012"), QStringLiteral("12.5")};
    s.textColumns = {1};
    const QString xlsx = dir.filePath(QStringLiteral("a.xlsx"));
    ASSERT_TRUE(WriteXlsx(xlsx, s));
    QStringList files{xlsx};
#ifdef QF_HAVE_FREEXL
    // The .xls case runs only when FreeXL is built in, so the loop always covers the .xlsx file.
    files << QStringLiteral(QF_TEST_DATA_DIR "/sample.xls");
#endif
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QList<SheetData> sheets;
        QString error;
        // Bytes held in memory must give the same sheets, names and rows as reading the same file.
        ASSERT_TRUE(ReadWorkbookData(f.readAll(), &sheets, &error)) << error.toStdString();
        const QList<SheetData> fromFile = readBack(path);
        ASSERT_EQ(sheets.size(), fromFile.size());
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            EXPECT_EQ(sheets[i].name, fromFile[i].name);
            EXPECT_EQ(sheets[i].rows, fromFile[i].rows);
        }
    }
    QList<SheetData> sheets;
    QString error;
    // Bytes that are no workbook get the same fixed message as the damaged .xls file above.
    EXPECT_FALSE(ReadWorkbookData("just text", &sheets, &error));
    EXPECT_EQ(error, QStringLiteral("文件不是有效的Excel工作簿"));
}

// A workbook as other programs write it: inline strings, rich text, phonetic
// runs, cells without references, booleans, formula results and "_xHHHH_"
// escapes (a carriage return arrives as "_x000D_").
TEST(Xlsx, ReadsWorkbooksOfOtherPrograms)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.xlsx"));
    // These parts differ from what WriteXlsx produces. The main part is book/main.xml, found only
    // through _rels/.rels, and the relationships namespace uses another prefix. The sheet target
    // is absolute, while the shared strings target is relative to book/.
    const std::pair<const char*, QByteArray> parts[] = {
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
            <Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/></Relationships>)"},
        {"book/main.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
            <sheets><sheet name="客户" sheetId="1" rel:id="s1"/></sheets></workbook>)"},
        {"book/_rels/main.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
            <Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/sheets/one.xml"/>
            <Relationship Id="ss" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/></Relationships>)"},
        {"book/strings.xml",
         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>单位</t></si>
            <si><r><rPr><b/></rPr><t>晴枫</t></r><r><t xml:space="preserve"> 贸易</t></r><rPh sb="0" eb="2"><t>qingfeng</t></rPh></si>
            <si><t>_x005F_x0041_=_x0041_</t></si></sst>)"},
        {"book/sheets/one.xml",
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
            <row r="1"><c r="A1" t="s"><v>0</v></c><c t="inlineStr"><is><t>0012</t></is></c></row>
            <row><c t="s"><v>1</v></c><c><v>0.10000000000000001</v></c><c t="inlineStr"><is><t>甲_x000D_
乙</t></is></c><c r="D2" t="b"><v>1</v></c></row>
            <row r="4"><c r="B4" t="str"><f>A1</f><v>单位_x0009_</v></c><c r="C4" t="s"><v>2</v></c></row></sheetData></worksheet>)"},
    };
    ASSERT_TRUE(qftest::WriteZipParts(path, {std::begin(parts), std::end(parts)}));

    const QList<SheetData> sheets = readBack(path);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, QStringLiteral("客户"));
    // Cells without r take the next column, and the missing row 3 comes back empty. The boolean
    // reads as TRUE, and 0.10000000000000001 reads as its shortest form, 0.1. Rich-text runs are
    // joined and the phonetic run is dropped. _x000D_ followed by the line break gives CR LF, the
    // formula cell gives its cached value with _x0009_ as a tab, and _x005F_x0041_ keeps _x0041_
    // literal while _x0041_ gives A.
    EXPECT_EQ(sheets[0].rows, (QList<QStringList>{{QStringLiteral("单位"), QStringLiteral("0012"), QString(), QString()},
                                                  {QStringLiteral("晴枫 贸易"), QStringLiteral("0.1"), QStringLiteral("甲\r\n乙"), QStringLiteral("TRUE")},
                                                  {QString(), QString(), QString(), QString()},
                                                  {QString(), QStringLiteral("单位\t"), QStringLiteral("_x0041_=A"), QString()}}));
}

// Files too large for their purpose, and sheets that would take all memory
// or overflow the reader's counting: each is refused with the reason and
// reads no sheet.  The large files are holes on disk.
TEST(Xlsx, OversizedAndHostileWorkbooksAreRefusedWithTheReason)
{
    QTemporaryDir dir;
    const qint64 mb = 1024 * 1024;
    const QByteArray spaces(101 * mb, ' ');  // packs into some 100 KB
    // Wraps the given rows in a worksheet of a one-sheet workbook.
    auto sheet = [](const QByteArray& data) {
        return qftest::OneSheetWorkbook("Sheet1", R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                                                      + data + "</sheetData></worksheet>");
    };
    // The limits appear in the messages: 50 MB for an .xlsx file, 100 MB for each unpacked part,
    // and 5,000,000 cells for each sheet and for all sheets together. The grid is measured from
    // the furthest references, so XFD1048576 alone spans 16,384 columns by 1,048,576 rows.
    struct Case {
        const char* what;
        std::function<bool(const QString&)> write;
        QString reason;  // part of the message
    } cases[] = {
        {"100 MB workbook",
         [](const QString& p) { return qftest::WriteSparseFile(p, "PK\x03\x04", 100 * mb); }, QStringLiteral("文件太大（100 MB），不能读取超过50 MB的Excel文件")},
        {"100 MB old workbook",
         [](const QString& p) { return qftest::WriteSparseFile(p, QByteArray::fromHex("D0CF11E0A1B11AE1"), 100 * mb); },
         QStringLiteral("文件太大（100 MB）")},
        {"sheet unpacking past 100 MB",
         [&](const QString& p) { return qftest::WriteZipParts(p, sheet(spaces)); },
         QStringLiteral("工作簿中的“xl/worksheets/sheet1.xml”解压后超过100 MB，不能读取")},
        {"shared texts unpacking past 100 MB",
         [&](const QString& p) {
             // The sheet itself is tiny, and only the shared strings part unpacks past 100 MB.
             return qftest::WriteZipParts(p, qftest::OneSheetWorkbook("Sheet1",
                 R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row><c t="s"><v>0</v></c></row></sheetData></worksheet>)",
                 "<sst><si><t>" + spaces + "</t></si></sst>"));
         },
         QStringLiteral("工作簿中的“xl/sharedStrings.xml”解压后超过100 MB，不能读取")},
        {"cell at the last row and column",
         [&](const QString& p) { return qftest::WriteZipParts(p, sheet(R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)")); },
         QStringLiteral("工作表“Sheet1”超过5000000个单元格，不能读取")},
        {"a wide row and a long column",
         [&](const QString& p) {
             // Only two cells exist, but together they span 16,384 columns by 1,000 rows, which is
             // 16,384,000 cells, past 5,000,000. A row numbered 99,999,999 in the next case spans
             // that many rows of one column.
             return qftest::WriteZipParts(p, sheet(R"(<row r="1"><c r="XFD1"><v>1</v></c></row><row r="1000"><c r="A1000"><v>1</v></c></row>)"));
         },
         QStringLiteral("工作表“Sheet1”超过5000000个单元格")},
        {"row number past the limit",
         [&](const QString& p) { return qftest::WriteZipParts(p, sheet(R"(<row r="99999999"><c><v>1</v></c></row>)")); },
         QStringLiteral("工作表“Sheet1”超过5000000个单元格")},
        {"reference overflowing a number",
         [&](const QString& p) { return qftest::WriteZipParts(p, sheet(R"(<row><c r="A99999999999999999999999"><v>1</v></c></row>)")); },
         QStringLiteral("工作表“Sheet1”无法读取")},
        {"column letters overflowing a number",
         [&](const QString& p) { return qftest::WriteZipParts(p, sheet(R"(<row><c r="ZZZZZZZZZZZZZZZZ1"><v>1</v></c></row>)")); },
         QStringLiteral("工作表“Sheet1”无法读取")},
        {"row number overflowing a number",
         [&](const QString& p) { return qftest::WriteZipParts(p, sheet(R"(<row r="99999999999999999999999"><c><v>1</v></c></row>)")); },
         QStringLiteral("工作表“Sheet1”无法读取")},
        {"many sheets naming one part",
         [](const QString& p) {
             auto parts = qftest::OneSheetWorkbook("一", R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>)");
             // A second sheet entry names the same rId1 part as the first, and the refusal names
             // that second sheet.
             parts[1].second.replace("</sheets>", R"(<sheet name="二" sheetId="2" r:id="rId1"/></sheets>)");
             return qftest::WriteZipParts(p, parts);
         },
         QStringLiteral("工作表“二”无法读取")},
        {"sheets past the limit together",
         [](const QString& p) {
             // Each sheet spans 3,000,000 rows of one column, under the limit on its own. Together
             // the two sheets make 6,000,000, so the refusal names the sheet at which the sum went
             // past the limit.
             const QByteArray sheet = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>1</v></c></row><row r="3000000"><c r="A3000000"><v>1</v></c></row></sheetData></worksheet>)";
             auto parts = qftest::OneSheetWorkbook("一", sheet);
             parts[1].second.replace("</sheets>", R"(<sheet name="二" sheetId="2" r:id="rId9"/></sheets>)");
             parts[2].second.replace("</Relationships>", R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/></Relationships>)");
             parts.push_back({"xl/worksheets/sheet2.xml", sheet});
             return qftest::WriteZipParts(p, parts);
         },
         QStringLiteral("工作簿的工作表（到“二”为止）共超过5000000个单元格，不能读取")},
        {"entities expanding a billion times",
         [](const QString& p) {
             // Each entity from b to j is ten references to the one before it. Since a holds 10
             // characters, &j; stands for 10^10 of them.
             QByteArray xml = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY a "aaaaaaaaaa">)";
             for (char e = 'b'; e <= 'j'; ++e)
                 xml += QByteArray("<!ENTITY ") + e + " \"" + QByteArray(10, '&').replace("&", QByteArray("&") + char(e - 1) + ";") + "\">";
             xml += R"(]><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row><c t="inlineStr"><is><t>&j;</t></is></c></row></sheetData></worksheet>)";
             return qftest::WriteZipParts(p, qftest::OneSheetWorkbook("Sheet1", xml));
         },
         QStringLiteral("工作表“Sheet1”无法读取")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("big%1.xlsx").arg(++n));
        ASSERT_TRUE(c.write(path));
        // The list starts with one entry, so emptiness afterwards shows the refusal cleared it.
        QList<SheetData> sheets{SheetData{}};
        QString error;
        EXPECT_FALSE(ReadWorkbook(path, &sheets, &error));
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_TRUE(sheets.isEmpty());
        // Each file is removed once its case is checked, so at most one of the large files exists
        // at a time.
        QFile::remove(path);
    }

    // What a sheet claims of its size is not what it holds.
    const QString claims = dir.filePath(QStringLiteral("claims.xlsx"));
    // The dimension element spans the whole sheet, which would be past the cell limit, but the
    // reader measures only the cells actually present and reads the single one.
    ASSERT_TRUE(qftest::WriteZipParts(claims, qftest::OneSheetWorkbook("Sheet1",
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:XFD1048576"/><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>一</t></is></c></row></sheetData></worksheet>)")));
    const QList<SheetData> sheets = readBack(claims);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].rows, (QList<QStringList>{{QStringLiteral("一")}}));
}
