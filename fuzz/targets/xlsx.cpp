// The .xlsx reader on a zip in memory: a zip as it stands ("PK..."), or the
// parts of one (workbooks.h), zipped here so the XML itself is mutated.
#include "common/xlsx.h"
#include "fuzz/fuzzing.h"
#include "fuzz/workbooks.h"

namespace {

QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    for (const qf::ExportSheet& sheet : qffuzz::ExporterSheets()) {
        const QByteArray file = qffuzz::ExportedWorkbook(sheet);
        out << file << qffuzz::JoinParts(qffuzz::UnzipParts(file));
    }
    return out;
}

}  // namespace

QF_FUZZ_TARGET(xlsx, seeds)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.startsWith("PK"))
        bytes = qffuzz::ZipParts(qffuzz::SplitParts(bytes));
    QList<qf::SheetData> sheets;
    QString error;
    const bool ok = qf::ReadWorkbookData(bytes, &sheets, &error);
    qffuzz::CheckReadResult(ok, sheets, error);
}
