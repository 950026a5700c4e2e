// The Debian package: built from this build folder (or the one named by
// QF_PACKAGE_DEB), unpacked into a scratch root, and the program started
// from there offscreen, as a user whose folders are scratch folders too.

#include "app/settings.h"
#include "qingfeng/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The result of one child process. finished is false when the time limit ran out. exitCode is -1
// then or after a crash, and otherwise the program's own exit code.
struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs program to completion and collects its output, waiting at most seconds (300 by default). An
// empty folder keeps the test's own working directory.
Outcome run(const QString& program, const QStringList& args, const QString& folder = {},
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), int seconds = 300)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    Outcome r;
    r.finished = p.waitForFinished(seconds * 1000);
    // A program still running at the limit is killed and waited for, so no child outlives the
    // test.
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    // A crash or the kill counts as an abnormal exit and is reported as -1, which never passes an
    // exitCode == 0 check.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Returns the whole file as UTF-8, or an empty string when the file cannot be opened, so the
// contains checks below fail instead of erroring.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(DebianPackage, InstalledProgramStartsAtTheLoginWithItsFilesInTheUsersFolders)
{
    // QF_CPACK is the cpack path compiled into the test. Without it or dpkg-deb, the test is
    // skipped, not failed.
    const QString cpack = QStringLiteral(QF_CPACK);
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    if (dpkgDeb.isEmpty() || !QFileInfo(cpack).isExecutable())
        GTEST_SKIP() << "dpkg-deb or cpack is not installed: the Debian package cannot be built or unpacked here";

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // A package named by QF_PACKAGE_DEB is tested as it is. Otherwise one is built into the
    // scratch folder.
    QString deb = qEnvironmentVariable("QF_PACKAGE_DEB");
    if (deb.isEmpty()) {
        // The package of this build, fast: no stripping, quick compression.
        const QString out = scratch.filePath(QStringLiteral("package"));
        // Runs from QF_BUILD_DIR so cpack reads this build's packaging configuration. The -D
        // settings override it only for this run.
        const Outcome made = run(cpack,
                             {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out,
                              QStringLiteral("-D"), QStringLiteral("CPACK_DEBIAN_COMPRESSION_TYPE=zstd"),
                              QStringLiteral("-D"), QStringLiteral("CPACK_STRIP_FILES=OFF")},
                             QStringLiteral(QF_BUILD_DIR));
        ASSERT_TRUE(made.finished && made.exitCode == 0) << made.out.toStdString() << made.err.toStdString();
        // Exactly one qingfeng_*.deb must come out. The scratch folder is new, so no older package
        // can match.
        const QStringList debs = QDir(out).entryList({QStringLiteral("qingfeng_*.deb")}, QDir::Files);
        ASSERT_EQ(debs.size(), 1) << made.out.toStdString();
        deb = QDir(out).filePath(debs.first());
    }
    ASSERT_TRUE(QFileInfo::exists(deb)) << deb.toStdString();

    // What the package asks of the system.
    const Outcome fields = run(dpkgDeb, {QStringLiteral("-f"), deb, QStringLiteral("Package"), QStringLiteral("Depends")});
    // Each expected name is looked for anywhere in the printed fields, so version constraints or
    // alternatives around a dependency still match.
    ASSERT_EQ(fields.exitCode, 0) << fields.err.toStdString();
    for (const char* expected : {"Package: qingfeng", "libqt6widgets6", "libqt6sql6-sqlite", "libxlsxwriter4",
                                 "libzip4", "libsqlite3-0", "libzint2.11", "fonts-wqy-microhei"})
        EXPECT_TRUE(fields.out.contains(QLatin1String(expected))) << expected << "\n" << fields.out.toStdString();

    // dpkg-deb -x only extracts the files into root and runs no maintainer scripts, so nothing is
    // installed on the test machine.
    const QString root = scratch.filePath(QStringLiteral("root"));
    const Outcome unpacked = run(dpkgDeb, {QStringLiteral("-x"), deb, root});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err.toStdString();
    const QString program = root + QStringLiteral("/usr/bin/qingfeng");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/usr/share/qingfeng/晴枫进销存帮助文档.html")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/usr/share/icons/hicolor/scalable/apps/qingfeng.svg")));
    const QString desktop = readText(root + QStringLiteral("/usr/share/applications/qingfeng.desktop"));
    for (const char* line : {"Name=晴枫进销存", "Exec=qingfeng", "Icon=qingfeng", "Categories=Office;"})
        EXPECT_TRUE(desktop.contains(QString::fromUtf8(line))) << line << "\n" << desktop.toStdString();

    // A user's first start: the login dialog, with the settings and the
    // embedded database in the user's folders, nothing beside the program.
    const QString home = scratch.filePath(QStringLiteral("home"));
    // Each XDG folder points into scratch so the first start writes there. config and data are not
    // created beforehand, so the program has to make them itself.
    const QString config = scratch.filePath(QStringLiteral("config"));
    const QString data = scratch.filePath(QStringLiteral("data"));
    const QString runtime = scratch.filePath(QStringLiteral("runtime"));
    for (const QString& dir : {home, runtime})
        ASSERT_TRUE(QDir().mkpath(dir));
    // The runtime folder is made owner-only, the mode the XDG base directory rules require of it.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // The program is expected to print its first window's object name and title, tab-separated,
    // and then end with code 0.
    env.insert(QString::fromLatin1(qf::kReportFirstWindowVariable), QStringLiteral("1"));
    // Starts with home as the working directory and a 120-second limit instead of the default 300.
    const Outcome started = run(program, {}, home, env, 120);
    ASSERT_TRUE(started.finished) << started.err.toStdString();
    EXPECT_EQ(started.exitCode, 0) << started.err.toStdString();
    EXPECT_EQ(started.out.trimmed(), QStringLiteral("frmLogin\t晴枫进销存管理系统--用户登录"))
        << started.out.toStdString() << started.err.toStdString();

    const QString ini = config + QStringLiteral("/qingfeng/SystemSet.INI");
    // size() of a missing file is 0, so a database written anywhere other than
    // XDG_DATA_HOME/qingfeng/data also fails here.
    EXPECT_EQ(qf::ReadIniSettings(ini).Logo, QLatin1String(qf::kDefaultDatabaseFile));
    EXPECT_GT(QFileInfo(data + QStringLiteral("/qingfeng/data/qingfeng.db")).size(), 0);
    // usr/bin must hold only the program. Settings or a database written beside it would show up
    // in this listing.
    EXPECT_EQ(QDir(root + QStringLiteral("/usr/bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("qingfeng")});
}
