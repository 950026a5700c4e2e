#pragma once
// "系统设置": the day window of the average cost price and the default of
// the cash-settlement flag of new documents.  Changes are guarded
// (common/ui/unsavedwork.h): Esc and the close button ask first; 取消
// gives them up.

#include "common/ui/unsavedwork.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qf {

class TfrmAvePriceSet : public QDialog, public UnsavedWork {
    Q_OBJECT
public:
    explicit TfrmAvePriceSet(QWidget* parent = nullptr);
    ~TfrmAvePriceSet() override;

    QLineEdit* edAvePriceDays;
    QLabel* Label3;
    QLabel* Label4;
    QComboBox* cboISXJ;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* Button1;
    QCheckBox* chkAll;
    // Full-rights operators only: shows the optional modules.
    QCheckBox* chkModules;
    // SysSet.ScanAddsUp.
    QCheckBox* chkScanAddsUp;

protected:
    bool isEditing() const override { return true; }
    QVariantList workValues() const override;
    bool saveWork() override;

private:
    void FormShow();
    // True when the settings were stored (the dialog then closes).
    bool BitBtn1Click();

    int m_oldDays = 0;
};

}  // namespace qf
