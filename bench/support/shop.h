#pragma once
// The five-year shop the statistics and ledgers are measured on: the demo
// generator at a large size over sixty months, filled through the product's
// own services (numbering, posting, receipts, vouchers, month snapshots).
//
// Size 50 (the default) gives about 90,000 sales, 18,000 goods receipts,
// 36,000 receipts, 18,000 vouchers, 2,000 goods and 1,050 companies; set
// QF_BENCH_SHOP_SIZE to measure a smaller or larger shop.
//
// Generating takes minutes, so the SQLite shop is made once and kept beside
// the benchmark programs (build-bench/shop/); PostgreSQL receives a copy of
// its rows on a throw-away server at each run.

#include "app/db.h"

#include <QDate>

namespace qfbench {

struct ShopFacts {
    int size = 0;
    QDate first;  // the first and last day of the documents
    QDate last;
    QString busiestCustomer;  // the customer with the most sales
    QString busiestSupplier;  // the supplier with the most goods receipts
};

// The shop on "sqlite" or "pg"; ends the program with the reason when it
// cannot be made.
const qf::Db& FiveYearShop(const char* engine);
const ShopFacts& FiveYearShopFacts();

}  // namespace qfbench
