/*
 * Tests the maintenance functions: splitting a SQL script into statements, running a script as one
 * all-or-nothing unit, editing and deleting rows of an ad hoc query result, compacting the
 * database, naming backups and taking a backup while another connection writes. Most tests run
 * once per engine on a fresh TestDb; compaction and backup go through t.owner(), the owner's
 * connection. The backup test opens the written backup as a database of its own (pg_restore into a
 * new database for PostgreSQL, the file itself for SQLite) and counts the subjects in it.
 */
#include "admintest.h"
#include "support/refusalof.h"
#include "main/maintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace qf;
using qftest::RefusalText;
using qftest::TestDb;

namespace {
// Row count of the named table.
int count(const Db& db, const char* table)
{
    return db.scalar(QStringLiteral("Select count(*) from ") + QLatin1String(table)).toInt();
}

void addSubject(const Db& db, const QString& no, const QString& name)
{
    db.execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values(?,?)"), {no, name});
}
}  // namespace

// Each expected statement keeps its closing semicolon.
TEST(SqlScript, StatementsEndAtSemicolonsOutsideQuotes)
{
    struct Case {
        const char* what;
        const char* script;
        QStringList statements;
    };
    const Case cases[] = {
        {"one per line", "delete from A;\nupdate B set x=1;", {"delete from A;", "update B set x=1;"}},
        {"comment lines are left out", "/* delete from A;\ndelete from B;\n /* kept;", {"delete from B;", " /* kept;"}},
        {"lines joined as they are", "update B \nset x=1;\nupdate C\nset y=2;", {"update B set x=1;", "update Cset y=2;"}},
        {"text after the last semicolon", "delete from A;\ndelete from B", {"delete from A;"}},
        {"no semicolon at all", "delete from A", {}},
        {"semicolons inside quotes", "update A set n='a;b';update B set m=\"c;\";", {"update A set n='a;b';", "update B set m=\"c;\";"}},
        {"empty statements", ";\n  ;\r\ndelete from A;\r\n", {"delete from A;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SplitSqlScript(QString::fromUtf8(c.script)), c.statements);
    }
}

class MaintenanceTest : public admintest::EngineTest {};

TEST_P(MaintenanceTest, AFailingStatementLeavesTheWholeScriptUndone)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    // The first line is a comment line and is left out, so the failing Update is the second
    // statement run.
    const QString script = QStringLiteral(
        "/* three statements, the second one fails\n"
        "Insert into KeMu(KMNo,KMName) values('01','房租');\n"
        "Update NoSuchTable set x=1;\n"
        "Insert into KeMu(KMNo,KMName) values('02','水电');\n");
    // The first insert already ran, yet KeMu stays empty: the failure on the missing table undoes
    // the whole script, the result names the statement and its error, and no transaction is left
    // open.
    const ScriptResult r = RunSqlScript(db, script);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.statement, QStringLiteral("Update NoSuchTable set x=1;"));
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(count(db, "KeMu"), 0);
    EXPECT_FALSE(db.inTransaction());

    // The last statement has no semicolon, so it is not run and executed counts 2.
    const ScriptResult ok = RunSqlScript(db, QStringLiteral("Insert into KeMu(KMNo,KMName) values('01','房租');\n"
                                                            "Update KeMu set KMName='租金' where KMNo='01';\n"
                                                            "Delete from KeMu where KMNo='zz'"));
    EXPECT_FALSE(ok.failed);
    EXPECT_EQ(ok.executed, 2);
    EXPECT_EQ(db.scalar(QStringLiteral("Select KMName from KeMu")).toString(), QStringLiteral("租金"));

    // The comment line is dropped and the remaining text has no semicolon, so nothing runs,
    // nothing fails and the row from before stays.
    const ScriptResult none = RunSqlScript(db, QStringLiteral("/* Delete from KeMu;\nDelete from KeMu"));
    EXPECT_EQ(none.executed, 0);
    EXPECT_FALSE(none.failed);
    EXPECT_EQ(count(db, "KeMu"), 1);
}

