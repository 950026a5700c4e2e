// The legacy .xls path: the bytes go through ReadWorkbookData, which hands
// them to FreeXL in a temporary file.  The seeds are the two legacy
// workbooks the tests keep (scripts/fuzz.sh adds them; the program writes
// no .xls itself), plus the bare header of one.
#include "common/xlsx.h"
#include "fuzz/fuzzing.h"
#include "fuzz/workbooks.h"

namespace {

QList<QByteArray> seeds()
{
    return {QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0')};
}

}  // namespace

QF_FUZZ_TARGET(xls, seeds)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<qf::SheetData> sheets;
    QString error;
    const bool ok = qf::ReadWorkbookData(bytes, &sheets, &error);
    qffuzz::CheckReadResult(ok, sheets, error);
}
