#pragma once
// Workbooks for the workbook targets: the exporter's own files as seeds,
// and the parts of a workbook written out as text so mutations reach the
// XML instead of breaking the zip's checksums.
//
// The parts form: every part starts on a line "==> NAME" and runs to the
// next such line, e.g.
//   ==> xl/workbook.xml
//   <workbook ...><sheets><sheet name="qfxcompany" r:id="rId1"/></sheets></workbook>
//   ==> xl/_rels/workbook.xml.rels
//   ...

#include "common/xlsx.h"

#include <QByteArray>
#include <QList>
#include <QPair>

namespace qffuzz {

using Parts = QList<QPair<QByteArray, QByteArray>>;  // name, bytes

Parts SplitParts(const QByteArray& text);
QByteArray JoinParts(const Parts& parts);
// The parts zipped in memory (stored, not packed); empty when libzip refuses.
QByteArray ZipParts(const Parts& parts);
// The parts of a zip; empty when it is no zip.
Parts UnzipParts(const QByteArray& zip);

// What a reader promises its caller: a refusal with a reason and no sheets,
// or sheets whose rows are all as wide as the first, within the cell limit.
void CheckReadResult(bool ok, const QList<qf::SheetData>& sheets, const QString& error);

// The rows of a sheet as the import targets take them: each row ends with
// a line break, each cell with a tab.
QByteArray RowsText(const QList<QStringList>& rows);
qf::SheetData SheetOfText(const QString& name, const QByteArray& text);
// What an import promises when it refuses: a reason, a row named only among
// the sheet's data rows (from `firstDataRow`, 1-based), nothing changed.
void CheckImportRefusal(const QString& reason, int firstDataRow, qsizetype rows, bool unchanged);

// What the exporter writes for sheets like the program's own: a list with
// awkward texts and numbers, a report, a placed sheet, the company sheet.
QList<qf::ExportSheet> ExporterSheets();
// The exporter's file for the sheet; empty when it cannot be written.
QByteArray ExportedWorkbook(const qf::ExportSheet& sheet);

}  // namespace qffuzz
