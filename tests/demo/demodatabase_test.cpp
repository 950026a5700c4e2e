// The demo database: made beside the program by `--init-db --demo`, opened
// through the settings of a `--demo` run, logged in as t01; an existing
// database is never touched and a cancelled one leaves no file behind.
#include "demo/demodatabase.h"

#include "qingfeng/commandline.h"
#include "app/datamodule.h"
#include "app/schema.h"
#include "app/settings.h"
#include "session/login.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;

namespace {

// One month of demo data with a fixed "today", so every test builds the same small span whatever
// day it runs.
DemoOptions oneMonth()
{
    DemoOptions o;
    o.months = 1;
    o.today = QDate(2026, 6, 3);
    return o;
}

TEST(DemoDatabase, ItOpensThroughTheDemoSettingsAndLogsInAsT01)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The demo file must sit at data/demo.db under the directory given, and the path must be
    // absolute.
    const QString path = DemoDatabasePath(dir.path());
    EXPECT_EQ(path, QDir(dir.path()).absoluteFilePath(QStringLiteral("data/demo.db")));
    // The build must report Made, and its message is printed on failure. The message must count
    // the goods made, 40 here.
    const DemoBuild made = CreateDemoDatabase(path, oneMonth());
    ASSERT_EQ(made.result, DemoBuild::Made) << made.message.toStdString();
    EXPECT_TRUE(made.message.contains(QStringLiteral("货物 40 种"))) << made.message.toStdString();

    // Configured for a PostgreSQL server: the demo run still takes the file,
    // and keeps nothing of the server login nor a path to write back to.
    IniSettings configured;
    configured.Title = QStringLiteral("晴枫");
    configured.Server = QStringLiteral("db.example/qingfeng");
    configured.UID = QStringLiteral("sales");
    configured.PWD = QStringLiteral("secret");
    configured.TimeOut = QStringLiteral("30");
    configured.iniPath = dir.filePath(QLatin1String(kIniFileName));
    configured.found = true;
    // DemoSettings derives the run's settings from the configured ones: the title gains a suffix,
    // Server, UID, PWD and iniPath are emptied, and TimeOut passes through unchanged.
    const IniSettings demo = DemoSettings(configured, path);
    EXPECT_EQ(demo.Title, QStringLiteral("晴枫 - 演示数据"));
    EXPECT_TRUE(demo.Server.isEmpty());
    EXPECT_TRUE(demo.UID.isEmpty() && demo.PWD.isEmpty());
    EXPECT_TRUE(demo.iniPath.isEmpty());
    EXPECT_EQ(demo.TimeOut, QStringLiteral("30"));

    // The start-up's own connection, then the login dialog's check.
    const IniSettings saved = iniSettings();
    iniSettings() = demo;
    TDM& dm = DM();
    // ConnectDatabase is expected to find the file from the demo settings alone, and to report the
    // path it opened in databasePath.
    dm.programDir = dir.path();
    QString error;
    ASSERT_TRUE(dm.ConnectDatabase(&error)) << error.toStdString();
    EXPECT_EQ(dm.databasePath, path);
    CurrentOperator op;
    // The initial operator's name and password must log in with level 0. The count of OutOrder
    // rows with Tag=1 checks that posted sales were made.
    EXPECT_TRUE(CheckUser(dm.AdoConn, QLatin1String(kInitialOperator), QLatin1String(kInitialPassword), op));
    EXPECT_EQ(op.ULevel, 0);
    EXPECT_GT(dm.AdoConn.scalar(QStringLiteral("Select count(*) from OutOrder where Tag=1")).toInt(), 0);
    // Disconnect comes before restoring the settings, so no open connection stays on a file in the
    // temporary directory.
    dm.Disconnect();
    iniSettings() = saved;
}

TEST(DemoDatabase, AnExistingDatabaseIsRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    // Plain --init-db makes a schema-only database and exits 0. Its size is kept so the refused
    // build can be shown to have left the file unchanged.
    ASSERT_EQ(RunCommandLine({QStringLiteral("qingfeng"), QStringLiteral("--init-db"), path}), 0);
    const qint64 size = QFileInfo(path).size();
    const DemoBuild again = CreateDemoDatabase(path, oneMonth());
    EXPECT_EQ(again.result, DemoBuild::Refused);
    // The refusal message must name the path it refused.
    EXPECT_TRUE(again.message.contains(path));
    EXPECT_EQ(QFileInfo(path).size(), size);
}

