/*
 * Shows one company's ledger for one month. The year, month, area and company boxes feed
 * btnRefreshClick, which checks the month and the company and records them. It then hands
 * TResultsWindow a job that calls CompanyDetail, turns each ledger line into a row, and passes the
 * opening and closing balances back through the extra map. runFinished reads those two values into
 * the opening box and the footer label. The constructor calls setKind(Customer), which fills the
 * company list and the columns; Button1Click prints using the company, year and month recorded by
 * the last refresh, not the boxes.
 */
#include "finance/ui/frmcompminxi.h"

#include "app/datamodule.h"
#include "common/feedback.h"
#include "common/format.h"
#include "common/ui/combos.h"
#include "common/ui/messages.h"
#include "common/ui/resultswindow.h"
#include "documents/ui/printpreview.h"
#include "finance/ui/monthledger.h"
#include "masterdata/areas.h"
#include "masterdata/codename.h"
#include "masterdata/ui/areacompanies.h"
#include "masterdata/ui/frmcompanyqry.h"
#include "masterdata/ui/screenframe.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf {

namespace {

// Only two titles vary. The increase column is always 送货金额 for customers; for suppliers it is 进货金额
// when fromList is true and 进仓金额 otherwise. The payment column switches between 已收款 and 已付款.
std::vector<ResultColumn> detailColumns(LedgerSide side, bool fromList)
{
    const bool customer = side == LedgerSide::Customer;
    const QString increase = customer ? QStringLiteral("送货金额")
                             : fromList ? QStringLiteral("进货金额")
                                        : QStringLiteral("进仓金额");
    // The order must match the six values pushed for each row in btnRefreshClick: day, order
    // number, increase, decrease, paid, balance.
    return {{QStringLiteral("日期"), ResultType::Integer, 60},
            {QStringLiteral("单号"), ResultType::Text, 129},
            {increase, ResultType::Money, 110, QStringLiteral("lab1")},
            {QStringLiteral("退货金额"), ResultType::Money, 110, QStringLiteral("lab2")},
            {customer ? QStringLiteral("已收款") : QStringLiteral("已付款"), ResultType::Money, 110, QStringLiteral("lab3")},
            {QStringLiteral("欠款"), ResultType::Money, 110, QString(), true}};
}

}  // namespace

TfrmCompMinXi::TfrmCompMinXi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmCompMinXi"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    m_controls = NewMonthControls(this);
    cboArea = named(new QComboBox(this), "cboArea");
    cboArea->setEditable(true);
    cboArea->setInsertPolicy(QComboBox::NoInsert);
    labCNameT = named(new QLabel(this), "labCNameT");
    cboCName = named(new QComboBox(this), "cboCName");
    cboCName->setEditable(true);
    cboCName->setInsertPolicy(QComboBox::NoInsert);
    cboCName->setMinimumWidth(220);
    btnQryCompany = named(new QPushButton(QStringLiteral("..."), this), "btnQryCompany");
    btnQryCompany->setMaximumWidth(30);

    auto* layout = new QVBoxLayout(this);
    m_results = new TResultsWindow(this);
    m_results->setTableName(QStringLiteral("sGrid"));
    QBoxLayout* c = m_results->criteriaLayout();
    c->addWidget(m_controls.cboYear);
    c->addWidget(new QLabel(QStringLiteral("年"), this));
    c->addWidget(m_controls.cboMonth);
    c->addWidget(new QLabel(QStringLiteral("月"), this));
    c->addWidget(new QLabel(QStringLiteral("区域："), this));
    c->addWidget(cboArea);
    c->addWidget(labCNameT);
    c->addWidget(cboCName);
    c->addWidget(btnQryCompany);
    c->addWidget(new QLabel(QStringLiteral("上月欠款："), this));
    c->addWidget(m_controls.edJieCun);
    c->addStretch(1);
    for (QPushButton* b : {m_controls.btnRefresh, m_controls.Button1, m_controls.BitBtn1})
        c->addWidget(b);
    lab4 = named(new QLabel(QStringLiteral("0.00"), this), "lab4");
    auto* note = new QLabel(QStringLiteral("说明：所有现结单不统计在明细表中！"), this);
    note->setStyleSheet(QStringLiteral("color: red"));
    m_results->footerLayout()->addWidget(new QLabel(QStringLiteral("欠款："), this));
    m_results->footerLayout()->addWidget(lab4);
    m_results->footerLayout()->addStretch(1);
    m_results->footerLayout()->addWidget(note);
    layout->addWidget(m_results);

    connect(m_controls.btnRefresh, &QPushButton::clicked, this, &TfrmCompMinXi::btnRefreshClick);
    connect(m_controls.Button1, &QPushButton::clicked, this, &TfrmCompMinXi::Button1Click);
    connect(m_controls.BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(btnQryCompany, &QPushButton::clicked, this, &TfrmCompMinXi::pickCompany);
    // The area is checked when editing of its text finishes, and CheckAreaAndListCompanies
    // receives the current side as an int.
    connect(cboArea->lineEdit(), &QLineEdit::editingFinished, this, &TfrmCompMinXi::checkArea);
    connect(m_results, &TResultsWindow::finished, this, &TfrmCompMinXi::runFinished);

    // The area list is filled and its text cleared before setKind runs, so a new window is a
    // customer ledger until setKind is called again.
    FillCombo(cboArea, QStringLiteral("Area"), QStringLiteral("AName"), QStringLiteral(" Order by ANo"));
    cboArea->setEditText(QString());
    setKind(LedgerSide::Customer);
}

