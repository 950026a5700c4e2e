#pragma once
// The SQL layer every part of the system runs its statements through.
//
// Rules kept here once so no screen has to remember them:
//  * every value is bound to a '?' placeholder, never spliced into the text;
//  * a failing statement throws SqlError carrying the statement text and the
//    engine's own message;
//  * a text value holding a NUL character never reaches an engine: a change
//    throws SqlError "文本中含有不能保存的空字符（NUL）。" before it runs, and a
//    read (select) finds nothing, as no stored text can hold one;
//  * Transaction commits only when told to and rolls back on every other path;
//  * the few differences between SQLite and PostgreSQL live in Dialect.
//
// Text comparison: '=' is case-sensitive on both engines (codes such as "b01"
// and "B01" are different codes).  Searches typed by the operator use
// Dialect::likeCondition(), which is case-insensitive on both engines and
// treats '%' and '_' typed by the operator as ordinary characters.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace qf {

enum class Engine { SQLite, PostgreSQL };

class SqlError : public std::runtime_error {
public:
    SqlError(const QString& sql, const QString& engineMessage);
    const QString& sql() const { return m_sql; }
    const QString& engineMessage() const { return m_message; }
    // The text shown to the operator: the engine's message and the statement.
    QString text() const;

private:
    QString m_sql;
    QString m_message;
};

// A closed range of days; as a condition it covers every time of the last day.
struct DateRange {
    QDate from;
    QDate to;
};

class Dialect {
public:
    explicit Dialect(Engine e = Engine::SQLite) : m_engine(e) {}
    Engine engine() const { return m_engine; }

    // "... LIMIT n" - both engines accept LIMIT; kept here so callers never
    // spell a dialect-specific 'top n'.
    QString limit(int n) const;
    // "column >= ? and column < ?": bind with dateRangeParams().
    static QString dateRangeCondition(const QString& column);
    static QVariantList dateRangeParams(const DateRange& r);
    static DateRange monthRange(int year, int month);
    static DateRange yearRange(int year);
    // Whole days from a to b (b - a) as an integer SQL expression.
    QString daysBetween(const QString& a, const QString& b) const;
    // A number rounded to `digits` decimals, halves away from zero (as
    // roundMoney / roundQty round).
    QString roundTo(const QString& expr, int digits) const;
    // Case-insensitive substring/prefix search with the operator's text taken
    // literally: returns "column LIKE ? ESCAPE '\'" ("lower(column) LIKE
    // lower(?) ..." on PostgreSQL, where ILIKE is slower).
    QString likeCondition(const QString& column) const;
    // The same where case cannot matter (the text has no letters with case,
    // or the column and the pattern are both lower case) when caseMatters
    // is false: a plain LIKE, which PostgreSQL runs without lowering every
    // row it reads.
    QString likeCondition(const QString& column, bool caseMatters) const;
    // True when the text holds a letter with an upper and a lower case.
    static bool hasCase(const QString& text);
    // Pattern for likeCondition(): escapes the wildcards of the text itself.
    static QString containsPattern(const QString& text);
    static QString prefixPattern(const QString& text);
    static QString escapeLike(const QString& text);
    // An SQL expression rounded to `decimals` places (stock and prices are
    // stored to four).
    QString round(const QString& expr, int decimals) const;
    // " FOR UPDATE" where the engine locks rows read in a transaction
    // (SQLite's write lock already covers the whole transaction).
    QString forUpdate() const;
    // Column types of the schema.
    QString autoId() const;      // integer identity primary key
    QString number() const;      // amounts, prices, quantities (exact on PostgreSQL)
    QString dateTime() const;
    QString blob() const;
    static QString text(int width = 0);

private:
    Engine m_engine;
};

// Values as they are bound: dates and times become 'yyyy-mm-dd' and
// 'yyyy-mm-dd hh:mm:ss' texts, which both engines compare correctly.
QVariant bindValue(const QVariant& v);
// Reading back: every engine's date column into a QDate / QDateTime.
QDate toDate(const QVariant& v);
QDateTime toDateTime(const QVariant& v);
// Amounts to 2 decimals, prices and quantities to 4, as they are stored.
double roundMoney(double v);
double roundQty(double v);
bool sameMoney(double a, double b);

class Db {
public:
    Db() = default;
    explicit Db(const QString& connectionName);

