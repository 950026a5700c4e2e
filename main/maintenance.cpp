/*
 * Runs the maintenance commands: console scripts split and run in one transaction, ad-hoc query
 * results, the PostgreSQL owner connection, compaction and backup. RunAdHocQuery marks a result
 * editable only after the query's shape, its table and every column are found among the stored
 * ones; UpdateAdHocRow and DeleteAdHocRow then find the row again by all its shown values and
 * require exactly one match. Backups are written to a temporary file beside the target and renamed
 * over it only once complete.
 */
#include "main/maintenance.h"

#include "app/dbroles.h"
#include "main/pgtools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <QUuid>
#include <filesystem>

namespace qf {

// ---------------------------------------------------------------- scripts

QStringList SplitSqlScript(const QString& script)
{
    QString text;
    for (const QString& line : script.split(u'\n')) {
        QString l = line;
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (!l.startsWith(QLatin1String("/*")))
            text += l;
    }
    QStringList out;
    QString current;
    QChar quote;
    // A quote opened by ' or " runs to the next same character, so the ; in 'a;b' does not end a
    // statement.
    for (QChar c : std::as_const(text)) {
        current += c;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            // The statement keeps its ";"; one with only blanks before the ";" is dropped, so ";;"
            // yields nothing.
            if (!QString(current).chopped(1).trimmed().isEmpty())
                out << current;
            current.clear();
        }
    }
    return out;
}

ScriptResult RunSqlScript(const Db& db, const QString& script)
{
    ScriptResult r;
    const QStringList statements = SplitSqlScript(script);
    // A script with no statements runs nothing and reports success with 0 executed.
    if (statements.isEmpty())
        return r;
    try {
        Transaction tx(db);
        for (const QString& s : statements) {
            try {
                // On the first failure the statement and message are recorded and returning skips
                // the commit; executed counts only the statements before it.
                db.exec(s);
            } catch (const SqlError& e) {
                r.failed = true;
                r.statement = s;
                r.error = e.engineMessage();
                return r;  // rolls the script back
            }
            ++r.executed;
        }
        tx.commit();
    } catch (const SqlError& e) {
        r.failed = true;
        r.statement = e.sql();
        r.error = e.engineMessage();
    }
    return r;
}

// ---------------------------------------------------------------- ad-hoc table

namespace {

// "select <plain columns> from Table [where ...] [order by ...]" and nothing
// that makes result columns other than stored values.
QString singleTableOf(const QString& sql)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\s*select\\s+.+?\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*((where|order\\s+by)\\b.*)?;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression derived(
        QStringLiteral("[(,]\\s*select\\b|\\b(join|union|group|distinct|having|as)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(sql);
    if (!m.hasMatch())
        return {};
    // The text up to the table name must hold no "(", and the whole statement no subselect, join,
    // union, group, distinct, having or as: "select No, Name from Goods where No>1" gives "Goods",
    // "select count(*) from Goods" gives nothing.
    const QString head = sql.left(m.capturedEnd(1));
    if (head.contains(u'(') || derived.match(sql).hasMatch())
        return {};
    return m.captured(1);
}

QString matchRow(const Db& db, const QStringList& columns)
{
    // PostgreSQL needs IS NOT DISTINCT FROM so that a NULL shown value matches a NULL stored one;
    // the other engine's IS compares the same way.
    const QString same = db.engine() == Engine::PostgreSQL ? QStringLiteral(" IS NOT DISTINCT FROM ?")
                                                           : QStringLiteral(" IS ?");
    QStringList parts;
    for (const QString& c : columns)
        parts << c + same;
    return parts.join(QStringLiteral(" and "));
}

void changeExactlyOne(const Db& db, const QString& sql, const QVariantList& params)
{
    Transaction tx(db);
    // Each change runs in its own transaction; a count other than 1 throws before the commit, so a
    // row with exact duplicates is never changed in all its copies.
    const int n = db.execute(sql, params);
    if (n != 1)
        throw Refusal(n == 0 ? QStringLiteral("这一行已被修改或删除，请重新查询。")
                             : QStringLiteral("有多行与这一行完全相同，不能只修改其中一行。"));
    tx.commit();
}

}  // namespace

AdHocTable RunAdHocQuery(const Db& db, const QString& sql)
{
    AdHocTable t;
    QSqlQuery q = db.exec(sql);
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        t.columns << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        t.rows.push_back(row);
    }
    // Editable only when every column is a stored column of that one table.
    const QString named = singleTableOf(sql);
    if (named.isEmpty() || t.columns.isEmpty())
        return t;
    QString table;
    // The typed name is matched to the real table names ignoring case, and the stored spelling is
    // kept for the statements built later.
    for (const QString& name : db.handle().tables())
        if (name.compare(named, Qt::CaseInsensitive) == 0)
            table = name;
    if (table.isEmpty())
        return t;
    const QSqlRecord stored = db.handle().record(table);
    QStringList seen;
    // Any column that is not stored in the table, or that appears twice, leaves the result
    // read-only.
    for (const QString& c : std::as_const(t.columns)) {
        if (stored.indexOf(c) < 0 || seen.contains(c, Qt::CaseInsensitive))
            return t;
        seen << c;
    }
    t.table = table;
    return t;
}

