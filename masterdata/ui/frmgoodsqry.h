#pragma once
// TfrmGoodsQry "产品查询": the goods picker of the document forms.  A double
// click on a row ends it with Accepted; selectedRecord() then holds GID,
// GNo, GName, GColor, GUnit, GSpec, Price, InPrice, Stock, TypeName.
// setMaterialsOnly(true) lists only material goods (category code "A...").

#include "masterdata/ui/pickerdialog.h"

namespace qf {

class TfrmGoodsQry : public TPickerDialog {
    Q_OBJECT
public:
    explicit TfrmGoodsQry(QWidget* parent = nullptr);
    void setMaterialsOnly(bool on);

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace qf
