/*
 * Turns the rows a TRecordGrid holds into a printable list or an export sheet. Each cell is read
 * as the grid's text for the named field, so both outputs show what the grid displays, not the raw
 * values.
 */
#include "masterdata/ui/listoutput.h"

#include "common/ui/export.h"
#include "masterdata/ui/recordgrid.h"
#include "report/ui/reportpreview.h"
#include "session/ui/rights.h"

namespace qf {

report::ListPrint RecordListPrint(const TRecordGrid* grid, const QString& title, const ListOutputColumns& columns,
                                  bool landscape)
{
    report::ListPrint lp;
    lp.title = title;
    lp.landscape = landscape;
    QStringList fields;
    for (const ListOutputColumn& c : columns) {
        // Number columns are right-aligned and all others left-aligned; the fourth argument is
        // left empty.
        lp.columns.emplace_back(c.caption, c.field, c.width, QString(), c.number ? report::kRight : report::kLeft);
        fields << c.field;
    }
    std::vector<QVariantList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QVariantList row;
        for (const ListOutputColumn& c : columns)
            row << grid->cellText(r, c.field);
        rows.push_back(row);
    }
    // The field names follow the column order, matching the order of each row's values.
    lp.rows = report::RowSet(fields, std::move(rows));
    return lp;
}

void ShowRecordListPrint(QWidget* parent, const report::ListPrint& lp)
{
    ShowListPrint(parent, lp);
}

ExportSheet RecordListSheet(const TRecordGrid* grid, const ListExport& x)
{
    ExportSheet sheet;
    sheet.title = x.title;
    sheet.sheetName = x.sheetName;
    sheet.layout = x.layout;
    sheet.textColumns = x.textColumns;
    for (const ListOutputColumn& c : x.columns)
        sheet.headers << c.caption;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (const ListOutputColumn& c : x.columns)
            row << (x.blankFields.contains(c.field, Qt::CaseInsensitive) ? QString() : grid->cellText(r, c.field));
        sheet.rows << row;
    }
    return sheet;
}

bool ExportRecordList(QWidget* parent, const TRecordGrid* grid, const ListExport& x)
{
    // The sheet is built in full before ExportWithRight receives it.
    return ExportWithRight(parent, RecordListSheet(grid, x));
}

}  // namespace qf
