#pragma once
// The statistics of the trade documents.
//
// Summaries (the summary window, one line per company, with the charts of
// the same criteria beside the table: the months, the top goods and the top
// companies):
//   TfrmCount   "销售统计总表": posted sales per customer; a double click opens
//               the sales detail (销售明细表) of that customer;
//   TfrmInCount "进仓统计总表": posted goods receipts per supplier; a double
//               click opens the goods-receipt detail (进仓明细表).
// Details (one detail window configured by the kind of document):
//   TfrmInCount2  "进仓明细表"       goods receipts;
//   TfrmCount2    "销售明细统计"     sales, with cost, profit and the returns' profit;
//   TfrmBackCount "客户退货明细统计" customer returns, with cost and profit.
// A detail counts per goods item (goods mode, `chkGoods` ticked) or per
// document (document mode); in document mode a double click on a document
// shows its lines in the floating panel `panProduct`.  Sales and returns
// need right 320 for document mode and for their goods-mode total, and 321
// to print in goods mode.

#include "statistics/tradecounts.h"
#include "statistics/ui/financecountwindow.h"

#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLineEdit;
class QTableView;

namespace qf {

class TSummaryChartPane;

class TCompanyCountWindow : public TSummaryCountWindow {
    Q_OBJECT
protected:
    // detailCommand: the menu command of the detail a double click opens.
    TCompanyCountWindow(int kind, int companyTag, const QString& companyCaption, const QString& detailCommand,
                        QWidget* parent);
    std::function<ResultRows(const Db&, Feedback&)> job(const DateRange& period, const QString& company) override;
    void rowActivated(const QString& company) override;

private:
    int m_kind;
    QString m_detailCommand;
    TSummaryChartPane* m_charts;
};

class TfrmCount : public TCompanyCountWindow {
    Q_OBJECT
public:
    explicit TfrmCount(QWidget* parent = nullptr);
};

class TfrmInCount : public TCompanyCountWindow {
    Q_OBJECT
public:
    explicit TfrmInCount(QWidget* parent = nullptr);
};

// What a detail window shows of its kind.
struct DetailCountSetup {
    int kind = 0;
    const char* objectName = "";
    QString caption;
    int companyTag = 0;
    QString companyCaption;     // criteria: "客户" / "供应商"
    QString companyTitle;       // document column: "客户名称" / "供应商名称"
    QString companyPrintTitle;  // printed document column: "客户名称" / "供应商"
    QString goodsPrintTitle;
    QString documentPrintTitle;
    QString exportTitle;        // row 1 and the sheet's name
    bool profitRights = false;  // rights 320 and 321 apply
};

// The documents of a document-mode run.
struct DocumentCountResult {
    std::vector<DocumentCountRow> rows;
    DocumentTotals totals;
    bool withReturns = false;  // sales: the returns of the same criteria were counted
    bool returnsFound = false;
    qint64 returnProfit = 0;
    qint64 totalProfit = 0;
};

class TDetailCountWindow : public TCountWindow {
    Q_OBJECT
public:
    void btnCountClick() override;
    void btnPrintClick() override;
    void btnExportClick() override;

    // The statistic of one company of a summary row over that row's period:
    // the company is matched by its whole name for as long as the combo
    // shows it untouched.
    void showCompany(const QString& company, const DateRange& period);
    // Runs the document mode with the criteria of another detail (the sales
    // detail refreshing an open return window); quiet: no message when
    // nothing is found.
    void countDocumentsLike(const DetailCountCriteria& c, int cashIndex, bool quiet);
    // The mode of the last run (the window's Tag): 1 goods, 0 documents.
    int mode() const { return m_mode; }
    const DocumentCountResult* documents() const { return m_documents.get(); }
    // The lines of the document on the table's model row in the panel.
    void showDocumentLines(int row);
    int kind() const { return m_setup.kind; }

protected:
    TDetailCountWindow(const DetailCountSetup& setup, QWidget* parent);
    DetailCountCriteria criteria() const;
    void run(bool quiet);
    // The total labels of the documents: 本单金额, [产品成本,] the charges, [本单利润].
    std::vector<QLabel*> labHJ;
    QLabel* labBackLiRun = nullptr;
    QLabel* labZongLiRun = nullptr;

private:
    void runFinished(bool ok);
    bool checkCategory();
    void chkGoodsClicked(bool checked);
    std::vector<ResultColumn> documentColumns() const;

    DetailCountSetup m_setup;
    QComboBox* cboISXJ;
    QCheckBox* chkGoods;
    QComboBox* cboType;
    QLineEdit* edGNo;
    QLineEdit* edGName;
    QFrame* panProduct;
    QLabel* labOrderNo;
    QTableView* sgProduct;
    TResultModel* m_lines;
    QString m_exactCompany;  // the company of a summary row while the combo shows it
    DetailCountCriteria m_last;  // the criteria of the last run
    int m_mode = 1;
    bool m_quiet = false;
    std::shared_ptr<DocumentCountResult> m_pending;
    std::shared_ptr<const DocumentCountResult> m_documents;
};

class TfrmInCount2 : public TDetailCountWindow {
    Q_OBJECT
public:
    explicit TfrmInCount2(QWidget* parent = nullptr);
};

class TfrmCount2 : public TDetailCountWindow {
    Q_OBJECT
public:
    explicit TfrmCount2(QWidget* parent = nullptr);
};

class TfrmBackCount : public TDetailCountWindow {
    Q_OBJECT
public:
    explicit TfrmBackCount(QWidget* parent = nullptr);
};

}  // namespace qf
