#pragma once
// Departments (Department): the code-prefix tree employees are filed under
// (Employee.DNo), and the department field of the employee dialog.

#include "masterdata/codename.h"
#include "masterdata/codetree.h"

namespace qf {

// Codes at most 16, names at most 20 characters; names may repeat; a
// department holding employees, or sub-departments, is not deleted;
// recoding carries the sub-departments and the employees along.
const CodeTreeTable& departmentTree();
// A typed department code or name.
const CodeNameSource& departmentSource();

}  // namespace qf
