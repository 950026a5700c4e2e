#pragma once
// TfrmYingSYingF "应收应付账": the receivables (应收账款, right 308) or the
// payables (应付账款, right 309) of every company over a period, one line per
// company: its opening at the start of the period, the period's movements
// and its balance at the end.  Computed on a worker thread by the ledger
// engine; sorted, printed and exported from the table.  A double click opens
// the company's detail ledger (TfrmCompMinXi) through detailOpener().
//
// The window's Tag tells which list it shows: 1 receivables, 2 payables.

#include "finance/ledger.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QDateEdit;
class QPushButton;

namespace qf {

class TResultsWindow;

class TfrmYingSYingF : public QWidget {
    Q_OBJECT
public:
    explicit TfrmYingSYingF(QWidget* parent = nullptr);

    int Tag() const { return m_tag; }
    TResultsWindow* results() const { return m_results; }
    // Opens the detail ledger of a company (set by the main window's registry).
    using DetailOpener = std::function<void(QWidget* from, LedgerSide side, const QString& company)>;
    static void setDetailOpener(DetailOpener opener);

public slots:
    void btnCountClick();      // 应收账款
    void SpeedButton1Click();  // 应付账款
    void btnPrintClick();
    void btnExportClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void count(LedgerSide side);
    void runFinished(bool ok);

    QDateEdit* dtBDate;
    QDateEdit* dtEDate;
    QCheckBox* CheckBox1;
    QPushButton* btnCount;
    QPushButton* SpeedButton1;
    QPushButton* btnPrint;
    QPushButton* btnExport;
    QPushButton* bntExit;
    TResultsWindow* m_results;
    int m_tag = 0;
    DateRange m_period;
    bool m_shown = false;
};

}  // namespace qf
