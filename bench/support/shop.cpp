/*
 * Provides one large generated shop per process. The SQLite file is generated once and reused
 * across runs. It is opened lazily into a static Shop, and its facts are computed when it is
 * opened. It is copied into a fresh PostgreSQL database only when a benchmark asks for that
 * engine. The SQLite shop is opened first in every path, because both the PostgreSQL copy and the
 * facts come from it. Closing is registered with AtEnd instead of being left to the static's
 * destructor.
 */
#include "support/shop.h"

#include "app/schema.h"
#include "app/schemaupgrade.h"
#include "demo/demodata.h"
#include "support/benchdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qfbench {

namespace {

// The generator is given 59 months, while the file name counts kMonths + 1, which is 60.
constexpr int kMonths = 59;  // before the last month: sixty months in all
const QDate kToday(2026, 11, 30);

int shopSize()
{
    // An unset, unparsable or non-positive value falls back to 50.
    const int size = qEnvironmentVariableIntValue("QF_BENCH_SHOP_SIZE");
    return size > 0 ? size : 50;
}

[[noreturn]] void giveUp(const QString& why)
{
    std::fprintf(stderr, "five-year shop: %s\n", qPrintable(why));
    std::exit(2);
}

class TerminalFeedback : public qf::DemoFeedback {
public:
    bool progress(int done, int total, const QString& what) override
    {
        // Prints only when the whole percent changes: for example, 450 of 1000 is 45. A zero total
        // shows 0 instead of dividing by zero. The carriage return rewrites the same terminal
        // line.
        const int percent = total > 0 ? done * 100 / total : 0;
        if (percent != m_shown) {
            m_shown = percent;
            std::fprintf(stderr, "\rmaking the five-year shop: %3d%% %s (%llds)   ", percent, qPrintable(what),
                         static_cast<long long>(m_clock.elapsed() / 1000));
        }
        return true;
    }
    TerminalFeedback() { m_clock.start(); }

private:
    int m_shown = -1;
    QElapsedTimer m_clock;
};

QString shopFile()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../shop");
    QDir().mkpath(dir);
    // Size and month count are part of the name. Size 50 uses shop-size50-months60.db, and any
    // other size makes and keeps a file of its own.
    return QDir(dir).absoluteFilePath(QStringLiteral("shop-size%1-months%2.db").arg(shopSize()).arg(kMonths + 1));
}

qf::Db openFile(const QString& path, const QString& name)
{
    QString error;
    qf::Db db = qf::Db::openSqlite(path, name, &error);
    if (!db.isOpen())
        giveUp(error);
    return db;
}

// Makes the SQLite shop in a file of its own and renames it into place when
// complete, so an interrupted run never leaves half a shop to measure.
void makeSqliteShop(const QString& path)
{
    const QString partial = path + QStringLiteral(".partial");
    // Removes whatever an earlier interrupted run left behind, so generation starts on an empty
    // file.
    QFile::remove(partial);
    {
        qf::Db db = openFile(partial, QStringLiteral("bench-shop-make"));
        QString message;
        if (!qf::CreateSchema(db, &message))
            giveUp(message);
        qf::DemoOptions o;
        o.size = shopSize();
        o.months = kMonths;
        o.today = kToday;
        TerminalFeedback feedback;
        qf::GenerateDemoData(db, o, &feedback);
        // ANALYZE gathers the statistics the query planner uses, once the data is complete.
        db.execute(QStringLiteral("ANALYZE"));
        std::fprintf(stderr, "\n");
        db.close();
    }
    // The database was closed at the end of the block above, so the finished file is renamed.
    if (!QFile::rename(partial, path))
        giveUp(QStringLiteral("cannot rename %1").arg(partial));
}

