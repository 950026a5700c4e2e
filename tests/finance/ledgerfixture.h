#pragma once
// One set of documents of every kind the ledgers read, counted and left out,
// on each engine (see SetUp for the amounts and what each company owes).

#include "financefixture.h"

#include "finance/ledger.h"

namespace fintest {

inline const QString kShop = QStringLiteral("城南商店");   // customer C1, and supplier S2 of the same name
inline const QString kQuote = QStringLiteral("O'Brien's");  // customer C2
inline const QString kSupplier = QStringLiteral("华东供应");  // supplier S1
inline const qf::DateRange kApril{QDate(2026, 4, 1), QDate(2026, 4, 30)};
inline const qf::DateRange kMarch{QDate(2026, 3, 1), QDate(2026, 3, 31)};

// How a fixture document is made: its charges, cash flag and what happens
// to it after saving.
struct Options {
    double shuiJin = 0;
    double qiTa = 0;
    bool cash = false;
    bool post = true;
    bool reverse = false;
};

class LedgerTest : public FinanceTest {
protected:
    void SetUp() override;

    void document(int kind, const char* company, std::pair<int, int> monthDay, double count, double price,
                  Options o = {});
    void receipt(const QString& customer, std::pair<int, int> monthDay, double amount, int flag);
    void voucher(const char* payee, std::pair<int, int> monthDay, double amount, int status, bool cash = false);
    std::vector<qf::CompanyBalance> balances(qf::LedgerSide side, qf::DateRange period, bool outstanding = false);
    static const qf::CompanyBalance* find(const std::vector<qf::CompanyBalance>& rows, const QString& name);
};

}  // namespace fintest