TEST_P(MaintenanceTest, AdHocRowsOfOneTableCanBeChangedAndDeleted)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    addSubject(db, QStringLiteral("01"), QStringLiteral("房租"));
    addSubject(db, QStringLiteral("02"), QStringLiteral("水电"));
    db.execute(QStringLiteral("Insert into CSJieCun(CSJieCun) values(5)"));  // beside the seeded 0

    // A query of plain columns of one table is editable; rows come in query order, so row 1 is
    // subject 02 and column 1 is KMName.
    AdHocTable kemu = RunAdHocQuery(db, QStringLiteral("select KMNo, KMName from KeMu where KMNo like '0%' order by KMNo"));
    ASSERT_TRUE(kemu.editable());
    ASSERT_EQ(kemu.rows.size(), 2u);
    // An empty refusal text means the change went through.
    EXPECT_EQ(RefusalText([&] { UpdateAdHocRow(db, kemu, 1, 1, QStringLiteral("水费")); }), QString());
    EXPECT_EQ(db.scalar(QStringLiteral("Select KMName from KeMu where KMNo='02'")).toString(), QStringLiteral("水费"));
    EXPECT_EQ(RefusalText([&] { UpdateAdHocRow(db, kemu, 1, 1, QStringLiteral("水电费")); }), QString());  // the row as it is now
    // Another workstation changed the row meanwhile: nothing changes here.
    db.execute(QStringLiteral("Update KeMu set KMName='电费' where KMNo='02'"));
    // kemu still holds 水电费 for row 1 while the database now has 电费, so the change is refused with
    // a request to query again, and 电费 stays.
    EXPECT_EQ(RefusalText([&] { UpdateAdHocRow(db, kemu, 1, 1, QStringLiteral("x")); }),
              QStringLiteral("这一行已被修改或删除，请重新查询。"));
    EXPECT_EQ(db.scalar(QStringLiteral("Select KMName from KeMu where KMNo='02'")).toString(), QStringLiteral("电费"));
    // The deleted row also leaves kemu.rows, which drops from 2 to 1.
    EXPECT_EQ(RefusalText([&] { DeleteAdHocRow(db, kemu, 0); }), QString());
    EXPECT_EQ(kemu.rows.size(), 1u);
    EXPECT_EQ(count(db, "KeMu"), 1);

    // Numbers and empty cells.
    AdHocTable cash = RunAdHocQuery(db, QStringLiteral("Select * from CSJieCun order by CSJieCun"));
    ASSERT_TRUE(cash.editable());
    // Ordered, row 1 is the 5 inserted above; the text 12.5 is stored as the number 12.5.
    EXPECT_EQ(RefusalText([&] { UpdateAdHocRow(db, cash, 1, 0, QStringLiteral("12.5")); }), QString());
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("Select max(CSJieCun) from CSJieCun")).toDouble(), 12.5);
    db.execute(QStringLiteral("Insert into CSJieCun(CSJieCun) values(0)"));
    cash = RunAdHocQuery(db, QStringLiteral("Select * from CSJieCun order by CSJieCun"));
    // The table now holds 0, 0 and 12.5; the two zero rows cannot be told apart, so deleting one
    // is refused and all three rows stay.
    EXPECT_EQ(RefusalText([&] { DeleteAdHocRow(db, cash, 0); }),
              QStringLiteral("有多行与这一行完全相同，不能只修改其中一行。"));  // two identical rows
    EXPECT_EQ(count(db, "CSJieCun"), 3);

    // None of these is editable: an aggregate, a renamed column, a join, distinct, a select
    // without a table and a subquery.
    for (const char* sql : {"select count(*) from KeMu", "select KMNo as x from KeMu",
                            "select a.KMNo from KeMu a join KeMu b on a.KMNo=b.KMNo", "select distinct KMNo from KeMu",
                            "select 1 as KMNo", "select KMNo from KeMu where KMNo in (select KMNo from KeMu)"}) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(RunAdHocQuery(db, QLatin1String(sql)).editable());
    }
    // A failing query throws SqlError instead of returning a table.
    EXPECT_THROW(RunAdHocQuery(db, QStringLiteral("select * from NoSuchTable")), SqlError);
}

TEST_P(MaintenanceTest, CompactionRewritesInPlaceAndKeepsTheRows)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    const Db& db = t.db();
    // 200 wide rows written and all but one deleted leave free space that compaction can give
    // back.
    for (int i = 0; i < 200; ++i)
        addSubject(db, QString::number(i), QString(200, u'x'));
    db.execute(QStringLiteral("Delete from KeMu where KMNo<>'7'"));
    // Only SQLite has a file; the checkpoint with TRUNCATE copies the write-ahead log into the
    // main file and empties the log, so the measured size holds every committed page.
    const bool file = !t.sqlitePath().isEmpty();
    auto fileSize = [&] {
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return QFileInfo(t.sqlitePath()).size();
    };
    const qint64 before = file ? fileSize() : 0;
    // On the server engine the workstation's connection is refused with a message naming the owner
    // role; the owner's connection then compacts.
    if (!file)  // the workstation's role owns no table: the owner compacts
        EXPECT_EQ(RefusalText([&] { CompactDatabase(db); }),
                  QStringLiteral("压缩须以数据库所有者“%1”的身份进行。").arg(qftest::PgServer::roles().owner));
    EXPECT_NO_THROW(CompactDatabase(t.owner()));
    EXPECT_EQ(count(db, "KeMu"), 1);
    if (file)
        EXPECT_LT(fileSize(), before);
    // With a transaction open on db, compaction is refused.
    Transaction tx(db);
    EXPECT_EQ(RefusalText([&] { CompactDatabase(db); }), QStringLiteral("数据库正在使用中。"));  // never inside an open transaction
}

