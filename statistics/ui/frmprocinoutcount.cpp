/*
 * Builds the "货物进出统计" screen, a per-goods-item count of one month. The year, month, goods number,
 * name, category and checkbox fill an InOutCriteria. SpeedButton1Click hands that criteria to the
 * results window's worker, which turns each InOutRow into a nine-column row. runFinished reports
 * an empty successful run. Printing and export reuse the table and the period text of the last
 * run, and they do nothing while a run is going or while the table is empty.
 */
#include "statistics/ui/frmprocinoutcount.h"

#include "common/feedback.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "masterdata/codename.h"
#include "masterdata/ui/codenamefield.h"
#include "masterdata/ui/screenframe.h"
#include "report/listprint.h"
#include "report/ui/resultsprint.h"
#include "session/ui/rights.h"
#include "statistics/inoutcount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf {

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace

TfrmProcInOutCount::TfrmProcInOutCount(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmProcInOutCount"));
    setWindowTitle(QStringLiteral("货物进出统计"));
    setAttribute(Qt::WA_DeleteOnClose);

    const QDate today = QDate::currentDate();
    cboYear = named(new QComboBox(this), "cboYear");
    // Only last year and this year are offered, and index 1 selects this year; on a day of year Y
    // the items are Y-1 and Y.
    cboYear->addItems({QString::number(today.year() - 1), QString::number(today.year())});
    cboYear->setCurrentIndex(1);
    cboMonth = named(new QComboBox(this), "cboMonth");
    for (int m = 1; m <= 12; ++m)
        cboMonth->addItem(QString::number(m));
    // QDate::month() runs 1 to 12 while the indexes run 0 to 11, so month 5 selects index 4, the
    // item "5".
    cboMonth->setCurrentIndex(today.month() - 1);
    // Any year may be typed; what is no month is refused when counting.
    for (QComboBox* c : {cboYear, cboMonth}) {
        c->setEditable(true);
        // NoInsert keeps typed text out of the lists, so they stay at two years and twelve months
        // whatever is typed.
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    edCNo = named(new QLineEdit(this), "edCNo");
    edCType = named(new QLineEdit(this), "edCType");
    edCType->setMinimumWidth(160);
    cboType = named(new TCodeNameField(goodsCategorySource(), this), "cboType");
    cboType->setMinimumWidth(120);
    chk1 = named(new QCheckBox(QStringLiteral("仅显示有进出数或有结存的货物"), this), "chk1");
    chk1->setChecked(true);
    SpeedButton1 = named(new QPushButton(QStringLiteral("统计&C"), this), "SpeedButton1");
    btnPrint = named(new QPushButton(QStringLiteral("打印预览&P"), this), "btnPrint");
    SpeedButton2 = named(new QPushButton(QStringLiteral("导出&O"), this), "SpeedButton2");
    bntExit = named(new QPushButton(QStringLiteral("退出&X"), this), "bntExit");

    m_results = new TResultsWindow(this);
    m_results->setTableName(QStringLiteral("DBGrid1"));
    m_results->setWheelMovesRow(true);
    // The nine columns fix the order in which SpeedButton1Click must push each row's values.
    m_results->setColumns({{QStringLiteral("货物编号"), ResultType::Text, 102},
                           {QStringLiteral("品名规格"), ResultType::Text, 273},
                           {QStringLiteral("颜色"), ResultType::Text, 57},
                           {QStringLiteral("单位"), ResultType::Text, 50},
                           {QStringLiteral("上月结存"), ResultType::Quantity, 76},
                           {QStringLiteral("入库数量"), ResultType::Quantity, 79},
                           {QStringLiteral("出库数量"), ResultType::Quantity, 71},
                           {QStringLiteral("盘盈盘亏数"), ResultType::Quantity, 84},
                           {QStringLiteral("本月结存"), ResultType::Quantity, 78}});

    auto* rows = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("年"), this));
    top->addWidget(cboYear);
    top->addWidget(new QLabel(QStringLiteral("月"), this));
    top->addWidget(cboMonth);
    top->addWidget(new QLabel(QStringLiteral("货物编号:"), this));
    top->addWidget(edCNo);
    top->addWidget(new QLabel(QStringLiteral("品名规格:"), this));
    top->addWidget(edCType);
    top->addWidget(new QLabel(QStringLiteral("货物类别："), this));
    top->addWidget(cboType);
    top->addStretch(1);
    auto* second = new QHBoxLayout;
    second->addWidget(chk1);
    second->addStretch(1);
    for (QPushButton* b : {SpeedButton1, btnPrint, SpeedButton2, bntExit})
        second->addWidget(b);
    rows->addLayout(top);
    rows->addLayout(second);
    // Both rows of criteria go into the results window's criteria area, above its table.
    m_results->criteriaLayout()->addLayout(rows);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_results);

    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmProcInOutCount::SpeedButton1Click);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmProcInOutCount::btnPrintClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmProcInOutCount::SpeedButton2Click);
    connect(bntExit, &QPushButton::clicked, this, &QWidget::close);
    // runFinished only reacts to a successful run, so a failed run shows no extra message from
    // this window.
    connect(m_results, &TResultsWindow::finished, this, &TfrmProcInOutCount::runFinished);
    EnterMovesFocus(this);
}

