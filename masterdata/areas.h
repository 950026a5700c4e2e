#pragma once
// Areas (Area): the code-prefix tree customers and suppliers are filed under
// (Company.ANo), and the area field of the company dialog.

#include "masterdata/codename.h"
#include "masterdata/codetree.h"

namespace qf {

// Codes at most 16, names at most 20 characters, names unique; an area
// holding companies, or sub-areas, is not deleted; recoding carries the
// sub-areas and the companies along.
const CodeTreeTable& areaTree();
// A typed area code or name; names indented by level in the combo.
const CodeNameSource& areaSource();

}  // namespace qf