void UpdateAdHocRow(const Db& db, AdHocTable& t, int row, int column, const QVariant& value)
{
    if (!t.editable() || row < 0 || row >= int(t.rows.size()) || column < 0 || column >= t.columns.size())
        throw Refusal(QStringLiteral("这个查询的结果不能修改。"));
    const QVariantList& shown = t.rows[row];
    QVariant v = value;
    // An emptied cell of a number or date column becomes empty (NULL).
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && !shown[column].isNull() &&
        shown[column].typeId() != QMetaType::QString)
        v = QVariant();
    // Parameters are the new value followed by every shown value, one per placeholder of matchRow;
    // the shown row changes only after the database did.
    changeExactlyOne(db,
                     QStringLiteral("Update %1 set %2=? where %3").arg(t.table, t.columns[column], matchRow(db, t.columns)),
                     QVariantList{v} + shown);
    t.rows[row][column] = v;
}

void DeleteAdHocRow(const Db& db, AdHocTable& t, int row)
{
    if (!t.editable() || row < 0 || row >= int(t.rows.size()))
        throw Refusal(QStringLiteral("这个查询的结果不能删除。"));
    changeExactlyOne(db, QStringLiteral("Delete from %1 where %2").arg(t.table, matchRow(db, t.columns)), t.rows[row]);
    // Erasing shifts the later rows up by one, so row indices held by the caller move.
    t.rows.erase(t.rows.begin() + row);
}

// ---------------------------------------------------------------- owner

bool MaintenanceNeedsOwner(const Db& db)
{
    return db.engine() == Engine::PostgreSQL;
}

QString MaintenanceOwner(const Db& db)
{
    return RolesOf(db).owner;
}

MaintenanceConnection::MaintenanceConnection(const Db& db, const QString& ownerPassword) : m_db(db)
{
    if (!MaintenanceNeedsOwner(db))
        return;
    QString error;
    // The owner's connection gets its own name, the workstation's connection name plus "-owner",
    // beside the workstation's connection; on SQLite nothing is opened here.
    m_own = db.openAs(MaintenanceOwner(db), ownerPassword, db.connectionName() + QStringLiteral("-owner"), &error);
    if (!m_own.isOpen())
        throw Refusal(QStringLiteral("不能以数据库所有者“%1”的身份连接：\n%2").arg(MaintenanceOwner(db), error));
}

MaintenanceConnection::~MaintenanceConnection()
{
    m_own.close();
}

// ---------------------------------------------------------------- files

namespace {

// Writes the copy beside the target first, so a failed backup never
// destroys an older one.
QString temporaryBeside(const QString& target)
{
    // Eight hex characters of a fresh UUID keep concurrent backups into one folder apart, e.g.
    // "x.bak.tmp-1a2b3c4d".
    return target + QStringLiteral(".tmp-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

void moveInPlace(const QString& temp, const QString& target)
{
    std::error_code ec;
    // The rename replaces an existing target; on failure the temporary copy is removed and the
    // system's message becomes the refusal.
    std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        QFile::remove(temp);
        throw Refusal(QString::fromLocal8Bit(ec.message().c_str()));
    }
}

void backupSqlite(const Db& db, const QString& temp)
{
    try {
        // The path is bound as a parameter; a failed vacuum's partial file is removed before the
        // error is rethrown.
        db.exec(QStringLiteral("VACUUM INTO ?"), {temp});
    } catch (const SqlError&) {
        QFile::remove(temp);
        throw;
    }
}

void backupPostgres(const Db& db, const QString& temp)
{
    const QString program = PostgresProgram(QStringLiteral("pg_dump"));
    // An empty path means no pg_dump was found on this machine.
    if (program.isEmpty())
        throw Refusal(QStringLiteral("本机没有安装 PostgreSQL 的备份程序 pg_dump，无法备份服务器数据库。"
                                     "请安装 postgresql-client，或在服务器上用 pg_dump 备份。"));
    const QSqlDatabase h = db.handle();
    const QString err = RunPostgresProgram(
        program, QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file=") + temp} + PostgresConnectionArgs(h), h);
    if (!err.isEmpty()) {
        QFile::remove(temp);
        throw Refusal(err);
    }
}

}  // namespace

void CompactDatabase(const Db& db)
{
    // VACUUM cannot run inside a transaction, so an open one is refused first.
    if (db.inTransaction())
        throw Refusal(QStringLiteral("数据库正在使用中。"));
    // PostgreSQL skips, with a mere warning, every table the session does
    // not own.
    if (!MayChangeSchema(db))
        throw Refusal(QStringLiteral("压缩须以数据库所有者“%1”的身份进行。").arg(RolesOf(db).owner));
    db.exec(QStringLiteral("VACUUM"));
}

QString BackupFileName(const QString& chosen)
{
    // The suffix check ignores case, so "x.BAK" is kept as chosen.
    if (chosen.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".bak");
}

QString SuggestedBackupName(const Db& db, const QDate& day)
{
    const QString stored = db.handle().databaseName();
    // For SQLite the file's name loses its directory and last suffix, so "/data/shop.db" gives
    // "shop"; characters file names reject and blanks become "_", and an empty result falls back
    // to "qingfeng".
    QString name = db.engine() == Engine::SQLite ? QFileInfo(stored).completeBaseName() : stored;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("qingfeng");
    return name + u'-' + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".bak");
}

void BackupDatabase(const Db& db, const QString& target)
{
    const QString temp = temporaryBeside(target);
    if (db.engine() == Engine::PostgreSQL)
        backupPostgres(db, temp);
    else
        backupSqlite(db, temp);
    moveInPlace(temp, target);
}

}  // namespace qf
