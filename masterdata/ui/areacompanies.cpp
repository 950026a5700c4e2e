/*
 * Resolves the area combo's text to an area and refills the company combo with that area's
 * companies of the given tag. It shows a message and returns false when the area is unknown or a
 * statement fails.
 */
#include "masterdata/ui/areacompanies.h"

#include "app/datamodule.h"
#include "common/ui/combos.h"
#include "common/ui/messages.h"
#include "masterdata/areas.h"

#include <QComboBox>

namespace qf {

bool CheckAreaAndListCompanies(QWidget* form, QComboBox* area, QComboBox* companies, int companyTag,
                               const QString& notFound)
{
    const QString text = area->currentText().trimmed();
    if (text.isEmpty())
        return true;
    try {
        const std::optional<CodeName> found = ResolveCodeOrName(DM().AdoConn, areaSource(), text);
        if (!found) {
            ShowInfo(notFound, form);
            area->setFocus();
            return false;
        }
        area->setEditText(found->name);
        // The typed company text is saved here and put back after the refill, so the operator's
        // entry survives it.
        const QString typed = companies->currentText();
        FillCombo(companies, QStringLiteral("Company"), QStringLiteral("CName"),
                  QStringLiteral(" where CTag=? and ANo=? Order by CName"), {companyTag, found->code});
        companies->setEditText(typed);
        return true;
    } catch (const SqlError& e) {
        ShowSqlError(e, form);
        return false;
    }
}

}  // namespace qf
