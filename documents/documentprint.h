#pragma once
// The prints of the stock documents and of the customer statement, as
// layouts of the report module: a function from the document shown in a form
// (kind, header, lines), the company header and the operator's rights to a
// report layout and its rows.  The form previews what it shows, not what is
// stored.
//
//   if (CheckPrintable(kind, editing, doc)) {          // throws Refusal
//       DocumentPrint p = BuildDocumentPrint(kind, doc, ctx);
//       if (p.question.isEmpty() || Confirm(p.question))
//           ShowPreview(RenderPrint(p));
//   }
//
// Every layout has the same bands: the page header (title, the document's
// fields, the status stamp `qrlType`), the ruled column titles, one detail
// line per document line, the summary (totals, capitals, signatures) and the
// page footer (`qrlPage`: "n/N" once the print runs over more than one page).
// The stamp follows the status: "已冲销" for a reversed document; "未入帐"
// for an unposted goods receipt, requisition or stocktake; nothing for a
// posted one.  Purchase prices and what is computed from them print blank
// for an operator without right 108.

#include "app/companyinfo.h"
#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/finder.h"
#include "report/datasource.h"
#include "report/renderer.h"
#include "report/reportlayout.h"

#include <QDate>
#include <QString>
#include <vector>

namespace qf {

struct PrintContext {
    CompanyHeader company;   // JianName, CompName, Tell, Email, Address, Logo
    QString configCompany;   // the company name of SystemSet.INI; empty: company.CompName
    QString operatorName;    // the current operator's employee name
    bool viewCost = false;   // right 108
};

struct DocumentPrint {
    report::Report layout;
    report::RowSet rows;
    QString question;        // asked before the preview; No prints nothing
    bool pageTotal = true;   // qrlPage shows "n/N" when there is more than one page
};

// The sales order asks before printing an amount its nine boxes cannot hold.
inline constexpr double kNineBoxLimit = 10000000;

// 打印预览's preconditions: a document being added or edited is refused
// ("  请先保存此单！     "), and so is a form without lines ("  请先新增或查询！  ";
// the returns look at the first line's 品名规格, the others at its 编号).
// False when there is no number: nothing to print.
bool CheckPrintable(const DocumentKind& kind, bool editing, const Document& doc);

// The layout of the kind with the document's lines.  A return whose amount
// has no capital text is refused ("金额有错！").
DocumentPrint BuildDocumentPrint(const DocumentKind& kind, const Document& doc, const PrintContext& ctx);

// The customer statement of the sales finder: one line per document found
// (running number, date, number, amount, remark) under the customer's name,
// and the count and total of the month of `from`.
DocumentPrint BuildCustomerStatement(const std::vector<FoundDocument>& found, const QDate& from,
                                     const PrintContext& ctx);

// Pages of a print, the page total in the footer when there are several.
report::Document RenderPrint(const DocumentPrint& p, const report::RenderOptions& options = {});

// The nine boxes of the sales order (佰万 .. 分) for an amount; all empty
// when it is negative or does not fit.
QStringList NineBoxes(double amount);

}  // namespace qf