// Every row of every table of the SQLite shop into the fresh PostgreSQL
// database (whose seed rows are replaced), in batches of multi-row inserts,
// with the database's own rules off: the rows are copied as they are
// (posted documents, their journal and stock), not made anew.
void copyShop(const qf::Db& from, qftest::TestDb& into)
{
    QElapsedTimer clock;
    clock.start();
    qftest::RulesOff off(into);
    const qf::Db& to = off.db();
    QStringList tables;
    {
        QSqlQuery q = to.exec(QStringLiteral("select table_name from information_schema.tables "
                                             "where table_schema=current_schema() and table_type='BASE TABLE'"));
        while (q.next())
            tables << q.value(0).toString();
    }
    QStringList sqliteTables;
    {
        QSqlQuery q = from.exec(QStringLiteral("select name from sqlite_master where type='table'"));
        while (q.next())
            sqliteTables << q.value(0).toString();
    }
    // PostgreSQL tables are matched to SQLite tables case-insensitively. A table with no SQLite
    // counterpart is skipped and keeps its seed rows.
    for (const QString& table : tables) {
        QString source;
        for (const QString& t : sqliteTables)
            if (t.compare(table, Qt::CaseInsensitive) == 0)
                source = t;
        if (source.isEmpty())
            continue;
        to.execute(QStringLiteral("delete from %1").arg(table));
        QSqlQuery rows = from.exec(QStringLiteral("select * from %1").arg(source));
        const QSqlRecord rec = rows.record();
        QStringList columns;
        for (int i = 0; i < rec.count(); ++i)
            columns << rec.fieldName(i);
        // Builds one placeholder group per row, for example (?,?,?) for three columns.
        const QString one = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
        // Each insert carries up to 200 rows. With eight columns that binds 1,600 values, and 450
        // rows go as 200, 200 and 50.
        constexpr int kBatch = 200;
        QVariantList values;
        int inBatch = 0;
        auto flush = [&] {
            if (inBatch == 0)
                return;
            to.execute(QStringLiteral("insert into %1(%2) values %3")
                           .arg(table, columns.join(u','), QStringList(inBatch, one).join(u',')),
                       values);
            values.clear();
            inBatch = 0;
        };
        while (rows.next()) {
            for (int i = 0; i < rec.count(); ++i)
                values << rows.value(i);
            if (++inBatch == kBatch)
                flush();
        }
        // Sends the last, partial batch.
        flush();
        // Identities continue after the copied rows.
        for (const QString& c : columns) {
            const QVariant sequence = to.scalar(QStringLiteral("select pg_get_serial_sequence(?, ?)"),
                                                {table.toLower(), c.toLower()});
            // A column with no sequence gives null or an empty name and is left alone.
            if (!sequence.isNull() && !sequence.toString().isEmpty())
                to.exec(QStringLiteral("select setval(?, coalesce((select max(%1) from %2), 0) + 1, false)").arg(c, table),
                        {sequence});
        }
    }
    // Commits the copy. ANALYZE then runs on the owner connection.
    off.commit();
    into.owner().execute(QStringLiteral("ANALYZE"));
    std::fprintf(stderr, "five-year shop copied to PostgreSQL in %.1f s\n", clock.elapsed() / 1000.0);
}

struct Shop {
    qf::Db sqlite;
    std::unique_ptr<qftest::TestDb> pg;
    ShopFacts facts;
    bool ready = false;
};

Shop& shop()
{
    static Shop s;
    return s;
}

const qf::Db& sqliteShop()
{
    Shop& s = shop();
    // If the shop is already open, the call that opened it has already filled the facts.
    if (s.sqlite.isOpen())
        return s.sqlite;
    const QString path = shopFile();
    if (!QFile::exists(path))
        makeSqliteShop(path);
    s.sqlite = openFile(path, QStringLiteral("bench-shop"));
    // Closed through RunAtEnd, not by the static Shop's destructor.
    AtEnd([] { shop().sqlite.close(); });
    const qf::Db& db = s.sqlite;
    // A shop kept from an older build is brought up to date as the program
    // does on opening it.
    QString message;
    // If the schema was upgraded, statistics are refreshed for it. If it was not upgraded and
    // there is a message, the program ends. If it was not upgraded and there is no message, the
    // file is used as it is.
    if (qf::UpgradeSchema(db, &message) == qf::UpgradeOutcome::Upgraded)
        db.execute(QStringLiteral("ANALYZE"));
    else if (!message.isEmpty())
        giveUp(message);
    s.facts.size = shopSize();
    s.facts.first = qf::toDate(db.scalar(QStringLiteral("select min(OrderDate) from OutOrder")));
    s.facts.last = qf::toDate(db.scalar(QStringLiteral("select max(OrderDate) from OutOrder")));
    // Ties on the count go to the alphabetically first company, so this fact is the same on every
    // run.
    s.facts.busiestCustomer = db.scalar(QStringLiteral("select Company from OutOrder group by Company "
                                                       "order by count(*) desc, Company")
                                        + db.dialect().limit(1))
                                  .toString();
    s.facts.busiestSupplier = db.scalar(QStringLiteral("select Company from InOrderC group by Company "
                                                       "order by count(*) desc, Company")
                                        + db.dialect().limit(1))
                                  .toString();
    return db;
}

}  // namespace

const qf::Db& FiveYearShop(const char* engine)
{
    const qf::Db& sqlite = sqliteShop();
    if (QLatin1String(engine) != QLatin1String("pg"))
        return sqlite;
    Shop& s = shop();
    if (!s.pg) {
        // Made once per process, and FreshDb ends the program if the database cannot be opened.
        // Its closing is registered after the SQLite one, so RunAtEnd drops the PostgreSQL
        // database first.
        s.pg = FreshDb("pg");
        AtEnd([] { shop().pg.reset(); });
        copyShop(sqlite, *s.pg);
    }
    return s.pg->db();
}

const ShopFacts& FiveYearShopFacts()
{
    // Called only for its side effect: opening the shop fills the facts.
    sqliteShop();
    return shop().facts;
}

}  // namespace qfbench
