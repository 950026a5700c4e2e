#include "app/db.h"

#include "app/dbsession.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <cmath>

namespace qf {

namespace {
// Open transactions per connection name, so nested guards join the outer one.
// A connection lives in the thread that opened it, so each thread keeps its own.
QHash<QString, int>& transactionDepth()
{
    thread_local QHash<QString, int> depth;
    return depth;
}
}  // namespace

SqlError::SqlError(const QString& sql, const QString& engineMessage)
    : std::runtime_error((engineMessage + QStringLiteral("\n") + sql).toStdString()),
      m_sql(sql), m_message(engineMessage)
{
}

QString SqlError::text() const
{
    if (m_sql.isEmpty())
        return m_message;
    return m_message + QStringLiteral("\n\n") + m_sql;
}

// ---------------------------------------------------------------- Dialect

QString Dialect::limit(int n) const
{
    return QStringLiteral(" LIMIT %1").arg(n);
}

QString Dialect::dateRangeCondition(const QString& column)
{
    return column + QStringLiteral(" >= ? and ") + column + QStringLiteral(" < ?");
}

QVariantList Dialect::dateRangeParams(const DateRange& r)
{
    return {r.from.toString(QStringLiteral("yyyy-MM-dd")),
            r.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))};
}

DateRange Dialect::monthRange(int year, int month)
{
    QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1)};
}

DateRange Dialect::yearRange(int year)
{
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

QString Dialect::daysBetween(const QString& a, const QString& b) const
{
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("(CAST(%2 AS date) - CAST(%1 AS date))").arg(a, b);
    return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)").arg(a, b);
}

QString Dialect::roundTo(const QString& expr, int digits) const
{
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("round(CAST(%1 AS numeric), %2)").arg(expr).arg(digits);
    return QStringLiteral("round(%1, %2)").arg(expr).arg(digits);
}

QString Dialect::likeCondition(const QString& column) const
{
    const char* op = m_engine == Engine::PostgreSQL ? " ILIKE ? ESCAPE '\\'" : " LIKE ? ESCAPE '\\'";
    return column + QLatin1String(op);
}

QString Dialect::escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QString Dialect::containsPattern(const QString& text)
{
    return QStringLiteral("%") + escapeLike(text) + QStringLiteral("%");
}

QString Dialect::prefixPattern(const QString& text)
{
    return escapeLike(text) + QStringLiteral("%");
}

QString Dialect::round(const QString& expr, int decimals) const
{
    // PostgreSQL rounds to a number of places only on numeric.
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("round(CAST(%1 AS numeric), %2)").arg(expr).arg(decimals);
    return QStringLiteral("round(%1, %2)").arg(expr).arg(decimals);
}

QString Dialect::forUpdate() const
{
    return m_engine == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
}

QString Dialect::autoId() const
{
    return m_engine == Engine::PostgreSQL ? QStringLiteral("SERIAL PRIMARY KEY")
                                          : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString Dialect::number() const
{
    // PostgreSQL keeps exact decimals; SQLite has only floating point.
    return m_engine == Engine::PostgreSQL ? QStringLiteral("NUMERIC") : QStringLiteral("REAL");
}

QString Dialect::dateTime() const
{
    return m_engine == Engine::PostgreSQL ? QStringLiteral("TIMESTAMP") : QStringLiteral("TEXT");
}

QString Dialect::blob() const
{
    return m_engine == Engine::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
}

QString Dialect::text(int width)
{
    return width > 0 ? QStringLiteral("VARCHAR(%1)").arg(width) : QStringLiteral("TEXT");
}

// ---------------------------------------------------------------- values

QVariant bindValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")))
                                    : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::QDateTime:
        return v.toDateTime().isValid()
                   ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                   : QVariant(QMetaType(QMetaType::QString));
    default:
        return v;
    }
}

QDateTime toDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

QDate toDate(const QVariant& v)
{
    // Stored dates are mostly "yyyy-MM-dd" texts: read those directly, the
    // format-by-format parse of toDateTime is a hundred times slower.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.size() == 10 || (s.size() > 10 && (s[10] == u' ' || s[10] == u'T'))) {
            const QDate d = QDate::fromString(QStringView(s).left(10), Qt::ISODate);
            if (d.isValid())
                return d;
        }
    }
    return toDateTime(v).date();
}

double roundMoney(double v)
{
    return std::round(v * 100.0) / 100.0;
}

