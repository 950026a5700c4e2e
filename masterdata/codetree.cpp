/*
 * Keeps code-prefix trees: rows of id, parent id, code and name are sorted by code and laid out
 * depth-first into a flat CodeTree in which each subtree is a contiguous run. CodeTreeStore reads
 * and writes one table through a CodeTreeTable description; add and modify clean the texts, open a
 * transaction, check again against the stored rows and write. A code change recodes every node of
 * the subtree that carries the old prefix, together with the member rows holding those codes,
 * while deletion finds nodes and members by code prefix rather than by parent links.
 */
#include "masterdata/codetree.h"

#include "common/refusal.h"
#include "common/textfields.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace qf {

namespace {

QString placeholders(qsizetype n)
{
    // n marks joined by commas, e.g. n = 3 gives "?,?,?"; n = 0 gives an empty string.
    QStringList q;
    for (qsizetype i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(u',');
}

// A code no operator can type (codes hold no spaces): parks a node while a
// subtree is recoded, so no two rows ever share a code on the way.
QString parkingCode(qint64 id)
{
    // Id 42 parks as " ~42"; the id keeps the parked codes of different nodes apart.
    return QStringLiteral(" ~%1").arg(id);
}

Refusal goneRefusal(const CodeTreeTable& t)
{
    return Refusal(QStringLiteral("此记录已被其他用户修改或删除，请刷新后重试！"), t.codeField);
}

Refusal codeTaken(const CodeTreeTable& t, const QString& detail = {})
{
    // detail is appended to the message, naming the descendant code that clashes.
    return Refusal(t.texts.codeExists + detail, t.codeField, Refusal::Box::Warning);
}

Refusal nameTaken(const CodeTreeTable& t)
{
    return Refusal(t.texts.nameExists, t.nameField, Refusal::Box::Warning);
}

}  // namespace

const CodeTreeTable& goodsCategoryTree()
{
    // Goods categories carry an extra number in Price, written by add and modify, and their
    // members are Goods rows holding the category code in TypeNo.
    static const CodeTreeTable t = [] {
        CodeTreeTable c;
        c.table = QStringLiteral("GType");
        c.idColumn = QStringLiteral("TypeID");
        c.parentColumn = QStringLiteral("PTypeID");
        c.codeColumn = QStringLiteral("TypeNo");
        c.nameColumn = QStringLiteral("TypeName");
        c.levelColumn = QStringLiteral("GLevel");
        c.codeMaxLength = 16;
        c.nameMaxLength = 30;
        c.codeField = QStringLiteral("ledTypeNo");
        c.codeLabel = QStringLiteral("类别编号");
        c.nameField = QStringLiteral("ledTypeName");
        c.nameLabel = QStringLiteral("类别名称");
        c.extraNumberColumn = QStringLiteral("Price");
        c.memberTable = QStringLiteral("Goods");
        c.memberCodeColumn = QStringLiteral("TypeNo");
        c.uniqueNames = true;
        c.rootCaption = QStringLiteral("货物类别列表");
        c.texts.emptyCode = QStringLiteral("请输入类别编号！");
        c.texts.emptyName = QStringLiteral("请输入类别名称！");
        c.texts.codeHasSpace = QStringLiteral("类别编号中不能有空格，请修改！");
        c.texts.nameHasSpace = QStringLiteral("类别名称中不能有空格，请修改！");
        c.texts.codeExists = QStringLiteral("此类别编号已经存在！");
        c.texts.nameExists = QStringLiteral("此类别名称已经存在！");
        c.texts.askDelete = QStringLiteral("确定要删除此类物品吗？");
        c.texts.hasMembers = QStringLiteral("分类下有产品，不能删除！");
        c.texts.added = QStringLiteral("新增成功！");
        return c;
    }();
    return t;
}

QString childCodeMessage(const QString& parentCode)
{
    // For parent "A01" the message demands that child codes begin with "A01".
    return QStringLiteral("子类编号必须以“") + parentCode + QStringLiteral("”开头，请修改！");
}

// ------------------------------------------------------------------ tree

int CodeTree::indexOfCode(const QString& code) const
{
    // First node with exactly that code, found by a linear scan; -1 when none.
    for (int i = 0; i < int(nodes.size()); ++i)
        if (nodes[i].code == code)
            return i;
    return -1;
}

std::vector<int> CodeTree::subtree(int index) const
{
    std::vector<int> out;
    // An index out of range, including the -1 of indexOfCode, gives an empty result.
    if (index < 0 || index >= int(nodes.size()))
        return out;
    out.push_back(index);
    // Relies on BuildCodeTree's layout: descendants follow their node directly with greater depth,
    // so the first node at the same or a lower depth ends the run; depths 1,2,3,2,1 from index 0
    // give indices 0 to 3.
    for (int i = index + 1; i < int(nodes.size()) && nodes[i].depth > nodes[index].depth; ++i)
        out.push_back(i);
    return out;
}

CodeTree BuildCodeTree(std::vector<CodeNodeRow> rows)
{
    // Stable sort by code, so siblings come out in code order and rows with equal codes keep the
    // order the query gave.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CodeNodeRow& a, const CodeNodeRow& b) { return a.code < b.code; });
    // Row indices grouped by parent id; roots have parent id 0.
    QHash<qint64, std::vector<int>> children;
    for (int i = 0; i < int(rows.size()); ++i)
        children[rows[i].parentId].push_back(i);

    CodeTree tree;
    std::vector<bool> placed(rows.size(), false);
    // Depth-first without recursion; stack entries are (row, parent node, depth).
    auto place = [&](int first, bool orphan) {
        struct Item { int row; int parent; int depth; };
        // A placement starts at depth 1 with no parent node (-1).
        std::vector<Item> stack{{first, -1, 1}};
        while (!stack.empty()) {
            Item it = stack.back();
            stack.pop_back();
            // A row reached a second time, as through a cycle of parent links, is laid out only
            // once.
            if (placed[it.row])
                continue;
            placed[it.row] = true;
            const CodeNodeRow& r = rows[it.row];
            CodeNode n;
            n.id = r.id;
            n.parentId = r.parentId;
            n.code = r.code;
            n.name = r.name;
            n.depth = it.depth;
            n.parent = it.parent;
            // Only the top node of a group placed in the second pass is an orphan; its descendants
            // are ordinary nodes below it.
            n.orphan = orphan && it.parent < 0;
            tree.nodes.push_back(n);
            const int me = int(tree.nodes.size()) - 1;
            const auto kids = children.value(r.id);
            // Children are pushed in reverse so the smallest code is popped first, keeping
            // siblings in code order; a row naming itself as parent is not pushed under itself.
            for (auto k = kids.rbegin(); k != kids.rend(); ++k)
                if (!placed[*k] && *k != it.row)
                    stack.push_back({*k, me, it.depth + 1});
        }
    };
    // First the trees hanging from parent id 0, then each row still unplaced, whose chain reaches
    // no root, as a root of its own, so every row ends up in the tree once.
    for (int i : children.value(0))
        place(i, false);
    for (int i = 0; i < int(rows.size()); ++i)
        if (!placed[i])
            place(i, true);
    return tree;
}

QString nodeCaption(const QString& code, const QString& name)
{
    // E.g. "A01 原材料"; codeOfCaption and nameOfCaption split at the first space, which holds
    // because checkText refuses codes with spaces.
    return code + u' ' + name;
}

QString codeOfCaption(const QString& caption)
{
    const qsizetype sp = caption.indexOf(u' ');
    // Without a space the whole caption is the code, and nameOfCaption gives an empty name.
    return sp < 0 ? caption : caption.left(sp);
}

QString nameOfCaption(const QString& caption)
{
    const qsizetype sp = caption.indexOf(u' ');
    return sp < 0 ? QString() : caption.mid(sp + 1);
}

SqlCondition codePrefixCondition(const QString& column, const QString& code)
{
    // The prefix length is bound too: code "A01" binds 3 and "A01", matching "A01" and "A0102" but
    // not "A0".
    return {QStringLiteral("substr(%1,1,?) = ?").arg(column), {int(code.size()), code}};
}

// ----------------------------------------------------------------- store

std::vector<CodeNodeRow> CodeTreeStore::rows() const
{
    std::vector<CodeNodeRow> out;
    QSqlQuery q = m_db.exec(QStringLiteral("select %1,%2,%3,%4 from %5")
                                .arg(m_t.idColumn, m_t.parentColumn, m_t.codeColumn, m_t.nameColumn, m_t.table));
    // A null parent reads as 0 through toLongLong, so such a row is a root; the rows come unsorted
    // and BuildCodeTree orders them.
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                       q.value(3).toString()});
    return out;
}