TEST_P(MaintenanceTest, BackupSuggestsTheDatabasesNameAndTheDay)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    // The day is passed in, so the name is predictable: the SQLite file's base name, or for
    // PostgreSQL a qf_ name of two digit groups, followed by the date and .bak.
    const QString name = SuggestedBackupName(t.db(), QDate(2026, 12, 13));
    if (t.db().engine() == Engine::SQLite)
        EXPECT_EQ(name, QStringLiteral("test-2026-12-13.bak"));  // the file test.db
    else
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^qf_\\d+_\\d+-2026-12-13\\.bak$")).match(name).hasMatch())
            << name.toStdString();
    EXPECT_EQ(BackupFileName(name), name);  // written under the very name suggested
}

TEST(Backup, FileNameGetsTheExtensionOnce)
{
    // .bak is appended only when missing; an existing .BAK counts as well, whatever its case.
    EXPECT_EQ(BackupFileName(QStringLiteral("/tmp/abc")), QStringLiteral("/tmp/abc.bak"));
    EXPECT_EQ(BackupFileName(QStringLiteral("/tmp/abc.bak")), QStringLiteral("/tmp/abc.bak"));
    EXPECT_EQ(BackupFileName(QStringLiteral("/tmp/abc.BAK")), QStringLiteral("/tmp/abc.BAK"));
}

namespace {
// Opens a backup as a database of its own and counts the subjects in it.
int subjectsInBackup(const QString& engine, const QString& file)
{
    Db copy;
    QString error;
    // The restore target is a newly created database; the pg_restore path uses the first version
    // folder found under /usr/lib/postgresql.
    if (engine == QLatin1String("pg")) {
        const QString name = qftest::PgServer::createDatabase();
        const QString restore =
            QFileInfo(QStringLiteral("/usr/lib/postgresql")).exists()
                ? QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0)
                : QString();
        QProcess p;
        p.start(QStringLiteral("/usr/lib/postgresql/%1/bin/pg_restore").arg(restore),
                {QStringLiteral("--no-owner"), QStringLiteral("--host=") + qftest::PgServer::host(),
                 QStringLiteral("--port=") + QString::number(qftest::PgServer::port()),
                 QStringLiteral("--username=") + qftest::PgServer::user(), QStringLiteral("--dbname=") + name, file});
        // Waits up to 60 seconds; a non-zero exit fails the test and shows the tool's error
        // output.
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        copy = Db::openPostgres(qftest::PgServer::host(), qftest::PgServer::port(), name, qftest::PgServer::user(),
                                QString(), QStringLiteral("backup-copy"), &error);
    } else {
        copy = Db::openSqlite(file, QStringLiteral("backup-copy"), &error);
        // A SQLite backup is opened in place and must pass the integrity check.
        EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    // -1 marks a backup that could not be opened at all.
    const int n = copy.isOpen() ? count(copy, "KeMu") : -1;
    copy.close();
    return n;
}
}  // namespace

TEST_P(MaintenanceTest, BackupWhileAnotherWorkstationWritesHoldsEveryCommittedRow)
{
    TestDb t(engine());
    QF_REQUIRE_DB(t);
    QTemporaryDir dir;
    // An older file already has the target's name, so the backup must replace it and leave no
    // second file in the folder.
    const QString target = dir.filePath(QStringLiteral("备份.bak"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
    old.close();

    for (int i = 0; i < 50; ++i)
        addSubject(t.db(), QStringLiteral("c%1").arg(i), QStringLiteral("已提交"));
    Db writer = t.openSecond(QStringLiteral("writer"));
    ASSERT_TRUE(writer.isOpen());
    {
        // The other workstation is in the middle of a save while the copy is taken.
        Transaction tx(writer);
        addSubject(writer, QStringLiteral("u1"), QStringLiteral("未提交"));
        ASSERT_NO_THROW(BackupDatabase(t.owner(), target));
        tx.commit();
    }
    writer.close();
    EXPECT_EQ(subjectsInBackup(engine(), target), 50);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary file left behind

    // A backup that cannot be written keeps the older file.
    EXPECT_ANY_THROW(BackupDatabase(t.owner(), dir.filePath(QStringLiteral("no/such/dir/x.bak"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// Every TEST_P of this suite runs once per engine name in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, MaintenanceTest, testing::ValuesIn(qftest::kEngines));
