/*
 * Two windows built on TResultsWindow: the audit log viewer and the data check. Each puts its
 * criteria and buttons into the results window's layouts. Each hands run a lambda that receives a
 * Db and a Feedback and returns ResultRows, and listens to finished to report an empty result. The
 * audit log lambda turns ReadAuditLog entries into rows whose ten cells follow the ten columns set
 * in the constructor. The data check turns each line of DatabaseCheckReport into a one-cell row
 * and runs by itself on first show.
 */
#include "main/ui/frmauditlog.h"

#include "app/datamodule.h"
#include "app/dbaudit.h"
#include "common/ui/messages.h"
#include "common/ui/resultswindow.h"
#include "main/auditlog.h"
#include "main/databasecheck.h"
#include "masterdata/ui/screenframe.h"
#include "session/ui/rights.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf {

namespace {

// Sets the objectName and returns the same pointer with its own type, so a new widget can be named
// and stored in one expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// This entry stands for no filter. The operator box compares its text with it, while the table box
// carries an empty table name as item data instead.
const QString kAll = QStringLiteral("（全部）");

}  // namespace

TfrmAuditLog::TfrmAuditLog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmAuditLog"));
    setWindowTitle(QStringLiteral("操作日志"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    // The period opens as the seven days before today, up to today.
    dtBDate = named(new QDateEdit(QDate::currentDate().addDays(-7), this), "dtBDate");
    dtEDate = named(new QDateEdit(QDate::currentDate(), this), "dtEDate");
    for (QDateEdit* d : {dtBDate, dtEDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    cboOperator = named(new QComboBox(this), "cboOperator");
    // The box is editable so an operator number can be typed. The typed text is used, trimmed,
    // when querying.
    cboOperator->setEditable(true);
    cboTable = named(new QComboBox(this), "cboTable");
    cboTable->addItem(kAll, QString());
    // Each table shows its caption and keeps its table name as item data for the query.
    for (const QString& t : AuditedTables())
        cboTable->addItem(AuditTableCaption(t), t);
    edOrderNo = named(new QLineEdit(this), "edOrderNo");
    btnQuery = named(new QPushButton(QStringLiteral("查询&Q"), this), "btnQuery");
    btnExport = named(new QPushButton(QStringLiteral("导出&O"), this), "btnExport");
    btnExit = named(new QPushButton(QStringLiteral("退出&X"), this), "btnExit");

    m_results = new TResultsWindow(this);
    m_results->setTableName(QStringLiteral("DBGrid1"));
    // There are ten columns, in the same order btnQueryClick fills each row, so adding or moving
    // one means changing both places.
    m_results->setColumns({{QStringLiteral("时间"), ResultType::Text, 140},
                           {QStringLiteral("操作员"), ResultType::Text, 70},
                           {QStringLiteral("姓名"), ResultType::Text, 80},
                           {QStringLiteral("数据库账号"), ResultType::Text, 100},
                           {QStringLiteral("地址"), ResultType::Text, 100},
                           {QStringLiteral("数据"), ResultType::Text, 110},
                           {QStringLiteral("操作"), ResultType::Text, 50},
                           {QStringLiteral("单号"), ResultType::Text, 80},
                           {QStringLiteral("行"), ResultType::Text, 80},
                           {QStringLiteral("内容（原值 → 新值）"), ResultType::Text, 600}});
    QBoxLayout* criteria = m_results->criteriaLayout();
    criteria->addWidget(new QLabel(QStringLiteral("日期:"), this));
    criteria->addWidget(dtBDate);
    criteria->addWidget(new QLabel(QStringLiteral("至"), this));
    criteria->addWidget(dtEDate);
    criteria->addWidget(new QLabel(QStringLiteral("操作员:"), this));
    criteria->addWidget(cboOperator);
    criteria->addWidget(new QLabel(QStringLiteral("数据:"), this));
    criteria->addWidget(cboTable);
    criteria->addWidget(new QLabel(QStringLiteral("单号:"), this));
    criteria->addWidget(edOrderNo);
    criteria->addStretch(1);
    for (QPushButton* b : {btnQuery, btnExport, btnExit})
        criteria->addWidget(b);
    auto* note = new QLabel(QStringLiteral("说明：操作日志由数据库自动记录，只能查看，不能修改或删除。每次最多显示 %1 条。")
                                .arg(kAuditLogLimit),
                            this);
    note->setStyleSheet(QStringLiteral("color: red"));
    m_results->footerLayout()->addWidget(note);
    layout->addWidget(m_results);

    cboOperator->addItem(kAll);
    // Operators are read once, when the window is built. A SqlError goes to ShowSqlError and
    // construction carries on, leaving (全部) as the only entry.
    try {
        cboOperator->addItems(AuditOperators(DM().AdoConn));
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }

    connect(btnQuery, &QPushButton::clicked, this, &TfrmAuditLog::btnQueryClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmAuditLog::btnExportClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_results, &TResultsWindow::finished, this, &TfrmAuditLog::runFinished);
}

void TfrmAuditLog::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_shown makes MaximiseInFrame run on the first show only, not each time the window is shown
    // again.
    if (!m_shown) {
        m_shown = true;
        MaximiseInFrame(this);
    }
}

void TfrmAuditLog::btnQueryClick()
{
    AuditCriteria c;
    c.period = {dtBDate->date(), dtEDate->date()};
    const QString op = cboOperator->currentText().trimmed();
    // Choosing or typing (全部) gives an empty operatorNo.
    c.operatorNo = op == kAll ? QString() : op;
    c.table = cboTable->currentData().toString();
    c.orderNo = edOrderNo->text().trimmed();
    // The criteria are captured by value, so the lambda holds its own copy. The Feedback it
    // receives is handed to ReadAuditLog.
    m_results->run([c](const Db& db, Feedback& f) {
        ResultRows out;
        for (const AuditEntry& a : ReadAuditLog(db, c, &f))
            out.rows.push_back({a.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), a.operatorNo, a.operatorName, a.dbRole,
                                a.clientAddress, AuditTableCaption(a.table), a.action, a.orderNo, a.rowKey, a.changes});
        return out;
    });
}

void TfrmAuditLog::runFinished(bool ok)
{
    // A failed run shows nothing here; only a successful run with no rows gets the message.
    if (ok && m_results->model()->rowCount() == 0)
        ShowInfo(QStringLiteral("没有找到记录！"), this);
}

void TfrmAuditLog::btnExportClick()
{
    // An empty grid has nothing to export.
    if (m_results->model()->rowCount() == 0)
        return;
    // The period is read from the date edits when Export is clicked, not from when the query ran.
    ExportWithRight(this, m_results->listSheet(QStringLiteral("操作日志"), {1, 7, 8}, DateRange{dtBDate->date(), dtEDate->date()}));
}

TfrmDataCheck::TfrmDataCheck(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmDataCheck"));
    setWindowTitle(QStringLiteral("数据检查"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    btnCheck = named(new QPushButton(QStringLiteral("检查&C"), this), "btnCheck");
    btnExport = named(new QPushButton(QStringLiteral("导出&O"), this), "btnExport");
    // The button is kept local, because only its connection needs it.
    auto* btnExit = named(new QPushButton(QStringLiteral("退出&X"), this), "btnExit");
    m_results = new TResultsWindow(this);
    m_results->setTableName(QStringLiteral("DBGrid1"));
    m_results->setColumns({{QStringLiteral("检查结果"), ResultType::Text, 900}});
    QBoxLayout* criteria = m_results->criteriaLayout();
    criteria->addWidget(new QLabel(QStringLiteral("比较每种货物的库存与它的出入库流水，并列出不合数据库规则的记录。"), this));
    criteria->addStretch(1);
    for (QPushButton* b : {btnCheck, btnExport, btnExit})
        criteria->addWidget(b);
    layout->addWidget(m_results);
    connect(btnCheck, &QPushButton::clicked, this, &TfrmDataCheck::btnCheckClick);
    connect(btnExport, &QPushButton::clicked, this, [this] {
        if (m_results->model()->rowCount() > 0)
            ExportWithRight(this, m_results->listSheet(QStringLiteral("数据检查")));
    });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    // The all-clear message appears only after a successful check that produced no line.
    connect(m_results, &TResultsWindow::finished, this, [this](bool ok) {
        if (ok && m_results->model()->rowCount() == 0)
            ShowInfo(QStringLiteral("检查完毕：库存与出入库流水一致，没有发现不合规则的数据。"), this);
    });
}

void TfrmDataCheck::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        MaximiseInFrame(this);
        // The first show also starts the check, so the report fills without a click.
        btnCheckClick();
    }
}

void TfrmDataCheck::btnCheckClick()
{
    // Feedback is unused here, and each report line becomes a single-cell row.
    m_results->run([](const Db& db, Feedback&) {
        ResultRows out;
        for (const QString& line : DatabaseCheckReport(db))
            out.rows.push_back({line});
        return out;
    });
}

}  // namespace qf
