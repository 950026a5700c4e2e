#pragma once
// TfrmGoodsStockQry "产品库存查询": the stock picker of the material
// stocktake.  A double click on a row ends it with Accepted; selectedRecord()
// then holds GNo, GName, GUnit, GSpec, Stock and GID.  setMaterialsOnly(true)
// lists only material goods.

#include "masterdata/ui/pickerdialog.h"

namespace qf {

class TfrmGoodsStockQry : public TPickerDialog {
    Q_OBJECT
public:
    explicit TfrmGoodsStockQry(QWidget* parent = nullptr);
    void setMaterialsOnly(bool on);
};

}  // namespace qf
