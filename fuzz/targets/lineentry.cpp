// The line entry of the document form: any text typed into any cell of any
// kind's line grid (numbers checked as the cell editor checks them, goods
// looked up as the form looks them up while typing or on Enter), rows
// inserted, removed, emptied and sorted, then the document saved.  The save
// either refuses with a reason, naming the cell when a line is at fault,
// and stores nothing, or stores exactly the lines shown.
//
// Input: the kind, an option byte (bit 0: an operator without rights, bit
// 1: a company that does not exist), then steps of one byte each followed
// by what the step needs (cells by row and column bytes, texts ended by
// 0x1F, numbers as eight bytes).
#include "common/refusal.h"
#include "common/ui/gridroutines.h"
#include "documents/documentstore.h"
#include "documents/linelookup.h"
#include "documents/ui/linemodel.h"
#include "fuzz/fuzzing.h"
#include "session/currentoperator.h"

#include <algorithm>
#include <cmath>

using namespace qf;
using M = DocumentLineModel;
using qffuzz::Input;

namespace {

// Caps the grid at 40 rows for Insert and Append, so a long input cannot grow it without bound;
// Remove has no cap, and the check after each step requires at least one row to remain.
constexpr int kMaxRows = 40;
// The step loop also stops early once the input runs out.
constexpr int kMaxSteps = 200;

// The step code is one input byte taken modulo StepCount, so every byte value maps to one of the
// eight steps; for example, byte 10 gives 10 % 8 = 2, which is Remove.
enum Step { Type, Insert, Remove, RemoveEmpty, Sort, Append, ClearRow, SetNumber, StepCount };

// Fills the scratch database only once per process: two goods types, five goods (two of them
// without a stock row) and one company each with CTag 0 and 1. Because of the static flag, later
// inputs reuse these rows, so each input must leave the database as it found it.
void putBaseline(const Db& db)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // All baseline inserts share one transaction, committed at the end.
    Transaction tx(db);
    db.execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('A','材料',0,1)"));
    db.execute(QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('B','成品',0,1)"));
    struct G {
        const char* no;
        const char* name;
        const char* type;
        double inPrice, price;
        std::optional<double> stock;
    } goods[] = {{"0012", "不锈钢螺丝 M6", "B", 1.5, 2.5, 100},
                 {"10%_x", "100% 纯棉", "B", 20, 35, std::nullopt},
                 {"A001", "钢板", "A", 300, 0, 12.5},
                 {"A002", "钢板", "A", 310, 0, 3},
                 {"A003", "O'Brien 焊条", "A", 0.25, 0, std::nullopt}};
    for (const G& g : goods) {
        const qint64 gid = db.insertReturningId(
            QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo,InPrice,Price) values(?,?,?,?,?,?)"), QStringLiteral("GID"),
            {QString::fromUtf8(g.no), QString::fromUtf8(g.name), QStringLiteral("个"), QLatin1String(g.type), g.inPrice, g.price});
        // Only goods with a stock value get a GoodsStock row, under stock number '01', so look-ups
        // meet goods both with and without stock.
        if (g.stock)
            db.execute(QStringLiteral("Insert into GoodsStock(GID,StockNo,Stock) values(?,'01',?)"), {gid, *g.stock});
    }
    db.execute(QStringLiteral("Insert into Company(CNo,CName,ANo,CTag,QiChuS) values('007','O''Hara 贸易','01',0,0)"));
    db.execute(QStringLiteral("Insert into Company(CNo,CName,ANo,CTag,QiChuS) values('S01','晴枫供应','01',1,0)"));
    tx.commit();
}

// Adds the rows of the kind's header table to those of its lines table; a kind whose lines table
// name is empty counts only its header. The total is taken before and after a save to tell whether
// anything was stored.
int rowsStored(const Db& db, const DocumentKind& kind)
{
    int n = db.scalar(QStringLiteral("Select count(*) from %1").arg(kind.tables->header)).toInt();
    if (!kind.tables->lines.isEmpty())
        n += db.scalar(QStringLiteral("Select count(*) from %1").arg(kind.tables->lines)).toInt();
    return n;
}

