/*
 * Evaluates footer and summary expressions by lexing the string into tokens and parsing them by
 * recursive descent, computing values during the parse rather than building a tree. Parser holds
 * one token of lookahead from Lexer: term reads literals, parentheses and names, call resolves
 * names against the ExprContext, and expression folds chains of '+'. Page number and page count
 * come out as private-use marks that ResolvePageMarks replaces once the page is known.
 * SummedFields runs the same parser with no context only to collect the names given to SUM.
 */
#include "report/expression.h"

#include "report/datasource.h"
#include "report/mask.h"

#include <optional>

namespace qf::report {

namespace {

// End is both the default and end of input; Bad is an unterminated quoted text, which no term
// accepts, so the whole expression fails to parse.
struct Token {
    enum Type { End, Text, Number, Ident, Open, Close, Plus, Comma, Bad } type = End;
    QString text;
};

class Lexer {
public:
    explicit Lexer(const QString& s) : m_s(s) {}

    Token next()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
        if (m_pos >= m_s.size())
            return {Token::End, {}};
        const QChar c = m_s[m_pos];
        switch (c.unicode()) {
        case u'(': ++m_pos; return {Token::Open, {}};
        case u')': ++m_pos; return {Token::Close, {}};
        case u'+': ++m_pos; return {Token::Plus, {}};
        case u',': ++m_pos; return {Token::Comma, {}};
        case u'\'': return quoted();
        default: break;
        }
        if (c.isDigit())
            return number();
        // Any other character, such as '-' or '*', starts an identifier that runs up to a space or
        // one of ( ) + , ' so "a-b" is a single name.
        return identifier();
    }

private:
    Token quoted()
    {
        QString text;
        ++m_pos;
        while (m_pos < m_s.size()) {
            const QChar c = m_s[m_pos++];
            if (c != u'\'') {
                text += c;
            } else if (m_pos < m_s.size() && m_s[m_pos] == u'\'') {
                text += c;  // '' inside a text is one quote
                ++m_pos;
            } else {
                return {Token::Text, text};
            }
        }
        return {Token::Bad, {}};  // unterminated text
    }

    Token number()
    {
        const qsizetype start = m_pos;
        // A digit-led run of digits and dots; the text is kept as written and converted only in
        // term.
        while (m_pos < m_s.size() && (m_s[m_pos].isDigit() || m_s[m_pos] == u'.'))
            ++m_pos;
        return {Token::Number, m_s.mid(start, m_pos - start)};
    }

    Token identifier()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_s.size()) {
            const QChar c = m_s[m_pos];
            if (c.isSpace() || c == u'(' || c == u')' || c == u'+' || c == u',' || c == u'\'')
                break;
            ++m_pos;
        }
        return {Token::Ident, m_s.mid(start, m_pos - start)};
    }

    // Only a reference is held, so the string must outlive the lexer; the parser and the public
    // functions keep it alive for the whole parse.
    const QString& m_s;
    qsizetype m_pos = 0;
};

// Texts are excluded even when they hold digits, so '1'+'2' joins to "12" while number-typed
// values add.
bool isNumeric(const QVariant& v)
{
    double d;
    return v.typeId() != QMetaType::QString && NumberOf(v, &d);
}

// Non-text values go through FormatValue without a mask, e.g. a double 3.0 prints "3" and a date
// prints yyyy-MM-dd.
QString asText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? v.toString() : FormatValue(v);
}

// Recursive descent over the tokens; nullopt on a syntax error.
class Parser {
public:
    // Reading the first token here lets term start from a filled m_tok.
    Parser(const QString& s, const ExprContext* ctx) : m_lex(s), m_ctx(ctx) { advance(); }

    std::optional<QVariant> parseAll()
    {
        auto v = expression();
        // Tokens left after a complete expression, as in "'a' 'b'", count as a syntax error.
        if (!v || m_tok.type != Token::End)
            return std::nullopt;
        return v;
    }

    // Names given to SUM in the order met, duplicates kept.
    QStringList summed;

private:
    void advance() { m_tok = m_lex.next(); }

