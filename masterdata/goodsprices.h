#pragma once
// The price list (GoodsPrice): further sales prices of goods by price type,
// one row per goods and type.  A price is entered for one goods, or derived
// for a group of goods (all goods whose number begins with a prefix, or all
// goods) from the base sales price Goods.Price and a rise or fall factor:
// price = base price x (1 + factor), factor from -1 to 1.  The documents do
// not read this list.
//
// Every change is one transaction; a price for a goods and type that already
// has one replaces it (the table's unique key GID,PriceType, one upsert).
// Prices are stored to four decimals.

#include "app/db.h"

#include <QSqlRecord>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

// The goods a number or a name stands for.
struct PriceGoods {
    qint64 gid = 0;
    QString gNo;
    QString gName;
    double price = 0;  // base sales price Goods.Price
};

// What a typed goods number stands for: the goods of exactly that number,
// else the goods whose number begins with it (a group; `goods` is set when
// exactly one matches), else nothing.
struct PriceNumberMatch {
    bool found = false;
    bool group = false;
    std::optional<PriceGoods> goods;
};

// The list's criteria; empty fields do not narrow it.
struct PriceFilter {
    std::optional<qint64> gid;
    QString gNoPrefix;
    QString gName;              // a part of the name or 规格, or the initials
    std::optional<double> basePrice;
    QString priceType;
    std::optional<double> price;
    bool isEmpty() const
    {
        return !gid && gNoPrefix.isEmpty() && gName.isEmpty() && !basePrice && priceType.isEmpty() && !price;
    }
};

// base x (1 + factor), rounded to four decimals.
double DerivedPrice(double base, double factor);
// A factor as typed: a number from -1 to 1.  Throws Refusal on "edUD"
// ("请输入-1到1之间的数！").
double ParsePriceFactor(const QString& text);

class GoodsPriceStore {
public:
    explicit GoodsPriceStore(const Db& db) : m_db(db) {}

    // Rows PNo, PName, pUnit, pSpec, rid (GID), pType, pctPrice, ordered
    // by price type and goods number.
    std::vector<QSqlRecord> list(const PriceFilter& f) const;

    PriceNumberMatch matchNumber(const QString& gNo) const;
    // The first goods (by number) the name search finds (masterdata/textsearch.h).
    std::optional<PriceGoods> matchName(const QString& text) const;

    // One goods: inserted or replaced.  Returns nothing; throws SqlError.
    void saveOne(qint64 gid, const QString& type, double price) const;
    // The goods of a number prefix, or every goods when the prefix is
    // empty: their prices of the type are replaced by derived ones.
    // Returns the number of goods priced.
    int saveGroup(const QString& gNoPrefix, const QString& type, double factor) const;
    // A stored price changed; refused when the row is gone.
    void modify(qint64 gid, const QString& type, double price) const;
    void remove(qint64 gid, const QString& type) const;
    // Every goods' price of the type.  Returns the rows removed.
    int removeType(const QString& type) const;

private:
    Db m_db;
};

}  // namespace qf
