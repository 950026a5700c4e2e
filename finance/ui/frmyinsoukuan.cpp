/*
 * Builds the customer statement window on a TResultsWindow: area and customer combos plus a year
 * and one or two months form the criteria. btnFindClick checks the customer and the period inside
 * RunRefusable, resolves the typed text to a stored customer name and runs CustomerStatement as a
 * job yielding one row per statement line. m_customer and m_period keep what the last accepted
 * search used, and statementPrint combines them with the rows shown and their total for both the
 * print preview and the export. Editing the controls after a search therefore changes neither the
 * printed nor the exported statement until 统计 runs again.
 */
#include "finance/ui/frmyinsoukuan.h"

#include "app/companyinfo.h"
#include "app/datamodule.h"
#include "common/feedback.h"
#include "common/format.h"
#include "common/refusal.h"
#include "common/ui/combos.h"
#include "common/ui/export.h"
#include "common/ui/messages.h"
#include "common/ui/resultswindow.h"
#include "documents/ui/printpreview.h"
#include "finance/ledger.h"
#include "finance/ledgerprint.h"
#include "finance/receipt.h"
#include "finance/statement.h"
#include "masterdata/areas.h"
#include "masterdata/codename.h"
#include "masterdata/ui/areacompanies.h"
#include "masterdata/ui/screenframe.h"
#include "report/listprint.h"
#include "session/currentoperator.h"
#include "session/ui/rights.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qf {

