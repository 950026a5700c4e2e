// The goods import from an opened workbook: the sheet's rows are any cells
// at all, of any number per row.  The input is one option byte (bit 0: may
// set purchase prices), then the rows as text: rows end with a line break,
// cells with a tab.
//
// The import either refuses with a reason (naming the row when a row is at
// fault) and changes nothing, or adds and modifies exactly the goods the
// sheet names, by their own rules, and touches no other goods.
#include "common/refusal.h"
#include "fuzz/fuzzing.h"
#include "fuzz/workbooks.h"
#include "masterdata/goods.h"
#include "masterdata/goodsimport.h"

#include <QHash>

using namespace qf;

namespace {

const QStringList& headers()
{
    static const QStringList h{QStringLiteral("类别"), QStringLiteral("货物编号"), QStringLiteral("品名规格"),
                               QStringLiteral("颜色"), QStringLiteral("单位"),     QStringLiteral("进价"),
                               QStringLiteral("售价"), QStringLiteral("备注"),     QStringLiteral("条码")};
    return h;
}

QList<QByteArray> seeds()
{
    // The goods window's sheet as the exporter writes it and the reader reads it.
    ExportSheet sheet;
    sheet.title = QLatin1String(kGoodsSheet);
    sheet.sheetName = QLatin1String(kGoodsSheet);
    sheet.layout = SheetLayout::List;
    sheet.headers = headers();
    sheet.textColumns = {2, 9};
    sheet.rows << QStringList{QStringLiteral("文具"), QStringLiteral("0101"), QStringLiteral("笔记本 A5"), QStringLiteral("红"),
                              QStringLiteral("本"), QStringLiteral("3.2"), QStringLiteral("5.5"), QString(),
                              QStringLiteral("6901234567892")}
               << QStringList{QStringLiteral("01"), QStringLiteral("0102"), QStringLiteral("O'Hara 钢笔"), QString(),
                              QStringLiteral("支"), QString(), QStringLiteral("12"), QStringLiteral("新"), QString()}
               << QStringList{QStringLiteral("文具"), QStringLiteral("0199"), QStringLiteral("改名的旧货"), QString(),
                              QStringLiteral("个"), QStringLiteral("1"), QString(), QString(), QString()};
    QList<SheetData> read;
    if (!ReadWorkbookData(qffuzz::ExportedWorkbook(sheet), &read) || read.isEmpty())
        qffuzz::Fail("the exporter's goods sheet does not read back");
    const QByteArray rows = qffuzz::RowsText(read.front().rows);
    // A sheet written before barcodes: without the last column.
    QList<QStringList> older = read.front().rows;
    for (qsizetype i = 1; i < older.size(); ++i)
        older[i].removeLast();
    return {QByteArray(1, '\x01') + rows, QByteArray(1, '\x00') + rows, QByteArray(1, '\x01') + qffuzz::RowsText(older)};
}

// Every column of every goods, in one text per goods, keyed by number.
QHash<QString, QString> snapshot(const Db& db)
{
    QHash<QString, QString> out;
    for (const QSqlRecord& r : db.records(QStringLiteral("Select * from Goods"))) {
        QStringList values;
        for (int i = 0; i < r.count(); ++i)
            values << r.value(i).toString();
        out.insert(r.value(QStringLiteral("GNo")).toString(), values.join(u'|'));
    }
    return out;
}

// The category and goods each input starts from: one goods with a barcode
// that a row may modify, one that no seed names.
void putBaseline(const Db& db)
{
    Transaction tx(db);
    db.execute(QStringLiteral("Delete from Goods"));
    db.execute(QStringLiteral("Delete from GType"));
    db.execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('01','文具',0,1)"));
    GoodsInput kept;
    kept.typeNo = QStringLiteral("01");
    kept.gNo = QStringLiteral("0199");
    kept.gName = QStringLiteral("旧货");
    kept.gUnit = QStringLiteral("个");
    kept.price = 2.5;
    kept.inPrice = 1.25;
    kept.lStock = 3;
    kept.barCode = QStringLiteral("6901234567885");
    AddGoods(db, kept);
    GoodsInput other = kept;
    other.gNo = QStringLiteral("0200");
    other.gName = QStringLiteral("不在表中");
    other.barCode.clear();
    AddGoods(db, other);
    tx.commit();
}

}  // namespace

QF_FUZZ_TARGET(goodsimport, seeds)
{
    const Db& db = qffuzz::ScratchDb(QStringLiteral("goodsimport"));
    qffuzz::Input in(data, size);
    const bool maySetInPrice = in.byte() & 1;
    putBaseline(db);

    const SheetData sheet = qffuzz::SheetOfText(QLatin1String(kGoodsSheet), in.rest());

    const QHash<QString, QString> before = snapshot(db);
    GoodsImportResult result;
    try {
        result = ImportGoodsSheet(db, sheet, maySetInPrice);
    } catch (const Refusal& r) {
        qffuzz::CheckImportRefusal(r.message(), 3, sheet.rows.size(), snapshot(db) == before);
        return;
    } catch (const SqlError& e) {
        qffuzz::Fail("a database error instead of a refusal", e.text());
    }
    QF_FUZZ_CHECK(!db.inTransaction(), QStringLiteral("a transaction left open"));

    // Each goods the sheet names is stored under its name; the others are as they were.
    QHash<QString, QString> named;  // number → name, of the rows imported
    for (qsizetype i = 2; i < sheet.rows.size(); ++i) {
        QStringList cells = sheet.rows[i];
        if (TrimImportRow(cells))
            continue;
        named.insert(cells.value(1), cells.value(2));
    }
    QF_FUZZ_CHECK(result.added + result.modified == named.size(),
                  QStringLiteral("%1 added and %2 modified of %3 rows").arg(result.added).arg(result.modified).arg(named.size()));
    const QHash<QString, QString> after = snapshot(db);
    QF_FUZZ_CHECK(after.size() == before.size() + result.added,
                  QStringLiteral("%1 goods before, %2 added, %3 after").arg(before.size()).arg(result.added).arg(after.size()));
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const auto stored = db.records(QStringLiteral("select GName, TypeNo from Goods where GNo = ?"), {it.key()});
        QF_FUZZ_CHECK(stored.size() == 1, QStringLiteral("“%1” imported but not stored once").arg(it.key()));
        QF_FUZZ_CHECK(stored.front().value(0).toString() == it.value(), QStringLiteral("“%1” stored under another name").arg(it.key()));
        QF_FUZZ_CHECK(stored.front().value(1).toString() == QLatin1String("01"), QStringLiteral("“%1” in a category that does not exist").arg(it.key()));
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!named.contains(it.key()))
            QF_FUZZ_CHECK(after.value(it.key()) == it.value(), QStringLiteral("“%1” changed but not in the sheet").arg(it.key()));
}
