#pragma once
// The demonstration database: a new database with the schema, filled by the
// demo data generator.  `qingfeng --demo` starts the program on the one
// beside the program (data/demo.db); `qingfeng --init-db [TARGET] --demo`
// makes one without a window.

#include "demo/demodata.h"

#include <QString>

namespace qf {

// Beside the normal database, under the program directory.
constexpr const char* kDemoDatabaseFile = "data/demo.db";

// Absolute path of the demo database of a program directory.
QString DemoDatabasePath(const QString& programDir);

struct DemoBuild {
    enum Result { Made, Refused, Cancelled, Failed } result = Failed;
    QString message;  // what went wrong, or the summary of what was made
    DemoSummary summary;
};

// Creates the schema in the target (a SQLite file path, or
// "postgresql://user[:password]@host[:port]/database") and fills it.  An
// existing non-empty file, or a database that holds tables already, is
// refused and left alone.  A SQLite file that a cancel or a failure leaves
// half made is removed again; a PostgreSQL database keeps the rows finished
// until then (the message says so).
DemoBuild CreateDemoDatabase(const QString& target, const DemoOptions& options, DemoFeedback* feedback = nullptr);

// "演示数据：货物 40 种，客户 15 家，…" — a one-paragraph summary.
QString DemoSummaryText(const DemoSummary& s);

}  // namespace qf
