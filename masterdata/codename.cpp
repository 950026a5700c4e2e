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
    QSqlQuery q = db.exec(QStringLiteral("select %1,%2 from %3 where %1 = ? or %2 = ? order by %1")
                              .arg(s.codeColumn, s.nameColumn, s.table),
                          {text, text});
    if (!q.next())
        return std::nullopt;
    return CodeName{q.value(0).toString(), q.value(1).toString()};
}

QStringList CodeNameItems(const Db& db, const CodeNameSource& s)
{
    QStringList out;
    const bool indent = !s.levelColumn.isEmpty();
    QSqlQuery q = db.exec(QStringLiteral("select %1%2 from %3 order by %4")
                              .arg(s.nameColumn, indent ? u',' + s.levelColumn : QString(), s.table, s.codeColumn));
    while (q.next()) {
        QString name = q.value(0).toString();
        if (indent) {
            const int level = q.value(1).toInt();
            if (level >= 2)
                name.prepend(QString((level - 1) * 3, u' '));
        }
        out << name;
    }
    return out;
}

}  // namespace qf
