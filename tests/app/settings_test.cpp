/*
 * Tests the INI settings reader and writer, the INI password encoding, the Server parser, where
 * the log file goes, the company logo decoder and operator password hashing. Each file test writes
 * into a QTemporaryDir that is removed when the test ends. A write is judged only by what
 * ReadIniSettings returns afterwards, and by the raw bytes when the write must be refused.
 */
#include "app/companyinfo.h"
#include "app/inipassword.h"
#include "app/passwordhash.h"
#include "app/settings.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;

TEST(IniPassword, DecodeUndoesEncode)
{
    // The inputs are an empty string, a plain word, quotes with a percent sign, and CJK text.
    // Every encoded character must be an uppercase ASCII letter, so the stored value is plain
    // ASCII whatever encoding the file uses.
    for (const QString& p : {QString(), QStringLiteral("qmrvk204"), QStringLiteral("P@ss'word\"%"), QStringLiteral("密码123")}) {
        const QString enc = EncodeIniPassword(p);
        for (QChar c : enc)
            EXPECT_TRUE(c >= u'A' && c <= u'Z');
        EXPECT_EQ(DecodeIniPassword(enc), p);
    }
    // An odd last character is ignored.
    EXPECT_EQ(DecodeIniPassword(EncodeIniPassword(QStringLiteral("ab")) + QStringLiteral("Q")), QStringLiteral("ab"));
}

TEST(IniSettingsFile, ReadsOdbcSectionInUtf8AndGbk)
{
    QTemporaryDir dir;
    // The [Other] section has a Title of its own, so only the [ODBC] section may supply the value
    // read.
    const QString text = QStringLiteral("[Other]\nTitle=wrong\n[ODBC]\nTitle=晴枫进销存\nLogo=data.db\nTimeOut=30\n"
                                        "PWD=") + EncodeIniPassword(QStringLiteral("secret")) + QStringLiteral("\nServer=db.local:5433/qf\n");
    const QString utf8Path = dir.filePath(QStringLiteral("u.ini"));
    QFile u(utf8Path);
    ASSERT_TRUE(u.open(QIODevice::WriteOnly));
    u.write(text.toUtf8());
    u.close();
    const QString gbkPath = dir.filePath(QStringLiteral("g.ini"));
    QFile g(gbkPath);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // GB18030 covers GBK. The ASSERT stops the test if this Qt build has no such codec, because
    // the second file would otherwise be written wrongly.
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(gbk.isValid());
    g.write(gbk(text));
    g.close();
    // Both files hold the same text and must read back identically.
    for (const QString& path : {utf8Path, gbkPath}) {
        const IniSettings s = ReadIniSettings(path);
        EXPECT_TRUE(s.found);
        EXPECT_EQ(s.Title, QStringLiteral("晴枫进销存"));
        EXPECT_EQ(s.Logo, QStringLiteral("data.db"));
        EXPECT_EQ(s.PWD, QStringLiteral("secret"));
        EXPECT_EQ(s.TimeOut, QStringLiteral("30"));
        // The file sets no UID, so UID reads back as empty.
        EXPECT_TRUE(s.UID.isEmpty());
    }
    // A missing file is not an error: found is false and every field is empty.
    const IniSettings missing = ReadIniSettings(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.Title.isEmpty());
}

