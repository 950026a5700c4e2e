#pragma once
// TfrmJHOrder "生产通知单": the open production notices in a list, the
// chosen one in the fields above it, 增加/保存/删除/完成/打印, and a search
// panel (查询) that also finds finished notices.
//
// The form's Tag: 1 while a new notice is entered (after 增加), else 0 (a
// notice chosen from the list, or nothing).  Saving a new notice prepares
// the next one at once (增加 runs again).

#include "common/ui/unsavedwork.h"
#include "documents/productionnotice.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qf {

class TLabeledEdit;
class TRecordGrid;

class TfrmJHOrder : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit TfrmJHOrder(QWidget* parent = nullptr);
    ~TfrmJHOrder() override;

    int formTag() const { return m_tag; }
    // The notice the fields show (rid 0 while a new one is entered).
    qint64 shownNotice() const { return m_rid; }

public slots:
    void btnAddClick();
    void btnSaveClick();
    void btnDelClick();
    void btnFinishClick();  // 完成 (objectName btnCancel)
    void btnFindClick();
    void btnFindOkClick();  // Button7 确定
    void btnPrintClick();
    void btnRefreshClick();
    void btnQryClick();

protected:
    void showEvent(QShowEvent* e) override;
    // Typed work (common/ui/unsavedwork.h): a new notice, or the one chosen.
    bool isEditing() const override;
    QVariantList workValues() const override;
    bool saveWork() override;

private:
    void buildFields();
    void buildButtons();
    void buildFindPanel();
    void clearFields();
    void fillLists();
    void showNotices(const std::vector<ProductionNotice>& notices);
    void rowChosen();
    ProductionNotice fromFields() const;
    // After 删除 and 完成: the list again, the selection on the same row
    // index or the last row.
    void refreshKeepingRow(int row);

    int m_tag = 0;
    qint64 m_rid = 0;
    bool m_shown = false;

    QLineEdit* edOrderNo;
    QDateEdit* dtBDate;
    QDateEdit* dtEDate;
    QComboBox* cboZuB;
    QComboBox* cboGongZ;
    TLabeledEdit* ledRemark;
    TLabeledEdit* ledPic;
    QToolButton* btnQry;
    TRecordGrid* sGrid;
    QLabel* labRow;

    QFrame* panFind;
    QDateEdit* dtFBDate;
    QDateEdit* dtFEDate;
    QComboBox* cboZuBFind;
    QComboBox* cboGongZFind;
    QLineEdit* edOrderNoFind;
    QCheckBox* chkFinish;
};

}  // namespace qf
