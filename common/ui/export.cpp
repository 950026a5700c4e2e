/*
 * Writes a sheet to an .xlsx file the operator picks and reports the outcome, and collects titles
 * and display rows from item models and string grids to fill such a sheet. The file name comes
 * from a replaceable hook, otherwise from the save dialog; ExportToExcel then asks about
 * overwriting, writes under a busy cursor and shows the written or not-written message.
 */
#include "common/ui/export.h"

#include "app/log.h"
#include "common/gridsort.h"
#include "common/ui/busycursor.h"
#include "common/ui/filedialogs.h"
#include "common/ui/messages.h"
#include "common/ui/stringgrid.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>

namespace qf {

namespace {

ExportFileHook& fileHook()
{
    // Function-local, so the hook exists before any export; an empty hook means the save dialog is
    // used.
    static ExportFileHook hook;
    return hook;
}

QString askFileName(QWidget* parent, const QString& suggested)
{
    // A hook's path is used as returned, without the .xlsx suffix being added.
    if (fileHook())
        return fileHook()(parent, suggested);
    // confirmOverwrite is false because ExportToExcel asks about an existing file itself, in its
    // own words.
    QString path = AskSaveFileName(parent, QStringLiteral("另存为"), suggested, QStringLiteral("Excel文件 (*.xlsx)"),
                                   false);
    // Any other suffix gets .xlsx appended: "list" becomes "list.xlsx", "list.xls" becomes
    // "list.xls.xlsx".
    if (!path.isEmpty() && QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    return path;
}
}  // namespace

void setExportFileHook(ExportFileHook hook)
{
    fileHook() = std::move(hook);
}

bool ExportToExcel(QWidget* parent, const ExportSheet& sheet, const ExportMessages& messages)
{
    if (sheet.rows.isEmpty() && sheet.cells.isEmpty())
        return false;
    const QString path = askFileName(parent, SheetNameFor(sheet) + QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path)) {
        if (AskYesNo(QStringLiteral("文件") + path + QStringLiteral("已经存在，要覆盖吗？"), parent) != QMessageBox::Yes)
            return false;
        // The old file is removed once the operator agrees, before anything is written.
        QFile::remove(path);
    }
    BusyCursor busy;
    QString error, notice;
    const bool written = WriteXlsx(path, sheet, &error, &notice);
    // The cursor is restored before any message box, so it does not stay busy behind it.
    busy.restore();
    if (!written) {
        qCWarning(lcApp) << "export to" << path << "failed:" << error;
        ShowInfo(messages.notWritten.arg(path), parent);
        return false;
    }
    if (!notice.isEmpty())
        qCInfo(lcApp) << "export to" << path << "cut cells:" << notice;
    ShowInfo(notice.isEmpty() ? messages.written : messages.written + QStringLiteral("\n") + notice, parent);
    return true;
}

QStringList ModelHeaders(const QAbstractItemModel* model)
{
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers.append(model->headerData(c, Qt::Horizontal).toString());
    return headers;
}

QList<QStringList> ModelRows(const QAbstractItemModel* model)
{
    QList<QStringList> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row.append(model->index(r, c).data(Qt::DisplayRole).toString());
        rows.append(row);
    }
    return rows;
}

QStringList GridHeaders(const TStringGrid* grid)
{
    QStringList headers;
    // Column 0 and title row 0 are skipped; only data columns are exported.
    for (int c = 1; c < grid->ColCount(); ++c)
        headers.append(UnmarkedTitle(grid->Cells(c, 0)));
    return headers;
}

QList<QStringList> GridRows(const TStringGrid* grid)
{
    QList<QStringList> rows;
    for (int r = 1; r < grid->RowCount(); ++r) {
        QStringList row;
        for (int c = 1; c < grid->ColCount(); ++c)
            row.append(grid->Cells(c, r));
        // A row with nothing but blanks, such as "  " in every cell, joins to whitespace and is
        // skipped.
        if (!row.join(QString()).trimmed().isEmpty())
            rows.append(row);
    }
    return rows;
}

}  // namespace qf
