#include "app/datamodule.h"
#include "app/programfolders.h"
#include "app/schema.h"
#include "app/settings.h"
#include "session/login.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qf;

namespace {

// Points the user's configuration and data folders into a scratch folder
// for the life of the object.
class UserFolders {
public:
    explicit UserFolders(const QString& root)
        : m_config(qgetenv("XDG_CONFIG_HOME")), m_data(qgetenv("XDG_DATA_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/xdg-config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/xdg-data")));
    }
    ~UserFolders()
    {
        m_hadConfig ? qputenv("XDG_CONFIG_HOME", m_config) : qunsetenv("XDG_CONFIG_HOME");
        m_hadData ? qputenv("XDG_DATA_HOME", m_data) : qunsetenv("XDG_DATA_HOME");
    }

private:
    QByteArray m_config, m_data;
    bool m_hadConfig, m_hadData;
};

// The database the folders' settings name: its schema version and whether
// the initial operator can log in with the initial password; 0 when it does
// not open.
int versionOf(const ProgramFolders& f, bool* initialOperator = nullptr)
{
    const IniSettings s = ReadIniSettings(f.iniPath());
    QString error;
    Db db = openConfiguredDatabase(s, f.dataDir, QStringLiteral("programfolders-test"), &error);
    if (!db.isOpen())
        return 0;
    const int version = SchemaVersion(db);
    if (initialOperator)
        *initialOperator = InitialPasswordUnchanged(db);
    db.close();
    return version;
}

}  // namespace

TEST(ProgramFolders, PortableBesideTheProgramInstalledInTheUsersFolders)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    UserFolders user(root.path());
    const QString config = root.filePath(QStringLiteral("xdg-config/qingfeng"));
    const QString data = root.filePath(QStringLiteral("xdg-data/qingfeng"));

    // A build folder or a copy on a stick: everything beside the program.
    const QString portable = root.filePath(QStringLiteral("build"));
    ASSERT_TRUE(QDir().mkpath(portable));
    const ProgramFolders p = LocateProgramFolders(portable);
    EXPECT_FALSE(p.installed);
    for (const QString& dir : {p.programDir, p.configDir, p.dataDir, p.guideDir})
        EXPECT_EQ(dir, portable);
    EXPECT_EQ(p.iniPath(), portable + QStringLiteral("/SystemSet.INI"));

    // bin/ beside share/qingfeng/: installed, even for whoever may write to
    // bin/ (root under /usr/bin).
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    const QString shared = root.filePath(QStringLiteral("usr/share/qingfeng"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(shared));
    const ProgramFolders i = LocateProgramFolders(bin);
    EXPECT_TRUE(i.installed);
    EXPECT_EQ(i.programDir, bin);
    EXPECT_EQ(i.configDir, config);
    EXPECT_EQ(i.dataDir, data);
    EXPECT_EQ(i.guideDir, shared);
    EXPECT_EQ(i.iniPath(), config + QStringLiteral("/SystemSet.INI"));

    // A folder the user may not write to (meaningless for root, who may).
    if (geteuid() != 0) {
        const QString readOnly = root.filePath(QStringLiteral("readonly"));
        ASSERT_TRUE(QDir().mkpath(readOnly));
        ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
        const ProgramFolders r = LocateProgramFolders(readOnly);
        EXPECT_TRUE(r.installed);
        EXPECT_EQ(r.configDir, config);
        EXPECT_EQ(r.dataDir, data);
        EXPECT_EQ(r.guideDir, readOnly);
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(ProgramFolders, AFirstStartWritesTheSettingsAndTheDatabaseWithTheInitialOperator)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ProgramFolders f;
    f.configDir = root.filePath(QStringLiteral("config/qingfeng"));
    f.dataDir = root.filePath(QStringLiteral("share/qingfeng"));
    QString error;
    ASSERT_TRUE(PrepareFirstStart(f, &error)) << error.toStdString();
    EXPECT_EQ(ReadIniSettings(f.iniPath()).Logo, QLatin1String(kDefaultDatabaseFile));
    const QFileInfo made(QDir(f.dataDir).filePath(QLatin1String(kDefaultDatabaseFile)));
    EXPECT_GT(made.size(), 0);
    bool initialOperator = false;
    EXPECT_EQ(versionOf(f, &initialOperator), kSchemaVersion);
    EXPECT_TRUE(initialOperator);

    // The next start leaves both alone.
    const QDateTime iniModified = QFileInfo(f.iniPath()).lastModified();
    const QDateTime dbModified = made.lastModified();
    ASSERT_TRUE(PrepareFirstStart(f, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(f.iniPath()).lastModified(), iniModified);
    EXPECT_EQ(QFileInfo(made.filePath()).lastModified(), dbModified);

    // A start interrupted after the settings were written: the program's
    // own database is made on the next.
    ASSERT_TRUE(QFile::remove(made.filePath()));
    ASSERT_TRUE(PrepareFirstStart(f, &error)) << error.toStdString();
    EXPECT_EQ(versionOf(f), kSchemaVersion);
}

TEST(ProgramFolders, ADatabaseTheSettingsNameElsewhereIsNeverMadeEmpty)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const struct {
        const char* logo;
        const char* server;
    } cases[] = {
        {"/nonexistent-share/qingfeng.db", ""},  // a share that is not mounted
        {"other/qingfeng.db", ""},
        {"data/qingfeng.db", "db.local/qingfeng"},  // the database is on a server
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const ProgramFolders f = PortableFolders(dir.path());
        QFile ini(f.iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(defaultIniText(QString::fromUtf8(c.logo)));
        ini.close();
        ASSERT_TRUE(WriteIniValues(f.iniPath(), {{QStringLiteral("Server"), QString::fromUtf8(c.server)}}));
        QString error;
        EXPECT_TRUE(PrepareFirstStart(f, &error)) << c.logo << " " << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(databaseFilePath(ReadIniSettings(f.iniPath()), f.dataDir))) << c.logo;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data")))) << c.logo;
    }
}

TEST(ProgramFolders, SettingsThatCannotBeWrittenAreReported)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A file where the configuration folder should be: not even root can
    // make the folder.
    const QString blocker = root.filePath(QStringLiteral("config"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ProgramFolders f;
    f.configDir = blocker + QStringLiteral("/qingfeng");
    f.dataDir = root.filePath(QStringLiteral("share/qingfeng"));
    QString error;
    EXPECT_FALSE(PrepareFirstStart(f, &error));
    EXPECT_TRUE(error.contains(f.configDir)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.dataDir));
}
