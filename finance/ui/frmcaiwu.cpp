/*
 * The 财务总表 window: a grid of one month's days, a criteria row with year, month, opening cash and
 * buttons, and a hidden panel for setting the initial cash. Refresh runs MonthCashSummary through
 * TResultsWindow, which signals finished; runFinished then reads the opening and closing cash
 * passed back in the result's extras. Printing uses the month saved at the last refresh rather
 * than the combo boxes' current values, and does nothing until a refresh has rows. The
 * initial-cash panel reads and writes the stored value through the data module's connection.
 */
#include "finance/ui/frmcaiwu.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/refusal.h"
#include "common/ui/editchecks.h"
#include "common/ui/messages.h"
#include "common/ui/resultswindow.h"
#include "documents/ui/printpreview.h"
#include "finance/cashsummary.h"
#include "finance/ledger.h"
#include "finance/ui/monthledger.h"
#include "masterdata/ui/screenframe.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qf {

namespace {

QString money(qint64 cents)
{
    return FormatMoney(FromCents(cents));
}

}  // namespace

TfrmCaiWu::TfrmCaiWu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmCaiWu"));
    setWindowTitle(QStringLiteral("财务总表"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Sets the object name and returns the widget, so each control is created and named in one
    // line.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    m_controls = NewMonthControls(this);
    BitBtn2 = named(new QPushButton(QStringLiteral("设置初始现金结存"), this), "BitBtn2");

    auto* layout = new QVBoxLayout(this);
    m_results = new TResultsWindow(this);
    m_results->setTableName(QStringLiteral("sGrid"));
    m_results->setColumns({{QStringLiteral("日期"), ResultType::Integer, 48},
                           {QStringLiteral("送货金额"), ResultType::Money, 103, QStringLiteral("lab1")},
                           {QStringLiteral("退货金额"), ResultType::Money, 102, QStringLiteral("lab2")},
                           {QStringLiteral("已收款"), ResultType::Money, 95, QStringLiteral("lab3")},
                           {QStringLiteral("进料金额"), ResultType::Money, 104, QStringLiteral("lab4")},
                           {QStringLiteral("退料金额"), ResultType::Money, 104, QStringLiteral("lab5")},
                           {QStringLiteral("已付款"), ResultType::Money, 94, QStringLiteral("lab6")},
                           {QStringLiteral("结存现金"), ResultType::Money, 101, QString(), true}});
    // The cash runs from day to day: the days keep their order.
    m_results->table()->setSortingEnabled(false);
    QBoxLayout* c = m_results->criteriaLayout();
    c->addWidget(m_controls.cboYear);
    c->addWidget(new QLabel(QStringLiteral("年"), this));
    c->addWidget(m_controls.cboMonth);
    c->addWidget(new QLabel(QStringLiteral("月"), this));
    c->addWidget(new QLabel(QStringLiteral("上月现金结存："), this));
    c->addWidget(m_controls.edJieCun);
    c->addStretch(1);
    for (QPushButton* b : {m_controls.btnRefresh, m_controls.Button1, BitBtn2, m_controls.BitBtn1})
        c->addWidget(b);
    // Shows the closing cash of the month, in red when it is negative.
    lab7 = named(new QLabel(QStringLiteral("0.00"), this), "lab7");
    m_results->footerLayout()->addWidget(new QLabel(QStringLiteral("结存现金："), this));
    m_results->footerLayout()->addWidget(lab7);
    m_results->footerLayout()->addStretch(1);

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QHBoxLayout(Panel1);
    edCSJieCun = named(new QLineEdit(Panel1), "edCSJieCun");
    edCSJieCun->setMaximumWidth(140);
    btnOK = named(new QPushButton(QStringLiteral("确定"), Panel1), "btnOK");
    btnCancel = named(new QPushButton(QStringLiteral("取消"), Panel1), "btnCancel");
    panel->addWidget(new QLabel(QStringLiteral("初始现金结存："), Panel1));
    panel->addWidget(edCSJieCun);
    panel->addWidget(btnOK);
    panel->addWidget(btnCancel);
    panel->addStretch(1);
    // Stays hidden until BitBtn2 opens it; Cancel hides it again without storing anything.
    Panel1->hide();
    layout->addWidget(Panel1);
    layout->addWidget(m_results, 1);

    connect(m_controls.btnRefresh, &QPushButton::clicked, this, &TfrmCaiWu::btnRefreshClick);
    connect(m_controls.Button1, &QPushButton::clicked, this, &TfrmCaiWu::Button1Click);
    connect(m_controls.BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmCaiWu::BitBtn2Click);
    connect(btnOK, &QPushButton::clicked, this, &TfrmCaiWu::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, Panel1, &QWidget::hide);
    connect(edCSJieCun, &QLineEdit::editingFinished, this, [this] { CheckEditNumber(edCSJieCun, false, true); });
    connect(m_results, &TResultsWindow::finished, this, &TfrmCaiWu::runFinished);
}

void TfrmCaiWu::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The window is maximised only on its first showing, so later showings keep the size the user
    // chose.
    if (!m_shown) {
        m_shown = true;
        MaximiseInFrame(this);
    }
}

