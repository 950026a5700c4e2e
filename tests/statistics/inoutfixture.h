#pragma once
// Goods moving in May 2026 on each engine: an April snapshot as May's
// opening, posted receipts, customer returns, sales, supplier returns and
// stocktakes, some left out (saved only, reversed, in June), and the journal
// dated as the documents are, so the data is consistent.

#include "app/db.h"
#include "session/currentoperator.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace stattest {

class InOutTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    qf::Db& db() { return t->db(); }

    qint64 addGoods(const QString& gno, const QString& typeNo = QStringLiteral("B"));
    // Stock on hand before the journal of May: GoodsStock, its opening
    // movement on 30 April, and the April snapshot (May's opening).
    void openWith(qint64 gid, const QString& gno, double stock);
    // A document of the kind dated `date` with (goods number, quantity) lines,
    // line names as given or the goods' own; saved, then posted unless
    // `post` is false, then reversed when `reverse`.  The journal rows of
    // its posting are dated on the document's date.
    QString document(int kind, const QDate& date, const std::vector<std::tuple<QString, double, QString>>& lines,
                     bool post = true, bool reverse = false);
    void snapshot(const QDate& month, const QString& gno, double stock);

    std::unique_ptr<qftest::TestDb> t;
    qf::CurrentOperator op;
};

}  // namespace stattest
