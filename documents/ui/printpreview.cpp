/*
 * Builds a print context from the session's company header, configured company, operator and cost
 * right, and shows a print's preview once its optional question is confirmed.
 */
#include "documents/ui/printpreview.h"

#include "app/companyinfo.h"
#include "app/settings.h"
#include "common/ui/busycursor.h"
#include "common/ui/messages.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

namespace qf {

PrintContext SessionPrintContext()
{
    PrintContext ctx;
    ctx.company = companyHeader();
    ctx.configCompany = iniSettings().Company;
    ctx.operatorName = currentOperator().EName;
    ctx.viewCost = HasRight(Right::ViewCost, true);
    return ctx;
}

bool ShowDocumentPrint(const DocumentPrint& print, QWidget* parent)
{
    if (!print.question.isEmpty() && !Confirm(print.question, parent))
        return false;
    report::Document pages;
    {
        // The busy cursor lives only while the pages render, so it is gone before the preview
        // opens.
        BusyCursor busy;
        pages = RenderPrint(print);
    }
    ShowPreview(pages, parent);
    return true;
}

}  // namespace qf
