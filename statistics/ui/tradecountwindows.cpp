/*
 * Implements the sales and goods-receipt summaries and the detail windows for sales, receipts and
 * customer returns. A summary totals each company over the period, refreshes its chart pane with
 * the same criteria on every run, and opens the detail screen of its command on a double click,
 * with showCompany filling in the dates and company and then counting. A detail window counts
 * either per goods item or per document, and m_mode records which columns the table has. A
 * document run keeps its whole result in m_documents, which the totals labels, the return-profit
 * labels and the floating panel of a document's lines read. A sales run also recounts an open
 * return window with the same criteria.
 */
#include "statistics/ui/tradecountwindows.h"

#include "app/datamodule.h"
#include "common/documenttables.h"
#include "common/feedback.h"
#include "common/ui/combos.h"
#include "common/ui/dragmove.h"
#include "common/ui/messages.h"
#include "masterdata/codename.h"
#include "report/listprint.h"
#include "report/ui/resultsprint.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"
#include "statistics/ui/summarychartpane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qf {

namespace {

const QString kNothingFound = QStringLiteral(" 没有找到记录！    ");
const QString kAreaNotFound = QStringLiteral("请输入正确的区域编号或名称！");

// Amounts are held as qint64 cents and formatted as the model formats a Money column.
QString money(qint64 cents)
{
    return TResultModel::displayText(ResultType::Money, cents);
}

std::vector<ResultColumn> goodsColumns()
{
    return {{QStringLiteral("货物编号"), ResultType::Text, 85}, {QStringLiteral("品名规格"), ResultType::Text, 170},
            {QStringLiteral("颜色"), ResultType::Text, 85},     {QStringLiteral("单位"), ResultType::Text, 85},
            {QStringLiteral("数量"), ResultType::Number, 85},   {QStringLiteral("金额"), ResultType::Money, 102}};
}

// Seven columns, plus three when the kind has profit; the order must match the values
// showDocumentLines puts into each line.
std::vector<ResultColumn> lineColumns(bool profit)
{
    std::vector<ResultColumn> c{{QStringLiteral("货物编号"), ResultType::Text, 81},
                                {QStringLiteral("品名规格"), ResultType::Text, 146},
                                {QStringLiteral("颜色"), ResultType::Text, 47},
                                {QStringLiteral("单位"), ResultType::Text, 47},
                                {QStringLiteral("数量"), ResultType::Number, 66},
                                {QStringLiteral("单价"), ResultType::Number, 62},
                                {QStringLiteral("金额"), ResultType::Money, 85}};
    if (profit) {
        c.emplace_back(QStringLiteral("平均进价"), ResultType::Number, 70);
        c.emplace_back(QStringLiteral("产品成本"), ResultType::Money, 85);
        c.emplace_back(QStringLiteral("产品利润"), ResultType::Money, 85);
    }
    return c;
}

// A document as a line of the document table: number, date, company,
// 本单金额, [产品成本,] the charges, [本单利润].
QVariantList documentLine(int kind, const DocumentCountRow& d)
{
    // The order matches documentColumns. With profit, 产品成本 follows 本单金额 and 本单利润 comes last, so a
    // kind with two charges gives 4 + 1 + 2 + 1 = 8 values.
    QVariantList row{d.orderNo, d.date, d.company, d.allMoney};
    if (HasProfit(kind))
        row << d.productCost;
    for (qint64 charge : d.charges)
        row << charge;
    if (HasProfit(kind))
        row << d.profit;
    return row;
}

// The document totals in the order of the document table's money columns.
std::vector<qint64> totalsLine(int kind, const DocumentTotals& t)
{
    // The same order as documentLine without its first three values, so index i of the result
    // lands on labHJ[i]. With profit and two charges this gives allMoney, productCost, charge 1,
    // charge 2, profit.
    std::vector<qint64> out{t.allMoney};
    if (HasProfit(kind))
        out.push_back(t.productCost);
    out.insert(out.end(), t.charges.begin(), t.charges.end());
    if (HasProfit(kind))
        out.push_back(t.profit);
    return out;
}

}  // namespace