void TfrmProcInOutCount::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The category list is read from the database on the first show only. Its edit text is then
    // blanked so that no category is preselected and the count starts without that filter.
    if (!m_shown) {
        m_shown = true;
        cboType->fill();
        cboType->setEditText(QString());
        MaximiseInFrame(this);
    }
}

void TfrmProcInOutCount::SpeedButton1Click()
{
    // Blank text is refused here before parsing, because toInt on blank text would give 0 and fall
    // into the less specific message below.
    if (cboYear->currentText().trimmed().isEmpty() || cboMonth->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请指定要统计的年月份！"), this);
        return;
    }
    // The typed category must resolve before a run starts; when it does not, the click ends here.
    if (!cboType->resolve(false))
        return;
    InOutCriteria c;
    c.year = cboYear->currentText().trimmed().toInt();
    c.month = cboMonth->currentText().trimmed().toInt();
    // toInt gives 0 for text that is not a number, and a month of 0 or 13 makes the QDate invalid.
    // So "13" or "abc" ends here with "输入的年月不正确！", while a year with month 5 passes.
    if (!QDate(c.year, c.month, 1).isValid()) {
        ShowInfo(QStringLiteral("输入的年月不正确！"), this);
        return;
    }
    c.goodsNo = edCNo->text();
    c.goodsName = edCType->text();
    c.category = cboType->currentText();
    c.onlyMoving = chk1->isChecked();
    // m_today is passed as setToday left it; the count uses it to decide the current month.
    c.today = m_today;
    // The period text is taken before the run, so print and export show the month of the rows on
    // screen even if the combos change later.
    m_period = InOutPeriodText(c.year, c.month);
    // The criteria are captured by value because the job runs on the worker with its own Db and
    // Feedback and must not read the widgets.
    m_results->run([c](const Db& db, Feedback& f) {
        ResultRows out;
        for (const InOutRow& r : InOutCount(db, c, &f))
            out.rows.push_back({r.gno, r.gname, r.gcolor, r.gunit, r.opening, r.in, r.out, r.counted, r.closing});
        return out;
    });
}

void TfrmProcInOutCount::runFinished(bool ok)
{
    if (ok && m_results->model()->rowCount() == 0)
        ShowInfo(QStringLiteral("没有统计记录!"), this);
}

void TfrmProcInOutCount::btnPrintClick()
{
    if (m_results->isRunning() || m_results->model()->rowCount() == 0)
        return;
    // The print keeps the default columns and sums; the lambda only sets a 20 pt title and
    // margins, given as left, top, right, bottom.
    PrintResultList(m_results, QStringLiteral("货物进出统计表"), m_period, {}, {}, [](report::ListPrint& lp) {
        lp.titlePt = 20;
        lp.marginsMm = QMarginsF(10, 5, 5, 10);
    });
}

void TfrmProcInOutCount::SpeedButton2Click()
{
    if (m_results->isRunning() || m_results->model()->rowCount() == 0)
        return;
    // The sheet is titled with the window title plus "报表", that is "货物进出统计报表", and carries the
    // period text of the last run.
    ExportWithRight(this, m_results->listSheet(windowTitle() + QStringLiteral("报表"), {1}, m_period));
}

}  // namespace qf
