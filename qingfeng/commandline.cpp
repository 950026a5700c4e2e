/*
 * Runs the administrative commands without a GUI and returns their exit code, or nothing when no
 * command was given. RunCommandLine checks help and version first, then --init-db, --upgrade-db
 * and --check-db, which share one reading of passwords in readSecrets before the database is
 * opened or made; --scramble-password and --write-default-ini come after. The codes used here are
 * 0 for success, 1 for a connection, SQL or write failure, 2 for bad arguments, a missing file or
 * a refusal, and 3 when --check-db finds problems. report() sends the message to standard output
 * on 0 and to standard error otherwise.
 */
#include "qingfeng/commandline.h"

#include "app/datamodule.h"
#include "app/initdatabase.h"
#include "app/inipassword.h"
#include "app/programfolders.h"
#include "app/schema.h"
#include "app/schemaupgrade.h"
#include "app/settings.h"
#include "demo/demodatabase.h"
#include "main/databasecheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace qf {

namespace {
void err(const QString& s)
{
    // Written in the local 8-bit encoding.
    std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData());
}

// The value after `option`, empty when absent.
QString optionValue(const QStringList& args, const char* option)
{
    // Only the first occurrence counts; an option that is the last argument gives empty.
    const qsizetype at = args.indexOf(QLatin1String(option));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

// A password from a file (its first line) or, for "-", from standard input
// (asked for without echo on a terminal).  Never from the command line.
std::optional<QString> readSecret(const QString& source, const QString& prompt, QString* error)
{
    // No source means an empty password, not a failure.
    if (source.isEmpty())
        return QString();
    if (source == QLatin1String("-")) {
        // Echo is turned off only on a terminal; piped input is read as one line.
        const bool terminal = ::isatty(STDIN_FILENO) == 1;
        termios saved{};
        if (terminal) {
            std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
            ::tcgetattr(STDIN_FILENO, &saved);
            termios quiet = saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
        std::string line;
        std::getline(std::cin, line);
        // The saved settings come back after the line, and a newline is printed because the Enter
        // was not echoed.
        if (terminal) {
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
            std::fprintf(stderr, "\n");
        }
        return QString::fromLocal8Bit(line.c_str());
    }
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("不能读取密码文件 %1：%2").arg(source, f.errorString());
        return std::nullopt;
    }
    QByteArray line = f.readLine();
    // Only the first line is used; trailing CR and LF are both stripped, so either line ending
    // gives the same password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// The passwords of an administrative command: the login's and the roles'
// (--init-db and --upgrade-db give them to the roles they make).
struct Secrets {
    QString login;
    RolePasswords roles;
};

std::optional<Secrets> readSecrets(const QStringList& args, QString* error)
{
    const QString login = optionValue(args, "--password-file");
    const QString owner = optionValue(args, "--owner-password-file");
    const QString app = optionValue(args, "--app-password-file");
    // Each read from standard input takes a line, so at most one password may use it;
    // --password-file - with --app-password-file - is refused.
    if (int(login == QLatin1String("-")) + int(owner == QLatin1String("-")) + int(app == QLatin1String("-")) > 1) {
        *error = QStringLiteral("只能有一个密码从标准输入（-）读取，其余请用文件。");
        return std::nullopt;
    }
    Secrets s;
    const auto l = readSecret(login, QStringLiteral("数据库密码："), error);
    // The reads are chained: each runs only after the previous one succeeded, so the first failure
    // leaves its error and a is empty.
    const auto o = l ? readSecret(owner, QStringLiteral("所有者角色的新密码："), error) : std::nullopt;
    const auto a = o ? readSecret(app, QStringLiteral("工作站角色的新密码："), error) : std::nullopt;
    if (!a)
        return std::nullopt;
    s.login = *l;
    // RolePasswords is built owner first, then app.
    s.roles = {*o, *a};
    return s;
}

// The target after `option`: the next argument unless it is an option.
QString targetAfter(const QStringList& args, qsizetype at)
{
    // An argument starting with -- is no target, so "--check-db --password-file f" gives an empty
    // target.
    return at + 1 < args.size() && !args.at(at + 1).startsWith(QLatin1String("--")) ? args.at(at + 1) : QString();
}

// A database a command works on must exist: opening a missing SQLite file
// would make an empty one.
bool missing(const QString& target, QString* message)
{
    // postgres addresses are not checked here; a file counts only with a size above zero, so an
    // empty file is reported as missing too.
    if (target.startsWith(QLatin1String("postgres")) || QFileInfo(target).size() > 0)
        return false;
    *message = QStringLiteral("找不到数据库文件：") + target;
    return true;
}

// Compares stock with its journal and lists the rows that break a rule:
// 0 when nothing is wrong, 3 when something is.
int checkDb(const QString& target, const Secrets& secrets, QString* message)
{
    if (missing(target, message))
        return 2;
    QString error;
    Db db = openTarget(target, QStringLiteral("check-db"), &error, secrets.login);
    if (!db.isOpen()) {
        *message = QStringLiteral("不能连接数据库：") + error;
        return 1;
    }
    int rc = 0;
    try {
        // Problem lines go to standard output as they are listed; the summary stays in *message.
        const QStringList found = DatabaseCheckReport(db);
        if (found.isEmpty()) {
            *message = QStringLiteral("检查完毕：库存与出入库流水一致，没有发现不合规则的数据。");
        } else {
            for (const QString& line : found)
                std::printf("%s\n", line.toLocal8Bit().constData());
            *message = QStringLiteral("检查完毕：发现 %1 处问题。").arg(found.size());
            rc = 3;
        }
    } catch (const SqlError& e) {
        *message = e.text();
        rc = 1;
    }
    db.close();
    return rc;
}

// Brings a database of an older version up to date as its administrator,
// and grants the application role its rights again.
int upgradeDb(const QString& target, const Secrets& secrets, QString* message)
{
    if (missing(target, message))
        return 2;
    QString error;
    Db db = openTarget(target, QStringLiteral("upgrade-db"), &error, secrets.login);
    if (!db.isOpen()) {
        *message = QStringLiteral("不能连接数据库：") + error;
        return 1;
    }
    int rc = 0;
    try {
        const UpgradeOutcome outcome = UpgradeSchemaAsAdministrator(db, message, secrets.roles);
        // These outcomes count as a refusal with UpgradeSchemaAsAdministrator's own message; a
        // success that left no message gets the already-current text with kSchemaVersion.
        if (outcome == UpgradeOutcome::TooNew || outcome == UpgradeOutcome::NotOurs ||
            outcome == UpgradeOutcome::NeedsAdministrator)
            rc = 2;
        else if (message->isEmpty())
            *message = QStringLiteral("数据库已是最新版本（%1）。").arg(kSchemaVersion);
    } catch (const SqlError& e) {
        *message = QStringLiteral("升级失败，数据库未作任何改动：\n") + e.text();
        rc = 1;
    }
    db.close();
    return rc;
}

// Progress on standard error, a line every tenth of the way.
class TerminalFeedback : public DemoFeedback {
public:
    bool progress(int done, int total, const QString& what) override
    {
        // Bucketed in tenths: done 37 of 120 gives 3, printed as 30%; a zero total counts as 10,
        // 100%. A line is printed only when the bucket changes.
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
    // Made prints to standard output with 0, Refused to standard error with 2, any other result to
    // standard error with 1.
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
    // An empty message prints nothing and passes the code on.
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
    // One line of standard input, read with echo on; its encoded form is printed as Latin-1.
    std::string line;
    std::getline(std::cin, line);
    std::printf("%s\n", EncodeIniPassword(QString::fromStdString(line)).toLatin1().constData());
    return 0;
}

}  // namespace

// Initialises the configured database in the portable layout of programDir and prints the outcome
// through report().
int InitConfiguredDatabase(const QString& programDir)
{
    QString message;
    const int rc = InitConfiguredDatabase(PortableFolders(programDir), &message);
    return report(rc, message);
}

namespace {

const QStringList& commandOptions()
{
    // Any one of these, anywhere after the program name, makes the run a command-line one.
    static const QStringList options{QStringLiteral("--init-db"), QStringLiteral("--upgrade-db"), QStringLiteral("--check-db"),
                                     QStringLiteral("--scramble-password"),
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
    // Index 0, the program path, is skipped; options must match exactly.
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
        "                              postgresql://用户@主机:端口/库名（用 PostgreSQL 管理员\n"
        "                              账号，如 postgres）；省略时建立 SystemSet.INI 所指的\n"
        "                              嵌入式数据库（已存在则不动）。PostgreSQL 数据库建有两个\n"
        "                              角色：库名_owner（表的所有者，升级、恢复、备份和压缩用）\n"
        "                              和库名_app（工作站登录用，只能读写业务数据）。\n"
        "  --upgrade-db 目标           把旧版本的数据库升级到本程序的版本，并重新设置工作站\n"
        "                              角色的权限。PostgreSQL 用所有者或管理员账号运行。\n"
        "  --check-db 目标             比较每种货物的库存与它的出入库流水，并列出不合数据库规则\n"
        "                              的记录；没有问题时退出码为 0，发现问题时为 3。\n"
        "  --password-file 文件        连接数据库的密码从文件的第一行读取；文件为 - 时从标准\n"
        "                              输入读取（终端上不回显）。密码不能写在地址里。\n"
        "  --owner-password-file 文件  --init-db、--upgrade-db：给所有者角色设置的密码。\n"
        "  --app-password-file 文件    --init-db、--upgrade-db：给工作站角色设置的密码。\n"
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
    // --demo anywhere enables the demo; size and seed are read only when the next argument parses
    // as an integer.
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
    // Help and version win over every other option, in any position.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        print(CommandLineHelp());
        return 0;
    }
    if (args.contains(QStringLiteral("--version")) || args.contains(QStringLiteral("-v"))) {
        print(QStringLiteral("晴枫进销存 (qingfeng) ") + QStringLiteral(QF_VERSION) + u'\n');
        return 0;
    }
    const qsizetype i = args.indexOf(QStringLiteral("--init-db"));
    const qsizetype u = args.indexOf(QStringLiteral("--upgrade-db"));
    const qsizetype c = args.indexOf(QStringLiteral("--check-db"));
    // With several given, --check-db runs, else --upgrade-db, and --init-db only when neither is
    // present; passwords are read before any target is looked at.
    if (i >= 0 || u >= 0 || c >= 0) {
        QString message;
        const std::optional<Secrets> secrets = readSecrets(args, &message);
        if (!secrets)
            return report(2, message);
        if (c >= 0) {
            const QString target = targetAfter(args, c);
            if (target.isEmpty())
                return report(2, QStringLiteral("--check-db 需要数据库：SQLite 文件路径或 postgresql://用户@主机:端口/库名"));
            const int rc = checkDb(target, *secrets, &message);
            // Problems found go to standard output above; the summary with them.
            if (rc == 3) {
                std::printf("%s\n", message.toLocal8Bit().constData());
                return rc;
            }
            return report(rc, message);
        }
        if (u >= 0) {
            const QString target = targetAfter(args, u);
            if (target.isEmpty())
                return report(2, QStringLiteral("--upgrade-db 需要数据库：SQLite 文件路径或 postgresql://用户@主机:端口/库名"));
            return report(upgradeDb(target, *secrets, &message), message);
        }
        const QString target = targetAfter(args, i);
        const bool named = !target.isEmpty();
        // With --demo, --init-db builds the demo database at the named target or at
        // DemoDatabasePath of the current data folder; the passwords read are not passed to it.
        if (const std::optional<DemoOptions> demo = DemoRequest(args))
            return initDemo(named ? target : DemoDatabasePath(CurrentProgramFolders().dataDir), *demo);
        // Without a target, the configured database of the current program folders is initialised.
        if (!named)
            return report(InitConfiguredDatabase(CurrentProgramFolders(), &message), message);
        return report(InitDatabase(target, &message, secrets->login, secrets->roles), message);
    }
    if (args.contains(QStringLiteral("--scramble-password")))
        return scramblePassword();
    const qsizetype w = args.indexOf(QStringLiteral("--write-default-ini"));
    if (w >= 0) {
        QString error;
        // The next argument is taken as the folder whatever it is; the current directory is used
        // only when --write-default-ini is the last argument.
        if (WriteDefaultIni(w + 1 < args.size() ? args.at(w + 1) : QDir::currentPath(), &error))
            return 0;
        err(error);
        return 1;
    }
    // No command matched; an empty result tells the caller none ran.
    return std::nullopt;
}

}  // namespace qf
