#pragma once
// TCodeListWindow: the list window of a code list (warehouses TfrmStockSet,
// expense subjects, fixed assets, process steps) with its add / modify /
// delete commands and its edit dialog (TCodeListDialog).
//
// How to configure: derive and pass the CodeListTable and a
// CodeListWindowTexts (caption, the command buttons' names and captions,
// the grid's columns).  Add further commands with addCommand().  Override
// filter() to narrow the list (assets: not scrapped), createDialog() to use
// a derived dialog.  reload() reopens the list, keeping the current row.

#include "masterdata/codelist.h"
#include "masterdata/ui/recordgrid.h"

#include <QWidget>
#include <memory>

class QHBoxLayout;
class QPushButton;

namespace qf {

class TCodeListDialog;

struct CodeListWindowTexts {
    QString caption;
    QString addName = QStringLiteral("btnAddType"), addCaption = QStringLiteral("增加&A");
    QString modifyName = QStringLiteral("btnModiType"), modifyCaption = QStringLiteral("修改&E");
    QString deleteName = QStringLiteral("btnDelType"), deleteCaption = QStringLiteral("删除&D");
    QString exitName = QStringLiteral("btnExit"), exitCaption = QStringLiteral("退出&X");
    std::vector<GridColumn> columns;
};

class TCodeListWindow : public QWidget {
    Q_OBJECT
public:
    TCodeListWindow(const CodeListTable& table, const CodeListWindowTexts& texts, QWidget* parent = nullptr);

    TRecordGrid* grid() const { return m_grid; }
    void reload();

    void btnAddClick();
    void btnModifyClick();
    void btnDeleteClick();

protected:
    QPushButton* addCommand(const QString& objectName, const QString& caption);
    // A further control in the command bar, before "退出".
    void addCommandWidget(QWidget* w);
    virtual SqlCondition filter() const { return {}; }
    virtual std::unique_ptr<TCodeListDialog> createDialog(const QString& caption);
    void showEvent(QShowEvent* e) override;
    const CodeListTable& table() const { return m_table; }

private:
    CodeListTable m_table;
    TRecordGrid* m_grid;
    QHBoxLayout* m_commands;
    QPushButton* m_exit = nullptr;
    bool m_shown = false;
};

}  // namespace qf
