#pragma once
// Warehouses (Stock) and stock on hand (GoodsStock): the stock query, its
// stock value and limit colours, the stock picker, and the warehouse list.
//
// Warehouse rules: "01" is the warehouse every document books into, so it
// is never deleted or renumbered; another warehouse that holds stock cannot
// be deleted, and renumbering it carries its stock rows along in the same
// transaction (rows of zero stock are deleted with their warehouse).

#include "app/db.h"
#include "app/dbposting.h"
#include "masterdata/codelist.h"
#include "masterdata/goods.h"

#include <QSqlRecord>
#include <QString>
#include <vector>

namespace qf {

constexpr const char* kBookingWarehouse = kBookingStock;

// The find panel of the stock query.
struct StockFilter {
    QString category;   // exactly this category, by code or name
    QString gNo;        // contained in the number, or the whole barcode (a scan)
    QString gName;      // contained in the name
    bool high = false;  // stock above a set upper limit
    bool low = false;   // stock below a set lower limit
    QString stockNo;    // one warehouse only; empty: every warehouse
    bool isEmpty() const { return category.isEmpty() && gNo.isEmpty() && gName.isEmpty() && !high && !low; }
};

// Every goods over every warehouse (one row per stock row; goods without a
// stock row once, with an empty Stock), by category code and number.  With
// a warehouse, every goods once with its stock there (empty without a row).
std::vector<QSqlRecord> QueryStock(const Db& db, const StockFilter& f);

// Sum of Stock x InPrice, an empty stock counting 0, in money.
double StockValue(const std::vector<QSqlRecord>& rows);

enum class StockLimit { Normal, AboveUpper, BelowLower };
// A limit is set when it is above 0; an empty or 0 limit says nothing, so a
// goods without limits is always Normal.  Below a set lower limit wins over
// above a set upper one (limits typed the wrong way round); an empty stock
// counts 0.  The find panel's 高于库存上限/低于库存下限 ask the same.
StockLimit StockLimitOf(const QVariant& stock, const QVariant& upper, const QVariant& lower);

// Distinct names of material goods (category code beginning with "A").
QStringList MaterialGoodsNames(const Db& db);

// The stock picker: goods with their stock in the booking warehouse (as
// the view vGoods reads it) and their category name.
std::vector<QSqlRecord> GoodsInStock(const Db& db, const GoodsSearch& s);

// The warehouse list: table Stock with its guards.
const CodeListTable& warehouseList();

}  // namespace qf