double roundQty(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

bool sameMoney(double a, double b)
{
    return std::llround(a * 100.0) == std::llround(b * 100.0);
}

// ---------------------------------------------------------------- Db

Db::Db(const QString& connectionName) : m_name(connectionName)
{
    QSqlDatabase d = QSqlDatabase::database(m_name, false);
    m_dialect = Dialect(d.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite);
}

namespace {
// The file itself when it exists (links resolved), otherwise the cleaned
// absolute path.
QString samePathKey(const QString& path)
{
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}
}  // namespace

bool IsOpenSqliteFile(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    QString file = path;
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        if (file.endsWith(QLatin1String(journal))) {
            file.chop(qsizetype(qstrlen(journal)));
            break;
        }
    }
    const QString key = samePathKey(file);
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase d = QSqlDatabase::database(name, false);
        if (d.driverName() != QLatin1String("QSQLITE") || !d.isOpen())
            continue;
        const QString dbFile = d.databaseName();
        if (dbFile.isEmpty() || dbFile == QLatin1String(":memory:"))
            continue;
        if (samePathKey(dbFile) == key)
            return true;
    }
    return false;
}

Db Db::openSqlite(const QString& path, const QString& connectionName, QString* error)
{
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        d.setDatabaseName(path);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!d.open()) {
            if (error)
                *error = d.lastError().text();
            return {};
        }
    }
    Db db(connectionName);
    if (!prepareSession(db, error))
        return {};
    return db;
}

Db Db::openPostgres(const QString& host, int port, const QString& database, const QString& user,
                    const QString& password, const QString& connectionName, QString* error)
{
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        d.setHostName(host);
        if (port > 0)
            d.setPort(port);
        d.setDatabaseName(database);
        d.setUserName(user);
        d.setPassword(password);
        d.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!d.open()) {
            if (error)
                *error = d.lastError().text();
            QSqlDatabase::removeDatabase(connectionName);
            return {};
        }
    }
    Db db(connectionName);
    if (!prepareSession(db, error))
        return {};
    return db;
}

bool Db::prepareSession(const Db& db, QString* error)
{
    const QStringList statements = db.engine() == Engine::SQLite
        ? QStringList{QStringLiteral("PRAGMA foreign_keys=OFF"), QStringLiteral("PRAGMA journal_mode=WAL"),
                      QStringLiteral("PRAGMA case_sensitive_like=OFF")}
        : QStringList{QStringLiteral("SET client_min_messages=warning"), QStringLiteral("SET datestyle='ISO, YMD'")};
    try {
        for (const QString& sql : statements)
            db.exec(sql);
    } catch (const SqlError& e) {
        if (error)
            *error = e.engineMessage();
        Db(db).close();
        return false;
    }
    if (!PrepareSessionIdentity(db, error)) {
        Db(db).close();
        return false;
    }
    return true;
}

Db Db::openAnother(const QString& connectionName, QString* error) const
{
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    {
        // The overload by name may be called from another thread than the
        // one that owns the original connection.
        QSqlDatabase d = QSqlDatabase::cloneDatabase(m_name, connectionName);
        if (!d.isValid() || !d.open()) {
            if (error)
                *error = d.isValid() ? d.lastError().text() : QStringLiteral("connection %1 not found").arg(m_name);
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            return {};
        }
    }
    Db db(connectionName);
    if (!prepareSession(db, error))
        return {};
    return db;
}

Db Db::openAs(const QString& user, const QString& password, const QString& connectionName, QString* error) const
{
    const QSqlDatabase h = handle();
    if (engine() == Engine::SQLite)
        return openSqlite(h.databaseName(), connectionName, error);
    return openPostgres(h.hostName(), h.port(), h.databaseName(), user, password, connectionName, error);
}

void Db::close()
{
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    transactionDepth().remove(m_name);
    m_name.clear();
}

bool Db::isValid() const
{
    return !m_name.isEmpty() && QSqlDatabase::contains(m_name);
}

bool Db::isOpen() const
{
    return isValid() && QSqlDatabase::database(m_name, false).isOpen();
}

Engine Db::engine() const
{
    return m_dialect.engine();
}

QSqlDatabase Db::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

namespace {
// PostgreSQL's driver cuts a text at a NUL character and then fails with
// "unterminated quoted string"; SQLite stores it.  So that both engines
// behave alike, no statement ever receives one.
void refuseNulCharacters(const QString& sql, const QVariantList& params)
{
    bool nul = sql.contains(QChar(0));
    for (const QVariant& p : params)
        nul = nul || (p.typeId() == QMetaType::QString && p.toString().contains(QChar(0)));
    if (nul)
        throw SqlError(sql, QStringLiteral("文本中含有不能保存的空字符（NUL）。"));
}
}  // namespace

