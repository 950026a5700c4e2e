// 打印预览 of the document form: the document shown, as its kind prints it.
#include "documents/ui/documentform.h"

#include "common/refusal.h"
#include "common/ui/messages.h"
#include "documents/documentprint.h"
#include "documents/ui/printpreview.h"

namespace qf {

void TDocumentForm::btnPrintClick()
{
    Document doc = documentFromForm();
    doc.maker = m_maker;  // the document maker, not the operator who prints
    const bool editing = m_state == EditState::Adding || m_state == EditState::Editing;
    try {
        if (!CheckPrintable(m_kind, editing, doc))
            return;
        ShowDocumentPrint(BuildDocumentPrint(m_kind, doc, SessionPrintContext()), this);
    } catch (const Refusal& r) {
        ShowRefusal(r, this);
    }
}

}  // namespace qf