// ---- the summaries

TCompanyCountWindow::TCompanyCountWindow(int kind, int companyTag, const QString& companyCaption,
                                         const QString& detailCommand, QWidget* parent)
    : TSummaryCountWindow(companyTag, companyCaption, kAreaNotFound, parent), m_kind(kind),
      m_detailCommand(detailCommand)
{
    // The summary table has two columns, company and amount, so the amount that is totalled is
    // column 1, and the print puts two columns of rows on a page.
    m_amountColumn = 1;
    m_rowMask = QStringLiteral("0.00");
    m_pageColumns = 2;
    m_textColumns = {1};
    // InOrderC charts goods receipts; every other kind charts sales.
    m_charts = new TSummaryChartPane(kind == Kind::InOrderC ? ChartSource::GoodsReceipts : ChartSource::Sales, this);
    m_charts->setObjectName(QStringLiteral("chartPane"));
    // With 导出 in the criteria row, the window still fits a 1366 × 768 screen.
    m_charts->setMinimumWidth(290);
    sideLayout()->addWidget(m_charts);
}

std::function<ResultRows(const Db&, Feedback&)> TCompanyCountWindow::job(const DateRange& period,
                                                                         const QString& company)
{
    const CompanyCountCriteria criteria{m_kind, period, company};
    // The charts follow each run's criteria, computed beside it.
    m_charts->refresh({period, company});
    // The returned job runs on the results window's worker while the charts run on the pane's own
    // worker, so the two counts go on at the same time. Each row holds the two values that
    // TfrmCount and TfrmInCount set up as columns.
    return [criteria](const Db& db, Feedback& f) {
        ResultRows out;
        for (const CompanyCountRow& r : CompanyCount(db, criteria, &f))
            out.rows.push_back({r.company, r.amount});
        return out;
    };
}

// openScreen gives nullptr when the screen was not opened, and the cast gives nullptr when the
// command opens some other window; in both cases the double click does nothing.
void TCompanyCountWindow::rowActivated(const QString& company)
{
    // The detail of the row's company over the period the row was counted
    // for, so that its total is the row's.
    if (auto* detail = qobject_cast<TDetailCountWindow*>(openScreen(this, m_detailCommand)))
        detail->showCompany(company, m_period);
}

TfrmCount::TfrmCount(QWidget* parent)
    : TCompanyCountWindow(Kind::OutOrder, 0, QStringLiteral("客户"), QStringLiteral("N6"), parent)
{
    setObjectName(QStringLiteral("TfrmCount"));
    setWindowTitle(QStringLiteral("销售统计总表"));
    m_printTitle = QStringLiteral("销售统计总表");
    results()->setColumns({{QStringLiteral("客户"), ResultType::Text, 340},
                           {QStringLiteral("销售金额"), ResultType::Money, 170}});
}

TfrmInCount::TfrmInCount(QWidget* parent)
    : TCompanyCountWindow(Kind::InOrderC, 1, QStringLiteral("供应商"), QStringLiteral("N28"), parent)
{
    setObjectName(QStringLiteral("TfrmInCount"));
    setWindowTitle(QStringLiteral("进仓统计总表"));
    m_printTitle = QStringLiteral("进仓统计总表");
    // Only this summary sets its printed column titles; TfrmCount prints the table's own titles.
    m_printTitles = {QStringLiteral("供应商"), QStringLiteral("进仓")};
    results()->setColumns({{QStringLiteral("供应商"), ResultType::Text, 340},
                           {QStringLiteral("进仓金额"), ResultType::Money, 170}});
}

// ---- the details

