/*
 * Reads resident-memory figures from the process's /proc status file and resets the peak through
 * clear_refs, so a benchmark can read the peak its work reached.
 */
#include "support/memory.h"

#include <QByteArray>
#include <QFile>

namespace qfbench {

namespace {
double statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name(field);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
}  // namespace

double ResidentMegabytes()
{
    return statusMegabytes("VmRSS:");
}

void ResetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // If clear_refs cannot be opened, nothing is reset and the old peak stays.
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double PeakMegabytes()
{
    return statusMegabytes("VmHWM:");
}

}  // namespace qfbench
