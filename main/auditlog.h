#pragma once
// 操作日志: reading the audit trail the database writes (app/dbaudit.h), by
// date, operator, table and document number, newest first.

#include "app/db.h"
#include "common/feedback.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace qf {

struct AuditCriteria {
    DateRange period;
    QString operatorNo;  // empty: every operator
    QString table;       // empty: every table
    QString orderNo;     // empty: every document; else exactly this number
};

struct AuditEntry {
    QDateTime at;
    QString operatorNo;
    QString operatorName;  // the employee's name, empty when none
    QString dbRole;
    QString clientAddress;
    QString table;
    QString action;  // "新增", "修改", "删除"
    QString orderNo;
    QString rowKey;
    QString changes;
};

// At most this many entries are read at once; narrow the criteria for more.
constexpr int kAuditLogLimit = 20000;

// The entries that meet the criteria, newest first.  Throws SqlError or
// Canceled.
std::vector<AuditEntry> ReadAuditLog(const Db& db, const AuditCriteria& c, Feedback* feedback = nullptr);
// The operator numbers the trail names.
QStringList AuditOperators(const Db& db);
// The table's name on the screens ("销售单"), the table's own for others.
QString AuditTableCaption(const QString& table);

}  // namespace qf
