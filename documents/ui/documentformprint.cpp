// 打印预览 of the document form: the document shown, as its kind prints it;
// 打印标签: the labels of its goods.
#include "documents/ui/documentform.h"

#include "common/refusal.h"
#include "common/ui/messages.h"
#include "documents/documentprint.h"
#include "documents/ui/linemodel.h"
#include "documents/ui/printpreview.h"
#include "masterdata/ui/labelprint.h"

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

namespace qf {

void TDocumentForm::btnLabelClick()
{
    if (!m_session.database)
        return;
    std::vector<LineUnits> lines;
    for (const DocumentLine& l : m_lines->lines())
        if (!l.gno.trimmed().isEmpty())
            lines.push_back({l.gno.trimmed(), l.count.value_or(0.0)});
    if (lines.empty()) {
        ShowInfo(QStringLiteral("  请先新增或查询！  "), this);
        return;
    }
    TfrmLabelPrint dialog(m_session.database(), DocumentLabels(std::move(lines)), LabelFirmName(), this);
    dialog.exec();
}

}  // namespace qf
