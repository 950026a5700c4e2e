#pragma once
// TCodeTreeWindow: the window of a code-prefix tree beside the list of its
// members - goods under categories (TfrmType), companies under areas
// (TfrmCompany), employees under departments (TfrmEmployee).
//
// What it does for every such screen: the tree on the left (root caption,
// nodes "code name", depth-first in code order, orphans at the top), with
// the node commands "增加&A" / "修改&E" / "删除&D" (buttons btnAddType,
// btnModiType, btnDelType and the popup "新增" / "修改" / "删除"), the node
// dialog, reloading and reselecting after a change, and the member list
// DBGrid1 on the right under a bar of the screen's own commands.
//
// It also runs the member commands of every such screen: "增加&I" (the
// member dialog in add mode, the selected node preset), "修改&M" (the
// current row; also a double click on the list), "删除&R" (asked, then the
// service deletes the row and the list is reopened) and "查询&F", with the
// member dialog's mode kept in Tag (0 idle, 1 add, 2 modify, 3 find).
//
// How to configure: derive, pass the tree's CodeTreeTable and the node
// dialog's texts (or override createNodeDialog()); add the member commands
// with addMemberCommands() and implement createMemberDialog() and
// deleteMember() (and checkMemberDelete() for a refusal before the
// question); add the screen's other commands with addCommand() (they appear
// in the order added) and "退出&X" with addExitCommand(); set the grid's
// columns; override nodeSelected() to fill the list for the selected code
// (the root: an empty code); a click on the node that is selected already
// fills it again.
// The tree is named "trvType"; rename it with tree()->setObjectName().
// deleteOnRoot says whether "删除&D" stays enabled on the root (it then
// does nothing but reload the tree).

#include "masterdata/codetree.h"
#include "masterdata/ui/codenodedialog.h"

#include <QSqlRecord>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qf {

class TCodeItemDialog;
class TRecordGrid;

class TCodeTreeWindow : public QWidget {
    Q_OBJECT
public:
    TCodeTreeWindow(const CodeTreeTable& table, const CodeNodeDialogTexts& nodeTexts, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    TRecordGrid* grid() const { return m_grid; }
    QPushButton* btnAddType() const { return m_addType; }
    QPushButton* btnModiType() const { return m_modiType; }
    QPushButton* btnDelType() const { return m_delType; }

    // Fills the tree from the database; the selection is lost.
    void loadTree();
    QTreeWidgetItem* rootItem() const;
    QTreeWidgetItem* selectedItem() const;
    bool isRootSelected() const;
    // Code and name of the selected node (empty when none or the root).
    QString selectedCode() const;
    QString selectedName() const;
    // Selects the last node with that caption ("A01 原料"); false when none.
    bool selectNodeText(const QString& caption);

    // The member list: the rows a query gives, the query kept so the list can
    // be reopened after a change.  A failing query empties the list and is
    // shown with its statement.
    using MemberQuery = std::function<std::vector<QSqlRecord>()>;
    void showMembers(MemberQuery query);
    // Reopens the list and returns to the row whose keyField holds key (the
    // bookmark); otherwise stays at the same position.
    void reopenMembers(const QString& keyField, const QVariant& key);
    // Empties the list and forgets its query.
    void closeMembers();

    // The node commands (also the popup's items).
    void btnAddTypeClick();
    void btnModiTypeClick();
    void btnDelTypeClick();

    // Mode of the member dialog: 0 idle, 1 add, 2 modify, 3 find.
    int Tag = 0;
    // The member dialog, made on first use and kept.
    TCodeItemDialog* memberDialog();
    // The member commands.
    void memberAdd();
    void memberModify();
    void memberFind();
    void memberDelete();

protected:
    // The object names of the four member command buttons.
    struct MemberCommandNames {
        QString add;     // "增加&I"
        QString modify;  // "修改&M"
        QString remove;  // "删除&R"
        QString find;    // "查询&F"
    };
    void addMemberCommands(const MemberCommandNames& names);
    virtual TCodeItemDialog* createMemberDialog() = 0;
    // Deletes the member of the row; throws Refusal or SqlError.
    virtual void deleteMember(const QSqlRecord& row) = 0;
    // Throws the Refusal of deleting the row before the operator is asked.
    virtual void checkMemberDelete(const QSqlRecord& row) { Q_UNUSED(row); }
    // "退出&X" (btnExit), closing the window.
    void addExitCommand();

    // An import the screen has asked for (right, question and file done):
    // `import` runs under a busy cursor with its Refusal or SqlError shown,
    // then the list shows the selected node again.  False when refused.
    bool runImport(const std::function<void()>& import);

    QPushButton* addCommand(const QString& objectName, const QString& caption);
    void addCommandWidget(QWidget* w);
    // The list for the selected node; code is empty for the root.
    virtual void nodeSelected(const QString& code, bool isRoot) = 0;
    void setDeleteOnRoot(bool on) { m_deleteOnRoot = on; }
    // The node dialog (a screen may use a derived one, e.g. TfrmEdit).
    virtual std::unique_ptr<TCodeNodeDialog> createNodeDialog();

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updateNodeCommands();
    void afterNodeChange(const QString& selectText);
    CodeTreeStore store() const;

    CodeTreeTable m_table;
    CodeNodeDialogTexts m_nodeTexts;
    QTreeWidget* m_tree;
    TRecordGrid* m_grid;
    QPushButton* m_addType;
    QPushButton* m_modiType;
    QPushButton* m_delType;
    QHBoxLayout* m_commands;
    QMenu* m_popup;
    QAction* m_popupModify;
    bool m_deleteOnRoot = false;
    bool m_nodeCommandsOff = false;  // after a deletion, until another node is chosen
    bool m_shown = false;
    bool m_pressOnCurrent = false;  // the mouse went down on the selected node
    MemberQuery m_memberQuery;
    TCodeItemDialog* m_memberDialog = nullptr;
};

}  // namespace qf
