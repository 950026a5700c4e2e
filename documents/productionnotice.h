#pragma once
// Production notices (生产通知单, table JHOrder): what a production group is
// to make, when it was scheduled and when it must be done, with a remark and
// a picture on disk.  A notice moves no stock and has no lines; it is open
// (Tag 0) until 完成 marks it finished (Tag 1).
//
// A new notice takes its number when it is written (InsertWithOrderNo, kind
// 100): a number another workstation stored meanwhile is replaced by the
// next free one.  Changes, deletion and 完成 act on the row id of the notice
// the operator chose; one that is gone meanwhile is refused, never reported
// as done.

#include "app/db.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qf {

struct ProductionNotice {
    qint64 rid = 0;  // 0 until stored
    QString orderNo;
    QDate scheduled;  // BDate 排单日期
    QDate due;        // EDate 完成日期
    QString group;    // ZuB 生产组别
    QString work;     // GongZ 工种
    QString remark;
    QString picture;  // Pic: full path of the picture file
    QString operatorName;
    int tag = 0;  // 0 open, 1 finished
};

namespace NoticeStatus {
enum : int { Open = 0, Finished = 1 };
}

// The search panel's criteria: schedule dates from..to (inclusive), and
// exact number, group and kind of work when given.
struct NoticeSearch {
    QDate from;
    QDate to;
    QString orderNo;
    QString group;
    QString work;
    bool finished = false;  // "查询已完成单": finished notices, else open ones
};

// Open notices, newest schedule first, then by group and kind of work.
// Throws SqlError.
std::vector<ProductionNotice> OpenNotices(const Db& db);
std::vector<ProductionNotice> FindNotices(const Db& db, const NoticeSearch& s);
std::optional<ProductionNotice> LoadNotice(const Db& db, qint64 rid);

// Writes a new notice (rid 0) under the number shown, or the next free one,
// or changes the stored notice of its rid.  The operator is written as its
// last editor.  Refuses a notice without a number ("请先点增加按钮,再保存！")
// or without a group ("请输入组别！", field cboZuB), and a change of a
// notice deleted meanwhile.  Updates `n` (rid, number stored).  Throws
// Refusal or SqlError.
void SaveNotice(const Db& db, ProductionNotice& n, const QString& operatorName);
// Deletes the notice of the row id; refused when it is gone.
void DeleteNotice(const Db& db, qint64 rid);
// Marks the notice finished; refused when it is gone.
void FinishNotice(const Db& db, qint64 rid);

}  // namespace qf
