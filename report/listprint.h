#pragma once
// The list print of the master-data and statistics screens: the company name
// (`qrlTitle`) and the list title (`qrlTop`) at the top of every page, an
// optional line under them (a period), ruled column titles, one line per
// row, an optional total line, and the page number and print date in the
// page footer.  A screen describes its list in a few lines:
//
//   ListPrint lp;
//   lp.title = "货物资料报表";
//   lp.columns = {{"货物编号", "GNo", 25}, {"品名规格", "GName", 60}, {"单位", "GUnit", 12}};
//   lp.rows = RowSet::fromQuery(query);
//   ShowListPrint(this, lp);                    // report/ui/reportpreview.h
//
// Column widths are proportions of the printable width (grid pixel widths
// do).  Texts longer than their column wrap onto further lines.

#include "report/datasource.h"
#include "report/renderer.h"
#include "report/reportlayout.h"

#include <QString>
#include <vector>

namespace qf::report {

struct ListColumn {
    ListColumn(QString title_, QString field_, double width_ = 20, QString mask_ = {},
               Qt::Alignment align_ = kLeft, bool sum_ = false)
        : title(std::move(title_)), field(std::move(field_)), width(width_), mask(std::move(mask_)),
          align(align_), sum(sum_)
    {
    }
    QString title;
    QString field;
    double width;          // relative to the other columns
    QString mask;          // "0.00" ...
    Qt::Alignment align;
    bool sum;              // totalled in the total line (mask "0.00" when none is given)
    QString sumMask;       // the total's mask when it differs from the rows'
};

struct ListPrint {
    QString reportTitle = QStringLiteral("资料报表");  // preview caption and print job
    QString company;   // qrlTitle; empty: DefaultCompanyName()
    QString title;     // qrlTop
    QString subtitle;  // a line under the title, e.g. the period; none when empty
    std::vector<ListColumn> columns;
    RowSet rows;
    DataSource* source = nullptr;  // when set, rows come from here instead of `rows`
    QString sumLabel = QStringLiteral("合计：");  // caption of the total line
    bool landscape = false;
    int pageColumns = 1;  // the rows flow down this many columns across the page
    QMarginsF marginsMm{10, 10, 10, 10};
    double titlePt = 16;
    double fontPt = 10;
};

// The company name of the configuration, else the company header's name.
QString DefaultCompanyName();
Report BuildListReport(const ListPrint& lp);
Document RenderListPrint(const ListPrint& lp, const RenderOptions& options = {});

}  // namespace qf::report
