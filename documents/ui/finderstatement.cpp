// The sales finder's customer statement: the documents listed, printed for
// the customer named in the criteria.
#include "documents/ui/finderdialog.h"

#include "common/ui/messages.h"
#include "documents/documentprint.h"
#include "documents/ui/printpreview.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QComboBox>
#include <QDateEdit>

namespace qf {

void TFinderDialog::btnPrintClick()
{
    if (!HasRight(Right::CustomerStatement, false, this))
        return;
    if (!m_lastQuery || m_found.empty())
        return;
    if (!cboCompany || cboCompany->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("打印客户对账单前，请先指定一个客户查询！"), this);
        return;
    }
    ShowDocumentPrint(BuildCustomerStatement(m_found, dtBDate->date(), SessionPrintContext()), this);
}

}  // namespace qf
