/*
 * Imports the goods workbook's rows by goods number, all inside one transaction. The header row
 * must match kHeaders, with or without the trailing 条码 column. Each data row is then checked and
 * turned into a GoodsInput. Cells the sheet leaves empty or lacks take the stored goods' values.
 * AddGoods or ModifyGoods then store it, and their refusals are rethrown with the row number. The
 * commit happens only after the last row, so any throw leaves the transaction uncommitted.
 */
#include "masterdata/goodsimport.h"

#include "common/format.h"
#include "common/refusal.h"
#include "masterdata/goods.h"

#include <QHash>

namespace qf {

namespace {

// The columns of the export, in order; 条码 came later and may be missing.
const char* const kHeaders[] = {"类别", "货物编号", "品名规格", "颜色", "单位", "进价", "售价", "备注", "条码"};
// Indexes into kHeaders and the row cells in the same order; BarCode is last, so a sheet without
// barcodes has exactly ColumnCount - 1 columns.
enum Column { Category, Number, Name, Colour, Unit, InPrice, Price, Remark, BarCode, ColumnCount };

// Data rows start at index kHeaderRow + 1; a row index i is reported as sheet row i + 1, e.g.
// index 2 is row 3.
constexpr int kHeaderRow = 1;  // 0-based: row 2 of the sheet

Refusal rowRefusal(int row, const QString& message)
{
    return Refusal(QStringLiteral("第%1行：%2").arg(QString::number(row), message));
}

// A price cell: empty, or a number not below 0.
std::optional<double> priceCell(int row, const QString& cell, const QString& label)
{
    if (cell.isEmpty())
        return std::nullopt;
    double v = 0;
    if (!ParseNumberText(cell, &v) || v < 0)
        throw rowRefusal(row, QStringLiteral("%1“%2”不是正确的价格！").arg(label, cell));
    return v;
}

}  // namespace

GoodsImportResult ImportGoods(const Db& db, const QString& path, bool maySetInPrice)
{
    return ImportGoodsSheet(db, ReadImportSheet(path, QLatin1String(kGoodsSheet)), maySetInPrice);
}

GoodsImportResult ImportGoodsSheet(const Db& db, const SheetData& sheet, bool maySetInPrice)
{
    const QStringList headers = sheet.rows.size() > kHeaderRow ? sheet.rows[kHeaderRow] : QStringList();
    const int columns = int(headers.size());
    // Only 9 or 8 columns are accepted, and each header, trimmed, must equal its kHeaders entry in
    // position.
    bool layout = columns == ColumnCount || columns == ColumnCount - 1;
    for (int c = 0; layout && c < columns; ++c)
        layout = headers[c].trimmed() == QString::fromUtf8(kHeaders[c]);
    if (!layout)
        throw Refusal(QStringLiteral("Excel文件中的列数不对！"));
    const bool hasBarcodes = columns == ColumnCount;

    GoodsImportResult result;
    Transaction tx(db);
    // Each number and barcode is mapped to the first sheet row that used it, so a repeat within
    // the sheet names that row. Clashes with other goods' barcodes are left to
    // AddGoods/ModifyGoods.
    QHash<QString, int> numbers;   // of the rows read so far
    QHash<QString, int> barcodes;
    for (qsizetype i = kHeaderRow + 1; i < sheet.rows.size(); ++i) {
        const int row = int(i) + 1;
        QStringList cells = sheet.rows[i];
        if (TrimImportRow(cells))
            continue;
        if (!FitImportRow(cells, columns))
            throw rowRefusal(row, QStringLiteral("Excel文件中的列数不对！"));
        const QString gNo = cells[Number];
        if (gNo.isEmpty())
            throw rowRefusal(row, QStringLiteral("请输入货物编号！"));
        if (numbers.contains(gNo))
            throw rowRefusal(row, QStringLiteral("货物编号“%1”与第%2行重复！").arg(gNo, QString::number(numbers[gNo])));
        numbers.insert(gNo, row);
        // The category cell may hold either the category name or its code.
        const QVariant typeNo = db.scalar(QStringLiteral("select TypeNo from GType where TypeName = ? or TypeNo = ?"),
                                          {cells[Category], cells[Category]});
        if (!typeNo.isValid())
            throw rowRefusal(row, QStringLiteral("类别“%1”不存在，请先建立此类别！").arg(cells[Category]));
        const auto stored = db.records(QStringLiteral("select * from Goods where GNo = ?"), {gNo});
        // For new goods this yields an invalid QVariant, so numbers become 0 and texts empty.
        auto keep = [&stored](const char* field) {
            return stored.empty() ? QVariant() : stored.front().value(QLatin1String(field));
        };

        GoodsInput in;
        in.typeNo = typeNo.toString();
        in.gNo = gNo;
        in.gName = cells[Name];
        in.gColor = cells[Colour];
        in.gUnit = cells[Unit];
        in.remark = cells[Remark];
        in.gSpec = keep("GSpec").toString();
        in.uStock = keep("UStock").toDouble();
        in.lStock = keep("LStock").toDouble();
        in.price = priceCell(row, cells[Price], QStringLiteral("售价")).value_or(keep("Price").toDouble());
        // Without the right, inPrice stays absent, i.e. not entered by this operator, and the
        // sheet's purchase price cell is ignored.
        if (maySetInPrice)
            in.inPrice = priceCell(row, cells[InPrice], QStringLiteral("进价")).value_or(keep("InPrice").toDouble());
        in.barCode = hasBarcodes ? cells[BarCode] : keep("BarCode").toString();
        if (!in.barCode.isEmpty()) {
            if (barcodes.contains(in.barCode))
                throw rowRefusal(row, QStringLiteral("条码“%1”与第%2行重复！").arg(in.barCode, QString::number(barcodes[in.barCode])));
            barcodes.insert(in.barCode, row);
        }
        // Only Refusal is rewrapped with the row number; SqlError passes through unchanged.
        try {
            if (stored.empty()) {
                AddGoods(db, in);
                ++result.added;
            } else {
                ModifyGoods(db, stored.front().value(QStringLiteral("GID")).toLongLong(), in);
                ++result.modified;
            }
        } catch (const Refusal& r) {
            throw rowRefusal(row, r.message());
        }
    }
    tx.commit();
    return result;
}

}  // namespace qf
