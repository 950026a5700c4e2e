/*
 * Reads and writes the [ODBC] section of an INI settings file and derives connection targets and
 * file paths from the settings. ReadIniSettings and WriteIniValues share one decoder and the same
 * rules for comments, sections and keys, so a value written is the value read back. iniSettings
 * holds one process-wide copy, which starts empty until something assigns it. defaultIniText gives
 * the text of a new file, and DemoSettings adapts configured settings for a demo run. parseServer,
 * databaseFilePath and logFileLocation turn Server, Logo and iniPath into a PostgreSQL target and
 * absolute paths.
 */
#include "app/settings.h"

#include "app/inipassword.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace qf {

namespace {
QString decodeIniBytes(const QByteArray& bytes)
{
    // Stateless decoding keeps no state between calls, so hasError reflects this one buffer; any
    // invalid UTF-8 sequence sends the whole file to the GB18030 decoder instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // When the Qt build has no GB18030 codec the decoder is invalid, and the local 8-bit encoding
    // is the last resort.
    QStringDecoder gbk("GB18030");
    if (gbk.isValid())
        return gbk(bytes);
    return QString::fromLocal8Bit(bytes);
}
}  // namespace

IniSettings ReadIniSettings(const QString& path)
{
    IniSettings s;
    s.iniPath = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return s;
    // found only means the file could be opened; a file with no [ODBC] section still sets it, with
    // every key left empty.
    s.found = true;
    QByteArray bytes = f.readAll();
    // The leading three-byte marker is dropped so that it does not become part of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = decodeIniBytes(bytes);

    bool inOdbc = false;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Every bracketed line switches sections, and only a trimmed line equal to [ODBC] in
            // any case turns reading on; a second [ODBC] section is read as well.
            inOdbc = line.compare(QStringLiteral("[ODBC]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inOdbc)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Lines without '=' or with nothing before it (eq of -1 or 0) are ignored.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        auto is = [&](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
        // Keys match case-insensitively, and a key set twice keeps the later value because each
        // assignment overwrites the earlier one.
        if (is("Title")) s.Title = value;
        else if (is("Company")) s.Company = value;
        else if (is("Server")) s.Server = value;
        else if (is("Logo")) s.Logo = value;
        else if (is("UID")) s.UID = value;
        else if (is("PWD")) s.PWD = DecodeIniPassword(value);
        else if (is("QueryLogTime")) s.QueryLogTime = value;
        else if (is("TimeOut")) s.TimeOut = value;
        else if (is("UpFilePath")) s.UpFilePath = value;
        else if (is("DBPassword")) s.DBPassword = DecodeIniPassword(value);
        else if (is("HelpUrl")) s.HelpUrl = value;
    }
    return s;
}

bool WriteIniValues(const QString& path, const QList<QPair<QString, QString>>& values)
{
    // A line break would make the rest of a value a line of its own
    // (another key, another section) when the file is read again.
    for (const auto& [key, value] : values)
        if (value.contains(u'\n') || value.contains(u'\r'))
            return false;
    QString text;
    {
        QFile in(path);
        if (in.open(QIODevice::ReadOnly)) {
            QByteArray bytes = in.readAll();
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            text = decodeIniBytes(bytes);
        }
    }
    // Line endings follow the file: CRLF if any CRLF is present, otherwise LF, which includes the
    // case of a new empty file.
    const QString eol = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A file ending in a newline splits into a final empty element; dropping it keeps the final
    // join plus eol from adding a blank line on each write.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    // Every line of every [ODBC] section that sets a key, as ReadIniSettings
    // sees them: a key set twice is replaced both times, so the value read
    // back is the one written.
    auto keyOf = [](const QString& line) {
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            return QString();
        const qsizetype eq = line.indexOf(u'=');
        return eq > 0 ? line.left(eq).trimmed() : QString();
    };
    qsizetype sectionStart = -1;
    qsizetype sectionEnd = -1;  // of the first [ODBC] section
    bool inOdbc = false;
    QList<qsizetype> keyLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString l = lines.at(i).trimmed();
        if (l.startsWith(u'[')) {
            // Only the first [ODBC] section gets an end index, because new keys are appended to
            // that section.
            if (inOdbc && sectionEnd < 0)
                sectionEnd = i;
            inOdbc = l.compare(QStringLiteral("[ODBC]"), Qt::CaseInsensitive) == 0;
            if (inOdbc && sectionStart < 0)
                sectionStart = i;
        } else if (inOdbc && !keyOf(l).isEmpty()) {
            keyLines << i;
        }
    }
    // An [ODBC] section that runs to the end of the file ends at lines.size().
    if (sectionStart >= 0 && sectionEnd < 0)
        sectionEnd = lines.size();

    QStringList missing;
    for (const auto& [key, value] : values) {
        bool replaced = false;
        for (const qsizetype i : keyLines) {
            if (keyOf(lines.at(i).trimmed()).compare(key, Qt::CaseInsensitive) == 0) {
                // The line is rebuilt as key=value using the caller's spelling of the key, so any
                // indentation and spaces around '=' are lost.
                lines[i] = key + u'=' + value;
                replaced = true;
            }
        }
        if (!replaced)
            missing << key + u'=' + value;
    }
    if (!missing.isEmpty()) {
        // Without an [ODBC] section, one is appended at the end; at then equals sectionEnd, so the
        // keys follow the header directly.
        if (sectionStart < 0) {
            lines << QStringLiteral("[ODBC]");
            sectionStart = lines.size() - 1;
            sectionEnd = lines.size();
        }
        qsizetype at = sectionEnd;
        // New keys go before trailing blank lines. For example, with lines [ODBC], Title=x, an
        // empty line and [Other], sectionEnd is 3, at steps back to 2, and the keys land just
        // after Title=x.
        while (at > sectionStart + 1 && lines.at(at - 1).trimmed().isEmpty())
            --at;
        for (const QString& line : missing)
            lines.insert(at++, line);
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The text is always written as UTF-8, even when it was read as GB18030, and it ends with one
    // eol.
    return out.write((lines.join(eol) + eol).toUtf8()) >= 0;
}

IniSettings& iniSettings()
{
    // A function-local static, created on the first call and shared by every caller.
    static IniSettings s;
    return s;
}

QByteArray defaultIniText(const QString& databaseFile)
{
    QString t;
    t += QStringLiteral("[ODBC]\n");
    t += QStringLiteral("Title=晴枫进销存系统\n");
    t += QStringLiteral("Company=\n");
    t += QStringLiteral("; empty: embedded SQLite database named by Logo; host[:port]/database: PostgreSQL\n");
    t += QStringLiteral("Server=\n");
    t += QStringLiteral("Logo=") + databaseFile + u'\n';
    t += QStringLiteral("UID=\n");
    t += QStringLiteral("PWD=\n");
    t += QStringLiteral("QueryLogTime=\n");
    t += QStringLiteral("TimeOut=100\n");
    t += QStringLiteral("UpFilePath=\n");
    // DBPassword is stored scrambled by EncodeIniPassword, which ReadIniSettings reverses through
    // DecodeIniPassword.
    t += QStringLiteral("DBPassword=") + EncodeIniPassword(QString::fromLatin1(kDefaultDatabasePassword)) + u'\n';
    t += QStringLiteral("HelpUrl=\n");
    return t.toUtf8();
}

IniSettings DemoSettings(const IniSettings& configured, const QString& databaseFile)
{
    IniSettings s = configured;
    if (s.Title.trimmed().isEmpty())
        s.Title = QStringLiteral("晴枫进销存系统");
    s.Title += QStringLiteral(" - 演示数据");
    s.Server.clear();
    s.Logo = databaseFile;
    s.UID.clear();
    s.PWD.clear();
    bool ok = false;
    // An empty or non-integer TimeOut, such as "" or "10s", fails toInt and becomes 100.
    s.TimeOut.trimmed().toInt(&ok);
    if (!ok)
        s.TimeOut = QStringLiteral("100");
    s.iniPath.clear();
    s.found = true;
    return s;
}

PgTarget parseServer(const QString& server)
{
    PgTarget t;
    const QString s = server.trimmed();
    const qsizetype slash = s.indexOf(u'/');
    // Needs text on both sides of the first '/': "/db", "host/" and "host" all return an invalid
    // target.
    if (slash <= 0 || slash == s.size() - 1)
        return t;
    QString hostPart = s.left(slash);
    // Everything after the first slash is the database, so "h/a/b" names database "a/b".
    t.database = s.mid(slash + 1);
    const qsizetype colon = hostPart.lastIndexOf(u':');
    if (colon > 0) {
        bool ok = false;
        // Example: "db.local:5433/shop" gives host db.local, port 5433 and database shop;
        // "db.local/shop" keeps port 5432.
        const int port = hostPart.mid(colon + 1).toInt(&ok);
        // A port outside 1 to 65535, or one that is not a number, returns the target with valid
        // still false.
        if (!ok || port <= 0 || port > 65535)
            return t;
        t.port = port;
        hostPart = hostPart.left(colon);
    }
    t.host = hostPart;
    t.valid = !t.host.isEmpty() && !t.database.isEmpty();
    return t;
}

QString databaseFilePath(const IniSettings& s, const QString& programDir)
{
    if (s.Logo.trimmed().isEmpty())
        return {};
    const QFileInfo fi(s.Logo.trimmed());
    if (fi.isAbsolute())
        return fi.absoluteFilePath();
    // A relative Logo is resolved against programDir: "data/qingfeng.db" with programDir /opt/qf
    // gives /opt/qf/data/qingfeng.db.
    return QDir(programDir).absoluteFilePath(s.Logo.trimmed());
}

QString logFileLocation(const IniSettings& s, const QString& programDir)
{
    const QString name = QStringLiteral("qingfeng.log");
    // The database path is consulted only when Server is empty, meaning an embedded SQLite
    // database.
    const QString database = s.Server.trimmed().isEmpty() ? databaseFilePath(s, programDir) : QString();
    if (!database.isEmpty())
        return QFileInfo(database).absoluteDir().absoluteFilePath(name);
    // With no SQLite file to sit beside, the log goes next to the INI file, or into programDir
    // when iniPath is empty, as it is in demo settings.
    const QString folder = s.iniPath.isEmpty() ? programDir : QFileInfo(s.iniPath).absolutePath();
    return QDir(folder).absoluteFilePath(name);
}

}  // namespace qf
