#pragma once
// Spreadsheet files: the export of a list or report as .xlsx, and reading a
// workbook (.xlsx, or legacy .xls when built with FreeXL) as rows of texts.

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qf {

enum class SheetLayout {
    List,              // title in row 1, column titles in row 2, data from row 3
    ListWithoutTitle,  // column titles in row 1, data from row 2
    Report,            // title in row 1, "日期：from 至 to" (or the period text) in row 2, column titles in row 3, data from row 4
    Placed,            // only `cells`, each where it says (a screen's own sheet)
};

// A cell of a placed sheet; rows and columns count from 1.
struct SheetCell {
    int row = 1;
    int column = 1;
    QString text;
    bool alignRight = false;
};

// What an export writes: one worksheet.
struct ExportSheet {
    QString title;        // row 1, column 1 (List and Report)
    QString sheetName;    // the worksheet's name; the title when empty
    SheetLayout layout = SheetLayout::List;
    QDate from, to;       // the report's period (Report)
    QString periodText;   // row 2 of a Report instead of the dates, when set ("月份：2026 年 5 月")
    QStringList headers;  // the column titles
    QList<QStringList> rows;
    QList<int> textColumns;  // 1-based columns kept as text ("@"): codes keep leading zeros
    // Placed: the cells, row heights (points) and column widths (characters),
    // both by their number from 1.
    QList<SheetCell> cells;
    QMap<int, double> rowHeights;
    QMap<int, double> columnWidths;
};

// The worksheet name as a spreadsheet accepts it (at most 31 UTF-16 units,
// never half a surrogate pair, none of []:*?/\).
QString SheetNameFor(const ExportSheet& sheet);
// The first data row (1-based) of the layout.
int FirstDataRow(SheetLayout layout);

// Writes the workbook; false with a reason when the file cannot be written.
// Cells of text columns are texts; other cells that read as plain numbers
// are written as numbers (with as many decimals as the text shows), the rest
// as texts.  Data rows are 22 points high; columns are as wide as their
// contents and centred.  A cell holds at most 32,767 characters: a longer
// text is cut there, and `notice` (empty otherwise) tells the operator how
// many cells were cut and where the first one is.
bool WriteXlsx(const QString& path, const ExportSheet& sheet, QString* error = nullptr, QString* notice = nullptr);

// One worksheet as read: rows[r][c] is the cell in row r+1, column c+1.
// Every row has the same number of cells; numbers come back in their
// shortest form ("12.5"), empty cells as "".
struct SheetData {
    QString name;
    QList<QStringList> rows;
};

// Reads every worksheet of a .xlsx or .xls file (the format is told by the
// content, not the suffix).  False with a reason for the operator when the
// file is missing, damaged or of another kind.
bool ReadWorkbook(const QString& path, QList<SheetData>* sheets, QString* error = nullptr);
// The same for a workbook's bytes already in memory.
bool ReadWorkbookData(const QByteArray& data, QList<SheetData>* sheets, QString* error = nullptr);
// The sheet of that name, nullptr when there is none.
const SheetData* FindSheet(const QList<SheetData>& sheets, const QString& name);
// The sheet an import reads: throws Refusal ("打开Excel文件时出错，请重试！"
// with the reason, or that the workbook has no sheet of the name).
SheetData ReadImportSheet(const QString& path, const QString& name);
// Trims every cell of a row an import reads; true when all are empty.
bool TrimImportRow(QStringList& cells);
// Makes a row an import reads as wide as its headers.  A row read from a
// workbook is that wide already; one made otherwise may end early (the rest
// is empty) but not run past them: false when a cell past the headers holds
// something.
bool FitImportRow(QStringList& cells, qsizetype width);

}  // namespace qf
