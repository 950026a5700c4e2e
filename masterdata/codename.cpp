/*
 * Supplies the goods-category code-or-name source and resolves typed text against any such source
 * by looking for a row whose code or name equals it, taking the first row in code order.
 */
#include "masterdata/codename.h"

namespace qf {

const CodeNameSource& goodsCategorySource()
{
    static const CodeNameSource s{QStringLiteral("GType"), QStringLiteral("TypeNo"), QStringLiteral("TypeName"),
                                  QString(), QStringLiteral("请输入正确的类别编号或名称！")};
    return s;
}

std::optional<CodeName> ResolveCodeOrName(const Db& db, const CodeNameSource& s, const QString& textIn)
{
    const QString text = textIn.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The same trimmed text is bound to both placeholders, so "A01" may match a code and "原材料" a
    // name.
    QSqlQuery q = db.exec(QStringLiteral("select %1,%2 from %3 where %1 = ? or %2 = ? order by %1")
                              .arg(s.codeColumn, s.nameColumn, s.table),
                          {text, text});
    if (!q.next())
        return std::nullopt;
    return CodeName{q.value(0).toString(), q.value(1).toString()};
}

}  // namespace qf
