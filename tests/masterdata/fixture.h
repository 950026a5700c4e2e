#pragma once
// A small goods fixture: a few categories, goods and stock rows, and a way
// to make the next update of a table fail (to see transactions roll back).

#include "app/db.h"
#include "masterdata/codetree.h"
#include "support/testdb.h"

#include <QString>
#include <QStringList>

namespace mdtest {

// Adds a category under parentCode (empty: top level) through the store.
qint64 addCategory(const qf::Db& db, const QString& parentCode, const QString& code, const QString& name);
// Adds goods directly, with the initials a save gives them; returns GID.
qint64 addGoods(const qf::Db& db, const QString& typeNo, const QString& gNo, const QString& gName,
                double inPrice = 0, double price = 0, double uStock = 0, double lStock = 0);
// The stock of the goods in the warehouse, put in place as opening stock
// (the journal moves it).
void setStock(qftest::TestDb& t, qint64 gid, const QString& stockNo, double stock);
// Every later update of the table fails until the database is dropped (a
// trigger the owner adds).
void failUpdatesOf(qftest::TestDb& t, const QString& table);
void failInsertsOf(qftest::TestDb& t, const QString& table);
QStringList column(const qf::Db& db, const QString& sql, const QVariantList& params = {});

}  // namespace mdtest
