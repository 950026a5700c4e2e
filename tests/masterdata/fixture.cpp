/*
 * Helpers that seed a test database with goods categories, goods and opening stock, make later
 * writes to a table fail on demand, and read one result column as strings. The failure is a
 * per-table, per-event trigger, built in a different way for PostgreSQL and for SQLite.
 */
#include "fixture.h"

#include "app/pinyin.h"
#include "common/refusal.h"

#include <gtest/gtest.h>

namespace mdtest {

qint64 addCategory(const qf::Db& db, const QString& parentCode, const QString& code, const QString& name)
{
    // Categories go through the code-tree store rather than raw SQL. A refusal it throws is
    // recorded as a non-fatal test failure with its message, and 0 is returned so the test carries
    // on.
    qf::CodeTreeStore store(db, qf::goodsCategoryTree());
    try {
        return store.add(parentCode, code, name, 0);
    } catch (const qf::Refusal& r) {
        ADD_FAILURE() << r.message().toStdString();
    }
    return 0;
}

qint64 addGoods(const qf::Db& db, const QString& typeNo, const QString& gNo, const QString& gName, double inPrice,
                double price, double uStock, double lStock)
{
    // AvePrice starts equal to inPrice, and PinYin gets the initials of the name, matching what a
    // save stores. The new GID column value is returned.
    return db.insertReturningId(
        QStringLiteral("insert into Goods(TypeNo,GNo,GName,InPrice,Price,AvePrice,UStock,LStock,PinYin) "
                       "values(?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("GID"), {typeNo, gNo, gName, inPrice, price, inPrice, uStock, lStock, qf::PinyinInitials(gName)});
}

void setStock(qftest::TestDb& t, qint64 gid, const QString& stockNo, double stock)
{
    t.setOpeningStock(gid, stock, stockNo);
}

namespace {
void failWritesOf(const qf::Db& db, const QString& table, const QString& event)
{
    // PostgreSQL needs a trigger function, created with "or replace" so repeated calls reuse it;
    // SQLite raises inside the trigger body. Either way the trigger fires before each row of the
    // event and is named from event and table, e.g. qf_fail_update_Goods.
    if (db.engine() == qf::Engine::PostgreSQL) {
        db.exec(QStringLiteral("create or replace function qf_fail() returns trigger as $$ begin "
                               "raise exception 'change refused'; end $$ language plpgsql"));
        db.exec(QStringLiteral("create trigger qf_fail_%2_%1 before %2 on %1 for each row execute function qf_fail()")
                    .arg(table, event));
    } else {
        db.exec(QStringLiteral("create trigger qf_fail_%2_%1 before %2 on %1 begin "
                               "select raise(abort, 'change refused'); end")
                    .arg(table, event));
    }
}
}  // namespace

void failUpdatesOf(qftest::TestDb& t, const QString& table)
{
    failWritesOf(t.owner(), table, QStringLiteral("update"));
}

void failInsertsOf(qftest::TestDb& t, const QString& table)
{
    failWritesOf(t.owner(), table, QStringLiteral("insert"));
}

QStringList column(const qf::Db& db, const QString& sql, const QVariantList& params)
{
    QStringList out;
    QSqlQuery q = db.exec(sql, params);
    // Only column 0 of each row is kept, converted to text, in result order.
    while (q.next())
        out << q.value(0).toString();
    return out;
}

}  // namespace mdtest
