// The export of a large list: our .xlsx writer (number detection, widths,
// shared strings kept in memory) beside libxlsxwriter alone in
// constant-memory mode, writing the same cells.
#include "common/xlsx.h"
#include "support/pairs.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace {
constexpr int kRows = 100000;
constexpr int kColumns = 10;
const QList<int> kNumberColumns{5, 6, 7};  // 1-based, as ExportSheet counts

// A goods list as a list screen exports it: codes, names, numbers, dates.
const qf::ExportSheet& sheet()
{
    static const qf::ExportSheet s = [] {
        qf::ExportSheet s;
        s.title = QStringLiteral("货物列表");
        s.headers = {QStringLiteral("货物编号"), QStringLiteral("货物名称"), QStringLiteral("规格"),
                     QStringLiteral("单位"),     QStringLiteral("数量"),     QStringLiteral("单价"),
                     QStringLiteral("金额"),     QStringLiteral("日期"),     QStringLiteral("仓库"),
                     QStringLiteral("备注")};
        s.textColumns = {1};
        s.rows.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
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
    state.counters["cells"] = benchmark::Counter(double(kRows) * kColumns, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

void XlsxOurs(benchmark::State& state)
{
    const qf::ExportSheet& s = sheet();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.xlsx"));
    for (auto _ : state) {
        QString error;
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
    for (auto _ : state) {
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
            worksheet_set_row(ws, row, 22, nullptr);
            const QStringList& cells = s.rows[r];
            for (int c = 0; c < cells.size(); ++c) {
                if (cells[c].isEmpty())
                    continue;
                if (kNumberColumns.contains(c + 1))
                    worksheet_write_number(ws, row, lxw_col_t(c), cells[c].toDouble(), number);
                else
                    worksheet_write_string(ws, row, lxw_col_t(c), cells[c].toUtf8().constData(), nullptr);
            }
        }
        if (workbook_close(book) != LXW_NO_ERROR) {
            state.SkipWithError("workbook_close failed");
            return;
        }
    }
    report(state, path);
}

const bool registered = (qfbench::RegisterPair("XlsxExport100kx10", XlsxOurs, XlsxReference), true);
}  // namespace
