#pragma once
// The rules of the data that the database keeps itself, on both engines:
//  * document status only 0, 1 or 2;
//  * a value where one is required (document numbers and status, line
//    numbers, the goods and warehouse of stock and of its journal, ...);
//  * amounts, prices and quantities within ±10^12;
//  * a document's lines belong to an existing document of their kind and
//    go with it when an unposted document is deleted;
//  * stock is never taken below zero (a stock row already below zero may
//    only rise);
//  * numbers unique per kind (the unique indexes of version 1).
// PostgreSQL holds them as constraints (CHECK, NOT NULL, FOREIGN KEY) and
// money as exact decimals (numeric); SQLite, whose tables cannot gain
// constraints afterwards, as triggers that refuse the row.
//
// The upgrade step first lists the rows of an older database that break a
// rule (NoteUpgradeFinding) and never drops them: on PostgreSQL the
// constraint then holds for new and changed rows only (NOT VALID), and
// `qingfeng --check-db` keeps listing them.

#include "app/db.h"

#include <QStringList>

namespace qf {

// The largest amount, price or quantity the database keeps, in either sign.
constexpr double kLargestStoredValue = 1e12;

// Adds the rules above to the database (an upgrade step).
void CreateIntegrityRules(const Db& db);
// The rows that break a rule, one text each (at most a few rows named per
// rule).  Throws SqlError.
QStringList IntegrityFindings(const Db& db);

}  // namespace qf