void TfrmCompMinXi::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_shown limits MaximiseInFrame to the first show, so hiding and showing again does not
    // resize the window.
    if (!m_shown) {
        m_shown = true;
        MaximiseInFrame(this);
    }
}

void TfrmCompMinXi::setKind(LedgerSide side, bool fromList)
{
    const bool customer = side == LedgerSide::Customer;
    const bool changed = side != m_side;
    m_side = side;
    setWindowTitle(customer ? QStringLiteral("客户明细表") : QStringLiteral("供应商明细表"));
    labCNameT->setText(customer ? QStringLiteral("客户:") : QStringLiteral("供应商:"));
    // A change of side drops the typed name, because the refill lists the other CTag. With the
    // same side the text survives the FillCombo refill: setKind(Customer, true) on a customer
    // window keeps the name, while setKind(Supplier) clears it.
    const QString typed = changed ? QString() : cboCName->currentText();
    FillCombo(cboCName, QStringLiteral("Company"), QStringLiteral("CName"),
              customer ? QStringLiteral(" where CTag=0 Order by CName") : QStringLiteral(" where CTag=1 Order by CName"));
    cboCName->setEditText(typed);
    m_results->setColumns(detailColumns(side, fromList));
    // The opening box and closing label are reset, so figures from an earlier run never sit beside
    // the new columns.
    m_controls.edJieCun->clear();
    lab4->setText(QStringLiteral("0.00"));
}

void TfrmCompMinXi::showCompany(const QString& name)
{
    // btnRefreshClick still checks the month boxes, so nothing runs if they do not form a valid
    // month.
    cboCName->setEditText(name);
    btnRefreshClick();
}

bool TfrmCompMinXi::checkArea()
{
    return CheckAreaAndListCompanies(this, cboArea, cboCName, int(m_side), QStringLiteral("请输入正确的省份编号或名称！"));
}

void TfrmCompMinXi::pickCompany()
{
    TfrmCompanyQry picker(this);
    picker.setKind(m_side == LedgerSide::Customer ? CompanyKind::Customer : CompanyKind::Supplier);
    // Only an accepted pick changes the name; it does not start a run.
    if (picker.exec() == QDialog::Accepted)
        cboCName->setEditText(picker.selectedRecord().value(QStringLiteral("CName")).toString());
}

void TfrmCompMinXi::btnRefreshClick()
{
    const std::optional<ChosenMonth> chosen = CheckChosenMonth(m_controls.cboYear, m_controls.cboMonth, this);
    // CheckChosenMonth returns nothing when the boxes cannot be used, and then the form is left as
    // it was.
    if (!chosen)
        return;
    const int year = chosen->year;
    const int month = chosen->month;
    const QString company = cboCName->currentText().trimmed();
    // The name is trimmed first, so blanks count as empty. The message is built from the label,
    // e.g. "客户:不能为空！".
    if (company.isEmpty()) {
        ShowInfo(labCNameT->text() + QStringLiteral("不能为空！"), this);
        cboCName->setFocus();
        return;
    }
    // The company and month are stored before the run, so a later print names what was asked for.
    m_company = company;
    m_year = year;
    m_month = month;
    m_controls.edJieCun->clear();
    lab4->setText(QStringLiteral("0.00"));
    const LedgerSide side = m_side;
    const DateRange period = Dialect::monthRange(year, month);
    // The job gets copies of side, company and period and touches none of the form's members.
    m_results->run([side, company, period](const Db& db, Feedback& f) {
        const CompanyLedger l = CompanyDetail(db, side, company, period, &f);
        ResultRows out;
        for (const LedgerLine& line : l.lines)
            out.rows.push_back({qint64(line.date.day()), line.orderNo, line.increase, line.decrease, line.paid, line.balance});
        out.extra[QStringLiteral("opening")] = l.opening;
        out.extra[QStringLiteral("closing")] = l.closing();
        return out;
    });
}

void TfrmCompMinXi::runFinished(bool ok)
{
    if (!ok)
        return;
    const QVariantMap& x = m_results->extra();
    // The extras are whole cents: 12345 becomes 123.45 before FormatMoney.
    m_controls.edJieCun->setText(FormatMoney(double(x.value(QStringLiteral("opening")).toLongLong()) / 100.0));
    const qint64 closing = x.value(QStringLiteral("closing")).toLongLong();
    lab4->setText(FormatMoney(double(closing) / 100.0));
    // The style sheet is cleared when closing is not negative, so red from an earlier run does not
    // stay.
    lab4->setStyleSheet(closing < 0 ? QStringLiteral("color: red") : QString());
    // The balances are still shown when the month has no rows.
    if (m_results->model()->rowCount() == 0)
        ShowInfo(QStringLiteral("本月没有明细记录！"), this);
}

void TfrmCompMinXi::Button1Click()
{
    // Nothing prints before a run, or when the run left no rows.
    if (m_company.isEmpty() || m_results->model()->rowCount() == 0)
        return;
    // MonthPrintOfResults takes the rows from the results window and the closing text from lab4.
    // The header comes from the stored run and the current labels; party joins label and name,
    // e.g. "客户:" + company.
    MonthLedgerPrint p = MonthPrintOfResults(m_results, lab4->text());
    p.title = windowTitle();
    p.year = m_year;
    p.month = m_month;
    p.party = labCNameT->text() + m_company;
    p.openingCaption = QStringLiteral("上月欠款：");
    p.opening = m_controls.edJieCun->text();
    ShowDocumentPrint(BuildMonthLedgerPrint(p), this);
}

}  // namespace qf
