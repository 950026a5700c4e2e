/*
 * Builds bound SQL search conditions over a set of text columns plus a pinyin initials column.
 * SearchCondition is the core. CopiedNameCondition wraps it for names copied into documents, and
 * the *SearchColumns functions supply the column sets, each qualified by an optional table alias.
 */
#include "masterdata/textsearch.h"

#include "app/pinyin.h"

namespace qf {

SqlCondition SearchCondition(const Dialect& d, const SearchColumns& columns, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    QStringList any;
    SqlCondition c;
    // One pattern is built from the trimmed text and bound once per column, in column order, so
    // the values line up with the placeholders.
    const QString pattern = Dialect::containsPattern(t);
    const bool caseMatters = Dialect::hasCase(t);
    for (const QString& column : columns.parts) {
        any << d.likeCondition(column, caseMatters);
        c.params << pattern;
    }
    // Initials are stored in lower case, and compared so.
    if (!columns.pinyin.isEmpty()) {
        // Skipped when the text yields no initials to search.
        if (const QString initials = PinyinSearchText(t); !initials.isEmpty()) {
            any << d.likeCondition(columns.pinyin, false);
            c.params << Dialect::containsPattern(initials);
        }
    }
    c.sql = QStringLiteral("(") + any.join(QStringLiteral(" or ")) + QStringLiteral(")");
    return c;
}

SqlCondition CopiedNameCondition(const Dialect& d, const CopiedName& name, const QString& text)
{
    const SqlCondition s = SearchCondition(d, name.columnsOf(QStringLiteral("s")), text);
    if (s.sql.isEmpty())
        return s;
    // Values bind in placeholder order: the copy's pattern first, then the subquery's values from
    // s.
    return {QStringLiteral("(%1 or %2 in (select s.%3 from %4 s where %5))")
                .arg(d.likeCondition(name.copy, Dialect::hasCase(text)), name.link, QLatin1String(name.key), QLatin1String(name.table), s.sql),
            QVariantList{Dialect::containsPattern(text.trimmed())} + s.params};
}

namespace {
SearchColumns columnsOf(const QString& alias, std::initializer_list<const char*> parts)
{
    // An empty alias leaves the columns unqualified, and the PinYin column is always set.
    const QString prefix = alias.isEmpty() ? QString() : alias + u'.';
    SearchColumns s;
    for (const char* p : parts)
        s.parts << prefix + QLatin1String(p);
    s.pinyin = prefix + QStringLiteral("PinYin");
    return s;
}
}  // namespace

SearchColumns GoodsSearchColumns(const QString& alias)
{
    return columnsOf(alias, {"GNo", "GName", "GSpec"});
}

SearchColumns GoodsNameSearchColumns(const QString& alias)
{
    return columnsOf(alias, {"GName", "GSpec"});
}

SearchColumns CompanySearchColumns(const QString& alias)
{
    return columnsOf(alias, {"CNo", "CName"});
}

SearchColumns EmployeeSearchColumns(const QString& alias)
{
    return columnsOf(alias, {"ENo", "EName"});
}

}  // namespace qf
