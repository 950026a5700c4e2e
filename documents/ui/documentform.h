#pragma once
// TDocumentForm: the one form of the stock documents, made for a document
// kind (documents/documentkind.h).  The kind decides its caption and
// objectName (TfrmInOrderC, TfrmInOutOrder, TfrmBackOrder, TfrmBackOrderC,
// TfrmOutOrderC, TfrmInvoice, TfrmInvoiceC), the company it names (or the
// requisitioner), the charges and totals it shows, the line columns and
// pop-up titles, how a line finds its goods (the pop-up, or an exact look-up
// on Enter), the keys of the line grid, the rights and the texts; the form
// itself is written once.
//
// Edit state (the form's own Tag, also set as the dynamic property "Tag"):
//   0 idle · 1 adding (增加) · 2 editing (修改) · 3 showing a document the
//   finder chose (loadDocument) · 11 showing the document just saved (保存).
// Document status: -1 none shown, else the stored Tag (0 saved, 1 posted,
// 2 reversed).
//
// A barcode scanned into 编号 or 品名规格 (keys faster than a hand, then
// Enter) finds its goods by barcode, then by goods number, and fills the
// line with price and unit as the pop-up would, with a count of 1; a goods
// already on a line gets 1 more there instead (unless the session turns
// that off); the cell of the next line waits for the next scan.  An unknown
// code beeps, marks the cell red and says "条码不存在：" with the code in
// labScan, adding nothing.  A full barcode typed by hand is taken the same
// way.  打印标签 prints the goods labels of the lines
// (masterdata/ui/labelprint.h).  Saving goes through DocumentStore, posting, reversing and
// un-posting through PostDocument; their refusals are shown and the named
// control (or line cell) gets the focus.  查询 opens the kind's finder and
// shows the document chosen there; 打印预览 previews the document shown
// (documentformprint.cpp).
//
// Typed work is guarded (common/ui/unsavedwork.h): while adding or editing,
// closing the form, 增加 and 查询 ask first.  删除 acts on the document as
// it was loaded or saved here (its row id, unchanged since), and on a
// document never saved only clears the form.

#include "app/db.h"
#include "common/ui/unsavedwork.h"
#include "documents/document.h"
#include "documents/documentkind.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QToolButton;

namespace qf {

class CodeLookup;
class DocumentStore;
class DocumentLineModel;
class Refusal;
class TGoodsPopup;
class TLabeledEdit;
class TLineGrid;

namespace EditState {
enum : int { Idle = 0, Adding = 1, Editing = 2, Loaded = 3, Saved = 11 };
}

// What a document form takes from the session it works in, handed in by
// the composition root (the program's screens, or a test).
struct DocumentFormSession {
    // The cash-settlement default of new documents (SysSet.XJTag): cboISXJ
    // starts with it whenever the form is cleared.  None: 否.
    std::function<int()> cashDefault;
    // SysSet.ScanAddsUp: a goods scanned again adds 1 to its line.  None: yes.
    std::function<bool()> scanAddsUp;
    // The workstation's connection, for scans and labels.  None: the form
    // takes no scans and prints no labels.
    std::function<const Db&()> database;
};

class TDocumentForm : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit TDocumentForm(int kindCode, DocumentFormSession session = {}, QWidget* parent = nullptr);
    ~TDocumentForm() override;

    const DocumentKind& kind() const { return m_kind; }
    int editState() const { return m_state; }
    int status() const { return m_status; }
    DocumentLineModel* lines() const { return m_lines; }

