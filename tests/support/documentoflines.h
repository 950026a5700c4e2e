#pragma once
// Lines need their document (app/dbintegrity.h): tests that store lines by
// hand give them one first.

#include "app/db.h"

#include <QString>

namespace qftest {

// An unposted document `orderNo` for lines of `linesTable` ("OutOrderSub")
// to belong to, unless there is one.
void addDocumentOfLines(const qf::Db& db, const QString& linesTable, const QString& orderNo);

}  // namespace qftest
