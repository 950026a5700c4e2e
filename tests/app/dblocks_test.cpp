// Two workstations on one embedded database, as processes: what one writes
// must survive a power cut even after it has shown a file dialog over the
// database's folder while the other came and went.  A dialog that reads the
// files it lists drops this process's SQLite locks; the other process then
// takes itself for the last user, checkpoints and deletes the journal, and
// the next write goes into a deleted file.

#include "app/db.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;

namespace {

class Workstation {
public:
    Workstation()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start(QStringLiteral(QF_HELPER_DBWRITER), QStringList{});
    }
    ~Workstation()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(5000);
        }
    }
    // The answer to one command; "ok ..." when it worked.
    QString run(const QString& command)
    {
        m_p.write((command + u'\n').toUtf8());
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(30000))
                return QStringLiteral("no answer to ") + command;
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }
    void quit()
    {
        EXPECT_EQ(run(QStringLiteral("quit")), QStringLiteral("ok"));
        EXPECT_TRUE(m_p.waitForFinished(10000));
    }
    // As a power cut would: no chance to close anything.
    void killHard()
    {
        m_p.kill();  // SIGKILL
        EXPECT_TRUE(m_p.waitForFinished(10000));
    }
    bool started() { return m_p.waitForStarted(10000); }

private:
    QProcess m_p;
};

}  // namespace

TEST(DatabaseLocks, WritesSurviveAFileDialogOverTheDatabaseFolderAndAnotherWorkstation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("qingfeng.db"));

    Workstation a;
    ASSERT_TRUE(a.started());
    ASSERT_EQ(a.run(QStringLiteral("open ") + path), QStringLiteral("ok"));
    ASSERT_EQ(a.run(QStringLiteral("exec create table Moves(Name text)")), QStringLiteral("ok"));
    ASSERT_EQ(a.run(QStringLiteral("exec insert into Moves(Name) values('before')")), QStringLiteral("ok"));
    const QString listed = a.run(QStringLiteral("dialog ") + dir.path());
    ASSERT_TRUE(listed.startsWith(QStringLiteral("ok "))) << listed.toStdString();
    EXPECT_GE(listed.mid(3).toInt(), 2) << "the database and its journal are listed";

    {
        Workstation b;
        ASSERT_TRUE(b.started());
        ASSERT_EQ(b.run(QStringLiteral("open ") + path), QStringLiteral("ok"));
        ASSERT_EQ(b.run(QStringLiteral("exec select count(*) from Moves")), QStringLiteral("ok"));
        ASSERT_EQ(b.run(QStringLiteral("close")), QStringLiteral("ok"));
        b.quit();
    }
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("-wal"))) << "the other workstation deleted the journal in use";

    ASSERT_EQ(a.run(QStringLiteral("exec insert into Moves(Name) values('after')")), QStringLiteral("ok"));
    a.killHard();

    QString error;
    Db db = Db::openSqlite(path, QStringLiteral("locks-check"), &error);
    ASSERT_TRUE(db.isOpen()) << error.toStdString();
    QStringList names;
    for (const QSqlRecord& r : db.records(QStringLiteral("select Name from Moves order by rowid")))
        names << r.value(0).toString();
    EXPECT_EQ(names.join(u',').toStdString(), "before,after");
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    db.close();
}

TEST(DatabaseLocks, FilesOfAnOpenDatabaseAreKnownAsSuch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("qingfeng.db"));
    QString error;
    Db db = Db::openSqlite(path, QStringLiteral("locks-known"), &error);
    ASSERT_TRUE(db.isOpen()) << error.toStdString();
    const struct {
        QString path;
        bool database;
    } cases[] = {
        {path, true},
        {path + QStringLiteral("-wal"), true},
        {path + QStringLiteral("-shm"), true},
        {path + QStringLiteral("-journal"), true},
        {dir.path() + QStringLiteral("/./qingfeng.db"), true},
        {dir.filePath(QStringLiteral("qingfeng.db.bak")), false},
        {dir.filePath(QStringLiteral("other.db")), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenSqliteFile(c.path), c.database) << c.path.toStdString();
    db.close();
    EXPECT_FALSE(IsOpenSqliteFile(path)) << "closed: an ordinary file again";
}
