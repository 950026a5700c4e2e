/*
 * Builds the receipt search dialog, turns its controls into a ReceiptCriteria and runs
 * FindReceipts on the shared connection, listing each match in DBGrid1 keyed by its receipt
 * number. criteria() reads the form; run() queries, fills the grid and keeps the criteria of the
 * last query that ran in m_last. showEvent repeats that query each time the dialog is shown again,
 * reselecting the row selected before. A double click passes the selected number to the callback
 * given to setOnChosen and only then accepts, so the caller handles the choice before exec()
 * returns.
 */
#include "finance/ui/frmreceiptfind.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/ui/combos.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "finance/ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qf {

TfrmReceiptFind::TfrmReceiptFind(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmReceiptFind"));
    setWindowTitle(QStringLiteral("收据查询"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Sets a widget's object name and returns the same pointer with its own type, so each control
    // is created, named and stored in one expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    cboOperator = named(new QComboBox(this), "cboOperator");
    cboHandleMan = named(new QComboBox(this), "cboHandleMan");
    cboCompany = named(new QComboBox(this), "cboCompany");
    // Editable with NoInsert: typed text is never added to the list but is still what
    // currentText() returns, so criteria() takes unlisted or partial names as they are typed.
    for (QComboBox* c : {cboOperator, cboHandleMan, cboCompany}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    edOrderID = named(new QLineEdit(this), "edOrderID");
    edSummary = named(new QLineEdit(this), "edSummary");
    edSummary2 = named(new QLineEdit(this), "edSummary2");
    edSummary->setMaxLength(11);
    edSummary2->setMaxLength(11);
    // chkIsOr switches status filtering on; the three status boxes stay disabled until it is
    // ticked, see the connections below.
    chkIsOr = named(new QCheckBox(QStringLiteral("状态"), this), "chkIsOr");
    chkIn = named(new QCheckBox(QStringLiteral("已审核(1)"), this), "chkIn");
    chkNoTip = named(new QCheckBox(QStringLiteral("未审核(0)"), this), "chkNoTip");
    chkZuoFei = named(new QCheckBox(QStringLiteral("已作废(2)"), this), "chkZuoFei");
    dtBDate = named(new QDateEdit(MonthStart(true), this), "dtBDate");
    dtEDate = named(new QDateEdit(QDate::currentDate(), this), "dtEDate");
    for (QDateEdit* d : {dtBDate, dtEDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    // Ticked, the end date is enabled and c.range is true; unticking disables dtEDate through the
    // toggled connection and makes c.range false.
    chkTo = named(new QCheckBox(QStringLiteral("至"), this), "chkTo");
    chkTo->setChecked(true);

    grid->addWidget(new QLabel(QStringLiteral("操作员:"), this), 0, 0);
    grid->addWidget(cboOperator, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("经手人:"), this), 0, 2);
    grid->addWidget(cboHandleMan, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("单号:"), this), 0, 4);
    grid->addWidget(edOrderID, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("交款单位："), this), 1, 0);
    grid->addWidget(cboCompany, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("摘要1:"), this), 2, 0);
    grid->addWidget(edSummary, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("摘要2:"), this), 2, 2);
    grid->addWidget(edSummary2, 2, 3);
    auto* status = new QHBoxLayout;
    for (QCheckBox* b : {chkIsOr, chkIn, chkNoTip, chkZuoFei})
        status->addWidget(b);
    grid->addLayout(status, 3, 0, 1, 4);
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtBDate);
    dates->addWidget(chkTo);
    dates->addWidget(dtEDate);
    grid->addLayout(dates, 1, 4, 1, 2);
    SpeedButton1 = named(new QPushButton(QStringLiteral("查询&F"), this), "SpeedButton1");
    btnExit = named(new QPushButton(QStringLiteral("退出&X"), this), "btnExit");
    grid->addWidget(SpeedButton1, 2, 4);
    grid->addWidget(btnExit, 2, 5);
    layout->addLayout(grid);
    DBGrid1 = NewResultGrid(QStringLiteral("DBGrid1"),
                            {QStringLiteral("单号"), QStringLiteral("日期"), QStringLiteral("交款单位"),
                             QStringLiteral("摘要1"), QStringLiteral("摘要2"), QStringLiteral("经手人"),
                             QStringLiteral("操作员"), QStringLiteral("金额"), QStringLiteral("状态"),
                             QStringLiteral("备注")},
                            this);
    layout->addWidget(DBGrid1, 1);

    // The clicked signal comes only from the operator, not from setChecked, so the programmatic
    // ticking in the chkIsOr handler does not run statusBoxClicked.
    for (QCheckBox* b : {chkIn, chkNoTip, chkZuoFei}) {
        b->setEnabled(false);
        connect(b, &QCheckBox::clicked, this, [this, b] { statusBoxClicked(b); });
    }
    // Ticking chkIsOr enables the three boxes and ticks only 已审核; unticking disables and clears
    // all three, so a status filter never survives with chkIsOr off.
    connect(chkIsOr, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox* b : {chkIn, chkNoTip, chkZuoFei}) {
            b->setEnabled(on);
            b->setChecked(on && b == chkIn);
        }
    });
    connect(chkTo, &QCheckBox::toggled, dtEDate, &QWidget::setEnabled);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    EnterMovesFocus(this);

    // One filter feeds both operator and handler lists.
    const QString operators = QStringLiteral(" where ENo<>'t01' and ENo in (Select UNo from TUser) Order by ENo");
    FillCombo(cboOperator, QStringLiteral("Employee"), QStringLiteral("EName"), operators);
    FillCombo(cboHandleMan, QStringLiteral("Employee"), QStringLiteral("EName"), operators);
    FillCombo(cboCompany, QStringLiteral("Company"), QStringLiteral("CName"), QStringLiteral(" where CTag=0 Order by CName"));
    // The lists keep their entries but start with empty text, so a first 查询 is not narrowed by
    // operator, handler or company.
    for (QComboBox* c : {cboOperator, cboHandleMan, cboCompany})
        c->setEditText(QString());
    resize(1000, 560);
}