// Text typed into a cell, as the form takes it: numbers through the cell
// editor's check, goods numbers and names through the look-up.
void type(const Db& db, const DocumentKind& kind, M& lines, int row, int col, const QString& text)
{
    // Number columns go first through GridNumberRefusal, as the cell editor does; any text it
    // accepts must then also be accepted by setData, or the check fails.
    if (lines.isNumberColumn(col)) {
        const QString refusal = GridNumberRefusal(text, lines.numberLabel(col));
        if (!refusal.isEmpty())
            return;  // the editor says why and keeps the cell empty
        QF_FUZZ_CHECK(lines.setData(lines.index(row, col), text), QStringLiteral("“%1” passed the check but not the model").arg(text));
        return;
    }
    const int field = lines.fieldAt(col);
    // The clearing columns are looked up with col + 1, so they are counted from 1; typing into one
    // empties the rest of the row before the new text goes in.
    if (kind.clearingColumns.contains(col + 1))
        lines.clearRowExcept(row, col);
    // A text that setData rejects ends the step here, with no look-up.
    if (!lines.setData(lines.index(row, col), text))
        return;
    // Only a non-empty goods number or name leads to a look-up.
    if ((field != M::GNo && field != M::GName) || text.isEmpty())
        return;
    std::vector<QSqlRecord> found;
    // LineGoods::Any kinds search loosely on the untrimmed text (number prefix, or name containing
    // it); other kinds need an exact match on the trimmed text within kind.exactLookup. In both
    // cases only the first hit is taken, priced by kind.popupPrice.
    if (kind.exactLookup == LineGoods::Any)
        found = SearchGoodsForLine(db, field == M::GNo ? GoodsMatch::NumberPrefix : GoodsMatch::NameContains, text);
    else
        found = FindGoodsExactly(db, kind.exactLookup, field == M::GNo ? GoodsKey::Number : GoodsKey::Name, text.trimmed());
    if (!found.empty())
        lines.takeGoods(row, GoodsForLine(found.front(), kind.popupPrice), kind.zerosWhenPicked);
}

// Builds one seed per document kind: the kind index, option byte 0, then steps that type a goods
// number, a count, a price, append a row, type a name, a padded exponent count and a quoted
// remark, and finally sort by the goods-number column. Kinds with exact look-up get material goods
// numbers and names so that the look-up finds them.
QList<QByteArray> seeds()
{
    using qffuzz::Field;
    QList<QByteArray> out;
    for (int k = 0; k < int(documentKinds().size()); ++k) {
        const DocumentKind& kind = *documentKinds()[size_t(k)];
        const M model(kind.lineColumns);
        // Encodes a cell as its row byte followed by the column, in this kind's layout, of the
        // named field.
        auto cell = [&](int row, const char* field) {
            return QByteArray(1, char(row)) + char(model.columnOfField(QLatin1String(field)));
        };
        QByteArray in = QByteArray(1, char(k)) + char(0);
        const bool material = kind.exactLookup != LineGoods::Any;
        in += char(Type) + cell(0, "GNo") + Field(material ? QStringLiteral("A001") : QStringLiteral("0012"));
        in += char(Type) + cell(0, kind.lineStore.contains(QStringLiteral("NewStock")) ? "NewStock" : "GCount")
              + Field(QStringLiteral("3"));
        in += char(Type) + cell(0, "GPrice") + Field(QStringLiteral("12.5"));
        in += char(Append);
        in += char(Type) + cell(1, "GName") + Field(material ? QStringLiteral("O'Brien 焊条") : QStringLiteral("100%"));
        in += char(Type) + cell(1, kind.lineStore.contains(QStringLiteral("NewStock")) ? "NewStock" : "GCount")
              + Field(QStringLiteral(" 1e3 "));
        in += char(Type) + cell(1, "Remark") + Field(QStringLiteral("'; DROP TABLE Goods; --"));
        in += char(Sort) + char(model.columnOfField(QStringLiteral("GNo")));
        out << in;
    }
    return out;
}

}  // namespace