CodeTree CodeTreeStore::load() const
{
    return BuildCodeTree(rows());
}

std::optional<CodeNodeRow> CodeTreeStore::nodeByCode(const QString& code) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("select %1,%2,%3,%4 from %5 where %3 = ?")
                                .arg(m_t.idColumn, m_t.parentColumn, m_t.codeColumn, m_t.nameColumn, m_t.table),
                            {code});
    if (!q.next())
        return std::nullopt;
    return CodeNodeRow{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                       q.value(3).toString()};
}

double CodeTreeStore::extraNumber(const QString& code) const
{
    // No extra column gives 0; an unknown code also gives 0, since an invalid value converts to 0.
    if (m_t.extraNumberColumn.isEmpty())
        return 0;
    return m_db.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                           .arg(m_t.extraNumberColumn, m_t.table, m_t.codeColumn),
                       {code})
        .toDouble();
}

bool CodeTreeStore::codeExists(const QString& code) const
{
    return m_db.exists(QStringLiteral("select 1 from %1 where %2 = ?").arg(m_t.table, m_t.codeColumn), {code});
}

bool CodeTreeStore::nameExists(const QString& name) const
{
    return m_db.exists(QStringLiteral("select 1 from %1 where %2 = ?").arg(m_t.table, m_t.nameColumn), {name});
}