TfrmYinSouKuan::TfrmYinSouKuan(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmYinSouKuan"));
    setWindowTitle(QStringLiteral("客户对账单"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    cboArea = named(new QComboBox(this), "cboArea");
    cboCompany = named(new QComboBox(this), "cboCompany");
    // Kept wide enough for long customer names.
    cboCompany->setMinimumWidth(200);
    cboYear = named(new QComboBox(this), "cboYear");
    for (QComboBox* c : {cboArea, cboCompany, cboYear}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    const QDate today = QDate::currentDate();
    // The year list always reaches at least the current year, and that year is put in the edit
    // text.
    for (int y = 2005; y <= qMax(2015, today.year()); ++y)
        cboYear->addItem(QString::number(y));
    cboYear->setEditText(QString::number(today.year()));
    cboMonth = named(new QComboBox(this), "cboMonth");
    cboMonth2 = named(new QComboBox(this), "cboMonth2");
    // The empty first item of cboMonth2 means "no end month": the period is then a single month,
    // both in StatementPeriod and in the m_period caption.
    cboMonth2->addItem(QString());
    for (int m = 1; m <= 12; ++m) {
        cboMonth->addItem(QString::number(m));
        cboMonth2->addItem(QString::number(m));
    }
    // Items 0 to 11 hold months 1 to 12, so month − 1 selects the current month.
    cboMonth->setCurrentIndex(today.month() - 1);
    btnFind = named(new QPushButton(QStringLiteral("统计&F"), this), "btnFind");
    btnPrint = named(new QPushButton(QStringLiteral("打印预览&P"), this), "btnPrint");
    SpeedButton1 = named(new QPushButton(QStringLiteral("导出数据"), this), "SpeedButton1");
    btnExit = named(new QPushButton(QStringLiteral("退出&X"), this), "btnExit");

    auto* layout = new QVBoxLayout(this);
    m_results = new TResultsWindow(this);
    m_results->setTableName(QStringLiteral("sGrid"));
    m_results->setColumns({{QStringLiteral("发货日期"), ResultType::Text, 102},
                           {QStringLiteral("单据号码"), ResultType::Text, 118},
                           {QStringLiteral("货物名称"), ResultType::Text, 181},
                           {QStringLiteral("应收金额"), ResultType::Money, 145, QStringLiteral("labAllMoney")}});
    QBoxLayout* c = m_results->criteriaLayout();
    c->addWidget(new QLabel(QStringLiteral("省份："), this));
    c->addWidget(cboArea);
    c->addWidget(new QLabel(QStringLiteral("客户："), this));
    c->addWidget(cboCompany);
    c->addWidget(cboYear);
    c->addWidget(new QLabel(QStringLiteral("年"), this));
    c->addWidget(cboMonth);
    c->addWidget(new QLabel(QStringLiteral("月--"), this));
    c->addWidget(cboMonth2);
    c->addWidget(new QLabel(QStringLiteral("月"), this));
    c->addStretch(1);
    for (QPushButton* b : {btnFind, btnPrint, SpeedButton1, btnExit})
        c->addWidget(b);
    layout->addWidget(m_results);
    // The statement keeps its documents' order: no sorting by the operator.
    m_results->table()->setSortingEnabled(false);

    connect(btnFind, &QPushButton::clicked, this, &TfrmYinSouKuan::btnFindClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmYinSouKuan::btnPrintClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmYinSouKuan::SpeedButton1Click);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    // Leaving the area text runs checkArea, which passes both combos to CheckAreaAndListCompanies
    // together with the message for an unknown area.
    connect(cboArea->lineEdit(), &QLineEdit::editingFinished, this, &TfrmYinSouKuan::checkArea);
    connect(m_results, &TResultsWindow::finished, this, &TfrmYinSouKuan::runFinished);

    FillCombo(cboArea, QStringLiteral("Area"), QStringLiteral("AName"), QStringLiteral(" Order by ANo"));
    FillCombo(cboCompany, QStringLiteral("Company"), QStringLiteral("CName"), QStringLiteral(" where CTag=0 Order by CName"));
    // Both start blank, so the first 统计 asks for a customer.
    cboArea->setEditText(QString());
    cboCompany->setEditText(QString());
}

void TfrmYinSouKuan::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        MaximiseInFrame(this);
    }
}

bool TfrmYinSouKuan::checkArea()
{
    return CheckAreaAndListCompanies(this, cboArea, cboCompany, 0, QStringLiteral("请输入正确的省份编号或名称！"));
}

void TfrmYinSouKuan::btnFindClick()
{
    QString customer = cboCompany->currentText().trimmed();
    DateRange period;
    // Each Refusal carries a message and the field to return to. The empty check comes first, the
    // period is parsed next and the database lookup runs last, so a bad period is refused before
    // any query.
    bool ok = RunRefusable(this, [&] {
        if (customer.isEmpty())
            throw Refusal(QStringLiteral("请输入客户名称！"), QStringLiteral("cboCompany"));
        period = StatementPeriod(cboYear->currentText(), cboMonth->currentText(), cboMonth2->currentText());
        const std::optional<QString> found = FindCustomerName(DM().AdoConn, customer);
        if (!found)
            throw Refusal(QStringLiteral("请输入正确的单位编号或名称！"), QStringLiteral("cboCompany"));
        customer = *found;
    });
    // A refused search empties the table; print and export both need rows, so they cannot act on
    // an earlier customer's lines.
    if (!ok) {
        m_results->model()->setRows({});
        return;
    }
    // The stored name FindCustomerName returned replaces the typed text and is what the job and
    // the printout use.
    cboCompany->setEditText(customer);
    m_customer = customer;
    const QString year = cboYear->currentText().trimmed();
    // For example, month 3 with no end month gives "结算月份：<year> 年 3 月"; with end month 5 it gives
    // "结算月份：<year> 年 3 月 至 5 月". Only the year text is trimmed.
    m_period = cboMonth2->currentText().isEmpty()
                   ? QStringLiteral("结算月份：%1 年 %2 月").arg(year, cboMonth->currentText())
                   : QStringLiteral("结算月份：%1 年 %2 月 至 %3 月").arg(year, cboMonth->currentText(), cboMonth2->currentText());
    // The job captures the customer and the period by value; a line without cents gets a null
    // value, so its amount cell stays blank.
    m_results->run([customer, period](const Db& db, Feedback& f) {
        ResultRows out;
        for (const StatementLine& l : CustomerStatement(db, customer, period, &f))
            out.rows.push_back({l.date, l.orderNo, l.goods, l.cents ? QVariant(*l.cents) : QVariant()});
        return out;
    });
}

void TfrmYinSouKuan::runFinished(bool ok)
{
    // Only a successful run with no rows gets this message.
    if (ok && m_results->model()->rowCount() == 0)
        ShowInfo(QStringLiteral("此客户本月没有送货单或退货单！"), this);
}

StatementPrint TfrmYinSouKuan::statementPrint() const
{
    StatementPrint s;
    const QString header = companyHeader().CompName.trimmed();
    // A blank company header falls back to report::DefaultCompanyName().
    s.firm = header.isEmpty() ? report::DefaultCompanyName() : header;
    s.customer = m_customer;
    s.period = m_period;
    s.maker = currentOperator().EName;
    s.printed = QDate::currentDate();
    // The rows are taken as the table shows them; the total is the cents sum of column 3, the 应收金额
    // column, converted back and formatted as money.
    s.rows = m_results->shownRows();
    s.total = FormatMoney(FromCents(m_results->model()->sumCents(3)));
    return s;
}

void TfrmYinSouKuan::btnPrintClick()
{
    // Nothing to preview when the table is empty.
    if (m_results->model()->rowCount() == 0)
        return;
    ShowDocumentPrint(BuildStatementPrint(statementPrint()), this);
}

void TfrmYinSouKuan::SpeedButton1Click()
{
    if (m_results->model()->rowCount() == 0)
        return;
    // Right 109 as every export; the statement's own messages.
    static const ExportMessages messages{.written = QStringLiteral("文件导出成功！"),
                                         .notWritten = QStringLiteral("输出文件时出错，请确认文件：%1是否已被打开！")};
    // Export gets the same StatementPrint as the preview, with the statement's own success and
    // failure texts.
    ExportWithRight(this, StatementSheet(statementPrint()), messages);
}

}  // namespace qf
