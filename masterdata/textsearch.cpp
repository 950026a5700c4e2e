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
    const QString pattern = Dialect::containsPattern(t);
    for (const QString& column : columns.parts) {
        any << d.likeCondition(column);
        c.params << pattern;
    }
    if (!columns.pinyin.isEmpty()) {
        if (const QString initials = PinyinSearchText(t); !initials.isEmpty()) {
            any << d.likeCondition(columns.pinyin);
            c.params << Dialect::containsPattern(initials);
        }
    }
    c.sql = QStringLiteral("(") + any.join(QStringLiteral(" or ")) + QStringLiteral(")");
    return c;
}

namespace {
SearchColumns columnsOf(const QString& alias, std::initializer_list<const char*> parts)
{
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
