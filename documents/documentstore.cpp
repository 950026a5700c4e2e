#include "documents/documentstore.h"

#include "common/numbering.h"
#include "common/refusal.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"

#include <QSet>

namespace qf {

namespace {

const QString kGrid = QStringLiteral("sGrid");

QVariant optionalNumber(const std::optional<double>& v)
{
    return v ? QVariant(roundQty(*v)) : QVariant(0.0);
}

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

HeaderValues headerValues(const DocumentKind& k, const Document& d)
{
    HeaderValues h;
    h.add("OrderDate", d.orderDate);
    h.add("Company", d.company);
    h.add("Operator", d.maker);
    h.add("AllMoney", roundMoney(d.allMoney));
    h.add("Remark", d.remark);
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

}  // namespace

std::optional<Document> DocumentStore::load(const QString& orderNo) const
{
    const DocumentTables& t = *m_kind.tables;
    const auto rows = m_db.records(QStringLiteral("Select * from %1 where OrderNo=?").arg(t.header), {orderNo});
    if (rows.empty())
        return std::nullopt;
    const QSqlRecord& r = rows.front();
    Document d;
    d.orderNo = r.value(QStringLiteral("OrderNo")).toString();
    d.orderDate = toDate(r.value(QStringLiteral("OrderDate")));
    d.company = r.value(QStringLiteral("Company")).toString();
    d.maker = r.value(QStringLiteral("Operator")).toString();
    d.remark = r.value(QStringLiteral("Remark")).toString();
    d.xjTag = r.value(QStringLiteral("XJTag")).toInt();
    d.status = r.value(QStringLiteral("Tag")).toInt();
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
    QSqlQuery q = m_db.exec(QStringLiteral("Select GID,GNo,GName,GColor,GUnit,GSpec,GCount,GPrice,Remark from %1 "
                                           "where OrderNo=? order by rid")
                                .arg(t.lines),
                            {orderNo});
    while (q.next()) {
        DocumentLine l;
        l.gid = q.value(0).toLongLong();
        l.gno = q.value(1).toString();
        l.gname = q.value(2).toString();
        l.gcolor = q.value(3).toString();
        l.gunit = q.value(4).toString();
        l.gspec = q.value(5).toString();
        if (!q.value(6).isNull())
            l.count = roundQty(q.value(6).toDouble());
        if (!q.value(7).isNull())
            l.price = roundQty(q.value(7).toDouble());
        l.remark = q.value(8).toString();
        d.lines.push_back(std::move(l));
    }
    return d;
}

int DocumentStore::status(const QString& orderNo) const
{
    const QVariant v =
        m_db.scalar(QStringLiteral("Select Tag from %1 where OrderNo=?").arg(m_kind.tables->header), {orderNo});
    return v.isValid() ? v.toInt() : DocStatus::None;
}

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

void DocumentStore::checkLines(const std::vector<DocumentLine>& lines, const CurrentOperator& op) const
{
    const bool mayUndercut = operatorHasRight(op, Right::SellBelowCost);
    for (int i = 0; i < int(lines.size()); ++i) {
        const DocumentLine& l = lines[size_t(i)];
        auto refuse = [&](const QString& message, const char* column) {
            throw Refusal(message, kGrid).onCell(i, QLatin1String(column));
        };
        if (l.gno.trimmed().isEmpty())
            refuse(m_kind.emptyNumber, "GNo");
        if (l.gname.trimmed().isEmpty())
            refuse(m_kind.emptyName, "GName");
        if (!l.count)
            refuse(QStringLiteral("数量不能为空！"), "GCount");
        if (roundQty(*l.count) == 0.0)
            refuse(QStringLiteral("数量不能为0！"), "GCount");
        if (!l.price)
            refuse(QStringLiteral("单价不能为空！"), "GPrice");
        if (m_kind.priceFloor && !mayUndercut) {
            const double inPrice =
                m_db.scalar(QStringLiteral("Select InPrice from Goods where GNo=?"), {l.gno}).toDouble();
            if (roundQty(*l.price) < roundQty(inPrice))
                refuse(QStringLiteral("单价不能低于进价，请检查！"), "GPrice");
        }
        for (size_t j = size_t(i) + 1; j < lines.size(); ++j)
            if (lines[j].gno == l.gno)
                refuse(QStringLiteral("同一单中不能有相同的编号！"), "GNo");
    }
}

QString DocumentStore::save(Document& doc, const CurrentOperator& op, const QString& originalNo) const
{
    const DocumentTables& t = *m_kind.tables;
    doc.orderNo = doc.orderNo.trimmed();
    std::erase_if(doc.lines, [](const DocumentLine& l) { return l.isEmpty(); });
    if (doc.orderNo.isEmpty())
        throw Refusal(QStringLiteral("单号不能为空！"), QStringLiteral("edOrderNo"));
    if (t.role != CompanyRole::None) {
        if (doc.company.trimmed().isEmpty())
            throw Refusal(m_kind.companyEmpty, QStringLiteral("cboCompany"));
        const std::optional<QString> name = findCompany(doc.company);
        if (!name)
            throw Refusal(m_kind.companyUnknown, QStringLiteral("cboCompany"));
        doc.company = *name;
    }
    checkLines(doc.lines, op);
    doc.allMoney = LinesTotal(doc.lines);
    doc.maker = op.EName;
    const HeaderValues h = headerValues(m_kind, doc);

    Transaction tx(m_db);
    if (originalNo.isEmpty()) {
        doc.orderNo = InsertWithOrderNo(m_db, m_kind.code, doc.orderNo, [&](const QString& no) {
            QStringList marks;
            for (qsizetype i = 0; i <= h.columns.size(); ++i)
                marks << QStringLiteral("?");
            m_db.execute(QStringLiteral("Insert into %1(OrderNo,%2) values(%3)")
                             .arg(t.header, h.columns.join(u','), marks.join(u',')),
                         QVariantList{no} + h.values);
            writeLines(no, doc.lines);
        });
    } else {
        QStringList sets;
        for (const QString& c : h.columns)
            sets << c + QStringLiteral("=?");
        // Only a document nobody has posted meanwhile may change.
        const int changed = m_db.execute(
            QStringLiteral("Update %1 set %2 where OrderNo=? and Tag=0").arg(t.header, sets.join(u',')),
            h.values + QVariantList{originalNo, });
        if (changed != 1)
            throw Refusal(status(originalNo) == DocStatus::None ? QStringLiteral("此单已被删除，不能保存！")
                                                                 : m_kind.notEditable);
        m_db.execute(QStringLiteral("Delete from %1 where OrderNo=?").arg(t.lines), {originalNo});
        writeLines(originalNo, doc.lines);
        doc.orderNo = originalNo;
    }
    tx.commit();
    doc.status = DocStatus::Saved;
    return doc.orderNo;
}

void DocumentStore::writeLines(const QString& orderNo, const std::vector<DocumentLine>& lines) const
{
    const QString sql = QStringLiteral("Insert into %1(OrderNo,GID,GNo,GName,GColor,GUnit,GSpec,GCount,GPrice,Remark) "
                                       "values(?,?,?,?,?,?,?,?,?,?)")
                            .arg(m_kind.tables->lines);
    for (const DocumentLine& l : lines)
        m_db.execute(sql, {orderNo, l.gid, l.gno, l.gname, l.gcolor, l.gunit, l.gspec, optionalNumber(l.count),
                           optionalNumber(l.price), l.remark});
}

void DocumentStore::remove(const QString& orderNo) const
{
    const DocumentTables& t = *m_kind.tables;
    Transaction tx(m_db);
    if (m_db.execute(QStringLiteral("Delete from %1 where OrderNo=? and Tag=0").arg(t.header), {orderNo}) != 1)
        throw Refusal(status(orderNo) == DocStatus::None ? QStringLiteral("此单已被删除！") : m_kind.notDeletable);
    m_db.execute(QStringLiteral("Delete from %1 where OrderNo=?").arg(t.lines), {orderNo});
    tx.commit();
}

}  // namespace qf
