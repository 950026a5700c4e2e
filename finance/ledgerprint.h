#pragma once
// The finance screens' own prints and sheet, as layouts of the report module:
//
// - a month's ledger (the company detail ledger, the financial summary):
//   the caption as title, the year, month, company and opening under it,
//   ruled column titles, one printed row per grid line, "合计" with the
//   totals (a total of "0.00" prints empty) and the page number; A4 portrait;
// - the customer statement (客户对账单): the firm's statement title, the
//   customer and period, the documents in ruled columns, the total and the
//   closing lines for the customer, on the 210 × 279.7 mm form; and the same
//   statement as a spreadsheet of its own layout.

#include "common/xlsx.h"
#include "documents/documentprint.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace qf {

struct MonthLedgerPrint {
    struct Column {
        QString title;
        double width = 20;  // millimetres
        bool amount = false;  // right-aligned; its total prints under it
    };
    QString title;           // the window's caption
    int year = 0;
    int month = 0;
    QString party;           // "客户:城南商店"; none when empty
    QString openingCaption;  // "上月欠款：", "上月现金结存："
    QString opening;
    std::vector<Column> columns;
    QList<QStringList> rows;  // as the grid shows them
    QStringList totals;       // one per column, empty where none
};

DocumentPrint BuildMonthLedgerPrint(const MonthLedgerPrint& p);

struct StatementPrint {
    QString firm;      // the company header's name
    QString customer;
    QString period;    // "结算月份：2026 年 4 月"
    QString maker;     // the operator's employee name
    QDate printed;
    // Date, number, goods, amount as the grid shows them; the separator
    // line has a date text only.
    QList<QStringList> rows;
    QString total;
};

DocumentPrint BuildStatementPrint(const StatementPrint& s);
// The statement's sheet "对账单": title in B1, customer and period in row 2,
// the grid from row 3 (titles) on, the total and the closing lines under it.
ExportSheet StatementSheet(const StatementPrint& s);

}  // namespace qf
