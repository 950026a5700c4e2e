/*
 * Table-driven tests of the number, money, date and file helpers. They cover formatting with a
 * maximum and a minimum count of decimals, fixed decimals for any double, and parsing of typed
 * numbers and dates. They also cover Chinese capital amounts, per-digit money boxes, month helpers
 * and copying a file into a folder. Each table is checked case by case, with the inputs streamed
 * on failure. DigitBoxes is shared state that MoneyToDigitBoxes writes into, so it is cleared
 * before each of its cases.
 */
#include "common/format.h"
#include "printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace qf;

// FormatNumber rounds to `decimals` places, then drops trailing zeros no further than minDecimals:
// {2,0,3.5} gives "3.5" and {2,2,3} gives "3.00". 1.005 and 2.675 round up as their decimal text
// reads, -0.001 gives "0.00" with no sign, and 2.5 at zero decimals gives "3".
TEST(FormatNumber, RoundsTrimsAndPads)
{
    struct Case {
        int decimals, minDecimals;
        double value;
        const char* expected;
    } cases[] = {
        {2, 2, 3.5, "3.50"},      {2, 2, 3, "3.00"},       {2, 0, 3.5, "3.5"},
        {4, 2, 1.23456, "1.2346"}, {2, 2, 0, "0.00"},       {2, 0, 0, "0"},
        {2, 2, 1.005, "1.01"},    {2, 2, 2.675, "2.68"},   {2, 2, -1.005, "-1.01"},
        {2, 2, -0.001, "0.00"},   {2, 0, 12.30, "12.3"},   {4, 0, 100, "100"},
        {2, 2, 1234567.895, "1234567.90"}, {0, 0, 2.5, "3"}, {4, 4, 0.1 + 0.2, "0.3000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.decimals, c.minDecimals, c.value), QString::fromLatin1(c.expected))
            << c.decimals << "," << c.minDecimals << "," << c.value;
    // FormatMoney always shows two decimals and FormatPrice four, so 2 becomes "2.0000".
    EXPECT_EQ(FormatMoney(12.3), QStringLiteral("12.30"));
    EXPECT_EQ(FormatPrice(1.23456), QStringLiteral("1.2346"));
    EXPECT_EQ(FormatPrice(2), QStringLiteral("2.0000"));
}

// Exact decimals as the prints' masks use them, for any double.
TEST(FormatNumber, FixedDecimalsForAnyDouble)
{
    // FixedDecimals pads with zeros to any width: 1.5 at 25 places gives 25 digits after the
    // point. NaN comes back as the text "nan".
    struct Case {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        {2.675, 2, "2.68"}, {3.5, 2, "3.50"}, {-0.004, 2, "0.00"}, {2.5, 0, "3"},
        {562949942893608.94, 2, "562949942893609.00"},  // 15 significant digits, as the screens show it
        {1e12, 2, "1000000000000.00"},
        {-1e19, 0, "-10000000000000000000"},  // past a whole number of the unit: as it is
        {1.5, 25, "1.5000000000000000000000000"},
        {std::nan(""), 2, "nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixedDecimals(c.value, c.decimals), QString::fromLatin1(c.expected)) << c.value;
}

// Empty text parses as 0 and succeeds, and surrounding spaces are trimmed. A comma as the decimal
// mark, letters, "inf" and "nan" are refused.
TEST(FormatNumber, ParsesTypedNumbers)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"", true, 0}, {" 12.5 ", true, 12.5}, {"-3", true, -3}, {"1,5", false, 0},
                 {"abc", false, 0}, {"inf", false, 0}, {"nan", false, 0}};
    for (const Case& c : cases) {
        // v starts at -1, so the expected 0 on refused cases shows that ParseNumberText writes 0
        // to the output even when it fails.
        double v = -1;
        EXPECT_EQ(ParseNumberText(QString::fromLatin1(c.text), &v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

// Only a single digit character maps to a capital. "10" or a non-digit gives an empty string.
TEST(MoneyWords, Digits)
{
    EXPECT_EQ(DigitToChinese(QStringLiteral("0")), QStringLiteral("零"));
    EXPECT_EQ(DigitToChinese(QStringLiteral("9")), QStringLiteral("玖"));
    EXPECT_EQ(DigitToChinese(QStringLiteral("10")), QString());
    EXPECT_EQ(DigitToChinese(QStringLiteral("x")), QString());
}

// The amount is rounded to cents first, so 0.999 becomes one yuan and 19.995 becomes twenty. Zeros
// inside the number give one 零 per gap, as in 1001.05. Ten thousand times a hundred million reads
// as 万亿, negatives get a 负 prefix, and 1e16 gives empty text.
TEST(MoneyWords, CapitalAmounts)
{
    struct Case {
        double amount;
        const char* expected;
    } cases[] = {
        {0, "零元整"},
        {1001.05, "壹仟零壹元零伍分"},
        {10000, "壹万元整"},
        {10001, "壹万零壹元整"},
        {100000, "壹拾万元整"},
        {0.5, "伍角"},
        {0.05, "伍分"},
        {100.10, "壹佰元壹角"},
        {1010, "壹仟零壹拾元整"},
        {100000000, "壹亿元整"},
        {100000001, "壹亿零壹元整"},
        {1000000000000.0, "壹万亿元整"},
        {123456789.12, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
        {0.999, "壹元整"},      // rounded to whole cents first
        {19.995, "贰拾元整"},
        {1.005, "壹元零壹分"},  // as typed, not as stored in binary
        {-12.5, "负壹拾贰元伍角"},
        {1e16, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyToChinese(c.amount), QString::fromUtf8(c.expected)) << c.amount;
}

// MoneyToDigitBoxes writes one capital digit per position up to position 11, where positions 10
// and 11 are 角 and 分. Positions from firstBox on are zero-padded. Too wide, negative or otherwise
// refused amounts return false and leave every position empty.
TEST(MoneyWords, DigitBoxes)
{
    // Renders empty positions as "_" so the twelve positions compare against one string.
    auto boxes = [] {
        QString s;
        for (const QString& b : DigitBoxes())
            s += b.isEmpty() ? QStringLiteral("_") : b;
        return s;
    };
    struct Case {
        double amount;
        int firstBox;
        bool ok;
        const char* expected;  // positions 0..11, "_" for an empty position
    } cases[] = {
        {1234.56, 0, true, "__零零零零壹贰叁肆伍陆"},
        {0, 0, true, "__零零零零零零零零零零"},
        {0.999, 0, true, "__零零零零零零零壹零零"},
        {9876543210.12, 0, true, "玖捌柒陆伍肆叁贰壹零壹贰"},
        {99999999.99, 2, true, "__玖玖玖玖玖玖玖玖玖玖"},
        {100000000, 2, false, "____________"},  // wider than the receipt's boxes
        {10000000, 3, false, "____________"},   // wider than the sales order's boxes
        {1e10, 0, false, "____________"},
        {-5, 0, false, "____________"},
        {0.99, 10, true, "__零零零零零零零零玖玖"},  // 角 and 分 only
        {1.5, 10, false, "____________"},
    };
    for (const Case& c : cases) {
        // Clearing first means each case sees only what its own call wrote. With firstBox 2,
        // 99999999.99 needs ten positions (2 to 11) and fits, while 100000000 needs eleven and is
        // refused.
        DigitBoxes().fill(QString());
        EXPECT_EQ(MoneyToDigitBoxes(c.amount, c.firstBox), c.ok) << c.amount;
        EXPECT_EQ(boxes(), QString::fromUtf8(c.expected)) << c.amount;
    }
    // Positions 0 and 1 keep what the print put there when not needed.
    DigitBoxes()[0] = QStringLiteral("￥");
    MoneyToDigitBoxes(5, 0);
    EXPECT_EQ(DigitBoxes()[0], QStringLiteral("￥"));
}

TEST(Dates, DaysInMonthAndMonthStart)
{
    struct Case {
        QDate date;
        const char* days;
    } cases[] = {{QDate(2023, 1, 15), "31"}, {QDate(2023, 4, 1), "30"}, {QDate(2023, 2, 1), "28"},
                 {QDate(2024, 2, 29), "29"}, {QDate(1900, 2, 1), "28"}, {QDate(2000, 2, 1), "29"}};
    // DaysInMonth returns the day count as text. Century years are leap years only when divisible
    // by 400, which the 1900 and 2000 cases check.
    for (const Case& c : cases)
        EXPECT_EQ(DaysInMonth(c.date), QString::fromLatin1(c.days)) << c.date.toString().toStdString();
    // MonthStart(false) is today, and MonthStart(true) is the first day of the current month.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(MonthStart(false), today);
    EXPECT_EQ(MonthStart(true), QDate(today.year(), today.month(), 1));
}

TEST(Dates, ParsesTypedDates)
{
    // century is the current year rounded down to hundreds. "80-1-21" is read as 1980, while
    // "05-1-2" gets the current century plus 5, so two-digit years map to different centuries.
    const int century = QDate::currentDate().year() / 100 * 100;
    struct Case {
        const char* text;
        QDate expected;
    } cases[] = {
        {"1980-01-21", QDate(1980, 1, 21)}, {"2024-2-29", QDate(2024, 2, 29)}, {"2024/3/5", QDate(2024, 3, 5)},
        {"20240305", QDate(2024, 3, 5)},    {"80-1-21", QDate(1980, 1, 21)},
        {"05-1-2", QDate(century + 5, 1, 2)},
        {"2023-2-29", QDate()}, {"abc", QDate()}, {"", QDate()}, {"2024-13-01", QDate()},
    };
    // Impossible days or months, text that is not a date, and empty text all give a null QDate.
    for (const Case& c : cases)
        EXPECT_EQ(ParseDateText(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// CopyFileToDir overwrites a file of the same name in the target folder. Copying a file onto
// itself succeeds and keeps its content. A missing source or a missing folder returns false.
TEST(Files, CopyFileToDirReplacesAndReports)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a.bak"));
    QDir().mkpath(dir.filePath(QStringLiteral("to")));
    const QString target = dir.filePath(QStringLiteral("to/a.bak"));
    auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    write(source, "new");
    write(target, "old");
    EXPECT_TRUE(CopyFileToDir(source, dir.filePath(QStringLiteral("to"))));
    EXPECT_EQ(read(target), QByteArray("new"));
    EXPECT_TRUE(CopyFileToDir(source, dir.path()));  // onto itself: kept
    EXPECT_EQ(read(source), QByteArray("new"));
    EXPECT_FALSE(CopyFileToDir(dir.filePath(QStringLiteral("missing")), dir.path()));
    EXPECT_FALSE(CopyFileToDir(source, dir.filePath(QStringLiteral("no/such/folder"))));
}
