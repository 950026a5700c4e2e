/*
 * Provides a maintenance window for operators with full rights. The upper text box runs a
 * multi-statement SQL script, and the one-line field runs a single ad-hoc query whose result fills
 * a grid. A script's outcome comes back as a ScriptResult, and a failing statement is shown in the
 * error pane. A query's result is kept in m_table and mirrored into a QStandardItemModel by
 * fillGrid. Cell edits and the Del button write back through UpdateAdHocRow and DeleteAdHocRow,
 * and m_filling keeps the model's own changes from being taken as edits. Closing only hides the
 * window, so its texts and results remain.
 */
#include "main/ui/frmsqlupdate.h"

#include "app/datamodule.h"
#include "common/ui/busycursor.h"
#include "common/ui/messages.h"
#include "main/ui/maintenancecommands.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qf {

namespace {
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Null shows as an empty cell, and dates use fixed formats whatever the locale. Binary data shows
// only its size; 2048 bytes, for example, become "(BLOB 2048)".
QString cellText(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(BLOB %1)").arg(v.toByteArray().size());
    return v.toString();
}
}  // namespace

TfrmSqlUpdate::TfrmSqlUpdate(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSqlUpdate"));
    setWindowTitle(QStringLiteral("数据库更新"));
    // As large as a 1366 x 768 screen takes with its task bar and the
    // window's title bar.
    resize(1000, 640);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    Button1 = button(top, "Button1", QStringLiteral("开始更新"));
    Button2 = button(top, "Button2", QStringLiteral("退出"));
    edSql = new QLineEdit(top);
    edSql->setObjectName(QStringLiteral("edSql"));
    Button3 = button(top, "Button3", QStringLiteral("OK"));
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(Button1);
    topRow->addWidget(Button2);
    topRow->addWidget(edSql, 1);
    topRow->addWidget(Button3);

    mmoSQL = new QPlainTextEdit(this);
    mmoSQL->setObjectName(QStringLiteral("mmoSQL"));
    // No wrapping, so each long statement stays on its own line and both scroll bars stay
    // available.
    mmoSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoSQL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoErr = new QPlainTextEdit(this);
    mmoErr->setObjectName(QStringLiteral("mmoErr"));
    mmoErr->setReadOnly(true);
    mmoErr->hide();

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    DBGrid1 = new QTableView(Panel2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_model = new QStandardItemModel(this);
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Button4 = button(Panel2, "Button4", QStringLiteral("Close"));
    Button5 = button(Panel2, "Button5", QStringLiteral("Del"));
    auto* gridButtons = new QHBoxLayout;
    gridButtons->addStretch();
    gridButtons->addWidget(Button5);
    gridButtons->addWidget(Button4);
    auto* panel = new QVBoxLayout(Panel2);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(DBGrid1, 1);
    panel->addLayout(gridButtons);
    // The grid panel stays hidden until a query succeeds; Close hides it again.
    Panel2->hide();

    auto* main = new QVBoxLayout(this);
    main->addWidget(top);
    // The script, error and grid areas share the height in the ratio 3:1:3, while the button row
    // keeps its own height.
    main->addWidget(mmoSQL, 3);
    main->addWidget(mmoErr, 1);
    main->addWidget(Panel2, 3);

    connect(Button1, &QPushButton::clicked, this, &TfrmSqlUpdate::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    connect(Button3, &QPushButton::clicked, this, &TfrmSqlUpdate::Button3Click);
    // Enter in the query field runs the query just as OK does.
    connect(edSql, &QLineEdit::returnPressed, this, &TfrmSqlUpdate::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmSqlUpdate::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TfrmSqlUpdate::Button5Click);
    // itemChanged also fires when fillGrid or cellEdited sets text themselves, which m_filling
    // filters out.
    connect(m_model, &QStandardItemModel::itemChanged, this, &TfrmSqlUpdate::cellEdited);
}

void TfrmSqlUpdate::closeEvent(QCloseEvent* e)
{
    // Ignoring the event and hiding keeps the widget alive, with the script, the errors and the
    // grid kept for the next opening.
    e->ignore();
    hide();
}

void TfrmSqlUpdate::Button1Click()
{
    // Rights are checked on each run, not when the window opens.
    if (!RequireFullRights(this))
        return;
    if (mmoSQL->toPlainText().isEmpty()) {
        ShowInfo(QStringLiteral("请输入SQL语句！"), this);
        mmoSQL->setFocus();
        return;
    }
    mmoErr->hide();
    // The BusyCursor lives in its own block, so the normal cursor is back before any message
    // appears.
    ScriptResult r;
    {
        BusyCursor busy;
        r = RunSqlScript(DM().AdoConn, mmoSQL->toPlainText());
    }
    if (r.failed) {
        mmoErr->setPlainText(QStringList{QStringLiteral("执行下列SQL语句时出现错误："), r.statement,
                                         QStringLiteral("错误信息："), r.error}
                                 .join(u'\n'));
        mmoErr->show();
        ShowInfo(QStringLiteral("执行SQL语句时出现错误"), this);
        return;
    }
    // When no statement was executed, no success message is shown.
    if (r.executed > 0)
        ShowInfo(QStringLiteral("成功执行了%1条SQL语句").arg(r.executed), this);
}

void TfrmSqlUpdate::Button3Click()
{
    if (!RequireFullRights(this))
        return;
    try {
        // busy is destroyed while the exception leaves the try block, so the cursor is restored
        // before the error box.
        BusyCursor busy;
        m_table = RunAdHocQuery(DM().AdoConn, edSql->text());
    } catch (const SqlError& e) {
        // On an error the grid is emptied, but Panel2 keeps its present visibility.
        m_table = AdHocTable();
        fillGrid();
        ShowInfo(QStringLiteral("Error!\n\n") + e.engineMessage(), this);
        return;
    }
    fillGrid();
    Panel2->show();
}

void TfrmSqlUpdate::fillGrid()
{
    m_filling = true;
    // clear() also drops the header labels, so they are set again from m_table.columns.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(m_table.columns);
    for (const QVariantList& row : m_table.rows) {
        QList<QStandardItem*> items;
        for (const QVariant& v : row) {
            auto* item = new QStandardItem(cellText(v));
            // Cells are editable only if the table allows edits at all; binary cells never are,
            // since their text is only a size.
            item->setEditable(m_table.editable() && v.typeId() != QMetaType::QByteArray);
            items << item;
        }
        m_model->appendRow(items);
    }
    m_filling = false;
    DBGrid1->resizeColumnsToContents();
}

void TfrmSqlUpdate::cellEdited(QStandardItem* item)
{
    if (m_filling)
        return;
    const int row = item->row();
    const int column = item->column();
    // A refusal is shown; the cell then shows the stored value again.
    RunRefusable(this, [&] { UpdateAdHocRow(DM().AdoConn, m_table, row, column, item->text()); });
    m_filling = true;
    // m_filling stops this setText from re-entering cellEdited.
    item->setText(cellText(m_table.rows[row][column]));  // as stored, or as it was
    m_filling = false;
}

void TfrmSqlUpdate::Button4Click()
{
    m_table = AdHocTable();
    fillGrid();
    Panel2->hide();
}

void TfrmSqlUpdate::Button5Click()
{
    // With no current cell the row is -1, and nothing is deleted.
    const int row = DBGrid1->currentIndex().row();
    if (row < 0)
        return;
    if (!RunRefusable(this, [&] { DeleteAdHocRow(DM().AdoConn, m_table, row); }))
        return;
    // The model row goes only after the delete went through; a refusal is shown, and the row
    // stays.
    m_filling = true;
    m_model->removeRow(row);
    m_filling = false;
}

}  // namespace qf
