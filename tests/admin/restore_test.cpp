// 数据恢复: a backup brings the data back; a foreign, damaged or newer file
// is refused and changes nothing; an older backup is upgraded.
#include "admintest.h"
#include "support/refusalof.h"

#include "app/schema.h"
#include "main/maintenance.h"
#include "main/restore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qf;
using qftest::RefusalText;
using qftest::TestDb;

namespace {

// Helpers shared by the restore tests that run for each engine: restore returns the refusal text,
// empty when RestoreDatabase went through, and goodsCount is the row count that tells which data
// is present.
class RestoreTest : public admintest::EngineTest {
protected:
    static int goodsCount(const Db& db) { return db.scalar(QStringLiteral("select count(*) from Goods")).toInt(); }
    static QString restore(const Db& db, const QString& backup, const QString& safety)
    {
        return RefusalText([&] { RestoreDatabase(db, backup, safety); });
    }
};

TEST_P(RestoreTest, TheChangesSinceTheBackupAreGoneAndASafetyCopyIsKept)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    QTemporaryDir dir;
    admintest::addGoods(t.db(), QStringLiteral("A1"), 1);
    const QString backup = dir.filePath(QStringLiteral("备份.bak"));
    // The backup is taken through the owner connection and holds one goods row, A1, under its
    // first name.
    BackupDatabase(t.owner(), backup);

    admintest::addGoods(t.db(), QStringLiteral("A2"), 2);
    t.db().execute(QStringLiteral("Update Goods set GName='改名' where GNo='A1'"));
    // A second connection opened before the restore shows whether another workstation sees the
    // restored data without reconnecting.
    Db other = t.openSecond(QStringLiteral("other-workstation"));
    ASSERT_TRUE(other.isOpen());

    const QString safety = dir.filePath(QStringLiteral("safety.bak"));
    // CheckBackup returns the schema version stored in the backup.
    EXPECT_EQ(CheckBackup(t.db(), backup), kSchemaVersion);
    // The restore runs through the owner, and the safety path receives a copy of the data being
    // replaced.
    EXPECT_EQ(restore(t.owner(), backup, safety), QString());
    EXPECT_EQ(goodsCount(t.db()), 1);
    EXPECT_EQ(t.db().scalar(QStringLiteral("select GName from Goods where GNo='A1'")).toString(),
              QStringLiteral("货物A1"));
    // The other workstation's connection sees the restored data.
    EXPECT_EQ(goodsCount(other), 1);
    other.close();
    // The safety copy holds what was replaced.
    EXPECT_EQ(CheckBackup(t.db(), safety), kSchemaVersion);
    // Restoring the safety copy brings back the two rows that existed before the first restore.
    EXPECT_EQ(restore(t.owner(), safety, dir.filePath(QStringLiteral("safety2.bak"))), QString());
    EXPECT_EQ(goodsCount(t.db()), 2);
}

