#pragma once
// Code-prefix trees: goods categories (GType), areas (Area) and departments
// (Department).  Each node carries a database id, the id of its parent (0 at
// the top) and a code that begins with the parent's code; the members of a
// node (goods, companies, employees) refer to it by code.
//
// How to configure a tree: fill a CodeTreeTable with the table's column
// names and the member table, and the texts of its messages (CodeTreeTexts),
// then use CodeTreeStore for every read and change.  The widgets in
// masterdata/ui/codetreewindow.h and codenodedialog.h sit on top of it.
//
//   CodeTreeTable areas;
//   areas.table = "Area"; areas.idColumn = "AID"; areas.parentColumn = "PAID";
//   areas.codeColumn = "ANo"; areas.nameColumn = "AName"; areas.levelColumn = "ALevel";
//   areas.memberTable = "Company"; areas.memberCodeColumn = "ANo";
//   areas.uniqueNames = true; areas.rootCaption = "区域";
//   areas.texts = {...};
//
// Rules kept here for every tree:
//  * the tree is built in memory from the parent ids, siblings in code order;
//    nodes whose parent does not exist (or that sit in a parent cycle) are
//    shown at the top level, marked orphan, so they can still be reached;
//  * a code and a name hold no spaces; a child's code begins with its
//    parent's code; codes are unique, names too where the table says so;
//  * recoding a node carries its whole subtree along: every descendant's code
//    prefix is rewritten and the members of every node of the subtree follow,
//    all in one transaction;
//  * a node is deleted with every node whose code begins with its code, and
//    only when no member's code begins with it (the members its list shows).

#include "app/db.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qf {

struct CodeTreeTexts {
    QString emptyCode;        // "请输入类别编号！"
    QString emptyName;        // "请输入类别名称！"
    QString codeHasSpace;     // "类别编号中不能有空格，请修改！"
    QString nameHasSpace;     // "类别名称中不能有空格，请修改！"
    QString codeExists;       // "此类别编号已经存在！"
    QString nameExists;       // "此类别名称已经存在！" (unused when names may repeat)
    QString askDelete;        // "确定要删除此类物品吗？"
    QString hasMembers;       // "分类下有产品，不能删除！"
    QString hasChildren;      // "此区域下面还有子区域，不能删除！" (with refuseDeleteWithChildren)
    QString added;            // "新增成功！"
};

struct CodeTreeTable {
    QString table;
    QString idColumn;
    QString parentColumn;
    QString codeColumn;
    QString nameColumn;
    QString levelColumn;
    int codeMaxLength = 16;
    int nameMaxLength = 30;
    // The node dialog's fields (objectName and label, "ledTypeNo" and
    // "类别编号"): a refusal names the field to correct.
    QString codeField = QStringLiteral("ledTypeNo");
    QString codeLabel;
    QString nameField = QStringLiteral("ledTypeName");
    QString nameLabel;
    // A number carried by each node and edited by a hidden field (GType.Price);
    // empty when the table has none.
    QString extraNumberColumn;
    QString memberTable;
    QString memberCodeColumn;
    bool uniqueNames = true;
    // A node with sub-nodes is not deleted (areas, departments): the operator
    // removes the sub-nodes first.  Otherwise the subtree goes with it.
    bool refuseDeleteWithChildren = false;
    QString rootCaption;
    CodeTreeTexts texts;
};

// The goods categories (GType / Goods.TypeNo).
const CodeTreeTable& goodsCategoryTree();

// "子类编号必须以“A01”开头，请修改！"
QString childCodeMessage(const QString& parentCode);

struct CodeNode {
    qint64 id = 0;
    qint64 parentId = 0;
    QString code;
    QString name;
    int depth = 1;        // 1 for the top level
    int parent = -1;      // index of the parent node in CodeTree::nodes, -1 at the top
    bool orphan = false;  // its parent id names no node (or a cycle)
};

// Nodes depth-first, siblings in code order.
struct CodeTree {
    std::vector<CodeNode> nodes;
    int indexOfCode(const QString& code) const;
    // The node and all nodes below it (indices), the node first.
    std::vector<int> subtree(int index) const;
};

struct CodeNodeRow {
    qint64 id = 0;
    qint64 parentId = 0;
    QString code;
    QString name;
};
// Builds the tree from rows in any order.
CodeTree BuildCodeTree(std::vector<CodeNodeRow> rows);

// "text before the first space" / "text after it" of a node caption; the
// root's caption " 货物类别列表" has an empty code.
QString nodeCaption(const QString& code, const QString& name);
QString codeOfCaption(const QString& caption);
QString nameOfCaption(const QString& caption);

// "substr(column,1,n) = ?": case-sensitive "begins with code", as codes compare.
struct SqlCondition {
    QString sql;
    QVariantList params;
};
SqlCondition codePrefixCondition(const QString& column, const QString& code);

class CodeTreeStore {
public:
    CodeTreeStore(const Db& db, const CodeTreeTable& table) : m_db(db), m_t(table) {}
    const CodeTreeTable& table() const { return m_t; }

    CodeTree load() const;
    std::optional<CodeNodeRow> nodeByCode(const QString& code) const;
    double extraNumber(const QString& code) const;
    bool codeExists(const QString& code) const;
    bool nameExists(const QString& name) const;

    // The checks of the node dialog, in the dialog's order; throws Refusal
    // naming codeField or nameField.  parentCode is the code of the node the
    // new one goes under (empty at the top); for a modification
    // oldCode/oldName are the node's present values.  Code and name are
    // taken trimmed (common/textfields.h) and refused beyond their widths.
    void checkInput(bool adding, const QString& parentCode, const QString& oldCode, const QString& oldName,
                    const QString& code, const QString& name) const;

    // Adds a node under parentCode (empty: at the top), its level one below
    // the parent's, and returns its id.  Throws Refusal (the checks again,
    // a code or name taken meanwhile by another workstation, the parent
    // gone) or SqlError.
    qint64 add(const QString& parentCode, const QString& code, const QString& name, double extra) const;
    // Renames and recodes a node; its subtree and members follow, all in one
    // transaction.  Throws Refusal (a new code or the name clashes, the node
    // is gone) or SqlError; nothing is changed then.
    void modify(const QString& oldCode, const QString& code, const QString& name, double extra) const;
    // Deletes the node and every node whose code begins with its code (what
    // the member list of the node covers).  Throws Refusal (hasMembers when a
    // member's code begins with it, hasChildren when there are such nodes and
    // the table refuses to delete sub-nodes) or SqlError.
    void remove(const QString& code) const;

private:
    // Empty, too long or spaced code and name; cleans both.
    void checkText(QString& code, QString& name) const;
    std::vector<CodeNodeRow> rows() const;
    Db m_db;
    CodeTreeTable m_t;
};

}  // namespace qf
