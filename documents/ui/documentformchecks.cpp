// The header fields of the document form that are checked when the operator
// leaves them: the company, the area filter and the charges; the company
// picker; the button that runs a main-menu command.
#include "documents/ui/documentform.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/ui/combos.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "documents/documentstore.h"
#include "masterdata/areas.h"
#include "masterdata/ui/areacompanies.h"
#include "masterdata/ui/frmcompanyqry.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace qf {

namespace {
// The combo's items replaced, its text kept.
void refill(QComboBox* combo, const std::function<void()>& fill)
{
    const QString text = combo->currentText();
    fill();
    combo->setEditText(text);
}
}  // namespace

bool TDocumentForm::checkCompany()
{
    const QString text = cboCompany->currentText().trimmed();
    if (text.isEmpty() || !cboCompany->isEnabled())
        return true;
    try {
        const DocumentStore store(DM().AdoConn, m_kind);
        const std::optional<QString> name = store.findCompany(text);
        if (!name) {
            ShowInfo(m_kind.companyUnknown, this);
            cboCompany->setFocus();
            return false;
        }
        cboCompany->setEditText(*name);
        if (const std::optional<int> cash = store.latestCashFlag(*name))
            cboISXJ->setCurrentIndex(*cash == 1 ? 1 : 0);
        return true;
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
}

bool TDocumentForm::checkRequisitioner()
{
    const QString text = cboLingLiao->currentText().trimmed();
    if (text.isEmpty() || !cboLingLiao->isEnabled())
        return true;
    try {
        const std::optional<QString> name = DocumentStore(DM().AdoConn, m_kind).findEmployee(text);
        if (!name) {
            ShowInfo(kUnknownEmployee, this);
            cboLingLiao->setFocus();
            return false;
        }
        cboLingLiao->setEditText(*name);
        return true;
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
}

bool TDocumentForm::checkArea()
{
    if (!cboArea->isEnabled())
        return true;
    const int role = m_kind.tables->role == CompanyRole::Supplier ? 1 : 0;
    return CheckAreaAndListCompanies(this, cboArea, cboCompany, role, areaSource().notFound);
}

bool TDocumentForm::checkCharge(TLabeledEdit* edit)
{
    const QString text = edit->text().trimmed();
    double v = 0;
    if (text.isEmpty() || text == QLatin1String("-") || ParseNumberText(text, &v))
        return true;
    ShowInfo(QStringLiteral("请输入正确的金额！"), this);
    edit->edit()->setFocus();
    edit->edit()->selectAll();
    return false;
}

void TDocumentForm::pickCompany()
{
    TfrmCompanyQry picker(this);
    picker.setKind(m_kind.tables->role == CompanyRole::Supplier ? CompanyKind::Supplier : CompanyKind::Customer);
    if (picker.exec() != QDialog::Accepted)
        return;
    cboCompany->setEditText(picker.selectedRecord().value(QStringLiteral("CName")).toString());
    cboCompany->setFocus();
}

void TDocumentForm::runMenuCommand()
{
    // The main window's menu command of that caption, when it is there and
    // enabled (commands without a screen are disabled).
    for (QAction* a : window()->findChildren<QAction*>()) {
        if (a->text() == m_kind.commandButton && a->isEnabled()) {
            a->trigger();
            return;
        }
    }
}

}  // namespace qf
