/*
 * A command bar above a TRecordGrid of a code list's rows, with add, modify and delete commands
 * that go through CodeListStore and then reload the grid. Add and modify build a fresh dialog per
 * use through createDialog and reload on its saved() signal; delete confirms, removes by key and
 * keeps a nearby row current. The first show loads the list, and every reload reselects the
 * previously current row by its key.
 */
#include "masterdata/ui/codelistwindow.h"

#include "app/datamodule.h"
#include "common/ui/messages.h"
#include "masterdata/ui/codelistdialog.h"
#include "masterdata/ui/dialogparts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf {

TCodeListWindow::TCodeListWindow(const CodeListTable& table, const CodeListWindowTexts& texts, QWidget* parent)
    : QWidget(parent), m_table(table)
{
    setWindowTitle(texts.caption);
    auto* layout = new QVBoxLayout(this);
    m_commands = new QHBoxLayout;
    layout->addLayout(m_commands);
    m_grid = new TRecordGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns(texts.columns);
    layout->addWidget(m_grid);
    auto* add = addCommand(texts.addName, texts.addCaption);
    auto* modify = addCommand(texts.modifyName, texts.modifyCaption);
    auto* remove = addCommand(texts.deleteName, texts.deleteCaption);
    m_exit = new QPushButton(texts.exitCaption, this);
    m_exit->setObjectName(texts.exitName);
    m_commands->addStretch();
    m_commands->addWidget(m_exit);
    connect(add, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(modify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
    connect(remove, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
}

QPushButton* TCodeListWindow::addCommand(const QString& objectName, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    addCommandWidget(b);
    return b;
}

void TCodeListWindow::addCommandWidget(QWidget* w)
{
    w->setParent(this);
    // The bar holds the commands, a stretch, then m_exit: with add, modify, delete, stretch, exit
    // at 0..4, a new widget goes to index 3, after delete. During the constructor, before m_exit
    // exists, widgets are appended.
    if (m_exit)
        m_commands->insertWidget(m_commands->indexOf(m_exit) - 1, w);  // before the stretch
    else
        m_commands->addWidget(w);
}

void TCodeListWindow::reload()
{
    // Read before the rows are replaced; an empty key skips the reselect.
    const QString key = m_grid->currentRecord().value(m_table.key().column).toString();
    try {
        m_grid->setRecords(CodeListStore(DM().AdoConn, m_table).records(filter()));
    } catch (const SqlError& e) {
        // On an SQL error the message is shown and the grid keeps its old rows.
        ShowSqlError(e, this);
        return;
    }
    if (!key.isEmpty())
        m_grid->selectWhere(m_table.key().column, key);
}

std::unique_ptr<TCodeListDialog> TCodeListWindow::createDialog(const QString& caption)
{
    return std::make_unique<TCodeListDialog>(m_table, caption, this);
}

void TCodeListWindow::btnAddClick()
{
    auto dlg = createDialog(m_table.addCaption);
    connect(dlg.get(), &TCodeListDialog::saved, this, [this] { reload(); });
    // The dialog is owned here and destroyed when the method returns, after exec() ends.
    dlg->exec();
}

void TCodeListWindow::btnModifyClick()
{
    if (m_grid->isEmpty())
        return;
    auto dlg = createDialog(m_table.modifyCaption);
    dlg->setRecord(m_grid->currentRecord());
    connect(dlg.get(), &TCodeListDialog::saved, this, [this] { reload(); });
    dlg->exec();
}

void TCodeListWindow::btnDeleteClick()
{
    if (m_grid->isEmpty() || !Confirm(QStringLiteral("确定要删除吗？"), this))
        return;
    const int row = m_grid->currentRowIndex();
    const QString key = m_grid->currentRecord().value(m_table.key().column).toString();
    if (!RunRefusable(this, [&] { CodeListStore(DM().AdoConn, m_table).remove(key); }))
        return;
    reload();
    // The same row index is kept, clamped to the last row: deleting index 5 of 6 rows leaves 5, so
    // index 4 becomes current.
    m_grid->setCurrentRowIndex(std::min(row, m_grid->rowCount() - 1));
}

void TCodeListWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show loads the list; later shows keep what is listed.
    if (!m_shown) {
        m_shown = true;
        reload();
    }
}

}  // namespace qf
