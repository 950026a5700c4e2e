// SystemSet.INI: any bytes as the file (UTF-8 or GBK, any line ends, any
// sections), read with the passwords unscrambled; then a login written
// back into it as the login dialog does, which must read back as typed and
// leave every other setting as it was.  The input is the login's user and
// password, each ended by 0x1F, then the file.
#include "app/inipassword.h"
#include "app/settings.h"
#include "fuzz/fuzzing.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qf;

namespace {

QList<QByteArray> seeds()
{
    const QByteArray standard = defaultIniText(QLatin1String(kDefaultDatabaseFile));
    QByteArray pg = standard;
    pg.replace("Server=\n", "Server=db.example.cn:5433/qingfeng\n");
    pg.replace("UID=\n", "UID=qf\n");
    pg.replace("PWD=\n", "PWD=" + EncodeIniPassword(QStringLiteral("密码 p@ss")).toLatin1() + "\n");
    QByteArray crlf = pg;
    crlf.replace("\n", "\r\n");
    const QByteArray login = qffuzz::Field(QStringLiteral("qf")) + qffuzz::Field(QStringLiteral("密码 p@ss"));
    return {login + standard, login + pg, login + "\xEF\xBB\xBF" + crlf,
            login + "; 旧的设置\n[ODBC]\nTitle=\xC7\xE7\xB7\xE3\nLogo=qingfeng.db\n[Other]\nPWD=ZZ\n"};  // GBK title
}

QString scratchPath()
{
    static QTemporaryDir dir;
    return dir.filePath(QLatin1String(kIniFileName));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool sameExceptLogin(const IniSettings& a, const IniSettings& b)
{
    return a.Title == b.Title && a.Company == b.Company && a.Server == b.Server && a.Logo == b.Logo
        && a.QueryLogTime == b.QueryLogTime && a.TimeOut == b.TimeOut && a.UpFilePath == b.UpFilePath
        && a.DBPassword == b.DBPassword && a.HelpUrl == b.HelpUrl;
}

}  // namespace

QF_FUZZ_TARGET(ini, seeds)
{
    const QString path = scratchPath();
    qffuzz::Input in(data, size);
    const QString uid = in.text();
    const QString password = in.text();
    const QByteArray bytes = in.rest();
    if (!writeFile(path, bytes))
        qffuzz::Fail("scratch file", path);
    const IniSettings s = ReadIniSettings(path);
    QF_FUZZ_CHECK(s.found, path);

    // What start-up derives from the settings.
    parseServer(s.Server);
    databaseFilePath(s, QStringLiteral("/opt/qingfeng"));
    logFileLocation(s, QStringLiteral("/opt/qingfeng"));
    DemoSettings(s, QStringLiteral("data/demo.db"));

    // Scrambling takes any password there and back.
    for (const QString& plain : {s.PWD, s.DBPassword, s.Title})
        QF_FUZZ_CHECK(DecodeIniPassword(EncodeIniPassword(plain)) == plain, plain);

    // The login dialog writes the database login back.
    if (!WriteIniValues(path, {{QStringLiteral("UID"), uid}, {QStringLiteral("PWD"), EncodeIniPassword(password)}})) {
        QFile f(path);
        QF_FUZZ_CHECK(f.open(QIODevice::ReadOnly) && f.readAll() == bytes, QStringLiteral("a refused write changed the file"));
        return;
    }
    const IniSettings back = ReadIniSettings(path);
    QF_FUZZ_CHECK(back.UID == uid.trimmed(), QStringLiteral("UID “%1” reads back as “%2”").arg(uid, back.UID));
    QF_FUZZ_CHECK(back.PWD == password, QStringLiteral("PWD “%1” reads back as “%2”").arg(password, back.PWD));
    QF_FUZZ_CHECK(sameExceptLogin(s, back), QStringLiteral("writing the login changed other settings"));
}
