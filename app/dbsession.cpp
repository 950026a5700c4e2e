/*
 * Keeps one identity for the whole process, guarded by a mutex, and makes it visible to each
 * database connection. On PostgreSQL the identity's token is copied into the setting qf.session.
 * On SQLite a function qf_session(key) is registered that reads the identity at every call, so
 * later SetSessionIdentity calls show at once. PrepareSessionIdentity is the per-connection step;
 * on PostgreSQL ApplySessionIdentity must run again after the identity changes, because the
 * setting holds a copy.
 */
#include "app/dbsession.h"

#include <QMutex>
#include <QSqlDriver>
#include <QSysInfo>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

namespace qf {

namespace {

struct Shared {
    QMutex mutex;
    SessionIdentity who;
};

Shared& shared()
{
    // Built on first call; C++ makes this initialisation thread-safe.
    static Shared s;
    return s;
}

// The computer's account the program runs under.
QString computerUser()
{
    // Computed once per process; falls back to the numeric user id when the account has no name
    // entry.
    static const QString user = [] {
        const passwd* pw = ::getpwuid(::geteuid());
        return pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
    }();
    return user;
}

void sessionFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // A NULL argument gives no key; an unknown key, like an empty value, returns SQL NULL.
    const char* key = argc == 1 ? reinterpret_cast<const char*>(sqlite3_value_text(argv[0])) : nullptr;
    QString value;
    if (key) {
        const QLatin1String k(key);
        if (k == QLatin1String("operator") || k == QLatin1String("name")) {
            const SessionIdentity who = CurrentSessionIdentity();
            value = k == QLatin1String("operator") ? who.operatorNo : who.operatorName;
        } else if (k == QLatin1String("user")) {
            value = computerUser();
        } else if (k == QLatin1String("host")) {
            value = QSysInfo::machineHostName();
        }
    }
    if (value.isEmpty()) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, since utf8 is freed when the function returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

}  // namespace

void SetSessionIdentity(const SessionIdentity& who)
{
    QMutexLocker lock(&shared().mutex);
    shared().who = who;
}

SessionIdentity CurrentSessionIdentity()
{
    QMutexLocker lock(&shared().mutex);
    return shared().who;
}

sqlite3* SqliteHandle(const Db& db)
{
    if (db.engine() != Engine::SQLite)
        return nullptr;
    // The type name check guards the cast below against a driver handle of another type.
    const QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}

void ApplySessionIdentity(const Db& db)
{
    if (db.engine() != Engine::PostgreSQL)
        return;
    // false keeps the setting for the whole session, not only the current transaction.
    db.exec(QStringLiteral("select set_config('qf.session', ?, false)"), {CurrentSessionIdentity().token});
}

bool PrepareSessionIdentity(const Db& db, QString* error)
{
    if (db.engine() == Engine::PostgreSQL) {
        try {
            ApplySessionIdentity(db);
        } catch (const SqlError& e) {
            if (error)
                *error = e.engineMessage();
            return false;
        }
        return true;
    }
    sqlite3* h = SqliteHandle(db);
    if (!h || sqlite3_create_function_v2(h, "qf_session", 1, SQLITE_UTF8, nullptr, sessionFunction, nullptr, nullptr,
                                         nullptr) != SQLITE_OK) {
        if (error)
            *error = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("no SQLite handle");
        return false;
    }
    return true;
}

}  // namespace qf