// The clicked box keeps the state the click gave it, so clicking the ticked one leaves none
// ticked; the other two are always unticked.
void TfrmReceiptFind::statusBoxClicked(QCheckBox* box)
{
    // The three exclude each other.
    for (QCheckBox* b : {chkIn, chkNoTip, chkZuoFei})
        if (b != box)
            b->setChecked(false);
}

ReceiptCriteria TfrmReceiptFind::criteria() const
{
    ReceiptCriteria c;
    c.operatorName = cboOperator->currentText();
    c.handleMan = cboHandleMan->currentText();
    c.number = edOrderID->text();
    c.customer = cboCompany->currentText();
    c.summary1 = edSummary->text();
    c.summary2 = edSummary2->text();
    // A status goes into the criteria only while chkIsOr is ticked. The boxes are tested in the
    // order 未审核, 已审核, 已作废 and the first ticked wins; with chkIsOr ticked but all three cleared,
    // c.flag keeps the ReceiptCriteria default.
    if (chkIsOr->isChecked()) {
        if (chkNoTip->isChecked())
            c.flag = ReceiptFlag::Unaudited;
        else if (chkIn->isChecked())
            c.flag = ReceiptFlag::Audited;
        else if (chkZuoFei->isChecked())
            c.flag = ReceiptFlag::Voided;
    }
    // Both dates are always copied; c.range carries whether 至 is ticked.
    c.from = dtBDate->date();
    c.to = dtEDate->date();
    c.range = chkTo->isChecked();
    return c;
}

// If FindReceipts throws, the assignment never happens: m_found, m_last and the grid keep the
// previous result and false is returned after the message.
bool TfrmReceiptFind::run(const ReceiptCriteria& c, bool sayWhenNone, const QString& select)
{
    try {
        m_found = FindReceipts(DM().AdoConn, c);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
    // Stored after any successful query, even an empty one, so showEvent repeats exactly what last
    // ran.
    m_last = c;
    std::vector<QStringList> rows;
    QStringList keys;
    for (const Receipt& r : m_found) {
        // Field order matches the ten grid titles; the amount has two decimals, e.g. 1234.5 shows
        // as "1234.50".
        rows.push_back({r.number, r.orderDate.toString(QStringLiteral("yyyy-MM-dd")), r.customer, r.summary1, r.summary2,
                        r.handleMan, r.operatorName, QString::number(r.allMoney, 'f', 2), ReceiptStatusText(r.flag),
                        r.remark});
        // keys run parallel to rows, so CurrentKey gives the receipt number of the selected row.
        keys << r.number;
    }
    // select names the receipt to reselect after refilling; 查询 passes none.
    FillResultGrid(DBGrid1, rows, keys, select);
    // Only an explicit 查询 reports an empty result; the rerun on showing stays silent.
    if (m_found.empty() && sayWhenNone)
        ShowInfo(QStringLiteral(" 没有找到记录！    "), this);
    return !m_found.empty();
}

bool TfrmReceiptFind::SpeedButton1Click()
{
    return run(criteria(), true, {});
}

void TfrmReceiptFind::DBGrid1DblClick()
{
    // The dialog closes even when no row is current or no callback is set; then nothing is handed
    // over.
    const QString no = CurrentKey(DBGrid1);
    if (!no.isEmpty() && m_onChosen)
        m_onChosen(no);
    accept();
}

void TfrmReceiptFind::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // On the first show m_last is empty and nothing runs; later shows rerun the stored criteria,
    // not the controls' current values, with the receipt currently selected as the one to
    // reselect.
    if (m_last)
        run(*m_last, false, CurrentKey(DBGrid1));
}

}  // namespace qf
