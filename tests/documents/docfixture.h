#pragma once
// Documents on each engine: goods, companies and an operator to post with,
// and documents saved through the store.

#include "app/db.h"
#include "common/refusal.h"
#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/posting.h"
#include "session/currentoperator.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <memory>

namespace doctest {

class DocTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    qf::Db& db() { return t->db(); }

    qint64 addGoods(const QString& gno, double inPrice = 1, double price = 2, const QString& typeNo = QStringLiteral("B"));
    void setStock(qint64 gid, double stock);
    // The stock of warehouse "01"; empty when it has no row.
    std::optional<double> stock(qint64 gid);
    // A saved, unposted document of the kind with (goods number, quantity,
    // price) lines; returns its number.
    QString saveDocument(int kind, const std::vector<std::tuple<QString, double, double>>& lines,
                         const QString& company = {});
    qf::PostOutcome post(int kind, const QString& no, qf::PostAction a);
    // The refusal's message, empty when the call passes.
    QString refusalOf(const std::function<void()>& f);
    // Every stock row equals the sum of its journal.
    void expectJournalMatchesStock();

    std::unique_ptr<qftest::TestDb> t;
    qf::CurrentOperator op;
};

inline const qf::DocumentKind& kindOf(int code)
{
    return *qf::documentKind(code);
}

}  // namespace doctest