void CodeTreeStore::checkText(QString& code, QString& name) const
{
    // Blank input is tested first, so it gets the emptiness messages; code and name are cleaned in
    // place by the text-field rule, which refuses over-long texts, and the space tests then see
    // the cleaned values.
    if (code.trimmed().isEmpty())
        throw Refusal(m_t.texts.emptyCode, m_t.codeField);
    if (name.trimmed().isEmpty())
        throw Refusal(m_t.texts.emptyName, m_t.nameField);
    CleanTextFields({{&code, m_t.codeMaxLength, m_t.codeLabel, m_t.codeField},
                     {&name, m_t.nameMaxLength, m_t.nameLabel, m_t.nameField}});
    if (code.contains(u' '))
        throw Refusal(m_t.texts.codeHasSpace, m_t.codeField);
    if (name.contains(u' '))
        throw Refusal(m_t.texts.nameHasSpace, m_t.nameField);
}

void CodeTreeStore::checkInput(bool adding, const QString& parentCode, const QString& oldCode,
                               const QString& oldName, const QString& codeIn, const QString& nameIn) const
{
    QString code = codeIn;
    QString name = nameIn;
    checkText(code, name);
    // An empty parent code accepts any code; under "A01", "A0105" passes and "B01" is refused.
    if (!code.startsWith(parentCode))
        throw Refusal(childCodeMessage(parentCode), m_t.codeField);
    if ((adding || code != oldCode) && codeExists(code))
        throw codeTaken(m_t);
    if (m_t.uniqueNames && (adding || name != oldName) && nameExists(name))
        throw nameTaken(m_t);
}

qint64 CodeTreeStore::add(const QString& parentCode, const QString& codeIn, const QString& nameIn, double extra) const
{
    QString code = codeIn;
    QString name = nameIn;
    // The cleaned code and name are used from here on; checkInput cleans its own copies again.
    checkText(code, name);
    Transaction tx(m_db);
    qint64 parentId = 0;
    int level = 1;
    // No parent code makes a level-1 root with parent id 0; otherwise the level is the parent's
    // level plus one, and a parent gone meanwhile is refused.
    if (!parentCode.isEmpty()) {
        const auto parent = nodeByCode(parentCode);
        if (!parent)
            throw goneRefusal(m_t);
        parentId = parent->id;
        level = m_db.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                                .arg(m_t.levelColumn, m_t.table, m_t.idColumn),
                            {parentId})
                    .toInt() + 1;
    }
    // Runs inside the transaction, so codes and names are tested against the rows as they are now.
    checkInput(true, parentCode, QString(), QString(), code, name);
    QString cols = QStringLiteral("%1,%2,%3,%4").arg(m_t.codeColumn, m_t.nameColumn, m_t.parentColumn, m_t.levelColumn);
    QVariantList params{code, name, parentId, level};
    if (!m_t.extraNumberColumn.isEmpty()) {
        cols += u',' + m_t.extraNumberColumn;
        params << roundQty(extra);
    }
    qint64 id = 0;
    try {
        id = m_db.insertReturningId(
            QStringLiteral("insert into %1(%2) values(%3)").arg(m_t.table, cols, placeholders(params.size())),
            m_t.idColumn, params);
    } catch (const SqlError& e) {
        // A unique violation from a concurrent insert is reported as a taken code; other errors
        // are rethrown, with the transaction uncommitted.
        if (!Db::isUniqueViolation(e))
            throw;
        throw codeTaken(m_t);
    }
    tx.commit();
    return id;
}

