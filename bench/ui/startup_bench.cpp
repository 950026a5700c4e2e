// Start to the login dialog: the program (optimised, a copy in a folder of
// its own, whose first start has made the settings and the embedded
// database) started until its login dialog waits for the operator, beside
// the plainest Qt program that shows one dialog.
#include "qingfeng/startup.h"
#include "support/pairs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The program is built in the folder above the benchmarks, the reference
// beside them.
QString builtProgram(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") + name;
}

QString benchProgram(const QString& name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

QProcessEnvironment environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QString::fromLatin1(qf::kReportFirstWindowVariable), QStringLiteral("1"));
    return env;
}

bool start(const QString& program, QString* output)
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, {});
    if (!p.waitForFinished(60000))
        return false;
    *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void StartOurs(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("qingfeng"));
    if (!QFile::copy(builtProgram(QStringLiteral("qingfeng")), program)) {
        state.SkipWithError("the program is not built beside the benchmarks");
        return;
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString shown;
    if (!start(program, &shown) || !shown.startsWith(QStringLiteral("frmLogin"))) {  // the first start
        state.SkipWithError(qPrintable(QStringLiteral("no login dialog: ") + shown));
        return;
    }
    for (auto _ : state)
        start(program, &shown);
}

void StartReference(benchmark::State& state)
{
    const QString program = benchProgram(QStringLiteral("qf-bare-dialog"));
    QString shown;
    for (auto _ : state)
        if (!start(program, &shown)) {
            state.SkipWithError("the bare dialog did not start");
            return;
        }
}

const bool registered = (qfbench::RegisterPair("StartToLoginDialog", StartOurs, StartReference), true);

}  // namespace