    std::optional<QVariant> expression()
    {
        auto left = term();
        // Left-associative: 1+2+'x' adds to 3.0, then joins as "3x"; 'x'+1+2 gives "x1" and then
        // "x12".
        while (left && m_tok.type == Token::Plus) {
            advance();
            auto right = term();
            if (!right)
                return std::nullopt;
            if (isNumeric(*left) && isNumeric(*right))
                left = left->toDouble() + right->toDouble();
            else
                left = asText(*left) + asText(*right);
        }
        return left;
    }

    std::optional<QVariant> term()
    {
        // Copied before advance overwrites m_tok.
        const Token t = m_tok;
        switch (t.type) {
        case Token::Text: advance(); return QVariant(t.text);
        case Token::Number: advance(); return QVariant(t.text.toDouble());
        case Token::Open: {
            advance();
            auto v = expression();
            if (!v || m_tok.type != Token::Close)
                return std::nullopt;
            advance();
            return v;
        }
        case Token::Ident: {
            advance();
            QList<QVariant> args;
            if (m_tok.type == Token::Open) {
                advance();
                // Only an identifier is taken literally as the field name; SUM('x') or SUM(a+b) go
                // through the general argument list.
                if (t.text.compare(u"SUM", Qt::CaseInsensitive) == 0 && m_tok.type == Token::Ident) {
                    args << QVariant(m_tok.text);  // SUM takes a field name, not its value
                    advance();
                } else {
                    while (m_tok.type != Token::Close) {
                        auto a = expression();
                        if (!a)
                            return std::nullopt;
                        args << *a;
                        if (m_tok.type == Token::Comma)
                            advance();
                        else if (m_tok.type != Token::Close)
                            return std::nullopt;
                    }
                }
                if (m_tok.type != Token::Close)
                    return std::nullopt;
                advance();
            }
            // A name without parentheses reaches call with no arguments too, so PAGENUMBER and
            // PAGENUMBER() are the same; functions match case-insensitively, fields use the name
            // as written.
            return call(t.text.toUpper(), t.text, args);
        }
        default:
            return std::nullopt;
        }
    }

    std::optional<QVariant> call(const QString& upper, const QString& name, const QList<QVariant>& args)
    {
        if (upper == u"PAGENUMBER")
            return QVariant(QString(QChar(kPageNumberMark)));
        if (upper == u"PAGECOUNT")
            return QVariant(QString(QChar(kPageCountMark)));
        if (upper == u"DATE")
            return QVariant(m_ctx ? m_ctx->date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        if (upper == u"TIME")
            return QVariant(m_ctx ? m_ctx->time.toString(QStringLiteral("hh:mm:ss")) : QString());
        // A double, so COUNT adds to numbers instead of joining as text.
        if (upper == u"COUNT")
            return QVariant(double(m_ctx ? m_ctx->count : 0));
        if (upper == u"SUM") {
            if (args.size() != 1)
                return std::nullopt;
            summed << args[0].toString();
            // Without a context or sum callback SUM is 0, which lets SummedFields parse with no
            // context.
            return QVariant(m_ctx && m_ctx->sum ? m_ctx->sum(args[0].toString()) : 0.0);
        }
        if (upper == u"FORMATNUMBER") {
            if (args.size() != 2)
                return std::nullopt;
            // The mask comes first, the value second.
            return QVariant(FormatValue(args[1], args[0].toString()));
        }
        // An unknown name with arguments fails the whole parse, so the expression prints as
        // written.
        if (!args.isEmpty())
            return std::nullopt;  // an unknown function
        // A lone field keeps its own type; without data the result is an invalid QVariant.
        if (m_ctx && m_ctx->data)
            return m_ctx->data->value(name);
        return QVariant();
    }

    Lexer m_lex;
    const ExprContext* m_ctx;
    Token m_tok;
};

}  // namespace

QVariant EvaluateExpr(const QString& expression, const ExprContext& ctx)
{
    Parser p(expression, &ctx);
    auto v = p.parseAll();
    return v ? *v : QVariant(expression);
}

QStringList SummedFields(const QString& expression)
{
    Parser p(expression, nullptr);
    // The parse result is ignored; on a syntax error the names collected before the error are
    // still returned.
    p.parseAll();
    return p.summed;
}

QString ResolvePageMarks(QString text, int pageNumber, int pageCount)
{
    text.replace(QChar(kPageNumberMark), QString::number(pageNumber));
    text.replace(QChar(kPageCountMark), QString::number(pageCount));
    return text;
}

}  // namespace qf::report
