// The barcode rules: check digits, what the goods card takes and refuses,
// and the in-store codes.
#include "common/barcode.h"

#include <gtest/gtest.h>

using namespace qf;

// EanCheckDigit accepts only 12 digits (an EAN-13 body) or 7 digits (an EAN-8 body); anything else
// gives -1. For 9638507 the weights run 3,1,3,... from the left: 27+6+9+8+15+0+21=86, and the
// check is (10-6)%10=4.
TEST(Barcode, CheckDigits)
{
    struct Case {
        const char* digits;
        int check;
    } const cases[] = {
        {"690123456789", 2},  // a Chinese maker's prefix (690-699)
        {"400638133393", 1},
        {"978020137962", 4},  // a book (ISBN 978-0-201-37962-?)
        {"200000000001", 5},  // our first in-store code
        {"000000000000", 0},
        {"9638507", 4},       // EAN-8
        {"5512345", 7},
        {"69012345678", -1},  // 11 digits: neither
        {"69012345678X", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EanCheckDigit(QString::fromLatin1(c.digits)), c.check) << c.digits;
}

// An empty result from BarcodeRefusal means the code is taken. Surrounding spaces are trimmed.
// Only all-digit codes of 13 or 8 characters are EAN, and they must carry the right check digit.
// Digit strings of 12 or 7 are refused with the completed code suggested. Everything else is Code
// 128, limited to 32 characters and refused for non-ASCII characters or tabs.
TEST(Barcode, WhatTheGoodsCardTakes)
{
    struct Case {
        QString code;
        BarcodeKind kind;
        const char* refusal;  // a part of the message; nullptr: taken
    } const cases[] = {
        {QStringLiteral("6901234567892"), BarcodeKind::Ean13, nullptr},
        {QStringLiteral("  6901234567892 "), BarcodeKind::Ean13, nullptr},
        {QStringLiteral("96385074"), BarcodeKind::Ean8, nullptr},
        {QStringLiteral(""), BarcodeKind::Code128, nullptr},
        {QStringLiteral("A01-001/x"), BarcodeKind::Code128, nullptr},
        {QStringLiteral("12345"), BarcodeKind::Code128, nullptr},  // short numbers are Code 128
        {QStringLiteral("12345678901234"), BarcodeKind::Code128, nullptr},
        {QStringLiteral("ab cd"), BarcodeKind::Code128, nullptr},
        {QString(32, u'x'), BarcodeKind::Code128, nullptr},
        {QStringLiteral("6901234567891"), BarcodeKind::Ean13, "最后一位应为 2"},
        {QStringLiteral("96385075"), BarcodeKind::Ean8, "最后一位应为 4"},
        {QStringLiteral("690123456789"), BarcodeKind::Code128, "应为 6901234567892"},
        {QStringLiteral("9638507"), BarcodeKind::Code128, "应为 96385074"},
        {QString(33, u'x'), BarcodeKind::Code128, "不能超过 32"},
        {QStringLiteral("条码1"), BarcodeKind::Code128, "“条”不能用在条码中"},
        {QStringLiteral("a\tb"), BarcodeKind::Code128, "不能用在条码中"},
        {QStringLiteral("é1"), BarcodeKind::Code128, "不能用在条码中"},
    };
    for (const Case& c : cases) {
        const QString why = BarcodeRefusal(c.code);
        if (c.refusal)
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.refusal))) << c.code.toStdString() << ": " << why.toStdString();
        else
            EXPECT_TRUE(why.isEmpty()) << c.code.toStdString() << ": " << why.toStdString();
        // The kind is checked only for codes that are taken, and on the trimmed text.
        if (!c.refusal)
            EXPECT_EQ(KindOfBarcode(c.code.trimmed()), c.kind) << c.code.toStdString();
    }
}

TEST(Barcode, InStoreCodesBeginWithTwoAndCarryTheirCheckDigit)
{
    // An in-store code is '2', then the serial in 11 digits, then the check digit. For 42 the body
    // is 200000000042: 2+4+2*3=12, so the check is 8.
    EXPECT_EQ(InStoreBarcode(1), QStringLiteral("2000000000015"));
    EXPECT_EQ(InStoreBarcode(42), QStringLiteral("2000000000428"));
    EXPECT_EQ(InStoreBarcode(99'999'999'999LL), QStringLiteral("2999999999991"));
    // Serials run from 1 to 99,999,999,999; 0 and 100,000,000,000 give no code.
    EXPECT_FALSE(InStoreBarcode(0));
    EXPECT_FALSE(InStoreBarcode(100'000'000'000LL));
    for (qint64 serial : {1LL, 7LL, 123456789LL, 10'000'000'000LL}) {
        const QString code = *InStoreBarcode(serial);
        EXPECT_EQ(code.size(), 13);
        EXPECT_TRUE(code.startsWith(u'2'));
        // Every generated code must also pass the goods card's own check.
        EXPECT_TRUE(BarcodeRefusal(code).isEmpty()) << code.toStdString();
    }
}
