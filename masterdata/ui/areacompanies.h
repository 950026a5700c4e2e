#pragma once
// The area combo beside a company combo (documents, receipts, ledgers,
// statistics): the typed area code or name is resolved, and the company
// combo then lists the companies of that kind in that area.

class QComboBox;
class QString;
class QWidget;

namespace qf {

// Resolves the text of `area`: found, it shows the area's name and
// `companies` lists the companies with CTag `companyTag` (0 customers, 1
// suppliers) of that area, keeping the text typed there; not found, `notFound`
// is shown and `area` takes the focus.  A failing statement is shown.  True
// when the text is empty or found.
bool CheckAreaAndListCompanies(QWidget* form, QComboBox* area, QComboBox* companies, int companyTag,
                               const QString& notFound);

}  // namespace qf
