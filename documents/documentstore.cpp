/*
 * Loads, checks, saves and deletes the stored documents of one kind, in a header table and a lines
 * table that the kind names. The kind's flags choose which header columns exist and which line
 * columns are stored, so reading (loadWhere, setLineValue) and writing (headerValues, lineValue,
 * writeLines) follow the same column lists. save works in a fixed order: trim and drop empty
 * lines, refuse NUL characters, resolve the company and requisitioner to stored names, check the
 * lines, fill goods ids, check totals, then write header and lines in one transaction. Updates and
 * deletes only go through while the header row's Tag is still 0.
 */
#include "documents/documentstore.h"

#include "common/format.h"
#include "common/insertrows.h"
#include "common/numbering.h"
#include "common/refusal.h"
#include "common/textfields.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"

#include <QSet>
#include <cmath>

namespace qf {

namespace {

// The field every refusal about lines names; onCell adds the row and column within it.
const QString kGrid = QStringLiteral("sGrid");

// An empty count or price is written as 0.0, not NULL, so it loads back as 0 rather than empty,
// because setLineValue only yields an empty value for NULL.
QVariant optionalNumber(const std::optional<double>& v)
{
    return v ? QVariant(roundQty(*v)) : QVariant(0.0);
}

// The CTag a company must have for this kind: 1 for a supplier role, 0 for every other role, None
// included.
int companyTag(CompanyRole role)
{
    return role == CompanyRole::Supplier ? 1 : 0;
}

// Header columns written by a save, with their values, in the order of the
// insert statement.
struct HeaderValues {
    QStringList columns;
    QVariantList values;
    void add(const char* column, const QVariant& v)
    {
        columns << QLatin1String(column);
        values << v;
    }
};

// Tag is not among these columns, so a save never changes a document's status. For a kind with a
// trade header that stores only YunFei, the list is OrderDate, Operator, Remark, Company,
// AllMoney, XJTag, YunFei; a kind without a trade header stops after Remark, or after LingLiao
// when it has a requisitioner.
HeaderValues headerValues(const DocumentKind& k, const Document& d)
{
    HeaderValues h;
    h.add("OrderDate", d.orderDate);
    h.add("Operator", d.maker);
    h.add("Remark", d.remark);
    if (k.hasRequisitioner)
        h.add("LingLiao", d.requisitioner);
    if (!k.tradeHeader)
        return h;
    h.add("Company", d.company);
    h.add("AllMoney", roundMoney(d.allMoney));
    h.add("XJTag", d.xjTag);
    if (k.hasOrderType)
        h.add("OrderType", d.orderType);
    if (k.stores(Charge::YunFei))
        h.add("YunFei", roundMoney(d.yunFei));
    if (k.stores(Charge::ShuiJin))
        h.add("ShuiJin", roundMoney(d.shuiJin));
    if (k.stores(Charge::HuiKou))
        h.add("HuiKou", roundMoney(d.huiKou));
    if (k.stores(Charge::QiTa))
        h.add("QiTa", roundMoney(d.qiTa));
    return h;
}

// A line's value for a column of its table, and back.
QVariant lineValue(const DocumentLine& l, const QString& column)
{
    // GCount and NewStock both map to count, so a kind stores the count under whichever of the two
    // its lineStore names; an unknown column yields an invalid QVariant.
    if (column == u"GID") return l.gid;
    if (column == u"GNo") return l.gno;
    if (column == u"GName") return l.gname;
    if (column == u"GColor") return l.gcolor;
    if (column == u"GUnit") return l.gunit;
    if (column == u"GSpec") return l.gspec;
    if (column == u"TypeName") return l.typeName;
    if (column == u"Remark") return l.remark;
    if (column == u"GCount" || column == u"NewStock") return optionalNumber(l.count);
    if (column == u"GPrice") return optionalNumber(l.price);
    if (column == u"OldStock") return optionalNumber(l.bookStock);
    return {};
}

void setLineValue(DocumentLine& l, const QString& column, const QVariant& v)
{
    // NULL becomes an empty value, anything else is rounded with roundQty; a column not listed
    // here leaves the line unchanged.
    auto number = [&v]() -> std::optional<double> {
        if (v.isNull())
            return std::nullopt;
        return roundQty(v.toDouble());
    };
    if (column == u"GID") l.gid = v.toLongLong();
    else if (column == u"GNo") l.gno = v.toString();
    else if (column == u"GName") l.gname = v.toString();
    else if (column == u"GColor") l.gcolor = v.toString();
    else if (column == u"GUnit") l.gunit = v.toString();
    else if (column == u"GSpec") l.gspec = v.toString();
    else if (column == u"TypeName") l.typeName = v.toString();
    else if (column == u"Remark") l.remark = v.toString();
    else if (column == u"GCount" || column == u"NewStock") l.count = number();
    else if (column == u"GPrice") l.price = number();
    else if (column == u"OldStock") l.bookStock = number();
}

}  // namespace

std::optional<Document> DocumentStore::load(const QString& orderNo) const
{
    return loadWhere(QStringLiteral("OrderNo"), orderNo);
}

// Only the first matching header row is used. A charge the kind does not store reads as 0. Lines
// come back in rid order, and their values are read by position, which matches because the select
// lists lineStore's columns in the same order.
std::optional<Document> DocumentStore::loadWhere(const QString& column, const QVariant& value) const
{
    const DocumentTables& t = *m_kind.tables;
    const auto rows = m_db.records(QStringLiteral("Select * from %1 where %2=?").arg(t.header, column), {value});
    if (rows.empty())
        return std::nullopt;
    const QSqlRecord& r = rows.front();
    Document d;
    d.rid = r.value(QStringLiteral("rid")).toLongLong();
    d.orderNo = r.value(QStringLiteral("OrderNo")).toString();
    d.orderDate = toDate(r.value(QStringLiteral("OrderDate")));
    d.maker = r.value(QStringLiteral("Operator")).toString();
    d.remark = r.value(QStringLiteral("Remark")).toString();
    d.status = r.value(QStringLiteral("Tag")).toInt();
    if (m_kind.hasRequisitioner)
        d.requisitioner = r.value(QStringLiteral("LingLiao")).toString();
    if (m_kind.tradeHeader) {
        d.company = r.value(QStringLiteral("Company")).toString();
        d.xjTag = r.value(QStringLiteral("XJTag")).toInt();
        d.allMoney = roundMoney(r.value(QStringLiteral("AllMoney")).toDouble());
        auto money = [&](unsigned charge, const char* column) {
            return m_kind.stores(charge) ? roundMoney(r.value(QLatin1String(column)).toDouble()) : 0.0;
        };
        d.yunFei = money(Charge::YunFei, "YunFei");
        d.shuiJin = money(Charge::ShuiJin, "ShuiJin");
        d.huiKou = money(Charge::HuiKou, "HuiKou");
        d.qiTa = money(Charge::QiTa, "QiTa");
        if (m_kind.hasOrderType)
            d.orderType = r.value(QStringLiteral("OrderType")).toString();
    }
    QSqlQuery q = m_db.exec(
        QStringLiteral("Select %1 from %2 where OrderNo=? order by rid").arg(m_kind.lineStore.join(u','), t.lines), {d.orderNo});
    while (q.next()) {
        DocumentLine l;
        for (int c = 0; c < m_kind.lineStore.size(); ++c)
            setLineValue(l, m_kind.lineStore[c], q.value(c));
        d.lines.push_back(std::move(l));
    }
    return d;
}

// DocStatus::None when no row has this number; save uses this to tell a deleted document from one
// that can no longer be edited.
int DocumentStore::status(const QString& orderNo) const
{
    const QVariant v =
        m_db.scalar(QStringLiteral("Select Tag from %1 where OrderNo=?").arg(m_kind.tables->header), {orderNo});
    return v.isValid() ? v.toInt() : DocStatus::None;
}

// Matches either the company number or its name, but only among companies with this kind's CTag.
// When several rows match, for example one company's number and another's name, the lowest CNo
// wins. The stored name is returned so the document keeps the canonical spelling.
std::optional<QString> DocumentStore::findCompany(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QVariant name = m_db.scalar(QStringLiteral("Select CName from Company where CTag=? and (CNo=? or CName=?) "
                                                     "order by CNo") +
                                          m_db.dialect().limit(1),
                                      {companyTag(m_kind.tables->role), t, t});
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

// Like findCompany: number or name, lowest ENo first, trimmed text, nothing for blank input.
std::optional<QString> DocumentStore::findEmployee(const QString& text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QVariant name = m_db.scalar(
        QStringLiteral("Select EName from Employee where ENo=? or EName=? order by ENo") + m_db.dialect().limit(1), {t, t});
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

// The XJTag of the company's latest document in cashPresetTable, latest by date and then by
// number; nothing when the kind has no such table or the company has no document there.
std::optional<int> DocumentStore::latestCashFlag(const QString& companyName) const
{
    if (m_kind.cashPresetTable.isEmpty())
        return std::nullopt;
    const QVariant v = m_db.scalar(QStringLiteral("Select XJTag from %1 where Company=? order by OrderDate desc, OrderNo desc")
                                           .arg(m_kind.cashPresetTable) +
                                       m_db.dialect().limit(1),
                                   {companyName});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

// Any returns an empty set, which checkLines never consults. The other cases list goods numbers
// whose TypeNo starts with 'A', that have a GoodsStock row for StockNo '01', or both.
QSet<QString> DocumentStore::allowedGoods() const
{
    QString sql;
    switch (m_kind.validGoods) {
    case LineGoods::Any:
        return {};
    case LineGoods::Materials:
        sql = QStringLiteral("Select distinct GNo from Goods where substr(TypeNo,1,1)='A'");
        break;
    case LineGoods::Stocked:
        sql = QStringLiteral("Select distinct a.GNo from Goods a, GoodsStock b where a.GID=b.GID and b.StockNo='01'");
        break;
    case LineGoods::StockedMaterials:
        sql = QStringLiteral("Select distinct a.GNo from Goods a, GoodsStock b where a.GID=b.GID and b.StockNo='01' "
                             "and substr(a.TypeNo,1,1)='A'");
        break;
    }
    QSet<QString> numbers;
    QSqlQuery q = m_db.exec(sql);
    while (q.next())
        numbers.insert(q.value(0).toString());
    return numbers;
}

// Throws at the first failing cell, checking line by line in the order below. The allowed goods
// are read once before the loop. If the kind restricts goods and none qualify, the whole save is
// refused with noValidGoods.
void DocumentStore::checkLines(const std::vector<DocumentLine>& lines, const CurrentOperator& op) const
{
    const bool mayUndercut = operatorHasRight(op, Right::SellBelowCost);
    QSet<QString> allowed;
    if (m_kind.validGoods != LineGoods::Any) {
        allowed = allowedGoods();
        if (allowed.isEmpty())
            throw Refusal(m_kind.noValidGoods);
    }
    auto columnTitle = [&](const QString& field) {
        for (const LineColumn& c : m_kind.lineColumns)
            if (c.field == field)
                return c.title;
        return field;
    };
    for (int i = 0; i < int(lines.size()); ++i) {
        const DocumentLine& l = lines[size_t(i)];
        auto refuse = [&](const QString& message, const char* column) {
            throw Refusal(message, kGrid).onCell(i, QLatin1String(column));
        };
        // Count refusals point at NewStock when the kind stores that column, otherwise at GCount.
        const char* countColumn = m_kind.lineStore.contains(QStringLiteral("NewStock")) ? "NewStock" : "GCount";
        if (l.gno.trimmed().isEmpty())
            refuse(m_kind.emptyNumber, "GNo");
        if (l.gname.trimmed().isEmpty())
            refuse(m_kind.emptyName, "GName");
        // From here on the count is present, which the dereference of l.count below relies on.
        if (!l.count)
            refuse(m_kind.emptyCount, countColumn);
        // The cell editor takes numbers only; what comes otherwise must be one.
        const std::pair<std::optional<double>, const char*> numbers[] = {
            {l.count, countColumn}, {l.price, "GPrice"}, {l.bookStock, "OldStock"}};
        // Infinite and NaN values get their own message, naming the column title from lineColumns
        // (or the field name when no column matches), before the stored-range check.
        for (const auto& [value, column] : numbers) {
            if (value && !std::isfinite(*value))
                refuse(QStringLiteral("请输入正确的%1！").arg(columnTitle(QLatin1String(column))), column);
            if (value)
                if (const QString why = StoredNumberRefusal(*value, columnTitle(QLatin1String(column))); !why.isEmpty())
                    refuse(why, column);
        }
        // Each within bounds, their product may still not be.
        if (const std::optional<double> amount = l.amount())
            if (const QString why = StoredNumberRefusal(*amount, QStringLiteral("金额")); !why.isEmpty())
                refuse(why, countColumn);
        if (!m_kind.zeroCountAllowed && roundQty(*l.count) == 0.0)
            refuse(QStringLiteral("数量不能为0！"), countColumn);
        if (m_kind.needsPrice && !l.price)
            refuse(QStringLiteral("单价不能为空！"), "GPrice");
        // Without the SellBelowCost right, a line's rounded price must not fall below the goods'
        // rounded InPrice; a missing price counts as 0. For example, price 9.5 against InPrice 10
        // is refused. A number not found in Goods gives InPrice 0, so it passes this check.
        if (m_kind.priceFloor && !mayUndercut) {
            const double inPrice =
                m_db.scalar(QStringLiteral("Select InPrice from Goods where GNo=?"), {l.gno}).toDouble();
            if (roundQty(l.price.value_or(0)) < roundQty(inPrice))
                refuse(QStringLiteral("单价不能低于进价，请检查！"), "GPrice");
        }
        // Each line is compared with the later ones only, by exact text, so the refusal points at
        // the first line of a duplicate pair.
        for (size_t j = size_t(i) + 1; j < lines.size(); ++j)
            if (lines[j].gno == l.gno)
                refuse(QStringLiteral("同一单中不能有相同的编号！"), "GNo");
        if (m_kind.validGoods != LineGoods::Any && !allowed.contains(l.gno))
            refuse(QStringLiteral("编号:%1不存在，请检查！").arg(l.gno), "GNo");
    }
}

// Inserts when originalNo is empty, otherwise updates that document. doc is changed in place:
// number trimmed, empty lines removed, company and requisitioner replaced by stored names, maker
// set to the operator, allMoney recomputed, status set to Saved. Returns the stored number, which
// for an insert is what InsertWithOrderNo returns.
QString DocumentStore::save(Document& doc, const CurrentOperator& op, const QString& originalNo) const
{
    const DocumentTables& t = *m_kind.tables;
    doc.orderNo = doc.orderNo.trimmed();
    // Blank lines go first, so a grid holding only blank rows reaches the kNoLines refusal below.
    std::erase_if(doc.lines, [](const DocumentLine& l) { return l.isEmpty(); });
    if (doc.orderNo.isEmpty())
        throw Refusal(QStringLiteral("单号不能为空！"), QStringLiteral("edOrderNo"));
    refuseNul(doc);
    // Kinds whose tables have no company role skip the company lookup.
    if (m_kind.tradeHeader && t.role != CompanyRole::None) {
        if (doc.company.trimmed().isEmpty())
            throw Refusal(m_kind.companyEmpty, QStringLiteral("cboCompany"));
        const std::optional<QString> name = findCompany(doc.company);
        if (!name)
            throw Refusal(m_kind.companyUnknown, QStringLiteral("cboCompany"));
        doc.company = *name;
    }
    if (m_kind.hasRequisitioner && !doc.requisitioner.trimmed().isEmpty()) {
        // Not required, but when named it must be an employee.
        const std::optional<QString> name = findEmployee(doc.requisitioner);
        if (!name)
            throw Refusal(kUnknownEmployee, QStringLiteral("cboLingLiao"));
        doc.requisitioner = *name;
    }
    if (doc.lines.empty())
        throw Refusal(kNoLines, kGrid).onCell(0, QStringLiteral("GNo"));
    checkLines(doc.lines, op);
    resolveGoodsIds(doc.lines);
    // The total is recomputed from the lines, whatever the form showed; kinds without a trade
    // header get 0, which headerValues does not write.
    doc.allMoney = m_kind.tradeHeader ? LinesTotal(doc.lines) : 0.0;
    if (const QString why = StoredNumberRefusal(doc.allMoney, QStringLiteral("合计金额")); !why.isEmpty())
        throw Refusal(why, kGrid);
    // All four charges are range-checked, even those the kind does not store.
    const struct {
        double value;
        const char* label;
        const char* field;
    } charges[] = {{doc.yunFei, "运费", "ledYunFei"},
                   {doc.shuiJin, "税金", "ledShuiJin"},
                   {doc.huiKou, "回扣", "ledHuiKou"},
                   {doc.qiTa, "其它", "ledQiTa"}};
    for (const auto& c : charges)
        if (const QString why = StoredNumberRefusal(c.value, QString::fromUtf8(c.label)); !why.isEmpty())
            throw Refusal(why, QLatin1String(c.field));
    doc.maker = op.EName;
    const HeaderValues h = headerValues(m_kind, doc);

    // Header and lines are written under one transaction, committed only after both have been
    // written.
    Transaction tx(m_db);
    if (originalNo.isEmpty()) {
        // One placeholder per header column plus one for OrderNo, which comes first.
        doc.orderNo = InsertWithOrderNo(m_db, m_kind.code, doc.orderNo, [&](const QString& no) {
            const QStringList marks(h.columns.size() + 1, QStringLiteral("?"));
            m_db.execute(QStringLiteral("Insert into %1(OrderNo,%2) values(%3)")
                             .arg(t.header, h.columns.join(u','), marks.join(u',')),
                         QVariantList{no} + h.values);
            writeLines(no, doc.lines);
        });
    } else {
        // An update keeps originalNo: a number typed over it is not saved, and doc.orderNo is
        // reset to originalNo.
        QStringList sets;
        for (const QString& c : h.columns)
            sets << c + QStringLiteral("=?");
        // Only a document nobody has posted meanwhile may change.
        const int changed = m_db.execute(
            QStringLiteral("Update %1 set %2 where OrderNo=? and Tag=0").arg(t.header, sets.join(u',')),
            h.values + QVariantList{originalNo, });
        // Zero rows changed means the document was deleted, or its Tag is no longer 0; status
        // tells which message applies.
        if (changed != 1)
            throw Refusal(status(originalNo) == DocStatus::None ? QStringLiteral("此单已被删除，不能保存！")
                                                                 : m_kind.notEditable);
        // Lines are replaced wholesale rather than matched one by one, so the stored lines get new
        // rows in their new order.
        m_db.execute(QStringLiteral("Delete from %1 where OrderNo=?").arg(t.lines), {originalNo});
        writeLines(originalNo, doc.lines);
        doc.orderNo = originalNo;
    }
    tx.commit();
    doc.status = DocStatus::Saved;
    return doc.orderNo;
}

// Checks the header texts, then each line's text columns. A NUL in the third line's name is
// reported as "第3行", on cell (2, GName).
void DocumentStore::refuseNul(const Document& doc) const
{
    RefuseNul(doc.orderNo, QStringLiteral("单号"), QStringLiteral("edOrderNo"));
    RefuseNul(doc.company, QStringLiteral("单位名称"), QStringLiteral("cboCompany"));
    RefuseNul(doc.requisitioner, QStringLiteral("领料人"), QStringLiteral("cboLingLiao"));
    RefuseNul(doc.orderType, QStringLiteral("单据类型"), QStringLiteral("cboOrderType"));
    RefuseNul(doc.remark, QStringLiteral("备注"), QStringLiteral("edRemark"));
    static const std::pair<QString DocumentLine::*, const char*> texts[] = {
        {&DocumentLine::gno, "GNo"},     {&DocumentLine::gname, "GName"},       {&DocumentLine::gcolor, "GColor"},
        {&DocumentLine::gunit, "GUnit"}, {&DocumentLine::gspec, "GSpec"},       {&DocumentLine::typeName, "TypeName"},
        {&DocumentLine::remark, "Remark"}};
    for (int i = 0; i < int(doc.lines.size()); ++i)
        for (const auto& [member, column] : texts)
            if (HasNulCharacter(doc.lines[size_t(i)].*member))
                throw NulRefusal(QStringLiteral("第%1行").arg(i + 1), kGrid).onCell(i, QLatin1String(column));
}

// Lines that already carry a goods id keep it; the others are looked up by their trimmed number.
void DocumentStore::resolveGoodsIds(std::vector<DocumentLine>& lines) const
{
    for (int i = 0; i < int(lines.size()); ++i) {
        DocumentLine& l = lines[size_t(i)];
        if (l.gid != 0)
            continue;
        const QVariant gid = m_db.scalar(QStringLiteral("Select GID from Goods where GNo=?"), {l.gno.trimmed()});
        // A number that names no goods would store a line of nothing.
        if (!gid.isValid())
            throw Refusal(QStringLiteral("编号:%1不存在，请检查！").arg(l.gno), kGrid).onCell(i, QStringLiteral("GNo"));
        l.gid = gid.toLongLong();
    }
}

// Each row is OrderNo followed by the lineStore values, the same order as the column list given to
// InsertRows.
void DocumentStore::writeLines(const QString& orderNo, const std::vector<DocumentLine>& lines) const
{
    std::vector<QVariantList> rows;
    rows.reserve(lines.size());
    for (const DocumentLine& l : lines) {
        QVariantList values{orderNo};
        for (const QString& c : m_kind.lineStore)
            values << lineValue(l, c);
        rows.push_back(std::move(values));
    }
    InsertRows(m_db, m_kind.tables->lines, QStringList{QStringLiteral("OrderNo")} + m_kind.lineStore, rows);
}

// rid 0 marks a document that was never saved. After the Tag check, the whole stored document,
// lines included, must equal the loaded one, so a delete never removes changes the operator has
// not seen. The lines are deleted by the stored number.
void DocumentStore::remove(const Document& loaded) const
{
    const DocumentTables& t = *m_kind.tables;
    if (loaded.rid == 0)
        throw Refusal(QStringLiteral("此单还没有保存，不能删除！"));
    Transaction tx(m_db);
    // Holds the row until the commit: nobody changes or posts it between the
    // comparison and the delete.
    if (m_db.execute(QStringLiteral("Update %1 set Tag=Tag where rid=? and Tag=0").arg(t.header), {loaded.rid}) != 1) {
        const QVariant now = m_db.scalar(QStringLiteral("Select Tag from %1 where rid=?").arg(t.header), {loaded.rid});
        throw Refusal(now.isValid() ? m_kind.notDeletable : QStringLiteral("此单已被删除！"));
    }
    const std::optional<Document> stored = loadWhere(QStringLiteral("rid"), loaded.rid);
    if (!stored || *stored != loaded)
        throw Refusal(QStringLiteral("此单已被其他用户修改，不能删除！请重新查询后再操作。"));
    m_db.execute(QStringLiteral("Delete from %1 where rid=?").arg(t.header), {loaded.rid});
    m_db.execute(QStringLiteral("Delete from %1 where OrderNo=?").arg(t.lines), {stored->orderNo});
    tx.commit();
}

}  // namespace qf
