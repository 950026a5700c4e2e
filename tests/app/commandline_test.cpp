#include "qingfeng/commandline.h"
#include "app/datamodule.h"
#include "app/schema.h"
#include "app/settings.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace qf;

namespace {

// The schema version of the database the settings in `dir` name, 0 when it
// does not open.
int versionOfConfigured(const QString& dir)
{
    const IniSettings s = ReadIniSettings(QDir(dir).filePath(QLatin1String(kIniFileName)));
    QString error;
    Db db = openConfiguredDatabase(s, dir, QStringLiteral("commandline-test"), &error);
    if (!db.isOpen())
        return 0;
    const int version = SchemaVersion(db);
    db.close();
    return version;
}

}  // namespace

TEST(CommandLine, ANewInstallationKeepsItsDatabaseInADataFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(RunCommandLine({QStringLiteral("qingfeng"), QStringLiteral("--write-default-ini"), dir.path()}), 0);
    EXPECT_EQ(ReadIniSettings(dir.filePath(QLatin1String(kIniFileName))).Logo, QStringLiteral("data/qingfeng.db"));

    EXPECT_EQ(InitConfiguredDatabase(dir.path()), 0);
    const QFileInfo made(dir.filePath(QStringLiteral("data/qingfeng.db")));
    EXPECT_GT(made.size(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("qingfeng.db"))));
    EXPECT_EQ(versionOfConfigured(dir.path()), kSchemaVersion);

    // A second run leaves it alone; naming it as the target is refused.
    const QDateTime modified = made.lastModified();
    EXPECT_EQ(InitConfiguredDatabase(dir.path()), 0);
    EXPECT_EQ(QFileInfo(made.filePath()).lastModified(), modified);
    EXPECT_EQ(RunCommandLine({QStringLiteral("qingfeng"), QStringLiteral("--init-db"), made.filePath()}), 2);
}

TEST(CommandLine, AnInstallationWhoseLogoNamesAnExistingFileKeepsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString beside = dir.filePath(QStringLiteral("qingfeng.db"));
    ASSERT_EQ(RunCommandLine({QStringLiteral("qingfeng"), QStringLiteral("--init-db"), beside}), 0);
    QFile ini(dir.filePath(QLatin1String(kIniFileName)));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(defaultIniText(QStringLiteral("qingfeng.db")));
    ini.close();

    EXPECT_EQ(InitConfiguredDatabase(dir.path()), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data"))));
    EXPECT_EQ(versionOfConfigured(dir.path()), kSchemaVersion);
}

// The informational options answer and exit without a display, as over SSH.
TEST(CommandLine, HelpAndVersionAnswerWithoutADisplay)
{
    const struct {
        QStringList args;
        QString expected;
    } cases[] = {
        {{QStringLiteral("--help")}, QStringLiteral("--scramble-password")},
        {{QStringLiteral("-h")}, QStringLiteral("--init-db")},
        {{QStringLiteral("--version")}, QStringLiteral("晴枫进销存 (qingfeng) ") + QStringLiteral(QF_VERSION)},
        {{QStringLiteral("-v")}, QStringLiteral(QF_VERSION)},
    };
    for (const auto& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QF_PROGRAM), c.args);
        ASSERT_TRUE(p.waitForFinished(30000)) << c.args.join(u' ').toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << c.args.join(u' ').toStdString() << p.readAllStandardError().toStdString();
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(c.expected)) << c.args.join(u' ').toStdString();
    }
}

namespace {
// Runs the program itself with the arguments; its exit code and output.
std::pair<int, QString> runProgram(const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStringLiteral(QF_PROGRAM), args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {-1, QStringLiteral("timeout")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}
}  // namespace

// --upgrade-db brings an older database up to date; --check-db compares
// stock with its journal and says what it found in its exit code.
TEST(CommandLine, UpgradeAndCheckADatabaseWithoutADisplay)
{
    qftest::TestDb old(QStringLiteral("sqlite"), 4);
    ASSERT_TRUE(old.ok());
    const QString path = old.sqlitePath();
    auto [rc, out] = runProgram({QStringLiteral("--upgrade-db"), path});
    EXPECT_EQ(rc, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("数据库已从版本 4 升级到版本 %1。").arg(kSchemaVersion))) << out.toStdString();
    EXPECT_EQ(SchemaVersion(old.db()), kSchemaVersion);

    std::tie(rc, out) = runProgram({QStringLiteral("--check-db"), path});
    EXPECT_EQ(rc, 0) << out.toStdString();
    const qint64 gid =
        old.db().insertReturningId(QStringLiteral("Insert into Goods(GNo,GName) values('A','螺丝')"), QStringLiteral("GID"));
    old.setOpeningStock(gid, 3);
    old.withoutRules(QStringLiteral("Update GoodsStock set Stock=4"));
    std::tie(rc, out) = runProgram({QStringLiteral("--check-db"), path});
    EXPECT_EQ(rc, 3) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("货物 A 螺丝（仓库 01）库存 4，流水合计 3，相差 1"))) << out.toStdString();

    EXPECT_EQ(RunCommandLine({QStringLiteral("qingfeng"), QStringLiteral("--upgrade-db")}), 2);
}

// A password never travels on the command line: one written into the
// address is refused, and a file or standard input gives it instead.
TEST(CommandLine, PasswordsComeFromAFileOrStandardInputNeverTheCommandLine)
{
    QTemporaryDir dir;
    EXPECT_EQ(RunCommandLine({QStringLiteral("qingfeng"), QStringLiteral("--check-db"),
                              QStringLiteral("postgresql://someone:secret@127.0.0.1:1/shop")}),
              1);
    EXPECT_EQ(RunCommandLine({QStringLiteral("qingfeng"), QStringLiteral("--check-db"), dir.filePath(QStringLiteral("x.db")),
                              QStringLiteral("--password-file"), dir.filePath(QStringLiteral("missing"))}),
              2);
    EXPECT_EQ(RunCommandLine({QStringLiteral("qingfeng"), QStringLiteral("--upgrade-db"), dir.filePath(QStringLiteral("x.db")),
                              QStringLiteral("--password-file"), QStringLiteral("-"), QStringLiteral("--app-password-file"),
                              QStringLiteral("-")}),
              2);
}
