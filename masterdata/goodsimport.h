#pragma once
// The goods workbook read back: the goods window's export (sheet "货物列表":
// the title in row 1, the headers 类别, 货物编号, 品名规格, 颜色, 单位, 进价,
// 售价, 备注, 条码 in row 2, one goods per row from row 3) imported by goods
// number.  A number that exists is modified, a new one added, both by the
// goods' own rules (masterdata/goods.h), so a barcode is checked and kept
// unique as on the goods card.
//
// The whole sheet is checked before anything is stored, then imported in
// one transaction: a refusal names the row and changes nothing.  What the
// sheet does not carry is kept: 规格, stock limits, and the
// barcode of a sheet written before barcodes (no 条码 column).  An empty
// price cell keeps the stored price; the purchase price is read only with
// right 108 (the export leaves it empty without it).

#include "app/db.h"
#include "common/xlsx.h"

#include <QString>

namespace qf {

constexpr const char* kGoodsSheet = "货物列表";

struct GoodsImportResult {
    int added = 0;
    int modified = 0;
};

// Throws Refusal (unreadable file, wrong layout, a bad row named by its
// number) or SqlError; nothing is changed then.
GoodsImportResult ImportGoods(const Db& db, const QString& path, bool maySetInPrice);
GoodsImportResult ImportGoodsSheet(const Db& db, const SheetData& sheet, bool maySetInPrice);

}  // namespace qf
