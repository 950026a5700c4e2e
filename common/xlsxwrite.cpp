// Writing an export sheet as .xlsx through libxlsxwriter.
#include "common/xlsx.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <xlsxwriter.h>

namespace qf {

namespace {
constexpr double kDataRowHeight = 22;
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 60;
constexpr uint8_t kTextFormatIndex = 49;  // the built-in text format "@"
constexpr qsizetype kMaxCellLength = 32767;  // UTF-16 units a spreadsheet cell holds
constexpr qsizetype kMaxSheetNameLength = 31;
const QString kEscapedUnderscore = QStringLiteral("_x005F");

// The longest start of `text` of at most `limit` UTF-16 units that does not
// end inside a surrogate pair.
qsizetype cutPoint(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text.size();
    return text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
}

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
// 15 significant digits: kept as texts so nothing is lost).  Runs on every
// cell of an export, so it scans by hand.
int plainNumberDecimals(const QString& text)
{
    const QChar* c = text.constData();
    const QChar* const end = c + text.size();
    if (c != end && *c == u'-')
        ++c;
    const QChar* const intStart = c;
    while (c != end && c->unicode() >= u'0' && c->unicode() <= u'9')
        ++c;
    const qsizetype intDigits = c - intStart;
    if (intDigits == 0 || (intDigits > 1 && *intStart == u'0'))
        return -1;
    qsizetype decimals = 0;
    if (c != end && *c == u'.') {
        ++c;
        const QChar* const fracStart = c;
        while (c != end && c->unicode() >= u'0' && c->unicode() <= u'9')
            ++c;
        decimals = c - fracStart;
        if (decimals == 0)
            return -1;
    }
    if (c != end)
        return -1;
    // Significant digits: the integer part without a lone leading zero, then
    // the fraction (whose leading zeros count only after a non-zero digit).
    qsizetype significant = intDigits + decimals;
    if (intDigits == 1 && *intStart == u'0') {
        const QChar* f = end - decimals;
        while (f != end && *f == u'0')
            ++f;
        significant = f != end ? end - f : 1;
    }
    return significant > 15 ? -1 : int(decimals);
}

// A cell text as the file stores it.  Readers decode "_xHHHH_" as the
// character HHHH, so the "_" that starts such a sequence in the text itself is
// written as "_x005F_".  The stored text has at most kMaxCellLength units;
// `cut` tells when the text had to be shortened to fit.  A cut never splits
// a surrogate pair nor such a sequence: it is kept whole, or left out whole.
QByteArray storedText(const QString& text, bool* cut)
{
    *cut = false;
    if (text.size() <= kMaxCellLength && !text.contains(QLatin1String("_x")))
        return text.toUtf8();  // the usual cell: nothing to escape or cut
    static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    constexpr qsizetype kSequence = 7;  // "_xHHHH_"
    QList<qsizetype> escapes;  // positions of the underscores to escape
    for (auto it = escapeLike.globalMatch(text); it.hasNext();)
        escapes.append(it.next().capturedStart());
    // Keep as much as fits once each kept sequence has grown by six units;
    // a sequence that no longer fits whole ends the kept text before it.
    const qsizetype grow = kEscapedUnderscore.size();
    qsizetype kept = 0, keep = text.size();
    for (const qsizetype at : escapes) {
        if (at + kSequence + grow * (kept + 1) > kMaxCellLength) {
            keep = at;
            break;
        }
        ++kept;
    }
    keep = std::min(keep, kMaxCellLength - grow * kept);
    // A limit inside a kept sequence (sequences may overlap, as in
    // "_x0041_x0042_") moves back to where the sequence starts.
    for (auto it = escapes.crbegin(); it != escapes.crend(); ++it)
        if (*it < keep && keep < *it + kSequence)
            keep = *it;
    keep = cutPoint(text, keep);
    *cut = keep < text.size();
    QString out;
    out.reserve(keep + grow * kept);
    qsizetype from = 0;
    for (const qsizetype at : escapes) {
        if (at >= keep)
            break;
        out += QStringView(text).mid(from, at - from);
        out += kEscapedUnderscore;
        from = at;  // the underscore itself follows the escape
    }
    out += QStringView(text).mid(from, keep - from);
    return out.toUtf8();
}

// "C5" for row 4, column 2 (both 0-based).
QString cellName(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

class Writer {
public:
    // Constant-memory mode: each row goes to a temporary file as soon as the
    // next one starts, so memory stays flat however long the list; rows are
    // written in order and the column widths, measured on the way, are set
    // at the end (the library writes them ahead of the rows on closing).
    explicit Writer(const QString& path)
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    }
    ~Writer()
    {
        if (m_book)
            lxw_workbook_free(m_book);  // not written: nothing reaches the disk
    }

    bool write(const ExportSheet& s, QString* error, QString* notice)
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

        if (s.layout == SheetLayout::Placed)
            writePlaced(s);
        else
            writeTable(s, title, heading);
        if (m_failure != LXW_NO_ERROR)
            return fail(error, QString::fromUtf8(lxw_strerror(m_failure)));
        const lxw_error rc = workbook_close(m_book);
        m_book = nullptr;
        if (rc != LXW_NO_ERROR)
            return fail(error, QString::fromUtf8(lxw_strerror(rc)));
        if (notice && m_cutCells > 0)
            *notice = QStringLiteral("有%1个单元格超过%2个字符，超出部分未导出（第一个是%3单元格）。")
                          .arg(m_cutCells)
                          .arg(kMaxCellLength)
                          .arg(m_firstCut);
        return true;
    }

private:
    // The title, the column titles and the rows, one under the other.
    void writeTable(const ExportSheet& s, lxw_format* title, lxw_format* heading)
    {
        int row = 0;  // 0-based here
        if (s.layout != SheetLayout::ListWithoutTitle)
            writeText(row++, 0, s.title, title);
        if (s.layout == SheetLayout::Report) {
            const QString period = !s.periodText.isEmpty()
                                       ? s.periodText
                                       : QStringLiteral("日期：") + s.from.toString(QStringLiteral("yyyy-MM-dd"))
                                             + QStringLiteral(" 至 ") + s.to.toString(QStringLiteral("yyyy-MM-dd"));
            writeText(row++, 0, period, nullptr);
        }
        qsizetype columns = s.headers.size();
        for (const QStringList& r : s.rows)
            columns = qMax(columns, r.size());
        QList<double> widths(columns, kMinWidth);
        for (qsizetype c = 0; c < s.headers.size(); ++c) {
            writeText(row, int(c), s.headers[c], heading);
            widths[c] = qMax(widths[c], displayWidth(s.headers[c]) + 2);
        }
        ++row;
        for (const QStringList& r : s.rows) {
            for (qsizetype c = 0; c < r.size(); ++c) {
                writeCell(row, int(c), r[c], s.textColumns.contains(int(c) + 1));
                widths[c] = qMax(widths[c], displayWidth(r[c]) + 2);
            }
            check(worksheet_set_row(m_sheet, row, kDataRowHeight, nullptr));
            ++row;
        }
        for (qsizetype c = 0; c < columns; ++c)
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), qMin(widths[c], kMaxWidth),
                                 s.textColumns.contains(int(c) + 1) ? m_text : m_centre);
    }

    // Each cell where it says; the sizes as given.  Rows go out in order
    // (constant-memory mode keeps no row once a later one is begun), each
    // with its cells left to right and then its height.
    void writePlaced(const ExportSheet& s)
    {
        lxw_format* right = newFormat(nullptr, false);
        format_set_align(right, LXW_ALIGN_RIGHT);
        for (auto it = s.columnWidths.cbegin(); it != s.columnWidths.cend(); ++it)
            check(worksheet_set_column(m_sheet, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(),
                                       s.textColumns.contains(it.key()) ? m_text : nullptr));
        QList<const SheetCell*> cells;
        for (const SheetCell& c : s.cells)
            if (!c.text.isEmpty())
                cells.append(&c);
        std::stable_sort(cells.begin(), cells.end(), [](const SheetCell* a, const SheetCell* b) {
            return a->row != b->row ? a->row < b->row : a->column < b->column;
        });
        QList<int> rows = s.rowHeights.keys();
        for (const SheetCell* c : cells)
            rows.append(c->row);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        qsizetype next = 0;
        for (const int row : rows) {
            for (; next < cells.size() && cells[next]->row == row; ++next) {
                const SheetCell& c = *cells[next];
                if (c.alignRight)
                    writeText(c.row - 1, c.column - 1, c.text, right);
                else
                    writeCell(c.row - 1, c.column - 1, c.text, s.textColumns.contains(c.column));
            }
            if (s.rowHeights.contains(row))
                check(worksheet_set_row(m_sheet, lxw_row_t(row - 1), s.rowHeights.value(row), nullptr));
        }
    }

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
            check(worksheet_write_blank(m_sheet, row, lxw_col_t(col), asText ? m_text : m_centre));
            return;
        }
        const int decimals = asText ? -1 : plainNumberDecimals(text);
        if (decimals >= 0)
            check(worksheet_write_number(m_sheet, row, lxw_col_t(col), text.toDouble(), numberFormat(decimals)));
        else
            writeText(row, col, text, asText ? m_text : m_centre);
    }

    // Every text goes through here: escaped and cut to what a cell holds.
    void writeText(int row, int col, const QString& text, lxw_format* format)
    {
        bool cut = false;
        const QByteArray stored = storedText(text, &cut);
        if (cut && m_cutCells++ == 0)
            m_firstCut = cellName(row, col);
        check(worksheet_write_string(m_sheet, row, lxw_col_t(col), stored.constData(), format));
    }

    // A cell the library refuses fails the export: nothing is left out
    // silently.
    void check(lxw_error rc)
    {
        if (rc != LXW_NO_ERROR && m_failure == LXW_NO_ERROR)
            m_failure = rc;
    }

    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_text = nullptr;
    lxw_format* m_centre = nullptr;
    QHash<int, lxw_format*> m_numbers;
    lxw_error m_failure = LXW_NO_ERROR;
    int m_cutCells = 0;
    QString m_firstCut;
};
}  // namespace

QString SheetNameFor(const ExportSheet& sheet)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString name = sheet.sheetName.isEmpty() ? sheet.title : sheet.sheetName;
    name.replace(forbidden, QStringLiteral("_"));
    name = name.trimmed();
    name.truncate(cutPoint(name, kMaxSheetNameLength));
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
    case SheetLayout::Placed:
        return 1;
    }
    return 3;
}

bool WriteXlsx(const QString& path, const ExportSheet& sheet, QString* error, QString* notice)
{
    if (notice)
        notice->clear();
    Writer w(path);
    return w.write(sheet, error, notice);
}

}  // namespace qf