    static Db openSqlite(const QString& path, const QString& connectionName, QString* error);
    static Db openPostgres(const QString& host, int port, const QString& database,
                           const QString& user, const QString& password,
                           const QString& connectionName, QString* error);
    // A further connection to the same database with the same settings,
    // named connectionName, owned by the calling thread (a worker opens its
    // own: a connection is used only by the thread that opened it).  Invalid
    // with the engine's reason in `error` when it cannot be opened.
    Db openAnother(const QString& connectionName, QString* error) const;
    // The same database under another login (a PostgreSQL role; SQLite
    // ignores the login and opens the same file).
    Db openAs(const QString& user, const QString& password, const QString& connectionName, QString* error) const;
    // Closes and removes the named connection.
    void close();

    bool isValid() const;
    bool isOpen() const;
    Engine engine() const;
    const Dialect& dialect() const { return m_dialect; }
    QSqlDatabase handle() const;
    const QString& connectionName() const { return m_name; }

    // Runs a statement with positional '?' values; throws SqlError.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {}) const;
    // Rows changed by an insert, update or delete.
    int execute(const QString& sql, const QVariantList& params = {}) const;
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    bool exists(const QString& sql, const QVariantList& params = {}) const;
    std::vector<QSqlRecord> records(const QString& sql, const QVariantList& params = {}) const;
    // INSERT ... RETURNING idColumn: the new row's identity.
    qint64 insertReturningId(const QString& insertSql, const QString& idColumn,
                             const QVariantList& params = {}) const;
    bool inTransaction() const;

    // True when the error is a unique-key clash (numbering retries on it).
    static bool isUniqueViolation(const SqlError& e);

private:
    friend class Transaction;
    friend class ReadTransaction;
    friend class PreparedQuery;
    // The session settings every connection of an engine starts with.
    static bool prepareSession(const Db& db, QString* error);
    // The error of a statement that failed; inside a transaction it dooms
    // the transaction and keeps the statement until it can be freed.
    SqlError failed(QSqlQuery& q, const QString& sql) const;
    QString m_name;
    Dialect m_dialect;
};

// A statement prepared once and run many times with other values (the
// look-ups of a barcode scanner, one a code); every run keeps the rules of
// Db::exec.  Prepared on its first run; used by the thread of its
// connection while that stays open.
class PreparedQuery {
public:
    PreparedQuery(const Db& db, QString sql) : m_db(db), m_sql(std::move(sql)) {}
    // Runs it with the values; the query is read until the next run.
    // Throws SqlError.
    QSqlQuery& run(const QVariantList& params);
    const Db& db() const { return m_db; }

private:
    Db m_db;
    QString m_sql;
    QSqlQuery m_query;
    bool m_prepared = false;
};

// True when the path names the file of an open SQLite connection of this
// process, or one of its journals (-wal, -shm, -journal).  Only SQLite may
// open those files: SQLite's locks are POSIX advisory locks, which belong to
// the process, so any other open and close of the file in the process drops
// them, and another workstation then checkpoints and deletes the journal
// this one still writes to.  Files the operator names (exports, backups,
// pictures, workbooks) are checked against it.
bool IsOpenSqliteFile(const QString& path);

// Commits in commit(); rolls back when it leaves scope without it.  Nested
// guards on one connection join the outer transaction, and one user action
// succeeds or fails as a whole: when a nested guard leaves scope without
// commit (an error caught further out, an early return), or a statement
// fails and no Savepoint takes it back, the outer commit() rolls everything
// back and throws SqlError "此操作中有一步没有完成，全部更改已撤销，请重试。".
class Transaction {
public:
    explicit Transaction(const Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    const Db& m_db;
    bool m_outer = false;
    bool m_done = false;
};

// A savepoint inside a transaction: rollback() takes back what ran since it
// (a failed statement included, so the transaction goes on), release()
// keeps it.
class Savepoint {
public:
    Savepoint(const Db& db, const QString& name);
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();
    void rollback();

private:
    const Db& m_db;
    QString m_name;
    bool m_doomedBefore = false;
};

// A consistent read of several statements (a report): every statement sees
// the database as it was at the first one, and nothing is locked for
// writers.  Joins a transaction already open on the connection.  Ends
// (without changes to keep) when it leaves scope.
class ReadTransaction {
public:
    explicit ReadTransaction(const Db& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    const Db& m_db;
    bool m_outer = false;
};

}  // namespace qf
