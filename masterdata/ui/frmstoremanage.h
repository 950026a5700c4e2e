#pragma once
// TfrmStoreManage: the stock query, opened as "库存查询" or as "材料仓查询"
// (one window; the command sets caption, report title and, for materials,
// the product-name list).  Lists every goods over every warehouse with the
// stock value (right 108), colours the stock against the limits that are
// set, finds through the floating panel panProduct and prints the list.
// It opens with the stock of the booking warehouse "01".

#include "masterdata/ui/listoutput.h"

#include <QSqlRecord>
#include <QWidget>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace qf {

class TCodeNameField;
class TLabeledEdit;
class TRecordGrid;

class TfrmStoreManage : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStoreManage(QWidget* parent = nullptr);

    // The two menu commands.
    void setupStockQuery();
    void setupMaterialQuery();

    QString qrltitle;   // report title
    QPushButton* btnFind;
    QPushButton* btnPrint;
    QPushButton* btnExit;
    QLabel* labAllMoney;
    TRecordGrid* DBGrid1;
    QFrame* panProduct;
    TCodeNameField* cboType;
    TLabeledEdit* edPNo;
    QComboBox* cboPName;
    QComboBox* cboStock;
    QCheckBox* chkHigh;
    QCheckBox* chkLow;
    QPushButton* btnFOK;
    QPushButton* btnFCancel;

    void btnFindClick();
    void btnFCancelClick();
    // True when rows were found.
    bool btnFOKClick();
    void btnPrintClick();
    report::ListPrint stockListPrint() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showPanel(bool on);
    void showRows(std::vector<QSqlRecord> rows);
    bool m_shown = false;
};

}  // namespace qf
