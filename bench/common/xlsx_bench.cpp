// The export of a large list: our .xlsx writer (number detection, widths
// measured on the way, constant memory) beside libxlsxwriter alone in
// constant-memory mode writing the same cells; and reading that file back
// beside a bare pass of the XML reader over the inflated sheet.  peak_MB is
// the resident memory at its highest during the work.
#include "common/xlsx.h"
#include "support/memory.h"
#include "support/pairs.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <xlsxwriter.h>
#include <zip.h>

namespace {
constexpr int kRows = 100000;
constexpr int kColumns = 10;
// 1-based positions of quantity, unit price and amount; the reference writer compares them with c
// + 1.
const QList<int> kNumberColumns{5, 6, 7};  // 1-based, as ExportSheet counts

// A goods list as a list screen exports it: codes, names, numbers, dates.
const qf::ExportSheet& sheet()
{
    // Built once on first use and shared by every benchmark here, so building it is never timed.
    static const qf::ExportSheet s = [] {
        qf::ExportSheet s;
        s.title = QStringLiteral("货物列表");
        s.headers = {QStringLiteral("货物编号"), QStringLiteral("货物名称"), QStringLiteral("规格"),
                     QStringLiteral("单位"),     QStringLiteral("数量"),     QStringLiteral("单价"),
                     QStringLiteral("金额"),     QStringLiteral("日期"),     QStringLiteral("仓库"),
                     QStringLiteral("备注")};
        // Column 1 holds codes such as G000042.
        s.textColumns = {1};
        s.rows.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            // Example: r = 1003 gives qty 1003 % 97 + 1 = 34, price 3 / 4.0 + 0.5 = 1.25 and
            // amount "42.50".
            const double qty = r % 97 + 1, price = (r % 1000) / 4.0 + 0.5;
            s.rows.append({QStringLiteral("G%1").arg(r, 6, 10, QLatin1Char('0')),
                           QStringLiteral("货物%1号").arg(r % 5000), QStringLiteral("M%1×%2").arg(r % 12).arg(r % 40),
                           QStringLiteral("个"), QString::number(qty), QString::number(price, 'f', 2),
                           QString::number(qty * price, 'f', 2),
                           QStringLiteral("2024-%1-%2").arg(r % 12 + 1, 2, 10, QLatin1Char('0')).arg(r % 28 + 1, 2, 10, QLatin1Char('0')),
                           QStringLiteral("主仓库"), r % 7 == 0 ? QStringLiteral("促销") : QString()});
        }
        return s;
    }();
    return s;
}

void report(benchmark::State& state, const QString& path)
{
    // 100,000 × 10 = 1,000,000 cells per iteration, reported as cells per second.
    state.counters["cells"] = benchmark::Counter(double(kRows) * kColumns, benchmark::Counter::kIsIterationInvariantRate);
    // The size is taken from the file the last iteration left behind.
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["peak_MB"] = qfbench::PeakMegabytes();
}

