// Every input that once broke a reader, kept under data/TARGET/ as the fuzz
// target found it, runs through that target again; so do the seeds each
// target makes.  A target checks what the reader promises and ends the
// program with the reason when a promise is broken (fuzz/fuzzing.h).
#include "fuzz/fuzzing.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void run(const qffuzz::Target& target, const QByteArray& input)
{
    target.run(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
}

}  // namespace

TEST(Fuzz, FoundFaultsStayMended)
{
    const QDir data(QStringLiteral(QF_TEST_DATA_DIR));
    int files = 0;
    for (const QString& name : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const qffuzz::Target* target = qffuzz::FindTarget(name);
        ASSERT_NE(target, nullptr) << "data/" << name.toStdString() << " names no fuzz target";
        const QDir folder(data.filePath(name));
        for (const QString& file : folder.entryList(QDir::Files)) {
            SCOPED_TRACE((name + u'/' + file).toStdString());
            qffuzz::SetInputName(name + u'/' + file);
            QFile f(folder.filePath(file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            run(*target, f.readAll());
            ++files;
        }
    }
    qffuzz::SetInputName({});
    EXPECT_GT(files, 0);
}

TEST(Fuzz, EveryTargetTakesItsSeeds)
{
    EXPECT_GE(qffuzz::Targets().size(), 8);
    for (const qffuzz::Target& t : qffuzz::Targets()) {
        SCOPED_TRACE(t.name);
        const QList<QByteArray> seeds = t.seeds();
        EXPECT_FALSE(seeds.isEmpty());
        for (const QByteArray& seed : seeds)
            run(t, seed);
    }
}
