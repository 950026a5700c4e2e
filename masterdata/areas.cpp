/*
 * Builds, once each, the two descriptions that let the generic code-tree and code-or-name code
 * serve the Area table: its column names, widths, dialog edit names and Chinese messages. Both are
 * function-local statics, so the first call constructs them and every later call returns the same
 * object.
 */
#include "masterdata/areas.h"

namespace qf {

const CodeTreeTable& areaTree()
{
    // Unlike the goods categories, this description sets refuseDeleteWithChildren, so removing an
    // area whose code is a prefix of another area's code is refused.
    static const CodeTreeTable t = [] {
        CodeTreeTable c;
        c.table = QStringLiteral("Area");
        c.idColumn = QStringLiteral("AID");
        c.parentColumn = QStringLiteral("PAID");
        c.codeColumn = QStringLiteral("ANo");
        c.nameColumn = QStringLiteral("AName");
        c.levelColumn = QStringLiteral("ALevel");
        c.codeMaxLength = 16;
        c.nameMaxLength = 20;
        c.codeField = QStringLiteral("ledAreaNo");
        c.codeLabel = QStringLiteral("区域编号");
        c.nameField = QStringLiteral("ledAreaName");
        c.nameLabel = QStringLiteral("区域名称");
        c.memberTable = QStringLiteral("Company");
        c.memberCodeColumn = QStringLiteral("ANo");
        c.uniqueNames = true;
        c.refuseDeleteWithChildren = true;
        c.rootCaption = QStringLiteral("区域");
        c.texts.emptyCode = QStringLiteral("请输入区域编号！");
        c.texts.emptyName = QStringLiteral("请输入区域名称！");
        c.texts.codeHasSpace = QStringLiteral("区域编号中不能有空格，请修改！");
        c.texts.nameHasSpace = QStringLiteral("区域名称中不能有空格，请修改！");
        c.texts.codeExists = QStringLiteral("此区域编号已经存在！");
        c.texts.nameExists = QStringLiteral("此区域名称已经存在！");
        c.texts.askDelete = QStringLiteral("确定要删除此区域吗？");
        c.texts.hasMembers = QStringLiteral("此分类下面有记录,不能删除!");
        c.texts.hasChildren = QStringLiteral("此区域下面还有子区域，请先删除子区域！");
        c.texts.added = QStringLiteral("新增成功！");
        return c;
    }();
    return t;
}

const CodeNameSource& areaSource()
{
    // In order: table, code column, name column, level column and the message shown when typed
    // text matches no row.
    static const CodeNameSource s{QStringLiteral("Area"), QStringLiteral("ANo"), QStringLiteral("AName"),
                                  QStringLiteral("ALevel"), QStringLiteral("请输入正确的区域编号或名称！")};
    return s;
}

}  // namespace qf