TEST_P(RestoreTest, ForeignDamagedAndNewerFilesAreRefusedAndChangeNothing)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    QTemporaryDir dir;
    admintest::addGoods(t.db(), QStringLiteral("A1"), 1);
    const QString good = dir.filePath(QStringLiteral("good.bak"));
    BackupDatabase(t.owner(), good);

    // A text file; half of a real backup; a backup of a newer program.
    const QString foreign = dir.filePath(QStringLiteral("foreign.bak"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all\n");
    f.close();
    const QString truncated = dir.filePath(QStringLiteral("truncated.bak"));
    QFile::copy(good, truncated);
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    // Halving the file leaves a damaged copy of a real backup.
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    cut.close();
    const QString newer = dir.filePath(QStringLiteral("newer.bak"));
    // The version is raised only for this backup and lowered straight after, so the working
    // database stays current.
    t.owner().execute(QStringLiteral("Update SchemaInfo set Version=?"), {kSchemaVersion + 1});
    BackupDatabase(t.owner(), newer);
    t.owner().execute(QStringLiteral("Update SchemaInfo set Version=?"), {kSchemaVersion});

    // A2 is added after every backup, so a count of two shows that a refused restore changed
    // nothing.
    admintest::addGoods(t.db(), QStringLiteral("A2"), 2);
    const struct {
        QString file;
        QString refusalStart;
    } cases[] = {
        {foreign, QStringLiteral("所选文件不是本程序的数据库备份")},
        {truncated, QStringLiteral("")},  // foreign or damaged, depending on where the cut falls
        {newer, QStringLiteral("备份来自较新版本的程序")},
        {dir.filePath(QStringLiteral("missing.bak")), QStringLiteral("所选文件不是本程序的数据库备份")},
    };
    for (const auto& c : cases) {
        const QString safety = dir.filePath(QStringLiteral("safety.bak"));
        const QString why = restore(t.owner(), c.file, safety);
        EXPECT_FALSE(why.isEmpty()) << c.file.toStdString();
        EXPECT_TRUE(why.startsWith(c.refusalStart)) << why.toStdString();
        // No safety copy is written when the file is refused.
        EXPECT_FALSE(QFile::exists(safety)) << c.file.toStdString();
        EXPECT_EQ(goodsCount(t.db()), 2) << c.file.toStdString();
    }
    // On SQLite, naming the live database file as the backup is refused with its own message.
    if (engine() == QLatin1String("sqlite"))
        EXPECT_TRUE(restore(t.owner(), t.sqlitePath(), dir.filePath(QStringLiteral("s.bak"))).contains(QStringLiteral("正在使用的数据库")));
}

TEST_P(RestoreTest, AnOlderBackupIsUpgradedAfterTheRestore)
{
    // A database at schema version 1 supplies the older backup.
    TestDb old(engine(), 1);
    QF_REQUIRE_DB(old);
    QTemporaryDir dir;
    admintest::addGoods(old.db(), QStringLiteral("OLD"), 1);
    const QString backup = dir.filePath(QStringLiteral("old.bak"));
    BackupDatabase(old.owner(), backup);

    TestDb t(engine());
    QF_REQUIRE_DB(t);
    EXPECT_EQ(CheckBackup(t.db(), backup), 1);
    EXPECT_EQ(restore(t.owner(), backup, dir.filePath(QStringLiteral("safety.bak"))), QString());
    // After the restore the schema is at the current version, and StockMove can be queried.
    EXPECT_EQ(SchemaVersion(t.db()), kSchemaVersion);
    EXPECT_EQ(goodsCount(t.db()), 1);
    EXPECT_NO_THROW(t.db().scalar(QStringLiteral("select count(*) from StockMove")));
    // The workstations' role may work on the restored data.
    EXPECT_NO_THROW(admintest::addGoods(t.db(), QStringLiteral("NEW"), 1));
}

INSTANTIATE_TEST_SUITE_P(Engines, RestoreTest, testing::ValuesIn(qftest::kEngines));

TEST(Restore, OtherSessionsAreTheOperatorsLoggedInElsewhere)
{
    TestDb t;
    QF_REQUIRE_DB(t);
    // Three login rows; the one with number t01 and session mine belongs to the current operator.
    for (const char* row : {"t01|mine", "t02|x", "t03|y"}) {
        const QStringList p = QString::fromLatin1(row).split(u'|');
        t.db().execute(QStringLiteral("insert into LoginUser(UNo,LoginTime,Session) values(?,?,?)"),
                       {p[0], QDateTime::currentDateTime(), p[1]});
    }
    CurrentOperator op;
    op.UNo = QStringLiteral("t01");
    op.session = QStringLiteral("mine");
    // Only the other two operators' numbers come back.
    EXPECT_EQ(OtherSessions(t.db(), op), (QStringList{QStringLiteral("t02"), QStringLiteral("t03")}));
}

}  // namespace
