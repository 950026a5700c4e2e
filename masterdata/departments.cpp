/*
 * Builds the two static descriptors for departments, each once on first call and returned by
 * reference. The CodeTreeTable maps the generic code tree onto Department's columns, dialog fields
 * and messages, with Employee.DNo as the member link. The CodeNameSource resolves a typed
 * department code or name.
 */
#include "masterdata/departments.h"

namespace qf {

const CodeTreeTable& departmentTree()
{
    static const CodeTreeTable t = [] {
        CodeTreeTable c;
        c.table = QStringLiteral("Department");
        c.idColumn = QStringLiteral("DepID");
        c.parentColumn = QStringLiteral("PDepID");
        c.codeColumn = QStringLiteral("DNo");
        c.nameColumn = QStringLiteral("DName");
        c.levelColumn = QStringLiteral("DLevel");
        c.codeMaxLength = 16;
        c.nameMaxLength = 20;
        c.codeField = QStringLiteral("ledTypeNo");
        c.codeLabel = QStringLiteral("部门编号");
        c.nameField = QStringLiteral("ledTypeName");
        c.nameLabel = QStringLiteral("部门名称");
        c.memberTable = QStringLiteral("Employee");
        c.memberCodeColumn = QStringLiteral("DNo");
        // false lets two departments share a name, while codes stay unique through the codeExists
        // message.
        c.uniqueNames = false;
        c.refuseDeleteWithChildren = true;
        c.rootCaption = QStringLiteral("部门列表");
        c.texts.emptyCode = QStringLiteral("请输入部门编号！");
        c.texts.emptyName = QStringLiteral("请输入部门名称！");
        c.texts.codeHasSpace = QStringLiteral("部门编号中不能有空格，请修改！");
        c.texts.nameHasSpace = QStringLiteral("部门名称中不能有空格，请修改！");
        c.texts.codeExists = QStringLiteral("此部门编号已经存在！");
        c.texts.askDelete = QStringLiteral("确定要删除此部门吗？");
        c.texts.hasMembers = QStringLiteral("部门下有记录，不能删除！");
        c.texts.hasChildren = QStringLiteral("此部门下面还有子部门，请先删除子部门！");
        c.texts.added = QStringLiteral("新增成功！");
        return c;
    }();
    return t;
}

const CodeNameSource& departmentSource()
{
    // Positional fields: table, code column, name column, an empty fourth, and the refusal text
    // for an entry that matches no department. checkFields in the employee code uses the same
    // text.
    static const CodeNameSource s{QStringLiteral("Department"), QStringLiteral("DNo"), QStringLiteral("DName"),
                                  QString(), QStringLiteral("请输入正确的类别编号或名称！")};
    return s;
}

}  // namespace qf