TEST(DemoDatabase, ACancelledOrFailedRunLeavesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // progress keeps returning true until done reaches 8, then returns false, which the build
    // treats as a cancel. The total and text arguments are ignored.
    struct Cancel : DemoFeedback {
        bool progress(int done, int, const QString&) override { return done < 8; }
    } cancel;
    const QString path = dir.filePath(QStringLiteral("data/demo.db"));
    const DemoBuild made = CreateDemoDatabase(path, oneMonth(), &cancel);
    EXPECT_EQ(made.result, DemoBuild::Cancelled);
    EXPECT_TRUE(made.summary.cancelled);
    // A cancelled build must leave neither the database file nor the SQLite write-ahead log,
    // shared-memory or rollback-journal files beside it.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(path + QLatin1String(suffix))) << suffix;
}

TEST(DemoDatabase, APostgreSqlTargetIsFilledToo)
{
    // Needs the test support's PostgreSQL server. Each run creates its own new database, so it
    // starts with no tables.
    ASSERT_TRUE(qftest::PgServer::ensure());
    const QString name = qftest::PgServer::createDatabase();
    ASSERT_FALSE(name.isEmpty());
    const QString url = QStringLiteral("postgresql://%1@%2:%3/%4")
                            .arg(qftest::PgServer::user(), qftest::PgServer::host())
                            .arg(qftest::PgServer::port())
                            .arg(name);
    const DemoBuild made = CreateDemoDatabase(url, oneMonth());
    ASSERT_EQ(made.result, DemoBuild::Made) << made.message.toStdString();
    EXPECT_GT(made.summary.posted, 0);
    // A second run finds the tables and refuses.
    EXPECT_EQ(CreateDemoDatabase(url, oneMonth()).result, DemoBuild::Refused);
}

TEST(DemoCommandLine, InitDbWithDemoMakesTheDemoDatabaseWithoutADisplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("made.db"));
    // --init-db with --demo builds the demo data, here with seed 3, runs with no window and exits
    // 0.
    EXPECT_EQ(RunCommandLine({QStringLiteral("qingfeng"), QStringLiteral("--init-db"), path, QStringLiteral("--demo"),
                              QStringLiteral("--demo-seed"), QStringLiteral("3")}),
              0);
    {
        QString error;
        // The check uses its own connection name, and the connection is closed inside the block
        // before the second run touches the file.
        Db db = openTarget(path, QStringLiteral("demo-cli-test"), &error);
        ASSERT_TRUE(db.isOpen()) << error.toStdString();
        EXPECT_EQ(SchemaVersion(db), kSchemaVersion);
        EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Goods")).toInt(), 40);
        db.close();
    }
    // A second run refuses, as --init-db does.
    EXPECT_EQ(RunCommandLine({QStringLiteral("qingfeng"), QStringLiteral("--init-db"), path, QStringLiteral("--demo")}), 2);
    // --demo counts as a command-line run only together with --init-db, in either order.
    EXPECT_TRUE(IsCommandLineRun({QStringLiteral("qingfeng"), QStringLiteral("--demo"), QStringLiteral("--init-db")}));
    EXPECT_FALSE(IsCommandLineRun({QStringLiteral("qingfeng"), QStringLiteral("--demo")}));
}

TEST(DemoCommandLine, DemoOptionsAreReadFromTheArguments)
{
    // Each case gives the arguments after the program name, whether DemoRequest returns options,
    // and the size and seed expected.
    const struct {
        QStringList args;
        bool demo;
        int size;
        std::uint32_t seed;
    } cases[] = {
        {{}, false, 1, DemoOptions().seed},
        {{QStringLiteral("--demo")}, true, 1, DemoOptions().seed},
        {{QStringLiteral("--demo"), QStringLiteral("--demo-size"), QStringLiteral("3")}, true, 3, DemoOptions().seed},
        {{QStringLiteral("--demo-size"), QStringLiteral("99"), QStringLiteral("--demo")}, true, 20, DemoOptions().seed},
        {{QStringLiteral("--demo"), QStringLiteral("--demo-size"), QStringLiteral("0")}, true, 1, DemoOptions().seed},
        {{QStringLiteral("--demo"), QStringLiteral("--demo-size"), QStringLiteral("x")}, true, 1, DemoOptions().seed},
        {{QStringLiteral("--demo"), QStringLiteral("--demo-seed"), QStringLiteral("42")}, true, 1, 42u},
    };
    for (const auto& c : cases) {
        // Without --demo the result is nullopt. Otherwise --demo-size is kept within 1..20: 99
        // becomes 20, and 0 or "x" becomes 1. The seed stays at DemoOptions().seed unless
        // --demo-seed gives one, such as 42.
        const std::optional<DemoOptions> o = DemoRequest(QStringList{QStringLiteral("qingfeng")} + c.args);
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // An ASSERT here ends the whole test at the first case whose presence is wrong;
        // SCOPED_TRACE prints that case's arguments.
        ASSERT_EQ(o.has_value(), c.demo);
        if (!o)
            continue;
        EXPECT_EQ(o->size, c.size);
        EXPECT_EQ(o->seed, c.seed);
    }
}

}  // namespace