    // LoadOrder: shows a stored document (the finder's choice); state 3.
    void loadDocument(const Document& doc);
    // Enables the header controls and the line grid; with clear also empties
    // them (date today, cash flag from the session default, one empty line).
    void SetEditMode(bool enable, bool clear);

public slots:
    void btnAddClick();
    void btnEditClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnDelClick();
    void btnInClick();
    void btnOutClick();
    void btnUnpostClick();
    void btnPrintClick();
    // 打印标签: the labels of the goods on the lines.
    void btnLabelClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool isEditing() const override;
    QVariantList workValues() const override;
    bool saveWork() override;

private:
    // documentform.cpp: building and filling
    void buildHeader();
    void buildButtons();
    QPushButton* addButton(const QString& name, const QString& caption);
    void applyRights();
    void fillCombos();
    void setEditState(int state);
    void setStatus(int status);
    void updateTotals();
    void updatePaid();
    Document documentFromForm() const;
    QList<TLabeledEdit*> chargeEdits() const;

    // documentformchecks.cpp: fields checked when they are left
    bool checkCompany();
    bool checkRequisitioner();
    bool checkArea();
    bool checkCharge(TLabeledEdit* edit);
    void pickCompany();
    void runMenuCommand();

    // documentformlines.cpp: line entry
    void connectLines();
    void goodsTyped(int row, int col, const QString& text);
    bool takeFromPopup(int row);
    // Enter after a scan (or a whole barcode typed): true when taken.
    bool takeScan(int row);
    // Enter in 编号 or 品名规格 (after the pop-up's choice, if any): the goods
    // of exactly that number or name, or a refusal.
    bool lookUpExactly(int row);
    enum class TypedGoods { Nothing, Taken, Refused };
    TypedGoods resolveTypedGoods(int row, int col);
    void popupActivated();
    void showRecentLines(const QString& gno);
    // The goods picker for the row, opened on `text`.
    void pickGoods(int row, const QString& text = {});
    // A goods cell left with text that names no goods: marked, the message,
    // and the goods picker on the typed text.
    void refuseGoods(int row, int col, const QString& message);
    void goodsCellLeft(const QModelIndex& cell);
    void showGoodsDetail(int row);

    // documentformactions.cpp
    void runAction(PostAction action);
    void showRefusal(const Refusal& r);
    void reloadFromStore();
    // The status stored now on the status label (after a refused save).
    void showStoredStatus(const DocumentStore& store);
    // The document as stored now is what 删除 acts on.
    void rememberStored(const QString& orderNo);

    const DocumentKind& m_kind;
    DocumentFormSession m_session;
    int m_state = EditState::Idle;
    int m_status = DocStatus::None;
    QString m_originalNo;   // the number the document had when 修改 was pressed
    QString m_maker;
    std::optional<Document> m_loaded;  // as stored when loaded or saved here
    bool m_shown = false;

    QDateEdit* dtDate;
    QComboBox* cboCompany;
    QToolButton* btnQryCompany;
    QComboBox* cboArea;
    QLineEdit* edOrderNo;
    QLineEdit* edRemark;
    QComboBox* cboISXJ;
    QComboBox* cboOrderType;
    QComboBox* cboLingLiao;
    QList<QWidget*> m_tradeControls;  // company, area, cash flag and their labels
    TLabeledEdit* ledYunFei;
    TLabeledEdit* ledShuiJin;
    TLabeledEdit* ledHuiKou;
    TLabeledEdit* ledQiTa;
    TLabeledEdit* ledMoney;
    TLabeledEdit* ledShiShou;
    TLabeledEdit* ledMoney1;  // 盘盈/盘亏
    TLabeledEdit* ledMoney2;  // 盘点金额
    QLabel* labTag;
    QLabel* labRow;
    QLabel* labZhiBiao;
    QLabel* labScan;
    QPushButton* btnFocus;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDel;
    QPushButton* btnFind;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QPushButton* btnIn;
    QPushButton* btnOut;
    QPushButton* btnUnpost;
    QPushButton* btnPrint;
    QPushButton* btnLabel;
    QPushButton* btnExit;
    QPushButton* btnCommand = nullptr;
    DocumentLineModel* m_lines;
    TLineGrid* sGrid;
    TGoodsPopup* panProduct;
    std::unique_ptr<CodeLookup> m_codeLookup;  // the scans' look-up, prepared once
};

}  // namespace qf
