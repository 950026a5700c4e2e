#pragma once
// TfrmGoods "货物管理": the goods dialog of the goods window, in its three
// modes - add (stays open for the next goods), modify, find.

#include "masterdata/goods.h"
#include "masterdata/ui/codeitemdialog.h"

#include <QSqlRecord>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace qf {

class TfrmType;
class TCodeNameField;
class TLabeledEdit;

class TfrmGoods : public TCodeItemDialog {
    Q_OBJECT
public:
    explicit TfrmGoods(TfrmType* owner);

    // The category list.
    void fillLists() override;
    // Add mode: the category chosen in the tree and its automatic number.
    void setNode(const QString& code, const QString& name) override;
    // Modify mode: the fields from a grid row.
    void setRecord(const QSqlRecord& row) override;
    bool btnSaveClick() override;

    TCodeNameField* cboType;
    TLabeledEdit* ledGNo;
    TLabeledEdit* ledGName;
    TLabeledEdit* ledGColor;
    QComboBox* cboGUnit;
    TLabeledEdit* ledInPrice;
    TLabeledEdit* ledPrice;
    TLabeledEdit* ledUStock;
    TLabeledEdit* ledLStock;
    QPlainTextEdit* meRemark;
    TLabeledEdit* ledGSpec;
    TLabeledEdit* ledGEName;
    TLabeledEdit* ledBarCode;
    // "生成条码": an in-store EAN-13 code into ledBarCode.
    QPushButton* btnBarCode;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct NumberField {
        TLabeledEdit* edit;
        bool integerOnly;
    };
    bool checkNumbers();
    bool checkBarcode();
    void generateBarcode();
    GoodsInput input() const;
    bool find();
    bool add();
    bool modify();
    void setCategory(const QString& code, const QString& name, const QString& number);

    TfrmType* m_owner;
    std::vector<NumberField> m_numbers;
    qint64 m_gid = 0;
};

}  // namespace qf
