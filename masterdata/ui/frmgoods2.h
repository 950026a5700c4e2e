#pragma once
// TfrmGoods2 "产品详细信息": the goods detail dialog of the document forms.
// The caller puts a goods number into ledGNo and shows it; the other fields
// are read-only and filled from the goods and their stock.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qf {

class TLabeledEdit;

class TfrmGoods2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGoods2(QWidget* parent = nullptr);

    TLabeledEdit* ledGNo;
    TLabeledEdit* ledGName;
    TLabeledEdit* ledGColor;
    TLabeledEdit* ledGUnit;
    TLabeledEdit* ledPrice;
    TLabeledEdit* ledInPrice;
    TLabeledEdit* ledStock;
    QPlainTextEdit* meRemark;
    QPushButton* btnCancel;

    // Fills the fields for the number in ledGNo (nothing when not found).
    void fillFromNumber();

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace qf
