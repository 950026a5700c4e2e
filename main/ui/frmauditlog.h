#pragma once
// TfrmAuditLog "操作日志" (right 112, which full-rights operators have): the
// audit trail the database writes, filtered by date, operator, table and
// document number, newest first; computed on a worker thread, exported
// through the common export.

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace qf {

class TResultsWindow;

class TfrmAuditLog : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAuditLog(QWidget* parent = nullptr);
    TResultsWindow* results() const { return m_results; }

public slots:
    void btnQueryClick();
    void btnExportClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void runFinished(bool ok);

    QDateEdit* dtBDate;
    QDateEdit* dtEDate;
    QComboBox* cboOperator;
    QComboBox* cboTable;
    QLineEdit* edOrderNo;
    QPushButton* btnQuery;
    QPushButton* btnExport;
    QPushButton* btnExit;
    TResultsWindow* m_results;
    bool m_shown = false;
};

// TfrmDataCheck "数据检查" (right 112): stock compared with its movement
// journal, and rows that break a rule of the database, one line each.
class TfrmDataCheck : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDataCheck(QWidget* parent = nullptr);
    TResultsWindow* results() const { return m_results; }

public slots:
    void btnCheckClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TResultsWindow* m_results;
    QPushButton* btnCheck;
    QPushButton* btnExport;
    bool m_shown = false;
};

}  // namespace qf
