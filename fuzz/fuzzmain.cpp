// libFuzzer's entry points for a program of one target.
#include "fuzz/fuzzing.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {
const qffuzz::Target* g_target = nullptr;

// Qt's warnings about bad input would drown libFuzzer's output and slow it
// down; a fatal message still ends the run as a finding.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", message.toUtf8().constData());
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("LANG", "C.UTF-8");
    if (qffuzz::Targets().size() != 1)
        qffuzz::Fail("one target per fuzz program");
    g_target = &qffuzz::Targets().front();
    qInstallMessageHandler(quiet);
    qffuzz::EnsureApplication();
    // Before the clock runs, the empty input and the target's own seeds:
    // what a target makes on first use (its scratch database, the fonts of
    // each script a print meets, compiled patterns) is not charged to the
    // first inputs that need it.
    g_target->run(nullptr, 0);
    for (const QByteArray& seed : g_target->seeds())
        g_target->run(reinterpret_cast<const uint8_t*>(seed.constData()), size_t(seed.size()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_target->run(data, size);
    return 0;
}
