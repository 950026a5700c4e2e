#pragma once
// 数据检查 and `qingfeng --check-db`: stock compared with its movement
// journal, and the rows that break a rule the database keeps
// (app/dbintegrity.h), such as rows an older version left behind.

#include "app/db.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qf {

// A stock row that is not the sum of its journal (either may be missing).
struct StockDifference {
    qint64 gid = 0;
    QString gno;
    QString gname;
    QString stockNo;
    double stock = 0;
    double journal = 0;
};
std::vector<StockDifference> StockJournalDifferences(const Db& db);

// The whole check, one line each; empty when nothing is wrong.  Throws
// SqlError.
QStringList DatabaseCheckReport(const Db& db);

}  // namespace qf