QSqlQuery Db::exec(const QString& sql, const QVariantList& params) const
{
    refuseNulCharacters(sql, params);
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        // Nothing to bind: run directly (PostgreSQL cannot prepare SET or
        // CREATE DATABASE).
        if (!q.exec(sql))
            throw SqlError(sql, q.lastError().text());
        return q;
    }
    if (!q.prepare(sql))
        throw SqlError(sql, q.lastError().text());
    for (const QVariant& p : params)
        q.addBindValue(bindValue(p));
    if (!q.exec())
        throw SqlError(sql, q.lastError().text());
    return q;
}

int Db::execute(const QString& sql, const QVariantList& params) const
{
    return exec(sql, params).numRowsAffected();
}

QVariant Db::scalar(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

bool Db::exists(const QString& sql, const QVariantList& params) const
{
    return exec(sql, params).next();
}

std::vector<QSqlRecord> Db::records(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q = exec(sql, params);
    std::vector<QSqlRecord> out;
    while (q.next())
        out.push_back(q.record());
    return out;
}

qint64 Db::insertReturningId(const QString& insertSql, const QString& idColumn,
                             const QVariantList& params) const
{
    QSqlQuery q = exec(insertSql + QStringLiteral(" RETURNING ") + idColumn, params);
    if (!q.next())
        throw SqlError(insertSql, QStringLiteral("no identity returned"));
    return q.value(0).toLongLong();
}

bool Db::inTransaction() const
{
    return transactionDepth().value(m_name) > 0;
}

bool Db::isUniqueViolation(const SqlError& e)
{
    const QString m = e.engineMessage();
    return m.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive)
           || m.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive)
           || m.contains(QLatin1String("23505"));
}

// ---------------------------------------------------------------- Transaction

namespace {
bool endTransaction(const Db& db, bool commit, QString* error = nullptr)
{
    QSqlDatabase h = db.handle();
    if (db.engine() == Engine::SQLite) {
        QSqlQuery q(h);
        if (q.exec(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")))
            return true;
        if (error)
            *error = q.lastError().text();
        return false;
    }
    const bool ok = commit ? h.commit() : h.rollback();
    if (!ok && error)
        *error = h.lastError().text();
    return ok;
}
}  // namespace

Transaction::Transaction(const Db& db) : m_db(db)
{
    int& depth = transactionDepth()[db.connectionName()];
    if (depth == 0) {
        QSqlDatabase h = db.handle();
        if (!h.isOpen() && !h.open())
            throw SqlError(QStringLiteral("BEGIN"), h.lastError().text());
        if (db.engine() == Engine::SQLite) {
            // Take the write lock at once: two workstations that both read
            // and then write would otherwise deadlock on the lock upgrade.
            db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        } else if (!h.transaction()) {
            throw SqlError(QStringLiteral("BEGIN"), h.lastError().text());
        }
        m_outer = true;
    }
    ++depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    int& depth = transactionDepth()[m_db.connectionName()];
    --depth;
    if (m_outer) {
        endTransaction(m_db, false);
        depth = 0;
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    int& depth = transactionDepth()[m_db.connectionName()];
    if (m_outer) {
        depth = 0;
        m_done = true;
        QString msg;
        if (!endTransaction(m_db, true, &msg)) {
            endTransaction(m_db, false);
            throw SqlError(QStringLiteral("COMMIT"), msg);
        }
    } else {
        --depth;
    }
    m_done = true;
}

// ---------------------------------------------------------------- ReadTransaction

ReadTransaction::ReadTransaction(const Db& db) : m_db(db)
{
    int& depth = transactionDepth()[db.connectionName()];
    if (depth == 0) {
        QSqlDatabase h = db.handle();
        if (!h.isOpen() && !h.open())
            throw SqlError(QStringLiteral("BEGIN"), h.lastError().text());
        // SQLite: a deferred transaction reads one snapshot from its first
        // statement on (WAL) and takes no write lock.  PostgreSQL: a
        // repeatable-read transaction does the same.
        db.exec(db.engine() == Engine::SQLite ? QStringLiteral("BEGIN")
                                              : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        m_outer = true;
    }
    ++depth;
}

ReadTransaction::~ReadTransaction()
{
    int& depth = transactionDepth()[m_db.connectionName()];
    --depth;
    if (!m_outer)
        return;
    depth = 0;
    QSqlQuery q(m_db.handle());
    q.exec(QStringLiteral("ROLLBACK"));
}

}  // namespace qf
