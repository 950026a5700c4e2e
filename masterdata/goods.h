#pragma once
// Goods (table Goods): the rules behind the goods window, its dialog, the
// goods picker and the goods detail dialog.
//
//  * A goods number is unique; the number and name are required.
//  * Modifying goods rewrites the copies of number, name, unit, colour and
//    model text (GSpec) that every document line table and the monthly snapshot
//    keep, in the same transaction as the goods row.
//  * Goods that any document line still names cannot be deleted; otherwise
//    the goods go together with their stock rows and price rows.
//  * The automatic number of a category is the category code followed by the
//    numeric maximum of the numbers under it plus one, at least three digits.
//  * Without right 108 the purchase price is neither shown nor written: a new
//    goods gets 0, a modification keeps the stored price.

#include "app/db.h"
#include "masterdata/codetree.h"

#include <QSqlRecord>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

struct GoodsInput {
    QString typeNo;
    QString gNo;
    QString gName;
    QString gSpec;
    QString gUnit;
    QString gColor;
    QString remark;
    std::optional<double> inPrice;   // absent: not entered by this operator
    double price = 0;
    double uStock = 0;
    double lStock = 0;
    QString barCode;                 // empty: none
};

// The goods dialog's find: every non-empty field narrows the list.
struct GoodsFind {
    QString category;                // a code or a name
    QString gNo;
    QString gName;
    QString gUnit;
    QString gColor;
    std::optional<double> inPrice;
    std::optional<double> price;
    std::optional<double> uStock;
    std::optional<double> lStock;
    QString remark;                  // contained, typed wildcards taken literally
    QString barCode;                 // exactly this barcode
};

// The goods picker's and stock picker's search.
struct GoodsSearch {
    QString categoryCode;            // the category and its sub-categories
    QString text;                    // a part of the number, name or 规格, the pinyin initials, or the whole barcode (a scan)
    bool materialsOnly = false;      // categories whose code begins with "A"
};

// Longest texts the columns take (the dialog's edits use the same limits).
struct GoodsLimits {
    static constexpr int GNo = 20, GName = 50, GEName = 100, GSpec = 20, GUnit = 10, GColor = 10, Remark = 200;
};

// Document line tables and the columns they copy from Goods.
struct GoodsCopyTable {
    const char* table;
    bool hasGID;
    std::vector<const char*> columns;   // of GNo, GName, GUnit, GColor, GSpec
};
const std::vector<GoodsCopyTable>& goodsCopyTables();

// "select b.*,c.TypeName ..." of the goods of a category and of every
// category whose code begins with its code, by category name and number.
std::vector<QSqlRecord> GoodsOfCategory(const Db& db, const QString& typeNoPrefix);
std::vector<QSqlRecord> FindGoods(const Db& db, const GoodsFind& f);
std::optional<QSqlRecord> GoodsByGid(const Db& db, qint64 gid);

bool GoodsNumberExists(const Db& db, const QString& gNo);
// The goods holding the barcode, other than `exceptGid`.
std::optional<QSqlRecord> GoodsOfBarcode(const Db& db, const QString& barCode, qint64 exceptGid = 0);
// A fresh in-store EAN-13 code (生成条码) from the serial kept in the
// database (BarCodeSeq): each call takes the next serial in its own
// transaction, so two workstations never get the same code; a code some
// goods already carry (typed in by hand) is passed over.  Throws SqlError,
// or Refusal when the serials are used up.
QString GenerateInStoreBarcode(const Db& db);
// The condition "(the goods search finds the text (masterdata/textsearch.h),
// or the barcode is the text)" on the goods of alias `a`, with its values:
// the searches that accept a typed text or a scan.  Empty for an empty text.
SqlCondition GoodsTextCondition(const Dialect& d, const QString& alias, const QString& text);
// Adding and modifying throw Refusal naming the dialog's field (an empty
// category, number or name, a text too long, a number taken, goods deleted
// meanwhile) or SqlError.  Texts are cleaned by the master-data rule
// (common/textfields.h).
// Adds goods; AvePrice starts as the purchase price.  Returns the new GID.
qint64 AddGoods(const Db& db, const GoodsInput& in);
// Saves goods gid and rewrites the document copies, in one transaction.
void ModifyGoods(const Db& db, qint64 gid, const GoodsInput& in);
// Refused while a document line names the goods.
void DeleteGoods(const Db& db, qint64 gid);
bool GoodsNamedByDocuments(const Db& db, qint64 gid, const QString& gNo);

// SysSet.AutoNo.
bool ReadAutoNo(const Db& db);
void WriteAutoNo(const Db& db, bool on);
// The next automatic number for a category code (see above); never a number
// that exists already.
QString NextGoodsNumber(const Db& db, const QString& typeNo);
// The rule on a list of numbers: code + (numeric maximum of the tails + 1).
QString NextNumberAfter(const QString& code, const QStringList& numbers);

// The goods with their stock ("aa.*, bb.Stock" of every goods with a left
// join on GoodsStock), as the goods picker and the detail dialog read them.
// Its statement: innerConditions (each starting " and ") narrow the goods
// (alias a) before the join.  With oneWarehouse the join takes only the rows
// of one warehouse, bound after the inner conditions' values: every goods
// then appears once.
QString goodsWithStockSql(const QString& innerConditions, bool oneWarehouse = false);
std::vector<QSqlRecord> GoodsWithStock(const Db& db, const GoodsSearch& s);
std::optional<QSqlRecord> GoodsDetail(const Db& db, const QString& gNo);

}  // namespace qf
