#include "qingfeng/commandline.h"

#include "app/datamodule.h"
#include "app/initdatabase.h"
#include "app/inipassword.h"
#include "app/programfolders.h"
#include "app/schema.h"
#include "app/settings.h"
#include "demo/demodatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace qf {

namespace {
void err(const QString& s)
{
    std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData());
}

// Progress on standard error, a line every tenth of the way.
class TerminalFeedback : public DemoFeedback {
public:
    bool progress(int done, int total, const QString& what) override
    {
        const int tenth = total > 0 ? done * 10 / total : 10;
        if (tenth != m_tenth) {
            m_tenth = tenth;
            err(QStringLiteral("生成演示数据 %1% %2").arg(tenth * 10).arg(what));
        }
        return true;
    }

private:
    int m_tenth = -1;
};

int initDemo(const QString& target, const DemoOptions& options)
{
    TerminalFeedback feedback;
    const DemoBuild made = CreateDemoDatabase(target, options, &feedback);
    switch (made.result) {
    case DemoBuild::Made:
        std::printf("%s\n", made.message.toLocal8Bit().constData());
        return 0;
    case DemoBuild::Refused:
        err(made.message);
        return 2;
    default:
        err(made.message);
        return 1;
    }
}

// Prints the outcome of a command: to standard output when it succeeded,
// to standard error when not.  Returns the exit code.
int report(int rc, const QString& message)
{
    if (message.isEmpty())
        return rc;
    if (rc == 0)
        std::printf("%s\n", message.toLocal8Bit().constData());
    else
        err(message);
    return rc;
}

int scramblePassword()
{
    std::string line;
    std::getline(std::cin, line);
    std::printf("%s\n", EncodeIniPassword(QString::fromStdString(line)).toLatin1().constData());
    return 0;
}

}  // namespace

int InitConfiguredDatabase(const QString& programDir)
{
    QString message;
    const int rc = InitConfiguredDatabase(PortableFolders(programDir), &message);
    return report(rc, message);
}

namespace {

const QStringList& commandOptions()
{
    static const QStringList options{QStringLiteral("--init-db"), QStringLiteral("--scramble-password"),
                                     QStringLiteral("--write-default-ini"), QStringLiteral("--help"),
                                     QStringLiteral("-h"), QStringLiteral("--version"), QStringLiteral("-v")};
    // `--demo` alone starts the program; with --init-db it only makes the database.
    return options;
}

void print(const QString& text)
{
    QTextStream(stdout) << text;
}

}  // namespace

bool IsCommandLineRun(const QStringList& args)
{
    for (qsizetype i = 1; i < args.size(); ++i)
        if (commandOptions().contains(args.at(i)))
            return true;
    return false;
}

QString CommandLineHelp()
{
    return QStringLiteral(
        "用法: qingfeng [选项]\n"
        "晴枫进销存：商品、客户与供应商、进仓、销售、退货、盘点、收款与支出、账表与统计。\n"
        "不带选项时打开程序窗口，连接 SystemSet.INI 所指的数据库。SystemSet.INI 和嵌入式数据库\n"
        "在程序所在的文件夹中；安装版（或程序文件夹不可写时）在 ~/.config/qingfeng/ 和\n"
        "~/.local/share/qingfeng/ 中，首次启动时建立。\n"
        "\n"
        "选项（均无需图形界面，可经 SSH 使用）:\n"
        "  --init-db [目标]            在新数据库中建立表结构。目标为 SQLite 文件路径，或\n"
        "                              postgresql://用户:密码@主机:端口/库名；省略时建立\n"
        "                              SystemSet.INI 所指的嵌入式数据库（已存在则不动）。\n"
        "  --scramble-password         从标准输入读取一个密码，输出供 SystemSet.INI 的 PWD 使用的\n"
        "                              加扰文本（密码不出现在命令行或进程列表中）。\n"
        "  --write-default-ini [目录]  在目录（默认当前目录）中写入默认的 SystemSet.INI（已存在则不动）。\n"
        "  --init-db [目标] --demo     建立数据库并填入演示数据；省略目标时为程序目录下的\n"
        "                              data/demo.db（已存在则不动）。\n"
        "\n"
        "演示:\n"
        "  --demo                      用演示数据库 data/demo.db 启动程序（不存在时先生成，\n"
        "                              约需数秒）；SystemSet.INI 所指的数据库不受影响。\n"
        "  --demo-size N               演示数据的规模（1 至 20，默认 1）。\n"
        "  --demo-seed N               演示数据的随机种子（相同种子得到相同数据）。\n"
        "  -h, --help                  显示本帮助后退出。\n"
        "  -v, --version               显示版本后退出。\n");
}

std::optional<DemoOptions> DemoRequest(const QStringList& args)
{
    if (!args.contains(QStringLiteral("--demo")))
        return std::nullopt;
    DemoOptions o;
    auto value = [&args](const char* option) -> std::optional<qint64> {
        const qsizetype at = args.indexOf(QLatin1String(option));
        if (at < 0 || at + 1 >= args.size())
            return std::nullopt;
        bool ok = false;
        const qint64 v = args.at(at + 1).toLongLong(&ok);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    };
    if (const auto size = value("--demo-size"))
        o.size = int(std::clamp<qint64>(*size, 1, 20));
    if (const auto seed = value("--demo-seed"))
        o.seed = std::uint32_t(*seed);
    return o;
}

std::optional<int> RunCommandLine(const QStringList& args)
{
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        print(CommandLineHelp());
        return 0;
    }
    if (args.contains(QStringLiteral("--version")) || args.contains(QStringLiteral("-v"))) {
        print(QStringLiteral("晴枫进销存 (qingfeng) ") + QStringLiteral(QF_VERSION) + u'\n');
        return 0;
    }
    const qsizetype i = args.indexOf(QStringLiteral("--init-db"));
    if (i >= 0) {
        QString message;
        const bool named = i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--"));
        if (const std::optional<DemoOptions> demo = DemoRequest(args))
            return initDemo(named ? args.at(i + 1) : DemoDatabasePath(CurrentProgramFolders().dataDir), *demo);
        if (!named)
            return report(InitConfiguredDatabase(CurrentProgramFolders(), &message), message);
        return report(InitDatabase(args.at(i + 1), &message), message);
    }
    if (args.contains(QStringLiteral("--scramble-password")))
        return scramblePassword();
    const qsizetype w = args.indexOf(QStringLiteral("--write-default-ini"));
    if (w >= 0) {
        QString error;
        if (WriteDefaultIni(w + 1 < args.size() ? args.at(w + 1) : QDir::currentPath(), &error))
            return 0;
        err(error);
        return 1;
    }
    return std::nullopt;
}

}  // namespace qf
