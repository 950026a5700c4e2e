#pragma once
// The company header printed on every document and report (table CompInfo).

#include "app/db.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace qf {

struct CompanyHeader {
    QString CompName;
    QString JianName;
    QString Tell;
    QString Fax;
    QString Email;
    QString Address;
    QImage Logo;  // null when none is stored or it does not decode
};

CompanyHeader& companyHeader();

// Fills companyHeader() from the first CompInfo row; all texts empty when
// there is none.  A logo that does not decode leaves the picture empty.
void LoadCompanyInfo(const Db& db);
// Decodes the JPEG data in a Logo blob, which may carry a foreign header.
QImage LoadCompanyLogo(const QByteArray& blob);
// Offset of the first FF D8 pair in the blob, -1 when there is none.
qsizetype FindJpegStart(const QByteArray& blob);

}  // namespace qf
