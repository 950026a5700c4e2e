/*
 * Helpers shared by the workbook targets. A zip is also kept in a mutable text form where each
 * part is a "==> name" line followed by its bytes. SplitParts and JoinParts convert between that
 * text and parts, while ZipParts and UnzipParts convert between parts and an in-memory zip through
 * libzip. CheckReadResult and CheckImportRefusal hold the rules a reader or an import must keep
 * when it accepts and when it refuses. ExporterSheets and ExportedWorkbook make seed workbooks by
 * writing sample sheets through WriteXlsx.
 */
#include "fuzz/workbooks.h"

#include "masterdata/companyimport.h"
#include "tests/support/hostiletexts.h"

#include "fuzz/fuzzing.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <zip.h>

namespace qffuzz {

namespace {
const QByteArray kPartMark = "==> ";
}

// Text before the first mark is dropped, and text without any mark gives no parts. For example,
// "==> a\nxy\n==> b\n" gives part a holding "xy" and part b holding "": a name runs to the end of
// its line, and a body runs to the line break before the next mark.
Parts SplitParts(const QByteArray& text)
{
    Parts parts;
    qsizetype at = text.startsWith(kPartMark) ? 0 : text.indexOf("\n" + kPartMark);
    if (at < 0)
        return parts;
    if (at > 0)
        ++at;  // past the line break
    while (at >= 0 && at < text.size()) {
        const qsizetype nameStart = at + kPartMark.size();
        qsizetype nameEnd = text.indexOf('\n', nameStart);
        if (nameEnd < 0)
            nameEnd = text.size();
        const qsizetype next = text.indexOf("\n" + kPartMark, nameEnd);
        // qMin and qMax give an empty body to a name on the last line that has no line break after
        // it.
        const qsizetype bodyStart = qMin(nameEnd + 1, text.size());
        const qsizetype bodyEnd = next < 0 ? text.size() : next;
        parts.append({text.mid(nameStart, nameEnd - nameStart), text.mid(bodyStart, qMax<qsizetype>(0, bodyEnd - bodyStart))});
        at = next < 0 ? -1 : next + 1;
    }
    return parts;
}

// Undoes SplitParts by putting one line break between parts and none at the end; splitting the
// result gives back the same parts unless a body contains a line break followed by the mark.
QByteArray JoinParts(const Parts& parts)
{
    QByteArray text;
    for (const auto& [name, bytes] : parts) {
        if (!text.isEmpty())
            text += '\n';
        text += kPartMark + name + '\n' + bytes;
    }
    return text;
}

// Stores each part uncompressed (ZIP_CM_STORE) in an in-memory zip; libzip's own failures cost a
// part or, when the archive cannot be opened or closed, the whole result, which is then empty.
QByteArray ZipParts(const Parts& parts)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t* z = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &err) : nullptr;
    zip_error_fini(&err);
    if (!z) {
        if (buffer)
            zip_source_free(buffer);
        return {};
    }
    // The extra reference keeps zip_close from freeing the buffer source, so the written archive
    // can still be read from it.
    zip_source_keep(buffer);  // read back after zip_close
    for (const auto& [name, bytes] : parts) {
        zip_source_t* src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier part instead of failing.
        const zip_int64_t index = src ? zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (src)
                zip_source_free(src);
            continue;
        }
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    QByteArray out;
    // If closing fails, the archive is discarded and the result stays empty.
    if (zip_close(z) != 0) {
        zip_discard(z);
    } else if (zip_source_open(buffer) == 0) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            out.resize(qsizetype(st.size));
            if (zip_source_read(buffer, out.data(), st.size) != zip_int64_t(st.size))
                out.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}

// Reads each entry whose stat and open both succeed, and drops any entry whose read comes back
// short; zip_discard then closes the read-only archive without writing.
Parts UnzipParts(const QByteArray& bytes)
{
    Parts parts;
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    zip_error_fini(&err);
    if (!z) {
        if (src)
            zip_source_free(src);
        return parts;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_file_t* f = zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(z, zip_uint64_t(i), 0) : nullptr;
        if (!f)
            continue;
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        if (zip_fread(f, data.data(), st.size) == zip_int64_t(st.size))
            parts.append({QByteArray(st.name), data});
        zip_fclose(f);
    }
    zip_discard(z);
    return parts;
}

// A refusal must give a reason and no sheets. Accepted sheets must be rectangular (every row as
// wide as the first), hold at most 5,000,000 cells and be found by their name through FindSheet.
void CheckReadResult(bool ok, const QList<qf::SheetData>& sheets, const QString& error)
{
    if (!ok) {
        QF_FUZZ_CHECK(!error.isEmpty(), QStringLiteral("a refusal without a reason"));
        QF_FUZZ_CHECK(sheets.isEmpty(), QStringLiteral("a refused workbook left %1 sheets").arg(sheets.size()));
        return;
    }
    for (const qf::SheetData& sheet : sheets) {
        const qsizetype width = sheet.rows.isEmpty() ? 0 : sheet.rows.front().size();
        for (const QStringList& row : sheet.rows)
            QF_FUZZ_CHECK(row.size() == width, QStringLiteral("sheet “%1” has ragged rows").arg(sheet.name));
        QF_FUZZ_CHECK(qint64(sheet.rows.size()) * width <= 5000000, QStringLiteral("sheet “%1” is too large").arg(sheet.name));
        QF_FUZZ_CHECK(qf::FindSheet(sheets, sheet.name) != nullptr, sheet.name);
    }
}

