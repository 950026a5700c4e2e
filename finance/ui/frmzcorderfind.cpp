/*
 * Search dialog for expense vouchers. The top fields become a VoucherCriteria, and run queries the
 * store with it and lists each voucher found in DBGrid1, keyed by its number. DBGrid2 shows the
 * lines of whichever voucher is current there, and it is refreshed each time the current row
 * moves. A double click hands that voucher's number to m_onChosen and closes the dialog with
 * accept. A successful search is kept in m_last, so every later showing repeats it silently, and
 * database errors appear in a message and leave the earlier results in place.
 */
#include "finance/ui/frmzcorderfind.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/ui/combos.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "finance/ui/resultgrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qf {

TfrmZCOrderFind::TfrmZCOrderFind(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmZCOrderFind"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    edOrderNo = named(new QLineEdit(this), "edOrderNo");
    cboCompany = named(new QComboBox(this), "cboCompany");
    cboOperator = named(new QComboBox(this), "cboOperator");
    for (QComboBox* c : {cboCompany, cboOperator}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    edRemark = named(new QLineEdit(this), "edRemark");
    cboISXJ = named(new QComboBox(this), "cboISXJ");
    // The items are indexed 0 否, 1 是 and 2 blank, and criteria() sends the index itself as the
    // cash filter, so this order must match the 0/1 hint shown beside the box.
    cboISXJ->addItems({QStringLiteral("否"), QStringLiteral("是"), QString()});
    // The blank item starts the dialog with no cash-settled filter.
    cboISXJ->setCurrentIndex(2);
    dtBDate = named(new QDateEdit(MonthStart(true), this), "dtBDate");
    dtEDate = named(new QDateEdit(QDate::currentDate(), this), "dtEDate");
    for (QDateEdit* d : {dtBDate, dtEDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    chkTo = named(new QCheckBox(QStringLiteral("至"), this), "chkTo");
    chkTo->setChecked(true);
    chkTag = named(new QCheckBox(QStringLiteral("状态"), this), "chkTag");
    rdgTag = named(new QGroupBox(this), "rdgTag");
    rdgTag->setEnabled(false);
    m_status = new QButtonGroup(this);
    auto* radios = new QHBoxLayout(rdgTag);
    const QString labels[] = {QStringLiteral("未入帐(0)"), QStringLiteral("已入帐(1)"), QStringLiteral("已作废(2)")};
    // Button ids 0 to 2 become the status value in the criteria, so they follow the numbers in the
    // labels.
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(labels[i], rdgTag);
        radios->addWidget(r);
        m_status->addButton(r, i);
    }

    grid->addWidget(new QLabel(QStringLiteral("单号："), this), 0, 0);
    grid->addWidget(edOrderNo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("收款单位："), this), 0, 2);
    grid->addWidget(cboCompany, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("操作员："), this), 0, 4);
    grid->addWidget(cboOperator, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("备注："), this), 1, 0);
    grid->addWidget(edRemark, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("是否现结单:"), this), 1, 2);
    auto* cash = new QHBoxLayout;
    cash->addWidget(cboISXJ);
    cash->addWidget(new QLabel(QStringLiteral("(0为非现结单，1为现结单)"), this));
    grid->addLayout(cash, 1, 3);
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtBDate);
    dates->addWidget(chkTo);
    dates->addWidget(dtEDate);
    grid->addLayout(dates, 1, 4, 1, 2);
    grid->addWidget(chkTag, 2, 0);
    grid->addWidget(rdgTag, 2, 1, 1, 3);
    btnFind = named(new QPushButton(QStringLiteral("查询&F"), this), "btnFind");
    btnExit = named(new QPushButton(QStringLiteral("退出&X"), this), "btnExit");
    grid->addWidget(btnFind, 2, 4);
    grid->addWidget(btnExit, 2, 5);
    layout->addLayout(grid);
    DBGrid1 = NewResultGrid(QStringLiteral("DBGrid1"),
                            {QStringLiteral("单号"), QStringLiteral("日期"), QStringLiteral("收款单位"),
                             QStringLiteral("操作员"), QStringLiteral("合计金额"), QStringLiteral("状态"),
                             QStringLiteral("是否现结单"), QStringLiteral("备注")},
                            this);
    DBGrid2 = NewResultGrid(QStringLiteral("DBGrid2"),
                            {QStringLiteral("科目"), QStringLiteral("摘要"), QStringLiteral("金额")}, this);
    layout->addWidget(DBGrid1, 3);
    layout->addWidget(DBGrid2, 2);

    // Unchecking 至 only disables the end date; criteria() still reads that date but sets range to
    // false.
    connect(chkTo, &QCheckBox::toggled, dtEDate, &QWidget::setEnabled);
    connect(chkTag, &QCheckBox::toggled, this, [this](bool on) {
        rdgTag->setEnabled(on);
        // An exclusive group cannot leave every button unchecked, so exclusivity is lifted while
        // the radios are set. Turning 状态 on selects 已入帐 (id 1), and turning it off clears all
        // three.
        m_status->setExclusive(false);
        for (QAbstractButton* b : m_status->buttons())
            b->setChecked(on && m_status->id(b) == 1);
        m_status->setExclusive(true);
    });
    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { showLines(); });
    EnterMovesFocus(this);

    FillCombo(cboCompany, QStringLiteral("Company"), QStringLiteral("CName"), QStringLiteral(" where CTag=1 Order by CName"));
    FillCombo(cboOperator, QStringLiteral("Employee"), QStringLiteral("EName"),
              QStringLiteral(" where ENo<>'t01' and ENo in (Select UNo from TUser) Order by ENo"));
    // criteria() reads currentText, so clearing the edit text makes the first search carry an
    // empty company and an empty operator.
    for (QComboBox* c : {cboCompany, cboOperator})
        c->setEditText(QString());
    resize(1000, 620);
}

