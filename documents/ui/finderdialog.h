#pragma once
// TFinderDialog: the finder of the stock document forms, made for a document
// kind.  The kind's description (DocumentKind::finder) decides its name
// (TfrmInOrderCFind, TfrmOrderFind, ...), the criteria it offers, the columns
// of both lists, which columns right 108 guards and whether it is kept
// between uses; the dialog is written once.
//
// Criteria (those the kind has): dtBDate, chkTo "至", dtEDate, edOrderNo,
// edGName, cboCompany with btnQryCompany "...", cboArea (narrows the company
// list, no criterion), cboLingLiao, cboOperator, edRemark, cboISXJ ("否",
// "是", empty = any), chkTag "状态" with rdgTag.  查询 (btnFind) lists the
// documents in DBGrid1 ("没有找到记录！" when none); the lines of the selected
// one show in DBGrid2.  Both lists sort by value when a title is clicked.
// A double click on DBGrid1 hands the selected number to the chosen-handler
// and closes the dialog; on an empty list it only closes.  Every showing
// refreshes the list last queried, selects the document selected before,
// refills the operator and company lists and hides the cost columns unless
// the operator has right 108.  The sales finder's "打印客户对账单&P"
// (btnPrint) prints the customer statement of the list (finderstatement.cpp).
//
// The forms open it through OpenFinder(): one finder per kind under the
// form, kept hidden between uses (criteria and results still there) or freed
// on close, as the kind says; the chosen document is read and handed over:
//
//   OpenFinder(this, kind(), [this](const Document& d) { loadDocument(d); });

#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/finder.h"

#include <QDialog>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace qf {

class FinderListModel;
class TCodeNameField;

class TFinderDialog : public QDialog {
    Q_OBJECT
public:
    using Chosen = std::function<void(const QString& orderNo)>;
    explicit TFinderDialog(const DocumentKind& kind, QWidget* parent = nullptr);

    const DocumentKind& kind() const { return m_kind; }
    // Called with the number of the document double-clicked, before closing.
    void setOnChosen(Chosen chosen) { m_onChosen = std::move(chosen); }

    // The criteria as the controls show them.
    FinderCriteria criteria() const;
    // 查询: true when documents were found.
    bool btnFindClick();
    // The double click on DBGrid1: hands over the selected number, closes.
    void DBGrid1DblClick();
    // "打印客户对账单": right 312, a listed result and a customer named.
    void btnPrintClick();

    // The documents listed, in the order found, and the selected one's number.
    const std::vector<FoundDocument>& results() const { return m_found; }
    QString currentOrderNo() const;
    // Selects the listed document; false when it is not listed.
    bool selectOrder(const QString& orderNo);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // finderdialog.cpp: building
    void buildCriteria(QGridLayout* grid);
    QWidget* buildDates();
    QWidget* buildCompany();
    QWidget* buildCash();
    QGroupBox* buildStatus();
    QTableView* buildList(const QString& name, FinderListModel* model, QSortFilterProxyModel** proxy);
    // finderdialogactions.cpp: behaviour
    // Lists what the criteria find and selects `select` (else the first).
    bool run(const FinderCriteria& c, bool sayWhenNone, const QString& select);
    void setResults(std::vector<FoundDocument> rows, const QString& select);
    void selectRow(int proxyRow);
    void showLines();
    void refresh();
    void fillLists();
    void applyCostRight();
    void chkTagClick(bool checked);
    void btnQryCompanyClick();
    void areaResolved(const QString& code);
    int companyTag() const;

    const DocumentKind& m_kind;
    Chosen m_onChosen;

    QDateEdit* dtBDate;
    QDateEdit* dtEDate;
    QCheckBox* chkTo;
    QLineEdit* edOrderNo;
    QLineEdit* edGName = nullptr;
    QComboBox* cboCompany = nullptr;
    QPushButton* btnQryCompany = nullptr;
    TCodeNameField* cboArea = nullptr;
    QComboBox* cboLingLiao = nullptr;
    QComboBox* cboOperator;
    QLineEdit* edRemark;
    QComboBox* cboISXJ = nullptr;
    QCheckBox* chkTag;
    QGroupBox* rdgTag;
    QButtonGroup* m_statusButtons;
    QPushButton* btnFind;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExit;

    FinderListModel* m_headerModel;
    FinderListModel* m_lineModel;
    QSortFilterProxyModel* m_headerProxy = nullptr;
    QSortFilterProxyModel* m_lineProxy = nullptr;
    QTableView* DBGrid1;
    QTableView* DBGrid2;
    QObject* m_headerViewport;  // where the double click is caught

    std::vector<FoundDocument> m_found;
    std::optional<FinderCriteria> m_lastQuery;  // what the list shows, refreshed on showing
    std::optional<QString> m_linesOf;           // the document whose lines DBGrid2 shows
};

// The form's finder of the kind: created on first use, kept under the form
// between uses unless the kind frees it on close.  Shown modal; the chosen
// document is read (DocumentStore) and passed to `load`; a document deleted
// meanwhile is not loaded.  Returns QDialog::Accepted when one was chosen.
int OpenFinder(QWidget* form, const DocumentKind& kind, std::function<void(const Document&)> load);
// The form's kept finder of the kind; nullptr before the first use.
TFinderDialog* FinderOf(QWidget* form, const DocumentKind& kind);

}  // namespace qf
