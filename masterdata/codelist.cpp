#include "masterdata/codelist.h"

namespace qf {

int CodeListTable::indexOf(const QString& column) const
{
    for (int i = 0; i < int(fields.size()); ++i)
        if (fields[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::vector<QSqlRecord> CodeListStore::records(const SqlCondition& filter) const
{
    QString sql = QStringLiteral("select * from ") + m_t.table;
    if (!filter.sql.isEmpty())
        sql += QStringLiteral(" where ") + filter.sql;
    if (!m_t.orderBy.isEmpty())
        sql += QStringLiteral(" order by ") + m_t.orderBy;
    return m_db.records(sql, filter.params);
}

bool CodeListStore::keyExists(const QString& key) const
{
    return m_db.exists(QStringLiteral("select 1 from %1 where %2 = ?").arg(m_t.table, m_t.key().column), {key});
}

bool CodeListStore::nameExists(const QString& name) const
{
    return m_db.exists(QStringLiteral("select 1 from %1 where %2 = ?").arg(m_t.table, m_t.name().column), {name});
}

QVariantMap CodeListStore::prepared(const QVariantMap& values) const
{
    QVariantMap out;
    for (const CodeListField& f : m_t.fields) {
        QVariant v = values.value(f.column);
        if (f.kind == CodeListField::Text) {
            QString s = v.toString();
            out[f.column] = m_t.trimInput ? s.trimmed() : s;
        } else if (f.kind == CodeListField::Number) {
            out[f.column] = roundQty(v.toDouble());
        } else {
            out[f.column] = v.isNull() ? QVariant() : bindValue(v.toDate());
        }
    }
    return out;
}

ListCheck CodeListStore::check(bool adding, const QString& oldKey, const QString& oldName,
                               const QVariantMap& raw) const
{
    const QVariantMap values = prepared(raw);
    const QString key = values.value(m_t.key().column).toString();
    const QString name = values.value(m_t.name().column).toString();
    if (key.isEmpty())
        return {0, m_t.emptyKey};
    if (name.isEmpty())
        return {1, m_t.emptyName};
    if ((adding || key != oldKey) && keyExists(key))
        return {0, adding || m_t.changedKeyExists.isEmpty() ? m_t.keyExists : m_t.changedKeyExists};
    if (!adding && !m_t.nameExists.isEmpty() && name != oldName && nameExists(name))
        return {1, m_t.nameExists};
    if (!adding && key != oldKey && m_t.renumberRefusal) {
        const QString refusal = m_t.renumberRefusal(m_db, oldKey, key);
        if (!refusal.isEmpty())
            return {0, refusal};
    }
    return {};
}

ListCheck CodeListStore::insert(const QVariantMap& raw) const
{
    Transaction tx(m_db);
    ListCheck c = check(true, QString(), QString(), raw);
    if (!c.ok())
        return c;
    const QVariantMap values = prepared(raw);
    QStringList cols, marks;
    QVariantList params;
    for (const CodeListField& f : m_t.fields) {
        if (!f.written)
            continue;
        cols << f.column;
        marks << QStringLiteral("?");
        params << values.value(f.column);
    }
    try {
        m_db.execute(QStringLiteral("insert into %1(%2) values(%3)").arg(m_t.table, cols.join(u','), marks.join(u',')),
                     params);
    } catch (const SqlError& e) {
        if (!Db::isUniqueViolation(e))
            throw;
        return {0, m_t.keyExists};
    }
    tx.commit();
    return {};
}

ListCheck CodeListStore::update(const QString& oldKey, const QString& oldName, const QVariantMap& raw) const
{
    Transaction tx(m_db);
    ListCheck c = check(false, oldKey, oldName, raw);
    if (!c.ok())
        return c;
    const QVariantMap values = prepared(raw);
    const QString key = values.value(m_t.key().column).toString();
    QStringList sets;
    QVariantList params;
    for (const CodeListField& f : m_t.fields) {
        if (!f.written)
            continue;
        sets << f.column + QStringLiteral(" = ?");
        params << values.value(f.column);
    }
    params << oldKey;
    try {
        m_db.execute(QStringLiteral("update %1 set %2 where %3 = ?").arg(m_t.table, sets.join(u','), m_t.key().column),
                     params);
    } catch (const SqlError& e) {
        if (!Db::isUniqueViolation(e))
            throw;
        return {0, m_t.changedKeyExists.isEmpty() ? m_t.keyExists : m_t.changedKeyExists};
    }
    if (key != oldKey && m_t.renumberCascade)
        m_t.renumberCascade(m_db, oldKey, key);
    tx.commit();
    return {};
}

QString CodeListStore::remove(const QString& key) const
{
    Transaction tx(m_db);
    if (m_t.deleteRefusal) {
        const QString refusal = m_t.deleteRefusal(m_db, key);
        if (!refusal.isEmpty())
            return refusal;
    }
    if (m_t.deleteCascade)
        m_t.deleteCascade(m_db, key);
    m_db.execute(QStringLiteral("delete from %1 where %2 = ?").arg(m_t.table, m_t.key().column), {key});
    tx.commit();
    return {};
}

}  // namespace qf
