#pragma once
// Hostile texts for every service that takes text: quotes, wildcards,
// backslashes, SQL fragments, comments, emoji, bidirectional marks,
// control characters, blanks around, NULs and a text wider than a column.
// A service stores each exactly as its text rule leaves it, or refuses it
// with a clear message and stores nothing.  A search takes each literally:
// it finds only what holds the text, and nothing for a text that no stored
// text can hold (one with a NUL); it never fails with an SQL error.

#include <QChar>
#include <QString>
#include <vector>

namespace qftest {

struct Hostile {
    enum Rule {
        Stored,  // stored as typed (single-line texts trimmed)
        Nul,     // holds a NUL: refused by every change, found by no search
        Wide,    // wider than the column: refused where the field has a width
    };
    const char* what;
    QString text;
    Rule rule = Stored;
};

// `width` is the width of the narrowest field the caller puts the texts
// into; the last text is one character wider.
inline std::vector<Hostile> HostileTexts(int width)
{
    return {
        {"apostrophe", QStringLiteral("O'Brien 商行")},
        {"double quotes", QStringLiteral("\"引号\"公司")},
        {"percent", QStringLiteral("100% 纯棉")},
        {"underscore", QStringLiteral("a_b")},
        {"lone percent", QStringLiteral("%")},
        {"lone underscore", QStringLiteral("_")},
        {"backslash", QStringLiteral("back\\slash")},
        {"trailing backslash", QStringLiteral("路径\\")},
        {"escaped percent", QStringLiteral("\\%")},
        {"statement", QStringLiteral("'; DROP TABLE Company; --")},
        {"always true", QStringLiteral("x' OR '1'='1")},
        {"comment", QStringLiteral("/* 注释 */ 商店")},
        {"emoji", QStringLiteral("笑脸😀商店")},
        {"right-to-left override", QStringLiteral("\u202Eevil\u202C 商店")},
        {"tab", QStringLiteral("tab\there")},
        {"control character", QStringLiteral("ctrl") + QChar(1) + QStringLiteral("char")},
        {"escape sequence", QStringLiteral("esc") + QChar(0x1B) + QStringLiteral("[0m")},
        {"delete character", QStringLiteral("del") + QChar(0x7F) + QStringLiteral("char")},
        {"spaces around", QStringLiteral("  留空  ")},
        {"NUL inside", QStringLiteral("NUL") + QChar(0) + QStringLiteral("inside"), Hostile::Nul},
        {"NUL alone", QString(QChar(0)), Hostile::Nul},
        {"NUL wildcard", QStringLiteral("%") + QChar(0) + QStringLiteral("%"), Hostile::Nul},
        {"over the width", QString(width + 1, QChar(u'长')), Hostile::Wide},
    };
}

// True when a print shows every character of the text as a glyph a PDF
// reader gives back: no control, format (bidirectional) or non-BMP
// characters.
inline bool PrintsLiterally(const QString& text)
{
    for (const QChar c : text)
        if (c.isSurrogate() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    return true;
}

}  // namespace qftest
