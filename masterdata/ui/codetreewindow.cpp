/*
 * Builds the shared tree-and-list window: a splitter with the code tree and its node buttons on
 * the left, and a command bar over the record grid on the right. The node commands, from the
 * buttons or the popup, open a TCodeNodeDialog; once it is accepted, afterNodeChange reloads the
 * tree through CodeTreeStore and reselects a caption. Changing the current node calls the derived
 * nodeSelected, which fills the grid through showMembers, and the query is kept in m_memberQuery
 * so reopenMembers can run it again. Member commands set Tag and then open the one lazily made
 * member dialog; the tree is first loaded on the first show.
 */
#include "masterdata/ui/codetreewindow.h"

#include "app/datamodule.h"
#include "common/refusal.h"
#include "common/ui/busycursor.h"
#include "common/ui/messages.h"
#include "common/ui/treeselect.h"
#include "masterdata/ui/codeitemdialog.h"
#include "masterdata/ui/recordgrid.h"
#include "masterdata/ui/screenframe.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qf {

TCodeTreeWindow::TCodeTreeWindow(const CodeTreeTable& table, const CodeNodeDialogTexts& nodeTexts, QWidget* parent)
    : QWidget(parent), m_table(table), m_nodeTexts(nodeTexts)
{
    auto* outer = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter);

    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* nodeButtons = new QHBoxLayout;
    m_addType = new QPushButton(QStringLiteral("增加&A"), left);
    m_addType->setObjectName(QStringLiteral("btnAddType"));
    m_modiType = new QPushButton(QStringLiteral("修改&E"), left);
    m_modiType->setObjectName(QStringLiteral("btnModiType"));
    m_delType = new QPushButton(QStringLiteral("删除&D"), left);
    m_delType->setObjectName(QStringLiteral("btnDelType"));
    for (QPushButton* b : {m_addType, m_modiType, m_delType})
        nodeButtons->addWidget(b);
    leftLayout->addLayout(nodeButtons);
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("trvType"));
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    leftLayout->addWidget(m_tree);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_commands = new QHBoxLayout;
    // The stretch stays last because addCommand and addCommandWidget insert at count()-1, so
    // commands line up left to right in the order added: with only the stretch, the first goes to
    // index 0; after two commands count is 3 and the third goes to index 2.
    m_commands->addStretch();  // commands are added before it
    rightLayout->addLayout(m_commands);
    m_grid = new TRecordGrid(right);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    rightLayout->addWidget(m_grid);
    // Stretch factor 0 on the tree and 1 on the grid: when the window widens, only the grid grows.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 760});

    m_popup = new QMenu(this);
    m_popup->addAction(QStringLiteral("新增"), this, [this] { btnAddTypeClick(); });
    m_popupModify = m_popup->addAction(QStringLiteral("修改"), this, [this] { btnModiTypeClick(); });
    m_popup->addAction(QStringLiteral("删除"), this, [this] { btnDelTypeClick(); });
    // A right click first makes the item under the cursor current, so the actions apply to it; a
    // click on empty space keeps the old current item. The Modify item ignores m_nodeCommandsOff,
    // but btnModiTypeClick then returns because it checks the button.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* item = m_tree->itemAt(pos))
            m_tree->setCurrentItem(item);
        m_popupModify->setEnabled(!isRootSelected() && selectedItem());
        m_popup->popup(m_tree->viewport()->mapToGlobal(pos));
    });

    connect(m_addType, &QPushButton::clicked, this, [this] { btnAddTypeClick(); });
    connect(m_modiType, &QPushButton::clicked, this, [this] { btnModiTypeClick(); });
    connect(m_delType, &QPushButton::clicked, this, [this] { btnDelTypeClick(); });
    // Any change of current node clears m_nodeCommandsOff, the state set after a deletion. A null
    // current item, when the selection is cleared, updates the buttons but lists nothing.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        m_nodeCommandsOff = false;
        updateNodeCommands();
        if (current)
            nodeSelected(selectedCode(), isRootSelected());
    });
    // Clicking the selected node again lists its members afresh (another
    // workstation may have changed them).
    m_tree->viewport()->installEventFilter(this);
    // The filter below runs before the view handles the press, so m_pressOnCurrent is true only
    // when the press hit the node that was already current. A click that selects a new node lists
    // it once, through currentItemChanged, and not a second time here.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (m_pressOnCurrent && item == m_tree->currentItem())
            nodeSelected(selectedCode(), isRootSelected());
        m_pressOnCurrent = false;
    });
    // The folder icon follows the expanded state of each item.
    auto icon = [this](QTreeWidgetItem* item, bool open) {
        item->setIcon(0, style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
    };
    connect(m_tree, &QTreeWidget::itemExpanded, this, [icon](QTreeWidgetItem* i) { icon(i, true); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [icon](QTreeWidgetItem* i) { icon(i, false); });
    // Nothing is loaded or selected yet, so all three node buttons start disabled.
    updateNodeCommands();
}

bool TCodeTreeWindow::eventFilter(QObject* watched, QEvent* e)
{
    // The press reaches the filter before the tree handles it, so currentItem() is still the node
    // selected before this click. The event is passed on, never swallowed.
    if (watched == m_tree->viewport() && e->type() == QEvent::MouseButtonPress) {
        const QTreeWidgetItem* at = m_tree->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        m_pressOnCurrent = at && at == m_tree->currentItem();
    }
    return QWidget::eventFilter(watched, e);
}

CodeTreeStore TCodeTreeWindow::store() const
{
    // A new store on each call, over the application's shared connection.
    return CodeTreeStore(DM().AdoConn, m_table);
}

std::unique_ptr<TCodeNodeDialog> TCodeTreeWindow::createNodeDialog()
{
    return std::make_unique<TCodeNodeDialog>(m_table, m_nodeTexts, this);
}

QPushButton* TCodeTreeWindow::addCommand(const QString& objectName, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    // Inserted just before the trailing stretch.
    m_commands->insertWidget(m_commands->count() - 1, b);
    return b;
}

void TCodeTreeWindow::addCommandWidget(QWidget* w)
{
    m_commands->insertWidget(m_commands->count() - 1, w);
}

void TCodeTreeWindow::loadTree()
{
    CodeTree tree;
    // A load failure is shown, and the rebuild below still runs, so the old items are cleared
    // either way.
    try {
        tree = store().load();
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
    // With signals blocked, clear() and setCurrentItem(nullptr) emit no currentItemChanged, so
    // nodeSelected is not called and the member list is left as it was.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, QStringList{QStringLiteral(" ") + m_table.rootCaption});
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    std::vector<QTreeWidgetItem*> items;
    items.reserve(tree.nodes.size());
    for (const CodeNode& n : tree.nodes) {
        // Items are pushed in node order, so a node's parent index must refer to an earlier node;
        // a negative parent puts the node under the root. Example: A (parent -1) goes to items[0]
        // under the root, and A01 (parent 0) goes under items[0].
        QTreeWidgetItem* parent = n.parent < 0 ? root : items[n.parent];
        auto* item = new QTreeWidgetItem(parent, QStringList{nodeCaption(n.code, n.name)});
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
        if (n.orphan)
            item->setToolTip(0, QStringLiteral("上级已不存在，暂列在最上层"));
        items.push_back(item);
    }
    root->setExpanded(true);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    // The selection is cleared, and with no current item updateNodeCommands disables all three
    // node buttons.
    m_tree->setCurrentItem(nullptr);
    m_nodeCommandsOff = false;
    updateNodeCommands();
}

QTreeWidgetItem* TCodeTreeWindow::rootItem() const
{
    // The root is the only top-level item.
    return m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* TCodeTreeWindow::selectedItem() const
{
    return m_tree->currentItem();
}

bool TCodeTreeWindow::isRootSelected() const
{
    QTreeWidgetItem* item = selectedItem();
    // The root is recognised by having no parent item.
    return item && !item->parent();
}

QString TCodeTreeWindow::selectedCode() const
{
    QTreeWidgetItem* item = selectedItem();
    // Code and name are parsed back from the "code name" caption, not read from the database.
    return item && item->parent() ? codeOfCaption(item->text(0)) : QString();
}

QString TCodeTreeWindow::selectedName() const
{
    QTreeWidgetItem* item = selectedItem();
    return item && item->parent() ? nameOfCaption(item->text(0)) : QString();
}

bool TCodeTreeWindow::selectNodeText(const QString& caption)
{
    return SelectTreeNode(m_tree, caption) != nullptr;
}

void TCodeTreeWindow::showMembers(MemberQuery query)
{
    // The query is stored before it runs, so a query that throws is still kept; a null query gives
    // an empty list.
    m_memberQuery = std::move(query);
    try {
        m_grid->setRecords(m_memberQuery ? m_memberQuery() : std::vector<QSqlRecord>{});
    } catch (const SqlError& e) {
        m_grid->clear();
        ShowSqlError(e, this);
    }
}

void TCodeTreeWindow::reopenMembers(const QString& keyField, const QVariant& key)
{
    // The row index is taken before the reload. If there is no key, or the key is not found, the
    // same index is used, clamped to the last row: with row 5 current and only 5 rows left, min(5,
    // 4) selects row 4.
    const int row = m_grid->currentRowIndex();
    showMembers(m_memberQuery);
    if (keyField.isEmpty() || !key.isValid() || !m_grid->selectWhere(keyField, key))
        m_grid->setCurrentRowIndex(std::min(row, m_grid->rowCount() - 1));
}

void TCodeTreeWindow::closeMembers()
{
    m_memberQuery = nullptr;
    m_grid->clear();
}

void TCodeTreeWindow::updateNodeCommands()
{
    // Add works on the root too, adding a top-level node. Modify never works on the root, and
    // Delete works there only when deleteOnRoot is set. After a deletion both stay off until
    // another node becomes current.
    const bool any = selectedItem() != nullptr;
    const bool root = isRootSelected();
    m_addType->setEnabled(any);
    m_modiType->setEnabled(any && !root && !m_nodeCommandsOff);
    m_delType->setEnabled(any && (!root || m_deleteOnRoot) && !m_nodeCommandsOff);
}

void TCodeTreeWindow::afterNodeChange(const QString& selectText)
{
    loadTree();
    // loadTree has lost the selection. If the caption is empty or no longer found, the root is
    // selected; signals are no longer blocked, so the root's nodeSelected runs.
    if ((selectText.isEmpty() || !selectNodeText(selectText)) && rootItem())
        m_tree->setCurrentItem(rootItem());
}

void TCodeTreeWindow::btnAddTypeClick()
{
    QTreeWidgetItem* item = selectedItem();
    if (!item)
        return;
    const QString parentCode = selectedCode();
    // The parent's caption is saved before the dialog runs, because the reload destroys every
    // item; after a save the parent is selected again.
    const QString text = item->text(0);
    auto dlg = createNodeDialog();
    dlg->setupAdd(parentCode);
    if (dlg->exec() == QDialog::Accepted)
        afterNodeChange(text);
}

void TCodeTreeWindow::btnModiTypeClick()
{
    QTreeWidgetItem* item = selectedItem();
    // The enabled check makes the popup and direct calls follow the same rules as the button.
    if (!item || !item->parent() || !m_modiType->isEnabled())
        return;
    const QString oldCode = selectedCode();
    const QString oldName = selectedName();
    QTreeWidgetItem* parent = item->parent();
    // When the parent is the root, the parent code is empty.
    const QString parentCode = parent->parent() ? codeOfCaption(parent->text(0)) : QString();
    const QString parentText = parent->text(0);
    double extra = 0;
    // The hidden extra number is read before the dialog opens; if the read fails, no dialog
    // appears.
    try {
        extra = store().extraNumber(oldCode);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return;
    }
    auto dlg = createNodeDialog();
    dlg->setupModify(parentCode, oldCode, oldName, extra);
    if (dlg->exec() == QDialog::Accepted)
        afterNodeChange(parentText);
}

void TCodeTreeWindow::btnDelTypeClick()
{
    QTreeWidgetItem* item = selectedItem();
    if (!item || !m_delType->isEnabled())
        return;
    if (!Confirm(m_table.texts.askDelete, this))
        return;
    // On the root nothing is removed; the tree is only reloaded, with an empty caption, so the
    // root is selected again. When RunRefusable returns false, the tree is left untouched.
    const bool root = !item->parent();
    const QString parentText = root ? QString() : item->parent()->text(0);
    const QString code = selectedCode();
    if (!root && !RunRefusable(this, [&] { store().remove(code); }))
        return;
    afterNodeChange(parentText);
    // afterNodeChange has just made the parent current, which cleared the flag; setting it again
    // here keeps Modify and Delete off until the operator chooses a node.
    m_nodeCommandsOff = true;
    updateNodeCommands();
}

void TCodeTreeWindow::addMemberCommands(const MemberCommandNames& names)
{
    connect(addCommand(names.add, QStringLiteral("增加&I")), &QPushButton::clicked, this, [this] { memberAdd(); });
    connect(addCommand(names.modify, QStringLiteral("修改&M")), &QPushButton::clicked, this,
            [this] { memberModify(); });
    connect(addCommand(names.remove, QStringLiteral("删除&R")), &QPushButton::clicked, this,
            [this] { memberDelete(); });
    connect(addCommand(names.find, QStringLiteral("查询&F")), &QPushButton::clicked, this, [this] { memberFind(); });
    // Activating a row in the grid acts as "修改&M".
    connect(m_grid, &TRecordGrid::rowActivated, this, [this] { memberModify(); });
}

void TCodeTreeWindow::addExitCommand()
{
    connect(addCommand(QStringLiteral("btnExit"), QStringLiteral("退出&X")), &QPushButton::clicked, this,
            &QWidget::close);
}

TCodeItemDialog* TCodeTreeWindow::memberDialog()
{
    if (!m_memberDialog) {
        m_memberDialog = createMemberDialog();
        // Made once on first use and kept; a cancel puts Tag back to 0 (idle).
        connect(m_memberDialog, &TCodeItemDialog::cancelled, this, [this] { Tag = 0; });
    }
    return m_memberDialog;
}

void TCodeTreeWindow::memberAdd()
{
    Tag = TCodeItemDialog::Add;
    // The selected node is preset; both values are empty when the root is selected.
    memberDialog()->openAdd(selectedCode(), selectedName());
}

void TCodeTreeWindow::memberModify()
{
    // With an empty list there is no row to modify, and Tag is left unchanged.
    if (m_grid->isEmpty())
        return;
    Tag = TCodeItemDialog::Modify;
    memberDialog()->openModify(m_grid->currentRecord());
}

void TCodeTreeWindow::memberFind()
{
    Tag = TCodeItemDialog::Find;
    memberDialog()->openFind();
}

void TCodeTreeWindow::memberDelete()
{
    if (m_grid->isEmpty())
        return;
    // The row is copied first; a refusal from checkMemberDelete comes before the question, and the
    // list is reopened only after a successful delete, without a key, so the cursor stays near the
    // same index.
    const QSqlRecord row = m_grid->currentRecord();
    if (!RunRefusable(this, [&] { checkMemberDelete(row); }))
        return;
    if (!Confirm(QStringLiteral("确定要删除吗？"), this))
        return;
    if (RunRefusable(this, [&] { deleteMember(row); }))
        reopenMembers(QString(), QVariant());
}

void TCodeTreeWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The tree is loaded only on the first show; later shows keep the tree and its selection.
    if (!m_shown) {
        m_shown = true;
        loadTree();
    }
    // Deferred until the show has finished, and skipped unless the window is active in its frame.
    // Selecting the root when nothing is selected triggers nodeSelected for the root.
    QTimer::singleShot(0, this, [this] {
        if (!IsActiveInFrame(this))
            return;
        m_tree->setFocus();
        if (!selectedItem() && rootItem())
            m_tree->setCurrentItem(rootItem());
    });
}

bool TCodeTreeWindow::runImport(const std::function<void()>& import)
{
    {
        // The inner block ends the busy cursor before the list is refreshed. It is restored before
        // any message, so the box does not appear under a busy cursor; other exception types are
        // not caught.
        BusyCursor busy;
        try {
            import();
        } catch (const Refusal& r) {
            busy.restore();
            ShowRefusal(r, this);
            return false;
        } catch (const SqlError& e) {
            busy.restore();
            ShowSqlError(e, this);
            return false;
        }
    }
    // After a successful import, the selected non-root node is listed again; otherwise the list is
    // closed.
    if (selectedItem() && !isRootSelected())
        nodeSelected(selectedCode(), false);
    else
        closeMembers();
    return true;
}

}  // namespace qf