// The login written back reads back as written, however the file sets the
// keys (twice in a section, in a second [ODBC] section, in other case), and
// nothing else changes; a value that would break into lines of its own is
// not written.
TEST(IniSettingsFile, WrittenLoginReadsBackWhereverTheFileSetsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SystemSet.INI"));
    // The three files test these layouts: UID set twice in one section; a second, lower-case
    // [odbc] section with spaces around '=' and an [Other] UID that must not count; and a
    // commented-out UID with CRLF line ends and no UID at all.
    const QByteArray files[] = {
        "[ODBC]\nUID=\nServer=db:5432/qf\nUID=\n",
        "[ODBC]\nUID=a\n[Other]\nUID=x\n[odbc]\nuid = b\nPWD=QQ\n",
        "; UID=comment\n[ODBC]\r\nTitle=晴枫\r\n",
    };
    for (const QByteArray& before : files) {
        SCOPED_TRACE(before.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(before);
        f.close();
        // The settings are read before the write so that Server and Title can be compared
        // afterwards; only UID and PWD may change.
        const IniSettings old = ReadIniSettings(path);
        // PWD is passed encoded, and the reader returns it decoded.
        ASSERT_TRUE(WriteIniValues(path, {{QStringLiteral("UID"), QStringLiteral("qf")},
                                          {QStringLiteral("PWD"), EncodeIniPassword(QStringLiteral("密码"))}}));
        const IniSettings now = ReadIniSettings(path);
        EXPECT_EQ(now.UID, QStringLiteral("qf"));
        EXPECT_EQ(now.PWD, QStringLiteral("密码"));
        EXPECT_EQ(now.Server, old.Server);
        EXPECT_EQ(now.Title, old.Title);
    }

    const QByteArray before = "[ODBC]\nUID=qf\n";
    // A newline, or a bare carriage return, would put a second [ODBC] Server line into the file.
    // WriteIniValues must return false and leave the bytes exactly as before.
    for (const QString& uid : {QStringLiteral("x\n[ODBC]\nServer=evil:1/db"), QStringLiteral("x\rServer=evil:1/db")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(before);
        f.close();
        EXPECT_FALSE(WriteIniValues(path, {{QStringLiteral("UID"), uid}}));
        // The same QFile is reopened read-only so the raw bytes can be compared.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        f.close();
    }
}

TEST(IniSettingsFile, ServerNamesAPostgresDatabase)
{
    // Each case holds a Server string, whether it parses, and the expected host, port and database
    // when it does.
    struct Case {
        const char* server;
        bool valid;
        const char* host;
        int port;
        const char* db;
    } cases[] = {
        {"db.local:5433/qf", true, "db.local", 5433, "qf"},
        {"127.0.0.1/qingfeng", true, "127.0.0.1", 5432, "qingfeng"},
        {"host:/qf", false, "", 0, ""},
        {"host:99999/qf", false, "", 0, ""},
        {"hostonly", false, "", 0, ""},
        {"/qf", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        const PgTarget t = parseServer(QString::fromLatin1(c.server));
        EXPECT_EQ(t.valid, c.valid) << c.server;
        if (c.valid) {
            EXPECT_EQ(t.host, QLatin1String(c.host));
            EXPECT_EQ(t.port, c.port);
            EXPECT_EQ(t.database, QLatin1String(c.db));
        }
    }
}

TEST(IniSettingsFile, TheLogFileLiesBesideTheDatabaseOrBesideTheSettings)
{
    // Traced cases: a relative Logo of data/qf.db resolves against /opt/qf to /opt/qf/data. An
    // absolute Logo uses its own folder. Once Server is set, the folder of iniPath wins even
    // though Logo is still set.
    IniSettings s;
    s.iniPath = QStringLiteral("/opt/qf/SystemSet.INI");
    s.Logo = QStringLiteral("data/qf.db");
    EXPECT_EQ(logFileLocation(s, QStringLiteral("/opt/qf")), QStringLiteral("/opt/qf/data/qingfeng.log"));
    s.Logo = QStringLiteral("/srv/shared/qf.db");
    EXPECT_EQ(logFileLocation(s, QStringLiteral("/opt/qf")), QStringLiteral("/srv/shared/qingfeng.log"));
    s.Server = QStringLiteral("db.local:5433/qf");  // PostgreSQL: beside SystemSet.INI
    EXPECT_EQ(logFileLocation(s, QStringLiteral("/opt/qf/bin")), QStringLiteral("/opt/qf/qingfeng.log"));
    // With Server set but no iniPath, the directory passed as the second argument is used.
    s.iniPath.clear();
    EXPECT_EQ(logFileLocation(s, QStringLiteral("/opt/qf/bin")), QStringLiteral("/opt/qf/bin/qingfeng.log"));
}

TEST(CompanyLogo, FindJpegStart)
{
    struct Case {
        QByteArray blob;
        qsizetype start;
    } cases[] = {
        {QByteArray::fromHex("FFD8FFE0"), 0},
        {QByteArray("BM-header") + QByteArray::fromHex("FFD8FF"), 9},
        {QByteArray::fromHex("00FFFFD8"), 2},
        {QByteArray::fromHex("FF00FFD8"), 2},
        {QByteArray::fromHex("0102FF"), -1},
        {QByteArray(), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindJpegStart(c.blob), c.start) << c.blob.toHex().constData();
}

TEST(CompanyLogo, DecodesPlainAndPrefixedJpeg)
{
    // An 8x6 JPEG is built in memory; both the bare bytes and the bytes behind a prefix must
    // decode to that size.
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&b, "JPEG"));
    EXPECT_EQ(LoadCompanyLogo(jpeg).size(), QSize(8, 6));
    // The explicit length of 12 keeps the ten letters and both control bytes as the prefix.
    EXPECT_EQ(LoadCompanyLogo(QByteArray("OLE header\x01\x02", 12) + jpeg).size(), QSize(8, 6));
    EXPECT_TRUE(LoadCompanyLogo(QByteArray("no picture here")).isNull());
}

TEST(OperatorPasswords, SaltedHashVerifies)
{
    const QString a = HashPassword(QStringLiteral("it's \"1\""));
    const QString b = HashPassword(QStringLiteral("it's \"1\""));
    EXPECT_NE(a, b);  // salted
    EXPECT_FALSE(a.contains(QStringLiteral("it's")));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("it's \"1\""), a));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("it's \"2\""), a));
    // A stored value that is not a hash string, or is empty, never verifies.
    EXPECT_FALSE(VerifyPassword(QStringLiteral("x"), QStringLiteral("x")));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("x"), QString()));
    // RFC 6070-style vector for PBKDF2-HMAC-SHA256 (password, salt, 1 iteration).
    EXPECT_EQ(Pbkdf2Sha256("password", "salt", 1, 32).toHex(),
              QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
}
