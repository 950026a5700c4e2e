// Writes each target's seed inputs, made by the program itself, into
// FOLDER/TARGET/ (scripts/fuzz.sh runs it before fuzzing).
#include "fuzz/fuzzing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    qputenv("LANG", "C.UTF-8");
    qffuzz::EnsureApplication();
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const qffuzz::Target& t : qffuzz::Targets()) {
        const QString folder = root.filePath(QLatin1String(t.name));
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
            return 1;
        }
        int n = 0;
        for (const QByteArray& seed : t.seeds()) {
            // Named by content, as libFuzzer names its corpus files.
            const QString name = QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex());
            QFile f(QDir(folder).filePath(QStringLiteral("seed-") + name));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(seed) != seed.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
                return 1;
            }
            ++n;
        }
        std::printf("%-14s %d seeds\n", t.name, n);
    }
    return 0;
}
