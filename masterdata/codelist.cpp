/*
 * Runs the code-list tables from a CodeListTable description, with field 0 as the key and field 1
 * as the name, building the select, insert, update and delete statements from its column names. A
 * write goes through check, which refuses an empty key or name, normalises the values through
 * prepared and tests uniqueness. insert and update run that check inside their own transaction,
 * then write, turning a unique-constraint error into the same refusal the check gives. The table's
 * guards and rename cascade run in that transaction before the commit.
 */
#include "masterdata/codelist.h"

#include "common/refusal.h"
#include "common/textfields.h"

namespace qf {

int CodeListTable::indexOf(const QString& column) const
{
    // Case-insensitive, so "kmno" finds the field whose column is "KMNo"; -1 when no field has
    // that column.
    for (int i = 0; i < int(fields.size()); ++i)
        if (fields[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::vector<QSqlRecord> CodeListStore::records(const SqlCondition& filter) const
{
    // The filter's text follows "where" as written and its values are bound through filter.params;
    // "order by" is added only when the table names one.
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
    // One slot per field, sized before the loop and never grown, so the pointers the TextField
    // entries hold stay valid while CleanTextFields edits the texts.
    std::vector<QString> texts(m_t.fields.size());
    std::vector<TextField> checks;
    for (int i = 0; i < int(m_t.fields.size()); ++i) {
        const CodeListField& f = m_t.fields[i];
        const QVariant v = values.value(f.column);
        if (f.kind == CodeListField::Text || f.kind == CodeListField::NumberText) {
            texts[i] = v.toString();
            QString label = f.label;
            // "仓库编号：" becomes "仓库编号" before the label is handed to the text check.
            if (label.endsWith(u'：'))
                label.chop(1);
            checks.push_back({&texts[i], f.maxLength, label, f.objectName,
                              f.memo ? TextField::MultiLine : TextField::SingleLine});
        } else if (f.kind == CodeListField::Number) {
            out[f.column] = roundQty(v.toDouble());
        } else {
            // A null value stays null; anything else is read as a date and passed through
            // bindValue.
            out[f.column] = v.isNull() ? QVariant() : bindValue(v.toDate());
        }
    }
    // May throw Refusal; the cleaned texts are copied into the result only after it returns.
    CleanTextFields(checks);
    for (int i = 0; i < int(m_t.fields.size()); ++i)
        if (m_t.fields[i].kind == CodeListField::Text || m_t.fields[i].kind == CodeListField::NumberText)
            out[m_t.fields[i].column] = texts[i];
    return out;
}

void CodeListStore::check(bool adding, const QString& oldKey, const QString& oldName, const QVariantMap& raw) const
{
    const QString key = raw.value(m_t.key().column).toString();
    const QString name = raw.value(m_t.name().column).toString();
    // Emptiness is tested on the raw values before prepared, so a blank key gets the emptyKey
    // message rather than a width or text refusal.
    if (key.trimmed().isEmpty())
        throw Refusal(m_t.emptyKey, m_t.key().objectName);
    if (name.trimmed().isEmpty())
        throw Refusal(m_t.emptyName, m_t.name().objectName);
    const QVariantMap values = prepared(raw);
    checkUnique(adding, oldKey, oldName, values);
}

void CodeListStore::checkUnique(bool adding, const QString& oldKey, const QString& oldName,
                                const QVariantMap& values) const
{
    const QString key = values.value(m_t.key().column).toString();
    const QString name = values.value(m_t.name().column).toString();
    // When adding, any existing key is taken; when changing, only a key different from the old one
    // is looked up, so a row saved under its own key passes.
    if ((adding || key != oldKey) && keyExists(key))
        throw keyTaken(adding);
    // Names are checked only on a change, only when a nameExists message is set, and only when the
    // name differs from oldName; a new row is not tested for a repeated name here.
    if (!adding && !m_t.nameExists.isEmpty() && name != oldName && nameExists(name))
        throw Refusal(m_t.nameExists, m_t.name().objectName);
    if (!adding && key != oldKey && m_t.renumberGuard)
        m_t.renumberGuard(m_db, oldKey, key);
}

Refusal CodeListStore::keyTaken(bool adding) const
{
    // For a changed key, changedKeyExists when set, otherwise keyExists.
    return Refusal(adding || m_t.changedKeyExists.isEmpty() ? m_t.keyExists : m_t.changedKeyExists,
                   m_t.key().objectName);
}

void CodeListStore::insert(const QVariantMap& raw) const
{
    Transaction tx(m_db);
    // The check runs after the transaction opens, so its reads and the write share one
    // transaction; check discards its prepared values, so they are built again below.
    check(true, QString(), QString(), raw);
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
        // A unique violation, such as a row added elsewhere after the check, becomes the same
        // refusal as the check's; any other SQL error is rethrown and the transaction is not
        // committed.
        if (!Db::isUniqueViolation(e))
            throw;
        throw keyTaken(true);
    }
    tx.commit();
}

void CodeListStore::update(const QString& oldKey, const QString& oldName, const QVariantMap& raw) const
{
    Transaction tx(m_db);
    check(false, oldKey, oldName, raw);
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
    // The old key goes last, binding the placeholder of the trailing where clause.
    params << oldKey;
    // The name as stored now, not as the list showed it.
    const QVariant storedName = m_db.scalar(
        QStringLiteral("select %1 from %2 where %3 = ?").arg(m_t.name().column, m_t.table, m_t.key().column)
            + m_db.dialect().forUpdate(),
        {oldKey});
    // An invalid value means no row holds oldKey any more; the read carries the dialect's
    // forUpdate clause.
    if (!storedName.isValid())
        throw Refusal(QStringLiteral("此记录已被其他用户修改或删除，请刷新后重试！"), m_t.key().objectName);
    int changed = 0;
    try {
        changed = m_db.execute(
            QStringLiteral("update %1 set %2 where %3 = ?").arg(m_t.table, sets.join(u','), m_t.key().column), params);
    } catch (const SqlError& e) {
        if (!Db::isUniqueViolation(e))
            throw;
        throw keyTaken(false);
    }
    // Any count but exactly one means the row changed away between the read and the update.
    if (changed != 1)
        throw Refusal(QStringLiteral("此记录已被其他用户修改或删除，请刷新后重试！"), m_t.key().objectName);
    const QString name = values.value(m_t.name().column).toString();
    // The cascade compares with the stored name, not the caller's oldName, so it carries the name
    // the dependent rows actually hold.
    if (m_t.renameCascade && name != storedName.toString())
        m_t.renameCascade(m_db, storedName.toString(), name);
    tx.commit();
}

void CodeListStore::remove(const QString& key) const
{
    Transaction tx(m_db);
    // The guard runs before the delete; a Refusal it throws leaves the transaction uncommitted. A
    // key that no row holds deletes nothing and is not refused.
    if (m_t.deleteGuard)
        m_t.deleteGuard(m_db, key);
    m_db.execute(QStringLiteral("delete from %1 where %2 = ?").arg(m_t.table, m_t.key().column), {key});
    tx.commit();
}

}  // namespace qf