void XlsxOurs(benchmark::State& state)
{
    const qf::ExportSheet& s = sheet();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.xlsx"));
    // The sheet is already built when the peak is reset, so peak_MB covers only the writing.
    qfbench::ResetPeakMemory();
    for (auto _ : state) {
        QString error;
        // Each iteration overwrites the same file.
        if (!qf::WriteXlsx(path, s, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    report(state, path);
}

// The plainest fast writer: constant memory, column kinds known in advance.
void XlsxReference(benchmark::State& state)
{
    const qf::ExportSheet& s = sheet();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reference.xlsx"));
    const QByteArray file = QFile::encodeName(path);
    qfbench::ResetPeakMemory();
    for (auto _ : state) {
        // Constant-memory mode needs rows written in increasing order, which the loop below keeps:
        // title at row 0, headers at row 1, data from row 2.
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(file.constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(book, s.title.toUtf8().constData());
        lxw_format* number = workbook_add_format(book);
        format_set_num_format(number, "0.00");
        worksheet_write_string(ws, 0, 0, s.title.toUtf8().constData(), nullptr);
        for (int c = 0; c < s.headers.size(); ++c)
            worksheet_write_string(ws, 1, lxw_col_t(c), s.headers[c].toUtf8().constData(), nullptr);
        for (int r = 0; r < s.rows.size(); ++r) {
            const lxw_row_t row = lxw_row_t(r + 2);
            // Every data row gets an explicit height of 22.
            worksheet_set_row(ws, row, 22, nullptr);
            const QStringList& cells = s.rows[r];
            for (int c = 0; c < cells.size(); ++c) {
                // Empty cells are left unwritten; for example, the remark column is blank except
                // where r % 7 == 0.
                if (cells[c].isEmpty())
                    continue;
                // c is 0-based, so c = 4 becomes 5 and the quantity is written as a number with
                // format 0.00.
                if (kNumberColumns.contains(c + 1))
                    worksheet_write_number(ws, row, lxw_col_t(c), cells[c].toDouble(), number);
                else
                    worksheet_write_string(ws, row, lxw_col_t(c), cells[c].toUtf8().constData(), nullptr);
            }
        }
        // workbook_close writes out and frees the workbook; a failure ends the benchmark.
        if (workbook_close(book) != LXW_NO_ERROR) {
            state.SkipWithError("workbook_close failed");
            return;
        }
    }
    report(state, path);
}

// The exported list, written once for the read-back pair.
const QString& exportedFile()
{
    // The static directory keeps the file until the process exits; the file is written once on
    // first use and WriteXlsx's result is not checked.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("list.xlsx"));
        qf::WriteXlsx(p, sheet());
        return p;
    }();
    return path;
}

void ReadOurs(benchmark::State& state)
{
    const QString& path = exportedFile();
    qfbench::ResetPeakMemory();
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<qf::SheetData> sheets;
        QString error;
        // A workbook that reads without error but yields no sheet also counts as a failure.
        if (!qf::ReadWorkbook(path, &sheets, &error) || sheets.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // rows reports the row count of the first sheet from the last iteration.
        rows = sheets.first().rows.size();
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = qfbench::PeakMegabytes();
}

// The sheet's cell texts collected by one pass of the XML reader straight
// over the inflating entry.
void ReadReference(benchmark::State& state)
{
    const QString& path = exportedFile();
    qfbench::ResetPeakMemory();
    size_t cells = 0;
    for (auto _ : state) {
        int err = 0;
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        // Only the first worksheet entry is read; if it cannot be opened the archive is discarded
        // and the benchmark fails.
        zip_file_t* f = zip ? zip_fopen(zip, "xl/worksheets/sheet1.xml", 0) : nullptr;
        if (!f) {
            state.SkipWithError("sheet1.xml not found");
            if (zip)
                zip_discard(zip);
            return;
        }
        std::vector<QString> texts;
        QXmlStreamReader x;
        QString text;
        bool inText = false;
        char buffer[65536];
        for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;) {
            // The stream reader takes the 64 KiB chunks one at a time; when a chunk runs out
            // mid-element it reports atEnd, and parsing resumes once the next chunk is added.
            x.addData(QByteArray(buffer, qsizetype(n)));
            while (!x.atEnd()) {
                switch (x.readNext()) {
                case QXmlStreamReader::StartElement:
                    // Any start element resets the collection, which is on only inside v (a value)
                    // or t (string text).
                    inText = x.name() == u"v" || x.name() == u"t";
                    text.clear();
                    break;
                case QXmlStreamReader::Characters:
                    if (inText)
                        text += x.text();
                    break;
                case QXmlStreamReader::EndElement:
                    // An end element that closes a collected v or t stores its text, so each one
                    // yields one entry even when its text arrives as several Characters events.
                    if (inText)
                        texts.push_back(text);
                    inText = false;
                    break;
                default:
                    break;
                }
            }
        }
        zip_fclose(f);
        zip_discard(zip);
        // cells counts the texts collected by the last iteration.
        cells = texts.size();
    }
    state.counters["cells"] = double(cells);
    state.counters["peak_MB"] = qfbench::PeakMegabytes();
}

// The comma operator registers both pairs during static initialization and yields true.
const bool registered = (qfbench::RegisterPair("XlsxExport100kx10", XlsxOurs, XlsxReference),
                         qfbench::RegisterPair("XlsxRead100kx10", ReadOurs, ReadReference), true);
}  // namespace
