#pragma once
// The parts every document print is made of: the ruled line table, the
// status stamp, the page footer and the rows taken from the document's
// lines.  documentprint.cpp describes each layout with them.

#include "documents/document.h"
#include "documents/documentkind.h"
#include "report/datasource.h"
#include "report/reportlayout.h"

#include <QString>
#include <vector>

namespace qf::printparts {

// A column of the line table: its title, the row field it prints and its
// width in millimetres.
struct Column {
    QString title;
    QString field;
    double width = 20;
    Qt::Alignment align = report::kLeft;
};

// The column titles (ruled, on every page) and the detail line, framed cell
// by cell.  The detail band is returned for the layouts that style a cell.
report::Band& addTable(report::Report& r, const std::vector<Column>& columns, double fontPt = 10,
                       double lineHeight = 6.5);
// The same cells in bands of the caller's: the titles from titleTop in
// `titles`, the fields in `line` (each a ruled cell, its text 1 mm inside).
void addCells(report::Band& titles, double titleTop, report::Band& line, const std::vector<Column>& columns,
              double fontPt);

// The stamp of a status: "已冲销" for 2; "未入帐" for 0 and none when the
// kind stamps unposted documents; "" otherwise.
QString StampText(int status, bool stampsUnposted);
// The large stamp `qrlType` at the given place of the page header.
void addStamp(report::Band& header, const QRectF& mm, const QString& text);

// The page footer: `qrlPage` (filled by RenderPrint) centred, and an
// optional fixed text at the left.
void addPageFooter(report::Report& r, const QString& text = {});

// "yyyy-mm-dd" and "yyyy-m-d".
QString longDate(const QDate& d);
QString shortDate(const QDate& d);
// Money with two decimals, blank when hidden.
QString money(double v, bool shown = true);

// The rows of the detail band, one per document line (empty lines left
// out), with the fields No (1, 2, ...), GNo, GName, GColor, GUnit, GSpec,
// GCount, GPrice, GMoney, Remark, OldStock, NewStock, InvCount (counted −
// book) and InvMoney (its value), as the form's grid shows them.  With
// hideCost the prices and every amount computed from them are blank.
report::RowSet LineRows(const Document& doc, bool hideCost);
// Totals of a stocktake's lines: the difference and its value.
double DifferenceTotal(const Document& doc);
double DifferenceValueTotal(const Document& doc);

// Length of a text in the bytes of the Chinese code page (two per
// character beyond ASCII): the sales order's goods names print smaller
// beyond 30.
int CodePageLength(const QString& text);

}  // namespace qf::printparts