void CodeTreeStore::modify(const QString& oldCode, const QString& codeIn, const QString& nameIn, double extra) const
{
    QString code = codeIn;
    QString name = nameIn;
    checkText(code, name);
    Transaction tx(m_db);
    const auto node = nodeByCode(oldCode);
    if (!node)
        throw goneRefusal(m_t);
    // Compared with the stored name, not the one the dialog showed.
    if (m_t.uniqueNames && name != node->name && nameExists(name))
        throw nameTaken(m_t);

    if (code != oldCode) {
        const CodeTree tree = load();
        // The subtree follows parent links: the node and all its descendants.
        const std::vector<int> sub = tree.subtree(tree.indexOfCode(oldCode));
        struct Move { qint64 id; QString from; QString to; };
        std::vector<Move> moves;
        QSet<QString> subtreeCodes;
        for (int i : sub) {
            const CodeNode& n = tree.nodes[i];
            subtreeCodes.insert(n.code);
            // A descendant whose code does not carry the prefix keeps it.
            if (n.code.startsWith(oldCode))
                moves.push_back({n.id, n.code, code + n.code.mid(oldCode.size())});
        }
        // A target clashes only when a row outside the subtree holds it; a code inside the subtree
        // is itself moved away first, e.g. "A01" to "A0101" while a child "A0101" becomes
        // "A010101".
        for (const Move& m : moves)
            if (!subtreeCodes.contains(m.to) && codeExists(m.to))
                throw codeTaken(m_t, QStringLiteral("（") + m.to + QStringLiteral("）"));
        const QString setNode = QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(m_t.table, m_t.codeColumn, m_t.idColumn);
        const QString setMembers = QStringLiteral("update %1 set %2 = ? where %2 = ?").arg(m_t.memberTable, m_t.memberCodeColumn);
        // Two passes: first every moved node and its members take the node's parking code, then
        // their final codes, so a node never takes a code another subtree node still holds.
        for (const Move& m : moves) {
            m_db.execute(setNode, {parkingCode(m.id), m.id});
            m_db.execute(setMembers, {parkingCode(m.id), m.from});
        }
        for (const Move& m : moves) {
            m_db.execute(setNode, {m.to, m.id});
            m_db.execute(setMembers, {m.to, parkingCode(m.id)});
        }
    }
    // After any recode, the node's name and extra number are written by id.
    QString set = QStringLiteral("%1 = ?").arg(m_t.nameColumn);
    QVariantList params{name};
    if (!m_t.extraNumberColumn.isEmpty()) {
        set += QStringLiteral(", %1 = ?").arg(m_t.extraNumberColumn);
        params << roundQty(extra);
    }
    params << node->id;
    m_db.execute(QStringLiteral("update %1 set %2 where %3 = ?").arg(m_t.table, set, m_t.idColumn), params);
    tx.commit();
}

void CodeTreeStore::remove(const QString& code) const
{
    // A node goes with every node whose code begins with its code, and only
    // while no member's code begins with it: the member list of the node
    // shows the same members.
    Transaction tx(m_db);
    // A code already gone commits and returns, so deleting twice is not an error.
    if (!codeExists(code)) {
        tx.commit();  // gone already: nothing to do
        return;
    }
    const SqlCondition members = codePrefixCondition(m_t.memberCodeColumn, code);
    // Any member whose code begins with the node's code blocks the delete, including members of
    // descendants.
    if (m_db.exists(QStringLiteral("select 1 from %1 where %2").arg(m_t.memberTable, members.sql), members.params))
        throw Refusal(m_t.texts.hasMembers);
    const SqlCondition nodes = codePrefixCondition(m_t.codeColumn, code);
    // The count includes the node itself, so more than 1 means another node's code begins with
    // this one.
    if (m_t.refuseDeleteWithChildren &&
        m_db.scalar(QStringLiteral("select count(*) from %1 where %2").arg(m_t.table, nodes.sql), nodes.params).toInt() > 1)
        throw Refusal(m_t.texts.hasChildren);
    // Removes the node and every node whose code begins with its code, found by prefix, not by
    // parent links.
    m_db.execute(QStringLiteral("delete from %1 where %2").arg(m_t.table, nodes.sql), nodes.params);
    tx.commit();
}

}  // namespace qf