QByteArray RowsText(const QList<QStringList>& rows)
{
    QByteArray text;
    for (const QStringList& r : rows)
        text += r.join(u'\t').toUtf8() + '\n';
    return text;
}

// Undoes RowsText: the UTF-8 text is split into rows at line breaks and into cells at tabs, so
// "a\tb\n" gives one row holding a and b. A trailing line break adds no empty row, and empty text
// gives a sheet with no rows.
qf::SheetData SheetOfText(const QString& name, const QByteArray& bytes)
{
    qf::SheetData sheet;
    sheet.name = name;
    const QString text = QString::fromUtf8(bytes);
    if (text.isEmpty())
        return sheet;
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines)
        sheet.rows << line.split(u'\t');
    return sheet;
}

// A reason that starts with 第N行： must name a row from firstDataRow to rows; whatever the reason,
// nothing the import writes into may have changed.
void CheckImportRefusal(const QString& reason, int firstDataRow, qsizetype rows, bool unchanged)
{
    QF_FUZZ_CHECK(!reason.trimmed().isEmpty(), QStringLiteral("a refusal without a reason"));
    static const QRegularExpression rowPrefix(QStringLiteral("^第(\\d+)行："));
    const QRegularExpressionMatch m = rowPrefix.match(reason);
    if (m.hasMatch()) {
        const int row = m.captured(1).toInt();
        QF_FUZZ_CHECK(row >= firstDataRow && row <= rows, reason);
    }
    QF_FUZZ_CHECK(unchanged, QStringLiteral("refused (%1) after changing what it imports into").arg(reason));
}

// Makes four sample sheets: a list of hostile texts, a report with a date range, cells placed with
// heights and widths, and a company sheet built from the import's own columns and text columns.
QList<qf::ExportSheet> ExporterSheets()
{
    using qf::ExportSheet;
    using qf::SheetLayout;
    QList<ExportSheet> sheets;

    ExportSheet list;
    list.title = QStringLiteral("货物列表");
    list.layout = SheetLayout::List;
    list.headers = QStringList{QStringLiteral("编号"), QStringLiteral("品名规格"), QStringLiteral("数量"), QStringLiteral("单价")};
    list.textColumns = {1};
    int n = 0;
    for (const qftest::Hostile& h : qftest::HostileTexts(20)) {
        // Hostile texts of the Nul rule are left out; the rest are numbered 0001, 0002 and on,
        // with counts n × 1.5.
        if (h.rule == qftest::Hostile::Nul)
            continue;
        list.rows << QStringList{QStringLiteral("%1").arg(++n, 4, 10, QLatin1Char('0')), h.text, QString::number(n * 1.5),
                                 QStringLiteral("12.50")};
    }
    list.rows << QStringList{QStringLiteral("0099"), QStringLiteral("甲\r\n乙 _x0041_"), QStringLiteral("-0.001"), QStringLiteral("1e5")};
    sheets << list;

    ExportSheet report;
    report.title = QStringLiteral("销售汇总");
    report.layout = SheetLayout::Report;
    report.from = QDate(2024, 1, 1);
    report.to = QDate(2024, 12, 31);
    report.headers = QStringList{QStringLiteral("客户"), QStringLiteral("金额")};
    report.rows << QStringList{QStringLiteral("晴枫 贸易"), QStringLiteral("1234.56")} << QStringList{QString(), QStringLiteral("0")};
    sheets << report;

    ExportSheet placed;
    placed.sheetName = QStringLiteral("工资表");
    placed.layout = SheetLayout::Placed;
    placed.cells << qf::SheetCell{1, 1, QStringLiteral("姓名")} << qf::SheetCell{3, 5, QStringLiteral("99.5"), true}
                 << qf::SheetCell{40, 2, QStringLiteral("合计")};
    placed.rowHeights.insert(1, 30);
    placed.columnWidths.insert(2, 12.5);
    sheets << placed;

    ExportSheet companies;
    companies.sheetName = QLatin1String(qf::kCompanySheet);
    companies.layout = SheetLayout::ListWithoutTitle;
    for (const qf::CompanySheetColumn& c : qf::CompanySheetColumns())
        companies.headers << QString::fromUtf8(c.caption);
    companies.textColumns = qf::CompanySheetTextColumns();
    companies.rows << QStringList{QStringLiteral("007"), QStringLiteral("O'Hara 贸易"), QStringLiteral("0571-8888"), QString(),
                                  QStringLiteral("王'五"), QStringLiteral("013800000000"), QStringLiteral("杭州"), QStringLiteral("1250.5")}
                   << QStringList{QString(), QStringLiteral("晴枫商店"), QString(), QString(), QString(), QString(), QString(), QString()}
                   << QStringList{QStringLiteral("C02"), QStringLiteral("100% 纯棉"), QStringLiteral("tab\there"), QString(), QString(),
                                  QString(), QString(), QStringLiteral("-3")};
    sheets << companies;
    return sheets;
}

// Returns empty bytes when writing or reading back fails; the file goes away with the temporary
// directory when the function returns.
QByteArray ExportedWorkbook(const qf::ExportSheet& sheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seed.xlsx"));
    if (!qf::WriteXlsx(path, sheet))
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace qffuzz