void TfrmCaiWu::btnRefreshClick()
{
    const std::optional<ChosenMonth> chosen = CheckChosenMonth(m_controls.cboYear, m_controls.cboMonth, this);
    if (!chosen)
        return;
    // Saved for printing, which uses this month even if the combo boxes change afterwards.
    const int year = m_year = chosen->year;
    const int month = m_month = chosen->month;
    // Cleared first, so a failed or canceled run leaves no balances from an earlier month.
    m_controls.edJieCun->clear();
    lab7->setText(QStringLiteral("0.00"));
    m_results->run([year, month](const Db& db, Feedback& f) {
        const CashMonth m = MonthCashSummary(db, year, month, &f);
        ResultRows out;
        for (const CashDay& d : m.days) {
            // Each row must match the eight columns set in the constructor: the day, the amounts
            // in order, then the cash after that day.
            QVariantList row{qint64(d.date.day())};
            for (const qint64 amount : d.amounts)
                row << amount;
            row << d.cash;
            out.rows.push_back(row);
        }
        // The balances travel in the extras, not in the rows, for runFinished to read.
        out.extra[QStringLiteral("opening")] = m.opening;
        out.extra[QStringLiteral("closing")] = m.closing;
        return out;
    });
}

void TfrmCaiWu::runFinished(bool ok)
{
    if (!ok)
        return;
    const QVariantMap& x = m_results->extra();
    m_controls.edJieCun->setText(money(x.value(QStringLiteral("opening")).toLongLong()));
    const qint64 closing = x.value(QStringLiteral("closing")).toLongLong();
    lab7->setText(money(closing));
    lab7->setStyleSheet(closing < 0 ? QStringLiteral("color: red") : QString());
    // A successful run that found no days still shows the opening and closing cash before the
    // message.
    if (m_results->model()->rowCount() == 0)
        ShowInfo(QStringLiteral("没有找到记录！"), this);
}

void TfrmCaiWu::Button1Click()
{
    // m_year is 0 until a month has been chosen, so printing needs a refresh that found rows.
    if (m_year == 0 || m_results->model()->rowCount() == 0)
        return;
    MonthLedgerPrint p = MonthPrintOfResults(m_results, lab7->text());
    p.title = windowTitle();
    p.year = m_year;
    p.month = m_month;
    p.openingCaption = QStringLiteral("上月现金结存：");
    p.opening = m_controls.edJieCun->text();
    ShowDocumentPrint(BuildMonthLedgerPrint(p), this);
}

void TfrmCaiWu::BitBtn2Click()
{
    // The stored value is neither shown nor changed unless HasRight grants the right.
    if (!HasRight(Right::SupplierLedger, false, this))
        return;
    RunRefusable(this, [this] {
        edCSJieCun->setText(FormatMoney(FromCents(InitialCash(DM().AdoConn))));
        Panel1->show();
        edCSJieCun->setFocus();
        edCSJieCun->selectAll();
    });
}

void TfrmCaiWu::btnOKClick()
{
    const QString text = edCSJieCun->text().trimmed();
    if (text.isEmpty() || !CheckEditNumber(edCSJieCun, false, true))
        return;
    bool stored = false;
    if (!RunRefusable(this, [&] { stored = SetInitialCash(DM().AdoConn, ToCents(text.toDouble())); },
                      QStringLiteral("设置失败！")))
        return;
    // A refusal thrown inside RunRefusable and a false result from SetInitialCash both end here
    // without success.
    if (!stored) {
        ShowError(QStringLiteral("设置失败！"), this);
        return;
    }
    ShowInfo(QStringLiteral("设置成功！"), this);
    // The panel closes only on success, so a failed value can be corrected and confirmed again.
    Panel1->hide();
}

}  // namespace qf
