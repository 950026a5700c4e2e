#pragma once
// The system-wide settings rows: SysSet (day window of the average cost
// price, cash-settlement default) and CompInfo (the company header).

#include "app/db.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qf {

struct SysSettings {
    int aveDays = 90;  // SysSet.AvePriceDays
    int xjTag = 0;     // SysSet.XJTag: 0 否, 1 是
    // SysSet.ShowModules (common/optionalmodules.h); saved only when set,
    // which the dialog does for full-rights operators only.
    std::optional<bool> showModules;
    bool scanAddsUp = true;  // SysSet.ScanAddsUp: a goods scanned again adds 1 to its line
};
// The stored settings; the defaults when SysSet has no row.  Throws SqlError.
SysSettings LoadSysSettings(const Db& db);
// Stores the settings in one transaction (the row is created when missing).
// When the day window differs from oldDays, every goods' average cost
// restarts from its purchase price and is recomputed over the new window.
// Throws SqlError.
void SaveSysSettings(const Db& db, const SysSettings& s, int oldDays);

struct CompanyFields {
    QString CompName;
    QString JianName;
    QString Tell;
    QString Fax;
    QString Email;
    QString Address;
};
// The header as stored; logoBlob holds the raw Logo column.
struct CompanyRecord {
    CompanyFields fields;
    QByteArray logoBlob;
};
CompanyRecord LoadCompanyRecord(const Db& db);

enum class LogoChange { Keep, Replace, Remove };
// Stores the header in one transaction (CompInfo gets its row when it has
// none).  Replace stores `jpeg` as the logo, Remove clears it.  Throws
// SqlError.
void SaveCompanyRecord(const Db& db, const CompanyFields& f, LogoChange logo, const QByteArray& jpeg = {});

// The largest logo file read, and the largest width and height of its picture.
inline constexpr qint64 kMaxLogoFileMB = 10;
inline constexpr int kMaxLogoSide = 4096;

// A picture file as JPEG data: a JPEG file as it is, any other picture Qt
// reads converted.  Throws Refusal (naming the file and the reason) when it
// cannot be read as a picture, is cut short, or is larger than the limits.
QByteArray ReadLogoFile(const QString& path);

}  // namespace qf
