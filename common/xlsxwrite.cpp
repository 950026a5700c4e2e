// Writing an export sheet as .xlsx through libxlsxwriter.
#include "common/xlsx.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <cstring>
#include <xlsxwriter.h>

namespace qf {

namespace {
constexpr double kDataRowHeight = 22;
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 60;
constexpr uint8_t kTextFormatIndex = 49;  // the built-in text format "@"

// A spreadsheet column is measured in characters; CJK characters take two.
double displayWidth(const QString& text)
{
    double w = 0;
    for (const QChar c : text)
        w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

// Decimals of a text that reads as a plain number ("12.50" = 2), -1 when
// the text is no plain number (leading zeros, blanks, exponents, more than
// 15 significant digits: kept as texts so nothing is lost).
int plainNumberDecimals(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return -1;
    QString digits = m.captured(1) + m.captured(3);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > 15)
        return -1;
    return int(m.captured(3).size());
}

class Writer {
public:
    explicit Writer(const QString& path) : m_book(workbook_new(QFile::encodeName(path).constData())) {}
    ~Writer()
    {
        if (m_book)
            lxw_workbook_free(m_book);  // not written: nothing reaches the disk
    }

    bool write(const ExportSheet& s, QString* error)
    {
        if (!m_book)
            return fail(error, QStringLiteral("无法创建文件"));
        m_sheet = workbook_add_worksheet(m_book, SheetNameFor(s).toUtf8().constData());
        if (!m_sheet)
            return fail(error, QStringLiteral("工作表名称无效"));
        m_text = newFormat("@", true);
        m_centre = newFormat(nullptr, true);
        lxw_format* heading = newFormat("@", true);
        format_set_bold(heading);
        lxw_format* title = newFormat(nullptr, false);
        format_set_bold(title);
        format_set_font_size(title, 14);

        int row = 0;  // 0-based here
        if (s.layout != SheetLayout::ListWithoutTitle)
            worksheet_write_string(m_sheet, row++, 0, s.title.toUtf8().constData(), title);
        if (s.layout == SheetLayout::Report) {
            const QString period = QStringLiteral("日期：") + s.from.toString(QStringLiteral("yyyy-MM-dd"))
                                   + QStringLiteral(" 至 ") + s.to.toString(QStringLiteral("yyyy-MM-dd"));
            worksheet_write_string(m_sheet, row++, 0, period.toUtf8().constData(), nullptr);
        }
        qsizetype columns = s.headers.size();
        for (const QStringList& r : s.rows)
            columns = qMax(columns, r.size());
        QList<double> widths(columns, kMinWidth);
        for (qsizetype c = 0; c < s.headers.size(); ++c) {
            worksheet_write_string(m_sheet, row, lxw_col_t(c), s.headers[c].toUtf8().constData(), heading);
            widths[c] = qMax(widths[c], displayWidth(s.headers[c]) + 2);
        }
        ++row;
        for (const QStringList& r : s.rows) {
            for (qsizetype c = 0; c < r.size(); ++c) {
                writeCell(row, int(c), r[c], s.textColumns.contains(int(c) + 1));
                widths[c] = qMax(widths[c], displayWidth(r[c]) + 2);
            }
            worksheet_set_row(m_sheet, row, kDataRowHeight, nullptr);
            ++row;
        }
        for (qsizetype c = 0; c < columns; ++c)
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), qMin(widths[c], kMaxWidth),
                                 s.textColumns.contains(int(c) + 1) ? m_text : m_centre);
        const lxw_error rc = workbook_close(m_book);
        m_book = nullptr;
        if (rc != LXW_NO_ERROR)
            return fail(error, QString::fromUtf8(lxw_strerror(rc)));
        return true;
    }

private:
    static bool fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
    }

    lxw_format* newFormat(const char* numFormat, bool centred)
    {
        lxw_format* f = workbook_add_format(m_book);
        if (numFormat && std::strcmp(numFormat, "@") == 0)
            format_set_num_format_index(f, kTextFormatIndex);
        else if (numFormat)
            format_set_num_format(f, numFormat);
        if (centred)
            format_set_align(f, LXW_ALIGN_CENTER);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        return f;
    }

    lxw_format* numberFormat(int decimals)
    {
        lxw_format*& f = m_numbers[decimals];
        if (!f) {
            const QByteArray pattern = decimals == 0 ? QByteArray("0") : "0." + QByteArray(decimals, '0');
            f = newFormat(pattern.constData(), true);
        }
        return f;
    }

    void writeCell(int row, int col, const QString& text, bool asText)
    {
        if (text.isEmpty()) {
            worksheet_write_blank(m_sheet, row, lxw_col_t(col), asText ? m_text : m_centre);
            return;
        }
        const int decimals = asText ? -1 : plainNumberDecimals(text);
        if (decimals >= 0)
            worksheet_write_number(m_sheet, row, lxw_col_t(col), text.toDouble(), numberFormat(decimals));
        else
            worksheet_write_string(m_sheet, row, lxw_col_t(col), text.toUtf8().constData(), asText ? m_text : m_centre);
    }

    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_text = nullptr;
    lxw_format* m_centre = nullptr;
    QHash<int, lxw_format*> m_numbers;
};
}  // namespace

QString SheetNameFor(const ExportSheet& sheet)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString name = sheet.sheetName.isEmpty() ? sheet.title : sheet.sheetName;
    name.replace(forbidden, QStringLiteral("_"));
    name = name.trimmed().left(31);
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

int FirstDataRow(SheetLayout layout)
{
    switch (layout) {
    case SheetLayout::List:
        return 3;
    case SheetLayout::ListWithoutTitle:
        return 2;
    case SheetLayout::Report:
        return 4;
    }
    return 3;
}

bool WriteXlsx(const QString& path, const ExportSheet& sheet, QString* error)
{
    Writer w(path);
    return w.write(sheet, error);
}

}  // namespace qf
