/*
 * Checks that StoreDatabaseLogin and WriteIniValues change only the keys they are given in the
 * [ODBC] section of an ini file. Other keys, other sections, the leading comment and the CRLF line
 * endings stay as they were. The password is stored as EncodeIniPassword's output, and
 * ReadIniSettings turns it back into the plain text. The first test puts the file's values into
 * the global iniSettings() and puts the saved copy back at the end, so later tests see the old
 * values.
 */
#include "app/inipassword.h"
#include "app/settings.h"
#include "session/dblogin.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;

namespace {
QString readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
}  // namespace

TEST(DatabaseLoginTest, ChangedLoginIsWrittenBackWithThePasswordScrambled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SystemSet.INI"));
    writeAll(path, "; settings\r\n[ODBC]\r\nTitle=晴枫进销存系统\r\nUID=old\r\nPWD=\r\nTimeOut=100\r\n[Other]\r\nUID=keep\r\n");
    const IniSettings saved = iniSettings();
    iniSettings() = ReadIniSettings(path);

    // The same user with an empty password is what the file already holds, so nothing changes and
    // the call returns false. A new login returns true and also updates iniSettings().
    EXPECT_FALSE(StoreDatabaseLogin(QStringLiteral("old"), QString()));
    // The password holds quotes and an '='. The checks that follow show it never reaches the file
    // as plain text, and that it reads back whole.
    EXPECT_TRUE(StoreDatabaseLogin(QStringLiteral("qingfeng"), QStringLiteral("p'w\"=1")));
    EXPECT_EQ(iniSettings().UID, QStringLiteral("qingfeng"));

    const QString text = readAll(path);
    EXPECT_FALSE(text.contains(QStringLiteral("p'w")));
    EXPECT_TRUE(text.contains(QStringLiteral("PWD=") + EncodeIniPassword(QStringLiteral("p'w\"=1")) + QStringLiteral("\r\n")));
    // Only [ODBC] is touched: the UID key of [Other] keeps its own value.
    EXPECT_TRUE(text.contains(QStringLiteral("[Other]\r\nUID=keep")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("; settings\r\n[ODBC]\r\nTitle=晴枫进销存系统\r\n")));

    const IniSettings back = ReadIniSettings(path);
    EXPECT_EQ(back.UID, QStringLiteral("qingfeng"));
    EXPECT_EQ(back.PWD, QStringLiteral("p'w\"=1"));
    EXPECT_EQ(back.TimeOut, QStringLiteral("100"));
    iniSettings() = saved;
}

TEST(DatabaseLoginTest, MissingKeysAndSectionAreAdded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    writeAll(path, "[ODBC]\nTitle=T\n\n[Other]\nX=1\n");
    // A missing key goes after the last line of [ODBC] that has text, ahead of the blank line
    // before the next section. The file's LF endings are kept.
    ASSERT_TRUE(WriteIniValues(path, {{QStringLiteral("UID"), QStringLiteral("u")}}));
    EXPECT_EQ(readAll(path), QStringLiteral("[ODBC]\nTitle=T\nUID=u\n\n[Other]\nX=1\n"));

    const QString fresh = dir.filePath(QStringLiteral("b.ini"));
    writeAll(fresh, "[Other]\nX=1\n");
    // A file with no [ODBC] section gets one added, and the new value reads back from it.
    ASSERT_TRUE(WriteIniValues(fresh, {{QStringLiteral("UID"), QStringLiteral("u")}}));
    EXPECT_EQ(ReadIniSettings(fresh).UID, QStringLiteral("u"));
}
