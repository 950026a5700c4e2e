/*
 * Queries and maintains the Goods table and keeps goods fields copied into document lines in step.
 * Searches build an SqlCondition piece by piece with append, where each piece begins with and, and
 * place it after a fixed join condition. goodsWithStockSql pairs goods with their GoodsStock rows.
 * Add and Modify check input with checkedInput before their transaction, recheck number and
 * barcode inside it, and turn unique-index clashes into the same refusals. Modify then rewrites
 * the copied columns in every table of goodsCopyTables. Helpers derive the next goods number from
 * a category code, and GenerateInStoreBarcode draws serials from a one-row counter.
 */
#include "masterdata/goods.h"

#include "app/pinyin.h"
#include "common/barcode.h"
#include "common/format.h"
#include "common/refusal.h"
#include "common/textfields.h"
#include "masterdata/textsearch.h"

#include <cmath>

namespace qf {

namespace {

// Numbers compared as they are stored (4 decimals).
QString sameNumber(const QString& column)
{
    // Matches within half the fourth decimal: a stored 12.3400 matches a query of 12.34, while
    // 12.3401 does not, since the difference 0.0001 exceeds 0.00005.
    return QStringLiteral("abs(%1 - ?) < 0.00005").arg(column);
}

// Every piece is prefixed with and, so the accumulated sql only fits after an existing where
// condition. Params are appended in placeholder order.
void append(SqlCondition& c, const QString& sql, const QVariantList& params)
{
    c.sql += QStringLiteral(" and ") + sql;
    c.params += params;
}

// Pads to at least three digits: 7 gives 007, while 1234 stays 1234.
QString tailText(qint64 n)
{
    QString digits = QString::number(n);
    while (digits.size() < 3)
        digits.prepend(u'0');
    return digits;
}

}  // namespace

const std::vector<GoodsCopyTable>& goodsCopyTables()
{
    // Tables whose lines copy goods fields. Tables marked true have a GID column and are matched
    // by GID or GNo; MonthRep has none and is matched by number only. Each table lists only the
    // copied columns it has.
    static const std::vector<GoodsCopyTable> t = {
        {"InOrderCSub", true, {"GNo", "GName", "GUnit", "GColor", "GSpec"}},
        {"InOrderSub", true, {"GNo", "GName", "GUnit", "GColor", "GSpec"}},
        {"OutOrderSub", true, {"GNo", "GName", "GUnit", "GColor", "GSpec"}},
        {"BackOrderSub", true, {"GNo", "GName", "GUnit", "GColor", "GSpec"}},
        {"BackOrderCSub", true, {"GNo", "GName", "GUnit", "GColor", "GSpec"}},
        {"OutOrderCSub", true, {"GNo", "GName", "GUnit", "GSpec"}},
        {"InvOrderSub", true, {"GNo", "GName", "GUnit", "GColor"}},
        {"InvOrderCSub", true, {"GNo", "GName", "GUnit", "GSpec"}},
        {"MonthRep", false, {"GNo", "GName", "GUnit", "GColor"}},
    };
    return t;
}

QString goodsWithStockSql(const QString& innerConditions, bool oneWarehouse)
{
    // innerConditions follows the inner join condition and must begin with and. With oneWarehouse,
    // the stock join also filters on bb.StockNo, whose value the caller binds after the inner
    // params. Without it, goods with several stock rows give one row each, and goods with none get
    // a null Stock.
    return QStringLiteral(
               "select aa.*, bb.Stock from (select c.TypeName, a.TypeNo, a.GID, a.GNo, a.GName, a.GUnit, "
               "a.GSpec, a.GColor, a.Remark, a.InPrice, a.AvePrice, a.Price, a.UStock, a.LStock, a.BarCode "
               "from Goods a, GType c where a.TypeNo = c.TypeNo%1) aa "
               "left join GoodsStock bb on aa.GID = bb.GID%2")
        .arg(innerConditions, oneWarehouse ? QStringLiteral(" and bb.StockNo = ?") : QString());
}

std::vector<QSqlRecord> GoodsOfCategory(const Db& db, const QString& typeNoPrefix)
{
    // A prefix match on the category code, so goods of sub-categories are included.
    const SqlCondition c = codePrefixCondition(QStringLiteral("b.TypeNo"), typeNoPrefix);
    return db.records(QStringLiteral("select b.*, c.TypeName from Goods b, GType c where b.TypeNo = c.TypeNo and ") +
                          c.sql + QStringLiteral(" order by c.TypeName, b.GNo"),
                      c.params);
}

std::vector<QSqlRecord> FindGoods(const Db& db, const GoodsFind& f)
{
    SqlCondition c;
    // Text fields match exactly, and an empty value adds no condition.
    auto text = [&](const QString& value, const QString& column) {
        if (!value.isEmpty())
            append(c, column + QStringLiteral(" = ?"), {value});
    };
    // The value is rounded like a stored quantity and then compared within the tolerance of
    // sameNumber. An unset optional adds nothing.
    auto number = [&](const std::optional<double>& value, const QString& column) {
        if (value)
            append(c, sameNumber(column), {roundQty(*value)});
    };
    // The category text may be either a category code or a category name, so it is bound twice.
    if (!f.category.isEmpty())
        append(c, QStringLiteral("(a.TypeNo = ? or b.TypeName = ?)"), {f.category, f.category});
    auto search = [&](const QString& value, const SearchColumns& columns) {
        const SqlCondition s = SearchCondition(db.dialect(), columns, value);
        if (!s.sql.isEmpty())
            append(c, s.sql, s.params);
    };
    search(f.gNo, {{QStringLiteral("a.GNo")}, {}});
    search(f.gName, GoodsNameSearchColumns(QStringLiteral("a")));
    text(f.gUnit, QStringLiteral("a.GUnit"));
    text(f.gColor, QStringLiteral("a.GColor"));
    number(f.inPrice, QStringLiteral("a.InPrice"));
    number(f.price, QStringLiteral("a.Price"));
    number(f.uStock, QStringLiteral("a.UStock"));
    number(f.lStock, QStringLiteral("a.LStock"));
    // Remark is a contains match, using the dialect's LIKE and the pattern from
    // Dialect::containsPattern.
    if (!f.remark.isEmpty())
        append(c, db.dialect().likeCondition(QStringLiteral("a.Remark")), {Dialect::containsPattern(f.remark)});
    text(f.barCode, QStringLiteral("a.BarCode"));
    return db.records(QStringLiteral("select a.*, b.TypeName from Goods a, GType b where a.TypeNo = b.TypeNo") + c.sql +
                          QStringLiteral(" order by b.TypeName, a.GNo"),
                      c.params);
}

std::optional<QSqlRecord> GoodsByGid(const Db& db, qint64 gid)
{
    auto rows = db.records(QStringLiteral("select * from Goods where GID = ?"), {gid});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

bool GoodsNumberExists(const Db& db, const QString& gNo)
{
    return db.exists(QStringLiteral("select 1 from Goods where GNo = ?"), {gNo});
}

std::optional<QSqlRecord> GoodsOfBarcode(const Db& db, const QString& barCode, qint64 exceptGid)
{
    // An empty barcode counts as no barcode and never clashes. exceptGid leaves out the goods
    // being edited.
    if (barCode.isEmpty())
        return std::nullopt;
    auto rows = db.records(QStringLiteral("select GID, GNo, GName from Goods where BarCode = ? and GID <> ?"),
                           {barCode, exceptGid});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

QString GenerateInStoreBarcode(const Db& db)
{
    Transaction tx(db);
    // Loops until a serial gives a barcode that no goods hold, so a code already entered by hand
    // is passed over. The first call inserts the counter row when the update touched none.
    for (;;) {
        // The update takes the row's write lock: a second workstation waits
        // here and then counts on from this one's serial.
        if (db.execute(QStringLiteral("update BarCodeSeq set LastNo = LastNo + 1 where Id = 1")) == 0)
            db.execute(QStringLiteral("insert into BarCodeSeq(Id, LastNo) values(1, 1)"));
        const qint64 serial = db.scalar(QStringLiteral("select LastNo from BarCodeSeq where Id = 1")).toLongLong();
        // InStoreBarcode returns nothing once serials are used up, which ends the loop with a
        // refusal.
        const std::optional<QString> code = InStoreBarcode(serial);
        if (!code)
            throw Refusal(QStringLiteral("店内条码已经用完，不能再生成！"), QStringLiteral("ledBarCode"));
        // A free code commits the counter and is returned. A taken one loops to the next serial.
        if (!GoodsOfBarcode(db, *code)) {
            tx.commit();
            return *code;
        }
    }
}

SqlCondition GoodsTextCondition(const Dialect& d, const QString& alias, const QString& text)
{
    // The barcode alternative is inserted before the condition's last character, so when that
    // character closes a group, the alternative joins that group rather than the outer and. The
    // barcode is bound trimmed, after the search params.
    SqlCondition c = SearchCondition(d, GoodsSearchColumns(alias), text);
    if (c.sql.isEmpty())
        return c;
    c.sql.insert(c.sql.size() - 1, QStringLiteral(" or %1.BarCode = ?").arg(alias));
    c.params << text.trimmed();
    return c;
}

namespace {

// The input as it is stored, or the refusal of it.
GoodsInput checkedInput(GoodsInput in)
{
    // Category is trimmed and checked before the text fields, so its refusal comes first.
    in.typeNo = in.typeNo.trimmed();
    if (in.typeNo.isEmpty())
        throw Refusal(QStringLiteral("请输入货物类别！"), QStringLiteral("cboType"));
    // Limits come from GoodsLimits. Cleaning rewrites the texts in place, so the emptiness checks
    // below see cleaned values.
    CleanTextFields({{&in.gNo, GoodsLimits::GNo, "货物编号", QStringLiteral("ledGNo")},
                     {&in.gName, GoodsLimits::GName, "品名规格", QStringLiteral("ledGName")},
                     {&in.gSpec, GoodsLimits::GSpec, "规格", QStringLiteral("ledGSpec")},
                     {&in.gUnit, GoodsLimits::GUnit, "单位", QStringLiteral("cboGUnit")},
                     {&in.gColor, GoodsLimits::GColor, "颜色", QStringLiteral("ledGColor")},
                     {&in.remark, GoodsLimits::Remark, "备注", QStringLiteral("meRemark"), TextField::MultiLine}});
    if (in.gNo.isEmpty())
        throw Refusal(QStringLiteral("请输入货物编号！"), QStringLiteral("ledGNo"));
    if (in.gName.isEmpty())
        throw Refusal(QStringLiteral("请输入规格型号！"), QStringLiteral("ledGName"));
    in.barCode = in.barCode.trimmed();
    // The barcode is judged after trimming, and an empty reason from BarcodeRefusal accepts it.
    if (const QString why = BarcodeRefusal(in.barCode); !why.isEmpty())
        throw Refusal(why, QStringLiteral("ledBarCode"));
    const struct {
        double value;
        const char* label;
        const char* field;
    } numbers[] = {{in.inPrice.value_or(0), "进价", "ledInPrice"},
                   {in.price, "售价", "ledPrice"},
                   {in.uStock, "库存上限", "ledUStock"},
                   {in.lStock, "库存下限", "ledLStock"}};
    for (const auto& n : numbers)
        if (const QString why = StoredNumberRefusal(n.value, QString::fromUtf8(n.label)); !why.isEmpty())
            throw Refusal(why, QLatin1String(n.field));
    return in;
}

// NULL for goods without a barcode.
QVariant barCodeValue(const QString& barCode)
{
    // An empty barcode is stored as NULL rather than as empty text.
    return barCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(barCode);
}

// The barcode is held by other goods.
void refuseTakenBarcode(const Db& db, const QString& barCode, qint64 gid)
{
    if (const auto other = GoodsOfBarcode(db, barCode, gid))
        throw Refusal(QStringLiteral("条码“%1”已被货物“%2 %3”使用，同一条码不能用于两种货物！")
                          .arg(barCode, other->value(QStringLiteral("GNo")).toString(),
                               other->value(QStringLiteral("GName")).toString()),
                      QStringLiteral("ledBarCode"), Refusal::Box::Warning);
}

Refusal numberTaken()
{
    return Refusal(QStringLiteral("此货物编号已经存在！"), QStringLiteral("ledGNo"), Refusal::Box::Warning);
}

// A clash with goods another workstation saved meanwhile: the number or
// the barcode (the engines name the barcode's index or column).
[[noreturn]] void rethrowClash(const SqlError& e, const QString& barCode)
{
    // Only unique violations are translated. When the engine message mentions barcode the barcode
    // is blamed; any other unique violation is reported as the goods number.
    if (!Db::isUniqueViolation(e))
        throw e;
    if (e.engineMessage().contains(QLatin1String("barcode"), Qt::CaseInsensitive))
        throw Refusal(QStringLiteral("条码“%1”已被其他货物使用，同一条码不能用于两种货物！").arg(barCode),
                      QStringLiteral("ledBarCode"), Refusal::Box::Warning);
    throw numberTaken();
}

}  // namespace

qint64 AddGoods(const Db& db, const GoodsInput& raw)
{
    const GoodsInput in = checkedInput(raw);
    Transaction tx(db);
    // Number and barcode are rechecked inside the transaction after checkedInput ran outside it.
    if (GoodsNumberExists(db, in.gNo))
        throw numberTaken();
    refuseTakenBarcode(db, in.barCode, 0);
    // The rounded purchase price also seeds AvePrice. Stock limits are rounded to whole numbers,
    // and Photo starts empty.
    const double inPrice = roundQty(in.inPrice.value_or(0));
    qint64 gid = 0;
    try {
        gid = db.insertReturningId(
            QStringLiteral("insert into Goods(GNo,GName,GSpec,GUnit,GColor,InPrice,Price,Remark,TypeNo,UStock,"
                           "LStock,Photo,AvePrice,BarCode,PinYin) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            QStringLiteral("GID"),
            {in.gNo, in.gName, in.gSpec, in.gUnit, in.gColor, inPrice, roundQty(in.price), in.remark, in.typeNo,
             std::round(in.uStock), std::round(in.lStock), QString(), inPrice, barCodeValue(in.barCode),
             PinyinInitials(in.gName)});
    } catch (const SqlError& e) {
        rethrowClash(e, in.barCode);
    }
    tx.commit();
    return gid;
}

void ModifyGoods(const Db& db, qint64 gid, const GoodsInput& raw)
{
    const GoodsInput in = checkedInput(raw);
    Transaction tx(db);
    const auto old = GoodsByGid(db, gid);
    if (!old)
        throw Refusal(QStringLiteral("此货物已被其他用户删除！"));
    const QString oldNo = old->value(QStringLiteral("GNo")).toString();
    // The number is checked only when it changes, since an unchanged number would find these goods
    // themselves.
    if (in.gNo != oldNo && GoodsNumberExists(db, in.gNo))
        throw numberTaken();
    refuseTakenBarcode(db, in.barCode, gid);
    QString sql = QStringLiteral("update Goods set TypeNo=?, GNo=?, GName=?, GUnit=?, GSpec=?, GColor=?, Price=?, "
                                 "Remark=?, UStock=?, LStock=?, BarCode=?, PinYin=?");
    QVariantList params{in.typeNo, in.gNo,  in.gName,  in.gUnit, in.gSpec, in.gColor, roundQty(in.price),
                        in.remark, std::round(in.uStock), std::round(in.lStock), barCodeValue(in.barCode),
                        PinyinInitials(in.gName)};
    // An unset purchase price keeps the stored one. A set price is rounded and added as the last
    // SET column, and gid is bound after it.
    if (in.inPrice) {
        sql += QStringLiteral(", InPrice=?");
        params << roundQty(*in.inPrice);
    }
    params << gid;
    try {
        db.execute(sql + QStringLiteral(" where GID = ?"), params);
    } catch (const SqlError& e) {
        rethrowClash(e, in.barCode);
    }
    const QVariantMap copied{{QStringLiteral("GNo"), in.gNo},     {QStringLiteral("GName"), in.gName},
                             {QStringLiteral("GUnit"), in.gUnit}, {QStringLiteral("GColor"), in.gColor},
                             {QStringLiteral("GSpec"), in.gSpec}};
    for (const GoodsCopyTable& t : goodsCopyTables()) {
        QStringList sets;
        QVariantList p;
        for (const char* col : t.columns) {
            sets << QLatin1String(col) + QStringLiteral(" = ?");
            p << copied.value(QLatin1String(col));
        }
        // Lines are found by the old number, and by GID where the table has one, so lines copied
        // under the old number take the new values.
        QString where = QStringLiteral("GNo = ?");
        p << oldNo;
        if (t.hasGID) {
            where += QStringLiteral(" or GID = ?");
            p << gid;
        }
        db.execute(QStringLiteral("update %1 set %2 where %3").arg(QLatin1String(t.table), sets.join(u','), where), p);
    }
    tx.commit();
}

bool GoodsNamedByDocuments(const Db& db, qint64 gid, const QString& gNo)
{
    for (const GoodsCopyTable& t : goodsCopyTables()) {
        if (!t.hasGID)
            continue;  // the monthly snapshot is no document
        // Lines may carry the GID or the number, so either one counts as naming the goods.
        if (db.exists(QStringLiteral("select 1 from %1 where GID = ? or GNo = ?").arg(QLatin1String(t.table)),
                      {gid, gNo}))
            return true;
    }
    return false;
}

void DeleteGoods(const Db& db, qint64 gid)
{
    Transaction tx(db);
    const auto row = GoodsByGid(db, gid);
    if (!row) {
        tx.commit();  // gone already: nothing to do
        return;
    }
    const QString gNo = row->value(QStringLiteral("GNo")).toString();
    // Refused while any document line names the goods. Otherwise only the Goods row is deleted
    // here.
    if (GoodsNamedByDocuments(db, gid, gNo))
        throw Refusal(QStringLiteral("货物“") + gNo + QStringLiteral("”已在单据中使用，不能删除！"));
    // Its prices, stock rows and opening movements go with it (app/dbposting.h).
    db.execute(QStringLiteral("delete from Goods where GID = ?"), {gid});
    tx.commit();
}

bool ReadAutoNo(const Db& db)
{
    // AutoNo 1 means on. Any other value, including a null result that toInt reads as 0, means
    // off.
    return db.scalar(QStringLiteral("select AutoNo from SysSet")).toInt() == 1;
}

void WriteAutoNo(const Db& db, bool on)
{
    // Has no where clause, so every SysSet row gets 1 or 0.
    db.execute(QStringLiteral("update SysSet set AutoNo = ?"), {on ? 1 : 0});
}

namespace {
// The numeric tail of a number after the code, or -1.
qint64 numericTail(const QString& code, const QString& number)
{
    // Accepts only a tail of 1 to 18 digits after the code, which keeps toLongLong within qint64.
    // With code A01, A01012 gives 12, while A01 alone or A01-3 give -1.
    if (!number.startsWith(code))
        return -1;
    const QString tail = number.mid(code.size());
    if (tail.isEmpty() || tail.size() > 18)
        return -1;
    for (QChar ch : tail)
        if (ch < u'0' || ch > u'9')
            return -1;
    return tail.toLongLong();
}
}  // namespace

// Takes the highest tail plus one, padded to three digits. Code A01 with A01005 and A01012 gives
// A01013. With no matching numbers, -1 never beats 0, so the result is A01001.
QString NextNumberAfter(const QString& code, const QStringList& numbers)
{
    qint64 highest = 0;
    for (const QString& n : numbers)
        highest = std::max(highest, numericTail(code, n));
    return code + tailText(highest + 1);
}

QString NextGoodsNumber(const Db& db, const QString& typeNo)
{
    // An empty category gives an empty number.
    if (typeNo.isEmpty())
        return {};
    const SqlCondition c = codePrefixCondition(QStringLiteral("TypeNo"), typeNo);
    QStringList numbers;
    QSqlQuery q = db.exec(QStringLiteral("select GNo from Goods where ") + c.sql, c.params);
    while (q.next())
        numbers << q.value(0).toString();
    QString next = NextNumberAfter(typeNo, numbers);
    // A number taken by goods filed elsewhere is skipped.
    while (GoodsNumberExists(db, next))
        next = NextNumberAfter(typeNo, {next});
    return next;
}

std::vector<QSqlRecord> GoodsWithStock(const Db& db, const GoodsSearch& s)
{
    SqlCondition c;
    // Materials-only keeps goods whose category code starts with A.
    if (s.materialsOnly) {
        const SqlCondition m = codePrefixCondition(QStringLiteral("a.TypeNo"), QStringLiteral("A"));
        append(c, m.sql, m.params);
    }
    if (!s.categoryCode.isEmpty()) {
        const SqlCondition p = codePrefixCondition(QStringLiteral("a.TypeNo"), s.categoryCode);
        append(c, p.sql, p.params);
    }
    // The text matches the goods search columns, or the barcode exactly.
    if (const SqlCondition t = GoodsTextCondition(db.dialect(), QStringLiteral("a"), s.text); !t.sql.isEmpty())
        append(c, t.sql, t.params);
    // goodsWithStockSql is called without oneWarehouse, so every stock row of each goods item is
    // returned.
    return db.records(goodsWithStockSql(c.sql) + QStringLiteral(" order by aa.TypeNo, aa.GNo"), c.params);
}

std::optional<QSqlRecord> GoodsDetail(const Db& db, const QString& gNo)
{
    // Wraps the joined query so GNo can be filtered on the outer alias. Goods with several stock
    // rows give several rows, and only the first is returned.
    auto rows = db.records(QStringLiteral("select * from (") + goodsWithStockSql(QString()) +
                               QStringLiteral(") vv where GNo = ?"),
                           {gNo});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

}  // namespace qf
