#pragma once
// TfrmGoodsQry "产品查询": the goods picker of the document forms.  A double
// click on a row ends it with Accepted; selectedRecord() then holds GID,
// GNo, GName, GColor, GUnit, GSpec, Price, InPrice, Stock, TypeName.
// setMaterialsOnly(true) lists only material goods (category code "A...").

#include "masterdata/goods.h"
#include "masterdata/ui/pickerdialog.h"

namespace qf {

// A picker's rows from a goods search on the workstation's connection (the
// goods picker: GoodsWithStock; the stock picker: GoodsInStock).
using GoodsQuery = std::vector<QSqlRecord> (*)(const Db&, const GoodsSearch&);
TPickerDialog::Source GoodsPickerSource(GoodsQuery query, bool materialsOnly);

class TfrmGoodsQry : public TPickerDialog {
    Q_OBJECT
public:
    explicit TfrmGoodsQry(QWidget* parent = nullptr);
    void setMaterialsOnly(bool on);

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace qf
