#pragma once
// TfrmpctPrice "产品价格管理": the price list by price type.  The floating
// panel panProduct adds a price for one goods, for the goods of a number
// prefix or for all goods (derived from the base price with a rise or fall
// factor), modifies one price and finds prices; the list deletes one price
// or a whole price type, prints and exports.  Services: masterdata/goodsprices.h.
//
// The window's mode (Tag): 0 idle, 1 add, 2 modify, 3 find.  While the panel
// is shown only "退出&X" of the list's commands acts.  The add panel stays
// open for further prices until "取消[&C]".

#include "common/ui/unsavedwork.h"
#include "masterdata/goodsprices.h"
#include "masterdata/ui/listoutput.h"

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qf {

class TLabeledEdit;
class TRecordGrid;

class TfrmpctPrice : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit TfrmpctPrice(QWidget* parent = nullptr);

    enum Mode { Idle = 0, Add = 1, Modify = 2, Find = 3 };
    int Tag = Idle;

    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnFind;
    QPushButton* btnDelete;
    QPushButton* btnPrint;
    QPushButton* btnExport;
    QPushButton* btnDelSort;
    QPushButton* btnExit;
    TRecordGrid* DBGrid1;
    QFrame* panProduct;
    QTabWidget* tabs;
    TLabeledEdit* edPNo;
    TLabeledEdit* edPName;
    TLabeledEdit* edType;
    TLabeledEdit* edPrice;
    QCheckBox* chkAllpct;
    TLabeledEdit* edUD;
    TLabeledEdit* edJPrice;
    QLabel* Label8;
    QPushButton* btnFOK;
    QPushButton* btnFCancel;

    void btnAddClick();
    void btnEditClick();
    void btnFindClick();
    void btnDeleteClick();
    void btnDelSortClick();
    void btnPrintClick();
    void btnExportClick();
    // Save (add, modify) or find; true when it did.
    bool btnFOKClick();
    void btnFCancelClick();

    // Leaving the fields.
    bool edPNoExit();
    bool edPNameExit();
    void chkAllpctClick();
    bool edPriceExit();
    bool edUDExit();
    bool edJPriceExit();

    bool isGroup() const { return m_group; }
    report::ListPrint priceListPrint() const;
    ListExport priceExport() const;

    // Enter in a field of the panel: the field the operator fills next.
    QWidget* nextAfter(const TLabeledEdit* e) const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Typed work (common/ui/unsavedwork.h): the panel adding or modifying.
    bool isEditing() const override;
    QVariantList workValues() const override;
    bool saveWork() override;

private:
    bool save();
    bool find();
    // Opens the list on the filter (kept for reopening); false on failure.
    bool openList(const PriceFilter& f);
    void reopenList();
    void showPanel(const QString& tab, bool label8);
    void clearPanel();
    void closePanel();
    bool panelShown() const;
    void focusEdit(TLabeledEdit* e);
    // The price typed, or the base price with the factor; nullopt when neither.
    std::optional<double> priceToStore() const;

    qint64 m_gid = 0;
    QString m_oldType;
    bool m_group = false;
    PriceFilter m_filter;
    bool m_listOpen = false;
    bool m_checking = false;
    bool m_shown = false;
};

}  // namespace qf