TDetailCountWindow::TDetailCountWindow(const DetailCountSetup& setup, QWidget* parent)
    : TCountWindow(setup.companyTag, setup.companyCaption, kAreaNotFound, parent), m_setup(setup)
{
    setObjectName(QLatin1String(setup.objectName));
    setWindowTitle(setup.caption);

    cboISXJ = new QComboBox(this);
    cboISXJ->setObjectName(QStringLiteral("cboISXJ"));
    cboISXJ->addItems({QStringLiteral("否"), QStringLiteral("是"), QString()});
    // Index 2 is the blank item and means no filter; criteria() sets c.cash only for index 0 (否)
    // or 1 (是).
    cboISXJ->setCurrentIndex(2);
    extraCriteria()->addWidget(new QLabel(QStringLiteral("是否现结单:"), this));
    extraCriteria()->addWidget(cboISXJ);

    chkGoods = new QCheckBox(QStringLiteral("按货物统计()按货物统计时才能指定类别，编号品名规格"), this);
    chkGoods->setObjectName(QStringLiteral("chkGoods"));
    chkGoods->setToolTip(QStringLiteral("(按货物统计时才能指定类别、编号、品名规格)"));
    chkGoods->setChecked(true);
    cboType = editableCombo("cboType");
    cboType->setMinimumWidth(120);
    // Lists the categories ordered by TypeNo; the edit text is then blanked so the category starts
    // open.
    FillCombo(cboType, QStringLiteral("GType"), QStringLiteral("TypeName"), QStringLiteral(" Order by TypeNo"));
    cboType->setEditText(QString());
    edGNo = new QLineEdit(this);
    edGNo->setObjectName(QStringLiteral("edGNo"));
    edGNo->setMaxLength(10);
    edGName = new QLineEdit(this);
    edGName->setObjectName(QStringLiteral("edGName"));
    edGName->setMaxLength(30);
    auto* goodsRow = new QHBoxLayout;
    goodsRow->addWidget(chkGoods);
    goodsRow->addWidget(new QLabel(QStringLiteral("货物类别："), this));
    goodsRow->addWidget(cboType);
    goodsRow->addWidget(new QLabel(QStringLiteral("货物编号："), this));
    goodsRow->addWidget(edGNo);
    goodsRow->addWidget(new QLabel(QStringLiteral("品名规格："), this));
    goodsRow->addWidget(edGName);
    goodsRow->addStretch(1);
    criteriaRows()->addLayout(goodsRow);

    results()->setTableName(QStringLiteral("DBGrid1"));
    results()->setColumns(goodsColumns());

    // The totals under the table: 合计： labHJ4 ...
    auto* totals = new QHBoxLayout;
    auto* sumCaption = new QLabel(QStringLiteral("合计："), this);
    totals->addWidget(sumCaption);
    // One label per money column of the document table, which is every column after 单号, 日期 and the
    // company. With profit and two charges that is 8 - 3 = 5 labels, named labHJ4 to labHJ8.
    const std::size_t count = documentColumns().size() - 3;
    for (std::size_t i = 0; i < count; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("labHJ%1").arg(4 + i));
        l->setMinimumWidth(80);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(l);
        labHJ.push_back(l);
    }
    // Only sales get the return-profit and total-profit labels, and runFinished writes them only
    // for a result with withReturns set, which only the OutOrder branch of run sets.
    if (setup.kind == Kind::OutOrder) {
        labBackLiRun = new QLabel(this);
        labBackLiRun->setObjectName(QStringLiteral("labBackLiRun"));
        labZongLiRun = new QLabel(this);
        labZongLiRun->setObjectName(QStringLiteral("labZongLiRun"));
        totals->addSpacing(20);
        totals->addWidget(labBackLiRun);
        totals->addSpacing(20);
        totals->addWidget(labZongLiRun);
    }
    totals->addStretch(1);
    results()->addTotalsLine(QList<QLabel*>{sumCaption} + QList<QLabel*>(labHJ.begin(), labHJ.end()));
    results()->addTotalsLine({labBackLiRun});
    results()->addTotalsLine({labZongLiRun});
    results()->footerLayout()->addLayout(totals);

    // The floating panel of one document's lines.
    panProduct = new QFrame(this);
    panProduct->setObjectName(QStringLiteral("panProduct"));
    panProduct->setFrameShape(QFrame::Panel);
    panProduct->setFrameShadow(QFrame::Raised);
    panProduct->setAutoFillBackground(true);
    auto* panLayout = new QVBoxLayout(panProduct);
    labOrderNo = new QLabel(QStringLiteral("单号："), panProduct);
    labOrderNo->setObjectName(QStringLiteral("labOrderNo"));
    // The order-number label is the handle by which DragMovesPanel lets the panel be dragged.
    labOrderNo->setCursor(Qt::SizeAllCursor);
    m_lines = new TResultModel(panProduct);
    m_lines->setColumns(lineColumns(HasProfit(setup.kind)));
    sgProduct = new QTableView(panProduct);
    sgProduct->setObjectName(QStringLiteral("sgProduct"));
    sgProduct->setModel(m_lines);
    sgProduct->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgProduct->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgProduct->verticalHeader()->setDefaultSectionSize(22);
    // The widths come from lineColumns, because this table is a plain QTableView over the model
    // and not the results window.
    for (int c = 0; c < m_lines->columnCount(); ++c)
        sgProduct->setColumnWidth(c, m_lines->columns()[size_t(c)].width);
    auto* close = new QPushButton(QStringLiteral("关闭"), panProduct);
    close->setObjectName(QStringLiteral("btnClosePanel"));
    auto* panTop = new QHBoxLayout;
    panTop->addWidget(labOrderNo, 1);
    panTop->addWidget(close);
    panLayout->addLayout(panTop);
    panLayout->addWidget(sgProduct);
    // The panel is 860 pixels wide when the three profit columns are added, and 640 otherwise.
    panProduct->setGeometry(40, 140, HasProfit(setup.kind) ? 860 : 640, 280);
    panProduct->hide();
    DragMovesPanel(panProduct, labOrderNo);
    connect(close, &QPushButton::clicked, panProduct, &QWidget::hide);

    connect(results(), &TResultsWindow::finished, this, &TDetailCountWindow::runFinished);
    connect(results(), &TResultsWindow::rowActivated, this, &TDetailCountWindow::showDocumentLines);
    // The category is checked when its edit is left; a match replaces the typed code or part with
    // the full name.
    connect(cboType->lineEdit(), &QLineEdit::editingFinished, this, &TDetailCountWindow::checkCategory);
    connect(chkGoods, &QCheckBox::clicked, this, &TDetailCountWindow::chkGoodsClicked);
    // A company typed over the one of a summary row is a part of a name again.
    connect(cboCustomer->lineEdit(), &QLineEdit::textEdited, this, [this] { m_exactCompany.clear(); });
    // Picking an entry from the list also drops the exact match that a summary row set.
    connect(cboCustomer, &QComboBox::activated, this, [this] { m_exactCompany.clear(); });
}

