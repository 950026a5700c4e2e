#pragma once
// The export of a list or report to a spreadsheet file, as every "导出&O"
// command does it.

#include "common/xlsx.h"

#include <QString>

#include <functional>

class QAbstractItemModel;
class QWidget;

namespace qf {

class TStringGrid;

// What an export says; every "导出&O" says the defaults, a screen with
// messages of its own (the customer statement) gives them here.
struct ExportMessages {
    QString written = QStringLiteral("数据导出成功！");
    QString notWritten = QStringLiteral("文件%1可能已经被打开，请先关闭！");  // %1: the file
};

// Asks for the file ("*.xlsx"), asks "文件…已经存在，要覆盖吗？" for an
// existing file, writes the sheet and tells `written` - or `notWritten` when
// the file cannot be written.  Nothing happens when the sheet has no rows.
// True when the file was written.  Rights are the caller's (ExportWithRight).
bool ExportToExcel(QWidget* parent, const ExportSheet& sheet, const ExportMessages& messages = {});

// The column titles and the display texts of every row of a model (the
// result of a list or report screen).
QStringList ModelHeaders(const QAbstractItemModel* model);
QList<QStringList> ModelRows(const QAbstractItemModel* model);
// The titles (without sort marks) and the data rows of a string grid;
// rows without any text are left out.
QStringList GridHeaders(const TStringGrid* grid);
QList<QStringList> GridRows(const TStringGrid* grid);

// Tests choose the file instead of the save dialog: the hook gets the
// suggested name and returns the chosen path ("" = cancelled).
using ExportFileHook = std::function<QString(QWidget* parent, const QString& suggestedName)>;
void setExportFileHook(ExportFileHook hook);

}  // namespace qf