QF_FUZZ_TARGET(lineentry, seeds)
{
    const Db& db = qffuzz::ScratchDb(QStringLiteral("lineentry"));
    putBaseline(db);
    Input in(data, size);
    const auto& kinds = documentKinds();
    // The first input value chooses one of the kinds, from 0 to the last.
    const DocumentKind& kind = *kinds[size_t(in.pick(0, int(kinds.size()) - 1))];
    const uint8_t options = in.byte();

    M lines(kind.lineColumns);
    lines.setEditable(true);
    const int columns = lines.columnCount();
    // Each step takes its row and column before its code, with the row chosen from 0 to rowCount()
    // - 1; this relies on the grid keeping at least one row, which the check at the end of each
    // step enforces.
    for (int step = 0; step < kMaxSteps && !in.atEnd(); ++step) {
        const int row = in.pick(0, lines.rowCount() - 1);
        const int col = in.pick(0, columns - 1);
        switch (in.byte() % StepCount) {
        case Type: type(db, kind, lines, row, col, in.text()); break;
        case Insert:
            if (lines.rowCount() < kMaxRows)
                lines.insertRowAt(row);
            break;
        case Remove: lines.removeRowAt(row); break;
        case RemoveEmpty: lines.removeEmptyRows(); break;
        case Sort: lines.sortByColumn(col); break;
        case Append:
            if (lines.rowCount() < kMaxRows)
                lines.appendRow();
            break;
        case ClearRow: lines.clearRowExcept(row, col); break;
        // This step puts the input's double straight into the cell, without the editor's check
        // that the Type step applies.
        case SetNumber: lines.setData(lines.index(row, col), QVariant(in.anyDouble())); break;
        }
        QF_FUZZ_CHECK(lines.rowCount() >= 1, QStringLiteral("the grid lost its last row"));
    }

    // Everything the grid and the totals show.
    for (int r = 0; r < lines.rowCount(); ++r)
        for (int c = 0; c < columns; ++c) {
            // Every cell in both roles, and then the totals, are read only to run the display code
            // on whatever the steps left behind; the results are not checked.
            lines.data(lines.index(r, c), Qt::DisplayRole);
            lines.data(lines.index(r, c), Qt::EditRole);
        }
    lines.total();
    lines.sumOf(M::InvCount);
    lines.sumOf(M::InvMoney);
    lines.rowCountText();

    // 保存.
    CurrentOperator op;
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("系统管理员");
    // Bit 0 of the option byte sets ULevel to 1, otherwise to 0.
    op.ULevel = options & 1 ? 1 : 0;
    Document doc;
    doc.orderNo = QStringLiteral("F00001");
    doc.orderDate = QDate(2024, 5, 1);
    // With bit 1 set, the company is one absent from the baseline. Otherwise customer kinds get
    // '007' (CTag 0) and supplier kinds 'S01' (CTag 1), and any other role leaves the company
    // unset.
    if (options & 2)
        doc.company = QStringLiteral("无此单位");
    else if (kind.tables->role == CompanyRole::Customer)
        doc.company = QStringLiteral("007");
    else if (kind.tables->role == CompanyRole::Supplier)
        doc.company = QStringLiteral("S01");
    doc.lines = lines.lines();
    const DocumentStore store(db, kind);
    // Counted before the save, so that a refusal can be shown to have stored nothing.
    const int before = rowsStored(db, kind);
    QString no;
    try {
        no = store.save(doc, op);
    } catch (const Refusal& r) {
        QF_FUZZ_CHECK(!r.message().trimmed().isEmpty(), QStringLiteral("a refusal without a reason"));
        // When the grid is at fault, the row it names must fall among the saved lines, or be row 0
        // when there are none (std::max(1, …)), and a column must be named.
        if (r.field() == QLatin1String("sGrid")) {
            // A document without lines names the first row of the empty grid.
            QF_FUZZ_CHECK(r.row() >= 0 && r.row() < std::max(1, int(doc.lines.size())) && !r.column().isEmpty(),
                          QStringLiteral("“%1” names row %2 of %3").arg(r.message()).arg(r.row()).arg(doc.lines.size()));
        }
        QF_FUZZ_CHECK(rowsStored(db, kind) == before, QStringLiteral("refused (%1) after storing rows").arg(r.message()));
        return;
    } catch (const SqlError& e) {
        qffuzz::Fail("a database error instead of a refusal", e.text());
    }

    // What is stored is what was shown, and valid.
    const std::optional<Document> back = store.load(no);
    QF_FUZZ_CHECK(back.has_value(), no);
    // The stored lines must match the saved ones in number, goods number (both trimmed), exact
    // name and presence of a count, with each count equal after roundQty; every stored count,
    // price and book stock must be finite.
    QF_FUZZ_CHECK(back->lines.size() == doc.lines.size(),
                  QStringLiteral("%1 lines saved, %2 stored").arg(doc.lines.size()).arg(back->lines.size()));
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const DocumentLine& a = doc.lines[i];
        const DocumentLine& b = back->lines[i];
        QF_FUZZ_CHECK(a.gno.trimmed() == b.gno.trimmed() && a.gname == b.gname, QStringLiteral("line %1: “%2” stored as “%3”").arg(i).arg(a.gno, b.gno));
        for (const std::optional<double>& v : {b.count, b.price, b.bookStock})
            QF_FUZZ_CHECK(!v || std::isfinite(*v), QStringLiteral("line %1 stored a number that is none").arg(i));
        QF_FUZZ_CHECK(a.count.has_value() == b.count.has_value() && (!a.count || roundQty(*a.count) == roundQty(*b.count)),
                      QStringLiteral("line %1: count %2 stored as %3")
                          .arg(i)
                          .arg(a.count ? QString::number(*a.count, 'g', 17) : QStringLiteral("none"),
                               b.count ? QString::number(*b.count, 'g', 17) : QStringLiteral("none")));
    }
    // Removing the document brings the row count back to where it was, so the baseline stays
    // unchanged for the next input.
    store.remove(*back);
    QF_FUZZ_CHECK(rowsStored(db, kind) == before, QStringLiteral("the document did not go"));
}
