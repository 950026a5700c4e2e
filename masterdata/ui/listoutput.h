#pragma once
// The print preview and the spreadsheet export of a master-data list, both
// taken from the rows a TRecordGrid shows, in its order and display texts.
//
// How to configure, per screen:
//
//   ListOutputColumns cols = {{"货物编号", "GNo", 73}, {"品名规格", "GName", 167}};
//   report::ListPrint lp = RecordListPrint(DBGrid1, "货物资料报表", cols);
//   ShowRecordListPrint(this, lp);
//
//   ListExport x;
//   x.title = "货物列表"; x.sheetName = "货物列表";
//   x.columns = {{"类别", "TypeName"}, {"货物编号", "GNo"}, {"进价", "InPrice"}};
//   x.textColumns = {2};                      // 1-based, kept as text
//   x.blankFields = {"InPrice"};              // e.g. without right 108
//   ExportRecordList(this, DBGrid1, x);       // right 109, file dialog, messages

#include "common/xlsx.h"
#include "report/listprint.h"

#include <QString>
#include <vector>

class QWidget;

namespace qf {

class TRecordGrid;

struct ListOutputColumn {
    QString caption;
    QString field;
    double width = 20;  // print: relative width
    bool number = false;  // print: right-aligned
};
using ListOutputColumns = std::vector<ListOutputColumn>;

report::ListPrint RecordListPrint(const TRecordGrid* grid, const QString& title, const ListOutputColumns& columns,
                                  bool landscape = false);
// Shows the print preview.
void ShowRecordListPrint(QWidget* parent, const report::ListPrint& lp);

struct ListExport {
    QString title;
    QString sheetName;
    SheetLayout layout = SheetLayout::List;
    ListOutputColumns columns;
    QList<int> textColumns;
    QStringList blankFields;   // written as empty cells
};
ExportSheet RecordListSheet(const TRecordGrid* grid, const ListExport& x);
// Exports when the grid has rows (right 109 checked).  True when written.
bool ExportRecordList(QWidget* parent, const TRecordGrid* grid, const ListExport& x);

}  // namespace qf