// Only the first three columns are not money. The totals labels and the document print, which sums
// every column from index 3 on, rely on that.
std::vector<ResultColumn> TDetailCountWindow::documentColumns() const
{
    std::vector<ResultColumn> c{{QStringLiteral("单号"), ResultType::Text, 75},
                                {QStringLiteral("日期"), ResultType::Date, 88},
                                {m_setup.companyTitle, ResultType::Text, 173},
                                {QStringLiteral("本单金额"), ResultType::Money, 92}};
    const bool profit = HasProfit(m_setup.kind);
    if (profit)
        c.emplace_back(QStringLiteral("产品成本"), ResultType::Money, 92);
    for (const ChargeColumn& ch : ChargesOf(m_setup.kind))
        c.emplace_back(ch.title, ResultType::Money, 84);
    if (profit)
        c.emplace_back(QStringLiteral("本单利润"), ResultType::Money, 92);
    return c;
}

void TDetailCountWindow::chkGoodsClicked(bool checked)
{
    // When the setup checks profit rights, leaving goods mode needs Right::ByGoodsWithProfit;
    // without it the box is checked again.
    if (m_setup.profitRights && !checked && !HasRight(Right::ByGoodsWithProfit, false, this))
        chkGoods->setChecked(true);
}

bool TDetailCountWindow::checkCategory()
{
    const QString text = cboType->currentText().trimmed();
    if (text.isEmpty())
        return true;
    // A SQL error is shown and counts as invalid; text that matches nothing shows the source's
    // notFound message and puts the focus back on the combo.
    try {
        if (const auto found = ResolveCodeOrName(DM().AdoConn, goodsCategorySource(), text)) {
            cboType->setEditText(found->name);
            return true;
        }
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
    ShowInfo(goodsCategorySource().notFound, this);
    cboType->setFocus();
    return false;
}

DetailCountCriteria TDetailCountWindow::criteria() const
{
    DetailCountCriteria c;
    c.kind = m_setup.kind;
    c.period = m_period;
    c.company = cboCustomer->currentText().trimmed();
    // The match is exact only while the combo still shows the company a summary row put there;
    // typing or picking another company clears m_exactCompany through the constructor's
    // connections.
    c.exactCompany = !m_exactCompany.isEmpty() && c.company == m_exactCompany;
    if (cboISXJ->currentIndex() == 0 || cboISXJ->currentIndex() == 1)
        c.cash = cboISXJ->currentIndex();
    // The goods filters are taken only in goods mode; in document mode they are ignored even when
    // filled in.
    if (chkGoods->isChecked()) {
        c.goodsNo = edGNo->text().trimmed();
        c.goodsName = edGName->text().trimmed();
        c.category = cboType->currentText().trimmed();
    }
    return c;
}

void TDetailCountWindow::btnCountClick()
{
    run(false);
}

void TDetailCountWindow::run(bool quiet)
{
    // The labels are cleared first, so a refused period or a new run never shows the totals of the
    // previous run.
    for (QLabel* l : labHJ)
        l->clear();
    if (labBackLiRun) {
        labBackLiRun->clear();
        labZongLiRun->clear();
    }
    // takePeriod sets m_period, which criteria() reads, so it must come before criteria().
    if (!takePeriod())
        return;
    m_quiet = quiet;
    panProduct->hide();
    // m_last keeps these criteria so that runFinished can pass them on to an open return window.
    m_last = criteria();
    const DetailCountCriteria c = m_last;
    if (chkGoods->isChecked()) {
        // m_mode 1 means goods rows and 0 means documents; runFinished, showDocumentLines and
        // btnPrintClick branch on it.
        m_mode = 1;
        results()->setTableName(QStringLiteral("DBGrid1"));
        results()->setColumns(goodsColumns());
        results()->run([c](const Db& db, Feedback& f) {
            ResultRows out;
            for (const GoodsCountRow& r : GoodsCount(db, c, &f))
                out.rows.push_back({r.gno, r.gname, r.gcolor, r.gunit, r.quantity, r.amount});
            return out;
        });
        return;
    }
    m_mode = 0;
    results()->setTableName(QStringLiteral("sGrid"));
    results()->setColumns(documentColumns());
    // The job writes into this shared result, which becomes m_documents only in runFinished.
    // Resetting m_documents now makes a double click during the run show no panel.
    auto pending = std::make_shared<DocumentCountResult>();
    m_pending = pending;
    m_documents.reset();
    results()->run([c, pending](const Db& db, Feedback& f) {
        // A sales count also gathers the returns. The table gets only the sales rows and totals,
        // while the return profit and total profit are kept for the two extra labels.
        if (c.kind == Kind::OutOrder) {
            SalesProfitCount s = SalesWithReturns(db, c, &f);
            pending->rows = std::move(s.sales);
            pending->totals = s.salesTotals;
            pending->withReturns = true;
            pending->returnsFound = !s.returns.empty();
            pending->returnProfit = s.returnTotals.profit;
            pending->totalProfit = s.totalProfit;
        } else {
            pending->rows = DocumentCount(db, c, &f);
            pending->totals = TotalsOf(c.kind, pending->rows);
        }
        ResultRows out;
        out.rows.reserve(pending->rows.size());
        for (const DocumentCountRow& d : pending->rows)
            out.rows.push_back(documentLine(c.kind, d));
        return out;
    });
}

void TDetailCountWindow::runFinished(bool ok)
{
    if (!ok)
        return;
    const bool empty = results()->model()->rowCount() == 0;
    if (m_mode == 1) {
        if (empty) {
            if (!m_quiet)
                ShowInfo(kNothingFound, this);
            return;
        }
        // In goods mode the total is column 5 (金额) in cents. It is hidden when the setup checks
        // profit rights and HasRight refuses.
        labHJ[0]->setText(money(results()->model()->sumCents(5)));
        labHJ[0]->setVisible(!m_setup.profitRights || HasRight(Right::ByGoodsWithProfit, true, this));
        return;
    }
    // Takes the finished run's result and leaves m_pending empty.
    m_documents = std::move(m_pending);
    labHJ[0]->setVisible(true);
    // With no returns found, the return profit shows "0" rather than a money amount.
    if (m_documents->withReturns) {
        labBackLiRun->setText(QStringLiteral("退货利润：") +
                              (m_documents->returnsFound ? money(m_documents->returnProfit) : QStringLiteral("0")));
        labZongLiRun->setText(QStringLiteral("总利润：") + money(m_documents->totalProfit));
        // A return window that is open shows the returns just counted.
        if (auto* back = qobject_cast<TDetailCountWindow*>(findScreen(this, QStringLiteral("N46"))))
            if (back != this && back->kind() == Kind::BackOrder)
                back->countDocumentsLike(m_last, cboISXJ->currentIndex(), true);
    }
    // The empty message comes after the return labels, so a sales run without sales still shows
    // the return profit and still updates an open return window.
    if (empty) {
        if (!m_quiet)
            ShowInfo(kNothingFound, this);
        return;
    }
    // The totals are index-aligned with labHJ, and the loop stops at the shorter of the two lists.
    const std::vector<qint64> totals = totalsLine(m_setup.kind, m_documents->totals);
    for (std::size_t i = 0; i < labHJ.size() && i < totals.size(); ++i)
        labHJ[i]->setText(money(totals[i]));
}

// QLineEdit emits textEdited only for user edits, so setEditText does not clear m_exactCompany. It
// is set after the edit text anyway, and the run counts that company exactly.
void TDetailCountWindow::showCompany(const QString& company, const DateRange& period)
{
    dtBDate->setDate(period.from);
    dtEDate->setDate(period.to);
    cboCustomer->setEditText(company);
    m_exactCompany = company;
    run(false);
}

void TDetailCountWindow::countDocumentsLike(const DetailCountCriteria& c, int cashIndex, bool quiet)
{
    // setChecked does not emit clicked, so forcing document mode here skips the right check of
    // chkGoodsClicked. A quiet run shows no "没有找到记录" message.
    chkGoods->setChecked(false);
    dtBDate->setDate(c.period.from);
    dtEDate->setDate(c.period.to);
    cboCustomer->setEditText(c.company);
    m_exactCompany = c.exactCompany ? c.company : QString();
    cboISXJ->setCurrentIndex(cashIndex);
    run(quiet);
}

void TDetailCountWindow::showDocumentLines(int row)
{
    // Panels open only in document mode, when a result exists and the row lies inside it.
    if (m_mode != 0 || !m_documents || row < 0 || row >= int(m_documents->rows.size()))
        return;
    const DocumentCountRow& d = m_documents->rows[size_t(row)];
    // A row with an empty order number opens no panel.
    if (d.orderNo.isEmpty())
        return;
    const bool profit = HasProfit(m_setup.kind);
    std::vector<QVariantList> lines;
    for (const DocumentCountLine& l : d.lines) {
        QVariantList line{l.gno, l.gname, l.gcolor, l.gunit, l.count, l.price, l.amount};
        // The three profit values match the three extra columns of lineColumns(true).
        if (profit)
            line << l.avePrice << l.cost << l.profit;
        lines.push_back(line);
    }
    labOrderNo->setText(QStringLiteral("单号：") + d.orderNo);
    m_lines->setRows(std::move(lines));
    panProduct->show();
    panProduct->raise();
}

void TDetailCountWindow::btnPrintClick()
{
    if (results()->isRunning() || results()->model()->rowCount() == 0)
        return;
    if (m_mode == 1) {
        // With profit rights, a goods print needs Right::DetailPrintPreview. The amount column is
        // summed only when the profit right is held, or when the setup does not check it.
        if (m_setup.profitRights && !HasRight(Right::DetailPrintPreview, false, this))
            return;
        const bool sum = !m_setup.profitRights || HasRight(Right::ByGoodsWithProfit, true, this);
        PrintResultList(results(), m_setup.goodsPrintTitle, periodText(), {}, {}, [sum](report::ListPrint& lp) {
            lp.columns[4].mask = QStringLiteral("0.00");
            lp.columns[5].mask = QStringLiteral("0.00");
            lp.columns[5].sum = sum;
            lp.sumLabel = QStringLiteral("总计金额：");
            lp.titlePt = 18;
            lp.marginsMm = QMarginsF(10, 8, 8, 10);
        });
        return;
    }
    QStringList titles = results()->titles();
    // Only the printed title of the company column changes, for example to "客户名称" for sales.
    titles[2] = m_setup.companyPrintTitle;
    PrintResultList(results(), m_setup.documentPrintTitle, periodText(), titles, {}, [](report::ListPrint& lp) {
        // Every column from index 3 on is money, so each one gets a total under the "合计：" label.
        for (std::size_t c = 3; c < lp.columns.size(); ++c)
            lp.columns[c].sum = true;
        lp.sumLabel = QStringLiteral("合计：");
        lp.titlePt = 18;
        lp.marginsMm = QMarginsF(10, 5, 5, 10);
    });
}

void TDetailCountWindow::btnExportClick()
{
    if (results()->isRunning() || results()->model()->rowCount() == 0)
        return;
    // Exports under the setup's export title with the period of the last run, for goods and
    // document rows alike.
    ExportWithRight(this, results()->listSheet(m_setup.exportTitle, {1}, m_period));
}

TfrmInCount2::TfrmInCount2(QWidget* parent)
    : TDetailCountWindow({Kind::InOrderC, "TfrmInCount2", QStringLiteral("进仓明细表"), 1, QStringLiteral("供应商"),
                          QStringLiteral("供应商名称"), QStringLiteral("供应商"), QStringLiteral("进仓明细统计报表"),
                          QStringLiteral("进仓单据统计表"), QStringLiteral("进仓明细统计表"), false},
                         parent)
{
}

TfrmCount2::TfrmCount2(QWidget* parent)
    : TDetailCountWindow({Kind::OutOrder, "TfrmCount2", QStringLiteral("销售明细统计"), 0, QStringLiteral("客户"),
                          QStringLiteral("客户名称"), QStringLiteral("客户名称"), QStringLiteral("销售明细统计报表"),
                          QStringLiteral("销售单据统计表"), QStringLiteral("销售明细统计表"), true},
                         parent)
{
}

TfrmBackCount::TfrmBackCount(QWidget* parent)
    : TDetailCountWindow({Kind::BackOrder, "TfrmBackCount", QStringLiteral("客户退货明细统计"), 0,
                          QStringLiteral("客户"), QStringLiteral("客户名称"), QStringLiteral("客户名称"),
                          QStringLiteral("客户退货明细统计报表"), QStringLiteral("客户退货单据统计表"),
                          QStringLiteral("客户退货明细统计表"), true},
                         parent)
{
}

}  // namespace qf
