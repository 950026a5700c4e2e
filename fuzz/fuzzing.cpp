/*
 * Shared machinery of every fuzz target. Registrars fill one registry at static initialisation,
 * and FindTarget searches it by name. Fail prints the broken check, the replayed input's name when
 * one is set and any detail, then aborts. Input is a forward cursor that decodes raw bytes into
 * bytes, bounded numbers, doubles and 0x1F-ended texts, and Field and DoubleBytes write that same
 * encoding for seeds. ScratchDb creates the application itself before opening a database, and
 * keeps one SQLite database with the schema per name in a temporary folder.
 */
#include "fuzz/fuzzing.h"

#include "app/schema.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace qffuzz {

QList<Target>& Targets()
{
    // A function-local static is built on its first call, so registrars in other files can append
    // during static initialisation, whatever order those files initialise in.
    static QList<Target> targets;
    return targets;
}

const Target* FindTarget(const QString& name)
{
    for (const Target& t : Targets())
        if (name == QLatin1String(t.name))
            return &t;
    return nullptr;
}

namespace {
QString& inputName()
{
    static QString name;
    return name;
}
}  // namespace

void SetInputName(const QString& name)
{
    inputName() = name;
}

void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "\n== fuzz check failed: %s\n", what);
    if (!inputName().isEmpty())
        std::fprintf(stderr, "== input: %s\n", inputName().toUtf8().constData());
    if (!detail.isEmpty())
        std::fprintf(stderr, "== %s\n", detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

uint8_t Input::byte()
{
    return m_pos < m_size ? m_data[m_pos++] : 0;
}

int Input::pick(int lo, int hi)
{
    // span counts the values in [lo, hi], and above 256 a second byte widens v. For pick(0, 1000),
    // span is 1001, so bytes 0xFF 0xFF give 65535 % 1001 = 470.
    const unsigned span = unsigned(hi - lo) + 1;
    unsigned v = byte();
    if (span > 256)
        v = v << 8 | byte();
    return lo + int(v % span);
}

double Input::anyDouble()
{
    unsigned char bytes[sizeof(double)] = {};
    for (unsigned char& b : bytes)
        b = byte();
    double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

QString Input::text()
{
    const size_t start = m_pos;
    while (m_pos < m_size && m_data[m_pos] != 0x1F)
        ++m_pos;
    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(m_data + start), qsizetype(m_pos - start));
    if (m_pos < m_size)
        ++m_pos;  // the separator
    return t;
}

QByteArray Input::rest()
{
    const size_t start = m_pos;
    m_pos = m_size;
    return QByteArray(reinterpret_cast<const char*>(m_data + start), qsizetype(m_size - start));
}

QByteArray Field(const QString& text)
{
    return text.toUtf8() + '\x1F';
}

QByteArray DoubleBytes(double v)
{
    QByteArray b(sizeof v, Qt::Uninitialized);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QGuiApplication keeps argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "qingfeng-fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // lives as long as the program
}

const qf::Db& ScratchDb(const QString& name)
{
    static QTemporaryDir dir;
    static std::map<QString, qf::Db> dbs;
    qf::Db& db = dbs[name];
    if (db.isOpen())
        return db;
    EnsureApplication();
    QString error;
    db = qf::Db::openSqlite(dir.filePath(name + QStringLiteral(".db")), QStringLiteral("fuzz-") + name, &error);
    if (!db.isOpen())
        Fail("scratch database", error);
    QString message;
    if (!qf::CreateSchema(db, &message))
        Fail("scratch schema", message);
    // Nothing here needs to survive a power cut.
    db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    return db;
}

}  // namespace qffuzz
