/*
 * Checks CleanTextFields, which takes a list of fields and cleans each QString in place. Each
 * field is a pointer to the string, a width limit, a caption, an object name and an optional
 * MultiLine flag. Single-line texts are trimmed, multi-line texts are kept as they are, and null
 * strings become empty. A text that is too long or holds a NUL character is refused, and the
 * refusal, caught through RefusalOf, carries a message built from the field's caption and the
 * object name of that field.
 */
#include "common/refusal.h"
#include "common/textfields.h"
#include "printers.h"
#include "support/refusalof.h"

#include <gtest/gtest.h>

using namespace qf;
using qftest::RefusalOf;

TEST(TextFields, SingleLineTextsAreTrimmedMemosKeptNullsEmptied)
{
    QString number = QStringLiteral("  A01 ");
    // The tab and the ideographic space U+3000 are both trimmed, so trimming covers Unicode
    // whitespace and not only ASCII.
    QString name = QStringLiteral("\t原料\u3000");
    QString remark = QStringLiteral("  第一行\n  第二行  ");
    QString none;
    // The name's width of 0 accepts its text, so 0 puts no limit on it. The phone field's null
    // string comes out empty rather than null.
    CleanTextFields({{&number, 3, QStringLiteral("编号"), QStringLiteral("ledNo")},
                     {&name, 0, QStringLiteral("名称"), QStringLiteral("ledName")},
                     {&remark, 20, QStringLiteral("备注"), QStringLiteral("meRemark"), TextField::MultiLine},
                     {&none, 5, QStringLiteral("电话"), QStringLiteral("ledPhone")}});
    EXPECT_EQ(number, QStringLiteral("A01"));  // the width counts after trimming
    EXPECT_EQ(name, QStringLiteral("原料"));
    // A MultiLine field keeps its leading and trailing spaces and its line break.
    EXPECT_EQ(remark, QStringLiteral("  第一行\n  第二行  "));
    EXPECT_FALSE(none.isNull());
    EXPECT_TRUE(none.isEmpty());
}

TEST(TextFields, TooLongOrNulTextsAreRefusedNamingTheField)
{
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    struct Case {
        QString number, remark;
        const char* message;  // nullptr: accepted
        const char* field;
    };
    // The width counts characters, not bytes: five CJK characters go past 3 just as four digits
    // do. The limit is inclusive, so 50 characters pass and 51 are refused.
    const Case cases[] = {
        {QStringLiteral("1234"), QString(), "编号不能超过3个字符！", "ledNo"},
        {QStringLiteral("货物一二三"), QString(), "编号不能超过3个字符！", "ledNo"},
        {QStringLiteral("123"), QString(50, u'x'), nullptr, ""},
        {QStringLiteral("123"), QString(51, u'x'), "备注不能超过50个字符！", "meRemark"},
        {nul, QString(), "编号中含有不能保存的空字符（NUL）！", "ledNo"},
        {QStringLiteral("1"), nul, "备注中含有不能保存的空字符（NUL）！", "meRemark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "accepted");
        // Each case cleans fresh copies, because CleanTextFields changes the strings it is given.
        QString number = c.number, remark = c.remark;
        const auto r = RefusalOf([&] {
            CleanTextFields({{&number, 3, QStringLiteral("编号"), QStringLiteral("ledNo")},
                             {&remark, 50, QStringLiteral("备注"), QStringLiteral("meRemark"), TextField::MultiLine}});
        });
        // RefusalOf yields a value only when the call was refused, so its presence must match
        // whether the case expects a message.
        ASSERT_EQ(r.has_value(), c.message != nullptr);
        if (r) {
            EXPECT_EQ(r->message(), QString::fromUtf8(c.message));
            EXPECT_EQ(r->field(), QLatin1String(c.field));
        }
    }
}
