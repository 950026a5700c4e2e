#pragma once
// Receipts and expense vouchers of April 2026 on each engine, listed and
// left out (see SetUp for the amounts and what each run should find).

#include "app/db.h"
#include "session/currentoperator.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace stattest {

inline const QString kShop = QStringLiteral("城南商店");       // customer C1
inline const QString kQuote = QStringLiteral("O'Brien's");     // customer C2, area 02 南区
inline const QString kSupplier = QStringLiteral("华东供应");   // supplier S1
inline const QString kQuotePayee = QStringLiteral("O'Neil供应");  // supplier S2, area 02 南区
inline const qf::DateRange kApril{QDate(2026, 4, 1), QDate(2026, 4, 30)};

class CountTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    qf::Db& db() { return t->db(); }

    // A receipt saved, then audited (flag 1) or audited and voided (flag 2).
    QString receipt(const QString& customer, std::pair<int, int> monthDay, double amount, int flag,
                    const QString& summary2 = QStringLiteral("四月份"));
    // A voucher saved with (subject, amount) lines, then posted (status 1) or
    // posted and voided (status 2).
    QString voucher(const QString& payee, std::pair<int, int> monthDay,
                    const std::vector<std::pair<QString, double>>& lines, int status, bool cash = false);

    std::unique_ptr<qftest::TestDb> t;
    qf::CurrentOperator op;
    QString threeLines;  // the posted voucher of three lines
};

inline const QString kBranch = QStringLiteral("城南商店分店");    // customer C3: holds kShop's name
inline const QString kWild = QStringLiteral("5%_店");              // customer C4
inline const QString kSecondWorks = QStringLiteral("华东供应二厂");  // supplier S3: holds kSupplier's name

// A trade document's line: goods number, quantity, price.
struct TradeLine {
    const char* gno;
    double count;
    double price;
};

// How a fixture document is kept: its charges, cash flag and what happens to
// it after saving.
struct TradeOptions {
    double yunFei = 0;
    double shuiJin = 0;
    double huiKou = 0;
    double qiTa = 0;
    bool cash = false;
    bool post = true;
    bool reverse = false;
};

// Sales, customer returns and goods receipts of April 2026 besides the
// receipts and vouchers (see SetUp for what each statistic should find).
// Goods G1 螺丝 (成品, average price 27), G2 螺母 (材料, 18) and G3 垫片,
// which is deleted after its documents were posted.
class TradeCountTest : public CountTest {
protected:
    void SetUp() override;
    QString document(int kind, const QString& company, std::pair<int, int> monthDay,
                     const std::vector<TradeLine>& lines, TradeOptions o = {});

    QString profitSale;    // 城南商店: profits 30 + 20, 运费5 税金3 回扣2, 本单金额 500
    QString missingSale;   // O'Brien's: one line of the deleted goods only
    QString mixedSale;     // 城南商店分店: a line of the deleted goods and one of G1
    QString shopReturn;    // 城南商店: profit 6, 其它 1
};

}  // namespace stattest