VoucherCriteria TfrmZCOrderFind::criteria() const
{
    VoucherCriteria c;
    c.orderNo = edOrderNo->text();
    c.company = cboCompany->currentText();
    c.operatorName = cboOperator->currentText();
    c.remark = edRemark->text();
    if (!cboISXJ->currentText().isEmpty())
        c.cash = cboISXJ->currentIndex();
    // A status filter needs both 状态 checked and a radio selected; checkedId is -1 when none is.
    if (chkTag->isChecked() && m_status->checkedId() >= 0)
        c.status = m_status->checkedId();
    c.from = dtBDate->date();
    c.to = dtEDate->date();
    c.range = chkTo->isChecked();
    return c;
}

bool TfrmZCOrderFind::run(const VoucherCriteria& c, bool sayWhenNone, const QString& select)
{
    try {
        // If the query throws, m_found and m_last keep the previous search, so the next showing
        // repeats that one.
        m_found = FindVouchers(DM().AdoConn, c);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
    m_last = c;
    std::vector<QStringList> rows;
    QStringList keys;
    for (const ExpenseVoucher& v : m_found) {
        rows.push_back({v.orderNo, v.orderDate.toString(QStringLiteral("yyyy-MM-dd")), v.company, v.maker,
                        QString::number(v.allMoney, 'f', 2), VoucherStatusText(v.status),
                        v.xjTag == 1 ? QStringLiteral("是") : QStringLiteral("否"), v.remark});
        keys << v.orderNo;
    }
    // keys gives each row its voucher number, which CurrentKey reads later. showEvent passes the
    // number that was current before the refill as select.
    FillResultGrid(DBGrid1, rows, keys, select);
    // Brings DBGrid2 in line with whatever row is current after the refill.
    showLines();
    if (m_found.empty() && sayWhenNone)
        ShowInfo(QStringLiteral("没有找到记录！"), this);
    // Returns false both when nothing matched and when the query failed.
    return !m_found.empty();
}

void TfrmZCOrderFind::showLines()
{
    std::vector<QStringList> rows;
    // The lines are loaded again from the store by the current row's number, not taken from
    // m_found.
    const QString no = CurrentKey(DBGrid1);
    if (!no.isEmpty()) {
        try {
            // An unknown number or a failed load leaves DBGrid2 empty, and a line without an
            // amount shows a blank cell.
            if (const std::optional<ExpenseVoucher> v = VoucherStore(DM().AdoConn).load(no))
                for (const VoucherLine& l : v->lines)
                    rows.push_back({l.subject, l.summary, l.amount ? QString::number(*l.amount, 'f', 2) : QString()});
        } catch (const SqlError& e) {
            ShowSqlError(e, this);
        }
    }
    FillResultGrid(DBGrid2, rows, {});
}

bool TfrmZCOrderFind::btnFindClick()
{
    return run(criteria(), true, {});
}

void TfrmZCOrderFind::DBGrid1DblClick()
{
    const QString no = CurrentKey(DBGrid1);
    // The dialog closes with accept even when no row is current or no callback is set.
    if (!no.isEmpty() && m_onChosen)
        m_onChosen(no);
    accept();
}

void TfrmZCOrderFind::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Repeats the last successful search without the no-records message, passing the current row's
    // number as the one to select.
    if (m_last)
        run(*m_last, false, CurrentKey(DBGrid1));
}

}  // namespace qf
