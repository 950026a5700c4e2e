#include "app/db.h"

#include "app/dbsession.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <cmath>

namespace qf {

namespace {
// What a connection's open transaction carries, per connection name, so
// nested guards join the outer one.  A connection lives in the thread that
// opened it, so each thread keeps its own.
struct TransactionState {
    int depth = 0;
    // A nested scope ended without commit, or a statement failed outside a
    // savepoint: the outer commit refuses and rolls everything back.
    bool doomed = false;
    // PostgreSQL statements that failed inside the transaction.  Their
    // prepared statement can be freed only once the transaction runs again
    // (after a rollback to a savepoint or its end); freed earlier, the engine
    // refuses ("current transaction is aborted") and the statement stays on
    // the server for the rest of the session.
    std::vector<QSqlQuery> failed;
};

QHash<QString, TransactionState>& transactions()
{
    thread_local QHash<QString, TransactionState> states;
    return states;
}

TransactionState& stateOf(const Db& db)
{
    return transactions()[db.connectionName()];
}

// Frees the prepared statements of the failed statements (the transaction
// can run statements again).
void releaseFailed(TransactionState& s)
{
    s.failed.clear();
}

const char* const kDoomed = "此操作中有一步没有完成，全部更改已撤销，请重试。";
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
    // PostgreSQL: lower() on both sides compares as ILIKE does, in about a
    // third of ILIKE's time on a table of Chinese names (ILIKE lowers each
    // row's text by a slower path).
    if (m_engine == Engine::PostgreSQL)
        return QStringLiteral("lower(%1) LIKE lower(?) ESCAPE '\\'").arg(column);
    return column + QLatin1String(" LIKE ? ESCAPE '\\'");
}

QString Dialect::likeCondition(const QString& column, bool caseMatters) const
{
    return caseMatters ? likeCondition(column) : column + QLatin1String(" LIKE ? ESCAPE '\\'");
}

bool Dialect::hasCase(const QString& text)
{
    return text.toLower() != text.toUpper();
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
    transactions().remove(m_name);  // failed statements kept go while the connection is there
    {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(m_name);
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
bool isNulText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString && v.toString().contains(QChar(0));
}

// PostgreSQL's driver cuts a text at a NUL character and then fails with
// "unterminated quoted string"; SQLite stores it.  So that both engines
// behave alike, no statement ever receives one: a change is refused, and a
// read (a search, a look-up) finds nothing, as no stored text can hold a NUL.
// The read still runs, without the NUL and returning no row, so that its
// columns are those of the statement.  Returns the statement to run and
// its values.
std::pair<QString, QVariantList> withoutNulCharacters(const QString& sql, const QVariantList& params)
{
    if (sql.contains(QChar(0)))
        throw SqlError(sql, QStringLiteral("文本中含有不能保存的空字符（NUL）。"));
    if (std::none_of(params.begin(), params.end(), isNulText))
        return {sql, params};
    if (!sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        throw SqlError(sql, QStringLiteral("文本中含有不能保存的空字符（NUL）。"));
    QVariantList values;
    values.reserve(params.size());
    for (const QVariant& p : params)
        values << (isNulText(p) ? QVariant(p.toString().remove(QChar(0))) : p);
    return {QStringLiteral("select * from (") + sql + QStringLiteral(") qf_nul where 1=0"), values};
}
}  // namespace

QSqlQuery Db::exec(const QString& statement, const QVariantList& values) const
{
    const auto [sql, params] = withoutNulCharacters(statement, values);
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        // Nothing to bind: run directly (PostgreSQL cannot prepare SET or
        // CREATE DATABASE).
        if (!q.exec(sql))
            throw failed(q, sql);
        return q;
    }
    if (!q.prepare(sql))
        throw failed(q, sql);
    for (const QVariant& p : params)
        q.addBindValue(bindValue(p));
    if (!q.exec())
        throw failed(q, sql);
    return q;
}

SqlError Db::failed(QSqlQuery& q, const QString& sql) const
{
    SqlError e(sql, q.lastError().text());
    if (!inTransaction())
        return e;
    TransactionState& s = stateOf(*this);
    s.doomed = true;
    if (engine() == Engine::PostgreSQL)
        s.failed.push_back(std::move(q));
    return e;
}

QSqlQuery& PreparedQuery::run(const QVariantList& params)
{
    // A text with a NUL goes the way of every statement: a read finds nothing.
    if (m_sql.contains(QChar(0)) || std::any_of(params.begin(), params.end(), isNulText)) {
        m_prepared = false;
        m_query = m_db.exec(m_sql, params);
        return m_query;
    }
    const QSqlDatabase handle = m_db.handle();
    // Prepared again when the connection was opened anew under its name.
    if (m_prepared && m_query.driver() != handle.driver())
        m_prepared = false;
    if (!m_prepared) {
        m_query = QSqlQuery(handle);
        m_query.setForwardOnly(true);
        if (!m_query.prepare(m_sql)) {
            const SqlError e = m_db.failed(m_query, m_sql);
            m_query = QSqlQuery();
            throw e;
        }
        m_prepared = true;
    }
    for (int i = 0; i < int(params.size()); ++i)
        m_query.bindValue(i, bindValue(params[i]));
    if (!m_query.exec()) {
        // A failed statement inside a transaction is the transaction's to free.
        m_prepared = false;
        const SqlError e = m_db.failed(m_query, m_sql);
        m_query = QSqlQuery();
        throw e;
    }
    return m_query;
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
    const auto it = transactions().constFind(m_name);
    return it != transactions().constEnd() && it->depth > 0;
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
    bool ok = false;
    if (db.engine() == Engine::SQLite) {
        QSqlQuery q(h);
        ok = q.exec(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        if (!ok && error)
            *error = q.lastError().text();
    } else {
        ok = commit ? h.commit() : h.rollback();
        if (!ok && error)
            *error = h.lastError().text();
    }
    return ok;
}

// The outermost scope has ended: the connection is out of its transaction.
void closeState(const Db& db)
{
    TransactionState& s = stateOf(db);
    s.depth = 0;
    s.doomed = false;
    releaseFailed(s);
}
}  // namespace

Transaction::Transaction(const Db& db) : m_db(db)
{
    TransactionState& s = stateOf(db);
    if (s.depth == 0) {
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
        s.doomed = false;
        m_outer = true;
    }
    ++s.depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    TransactionState& s = stateOf(m_db);
    if (m_outer) {
        endTransaction(m_db, false);
        closeState(m_db);
        return;
    }
    // A nested scope left without commit (an error or an early return):
    // its half-done writes must not be kept by the outer commit.
    --s.depth;
    s.doomed = true;
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    TransactionState& s = stateOf(m_db);
    if (!m_outer) {
        --s.depth;
        return;
    }
    const bool doomed = s.doomed;
    QString msg;
    const bool committed = !doomed && endTransaction(m_db, true, &msg);
    if (!committed)
        endTransaction(m_db, false);
    closeState(m_db);
    if (doomed)
        throw SqlError(QStringLiteral("COMMIT"), QString::fromUtf8(kDoomed));
    if (!committed)
        throw SqlError(QStringLiteral("COMMIT"), msg);
}

// ---------------------------------------------------------------- Savepoint

Savepoint::Savepoint(const Db& db, const QString& name) : m_db(db), m_name(name)
{
    m_db.exec(QStringLiteral("SAVEPOINT ") + m_name);
    m_doomedBefore = stateOf(m_db).doomed;
}

void Savepoint::release()
{
    m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

void Savepoint::rollback()
{
    m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    // What failed since the savepoint is undone, and the transaction runs
    // again: its failed statements can be freed now.
    TransactionState& s = stateOf(m_db);
    s.doomed = m_doomedBefore;
    releaseFailed(s);
    release();
}

// ---------------------------------------------------------------- ReadTransaction

ReadTransaction::ReadTransaction(const Db& db) : m_db(db)
{
    TransactionState& s = stateOf(db);
    if (s.depth == 0) {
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
    ++s.depth;
}

ReadTransaction::~ReadTransaction()
{
    TransactionState& s = stateOf(m_db);
    --s.depth;
    if (!m_outer)
        return;
    QSqlQuery q(m_db.handle());
    q.exec(QStringLiteral("ROLLBACK"));
    closeState(m_db);
}

}  // namespace qf
