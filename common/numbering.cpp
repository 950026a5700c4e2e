#include "common/numbering.h"

namespace qf {

namespace {

constexpr int kOrderDigits = 8;
constexpr int kReceiptDigits = 6;
// A clash means another workstation saved meanwhile; give up only when the
// database keeps refusing for some other reason.
constexpr int kMaxAttempts = 50;

// "column consists of digits only" in the engine's own words.
QString allDigits(const Db& db, const QString& column)
{
    if (db.engine() == Engine::PostgreSQL)
        return column + QStringLiteral(" ~ '^[0-9]+$'");
    return column + QStringLiteral(" NOT GLOB '*[^0-9]*'");
}

// Adds one to a decimal number of any length.
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return QStringLiteral("1") + digits;
}

}  // namespace

const NumberSeries* OrderSeries(int kind)
{
    // One series per document kind, made once from the document tables.
    static const std::vector<std::pair<int, NumberSeries>> series = [] {
        std::vector<std::pair<int, NumberSeries>> v;
        for (const DocumentTables& t : documentTables())
            v.emplace_back(t.kind, NumberSeries{t.header, QStringLiteral("OrderNo"), kOrderDigits, kOrderDigits});
        return v;
    }();
    for (const auto& [code, s] : series)
        if (code == kind)
            return &s;
    return nullptr;
}

const NumberSeries& ReceiptSeries()
{
    static const NumberSeries s{QStringLiteral("Receipt"), QStringLiteral("ThOrderNo"), kReceiptDigits, 1};
    return s;
}

QString NextNumber(const Db& db, const NumberSeries& s)
{
    // Numeric order of digit strings of any length: shorter (after leading
    // zeros) is smaller, equal lengths compare as text.  The table's
    // number-order index holds exactly this order, so the engine reads its
    // last entries instead of sorting every document.
    const QString significant = QStringLiteral("ltrim(%1,'0')").arg(s.column);
    const QString sql = QStringLiteral("select %1 from %2 where length(%1) >= ? and %3 "
                                       "order by length(%4) desc, %4 desc")
                            .arg(s.column, s.table, allDigits(db, s.column), significant) +
                        db.dialect().limit(1);
    const QVariant largest = db.scalar(sql, {s.minLength});
    const QString next = incremented(largest.isValid() ? largest.toString() : QStringLiteral("0"));
    qsizetype zeros = 0;
    while (zeros < next.size() - 1 && next[zeros] == u'0')
        ++zeros;
    return next.mid(zeros).rightJustified(s.width, u'0');
}

std::optional<QString> GetOrderNo(const Db& db, int kind)
{
    const NumberSeries* s = OrderSeries(kind);
    if (!s)
        return std::nullopt;
    return NextNumber(db, *s);
}

QString GetReceiptNo(const Db& db)
{
    return NextNumber(db, ReceiptSeries());
}

bool NumberTaken(const Db& db, const NumberSeries& s, const QString& no)
{
    return db.exists(QStringLiteral("select 1 from %1 where %2=?").arg(s.table, s.column), {no});
}

bool CheckOrderNo(const Db& db, int kind, QString& orderNo)
{
    const NumberSeries* s = OrderSeries(kind);
    if (s && NumberTaken(db, *s, orderNo))
        orderNo = NextNumber(db, *s);
    return true;
}

QString InsertWithNumber(const Db& db, const NumberSeries& s, const QString& wanted, const NumberedInsert& insert)
{
    Transaction tx(db);
    if (db.engine() == Engine::PostgreSQL) {
        // Workstations numbering the same table take turns until commit, so
        // they rarely meet on the unique key (SQLite's write lock does the same).
        db.exec(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"),
                {QStringLiteral("qf-number:") + s.table});
    }
    QString no = wanted.trimmed();
    if (no.isEmpty())
        no = NextNumber(db, s);
    for (int attempt = 1;; ++attempt) {
        Savepoint sp(db, QStringLiteral("qf_number"));
        try {
            insert(no);
            sp.release();
            break;
        } catch (const SqlError& e) {
            sp.rollback();
            if (!Db::isUniqueViolation(e) || attempt >= kMaxAttempts || !NumberTaken(db, s, no))
                throw;
            no = NextNumber(db, s);
        }
    }
    tx.commit();
    return no;
}

QString InsertWithOrderNo(const Db& db, int kind, const QString& wanted, const NumberedInsert& insert)
{
    const NumberSeries* s = OrderSeries(kind);
    if (!s)
        throw SqlError(QString(), QStringLiteral("unknown document kind %1").arg(kind));
    return InsertWithNumber(db, *s, wanted, insert);
}

QString InsertWithReceiptNo(const Db& db, const QString& wanted, const NumberedInsert& insert)
{
    return InsertWithNumber(db, ReceiptSeries(), wanted, insert);
}

// ---------------------------------------------------------------- average cost

int AvePriceDays(const Db& db)
{
    return db.scalar(QStringLiteral("Select AvePriceDays from SysSet") + db.dialect().limit(1)).toInt();
}

namespace {
// Posted receipt lines with a positive price (receipt a, line b).
const char* const kPostedLines =
    " from InOrderC a join InOrderCSub b on a.OrderNo=b.OrderNo where a.Tag=1 and b.GPrice>0";

// "the supplier's name does not hold 退货", bound with returnPattern().
QString notReturnSupplier(const Dialect& d, const QString& alias)
{
    return QStringLiteral("not ") + d.likeCondition(QStringLiteral("COALESCE(%1.Company,'')").arg(alias));
}

QString returnPattern()
{
    return Dialect::containsPattern(QStringLiteral("退货"));
}
}  // namespace

std::optional<double> CalcAvePrice(const Db& db, int days, const QString& gno)
{
    const Dialect& d = db.dialect();
    const QString posted = QLatin1String(kPostedLines) + QStringLiteral(" and b.GNo=?");
    const QVariant latest =
        db.scalar(QStringLiteral("Select a.OrderDate") + posted + QStringLiteral(" and a.OrderDate is not null and ") +
                      notReturnSupplier(d, QStringLiteral("a")) + QStringLiteral(" order by a.OrderDate desc") +
                      d.limit(1),
                  {gno, returnPattern()});
    if (!latest.isValid())
        return std::nullopt;
    QSqlQuery q = db.exec(QStringLiteral("Select sum(b.GCount*b.GPrice), sum(b.GCount)") + posted +
                              QStringLiteral(" and ") + d.daysBetween(QStringLiteral("a.OrderDate"), QStringLiteral("?")) +
                              QStringLiteral(" <= ?"),
                          {gno, toDate(latest), days});
    if (!q.next())
        return std::nullopt;
    const double amount = q.value(0).toDouble();
    const double count = q.value(1).toDouble();
    if (roundQty(count) == 0.0)
        return std::nullopt;
    const double price = roundQty(amount / count);
    if (price <= 0)
        return std::nullopt;
    db.execute(QStringLiteral("Update Goods Set AvePrice=? where GNo=?"), {price, gno});
    return price;
}

void CalcAvePrices(const Db& db, int days, const QStringList& gnos)
{
    for (const QString& g : gnos)
        CalcAvePrice(db, days, g);
}

void CalcAllAvePrices(const Db& db, int days)
{
    const Dialect& d = db.dialect();
    // l: the latest purchase of each goods; s: the sums over its window; w:
    // the rounded prices of the goods whose quantity does not round to 0.
    const QString latest = QStringLiteral("select b.GNo as GNo, max(a.OrderDate) as Latest") +
                           QLatin1String(kPostedLines) + QStringLiteral(" and ") +
                           notReturnSupplier(d, QStringLiteral("a")) + QStringLiteral(" group by b.GNo");
    const QString sums =
        QStringLiteral("select b.GNo as GNo, sum(b.GCount*b.GPrice) as Amount, sum(b.GCount) as Cnt"
                       " from InOrderC a join InOrderCSub b on a.OrderNo=b.OrderNo join (") +
        latest + QStringLiteral(") l on l.GNo=b.GNo where a.Tag=1 and b.GPrice>0 and ") +
        d.daysBetween(QStringLiteral("a.OrderDate"), QStringLiteral("l.Latest")) + QStringLiteral(" <= ? group by b.GNo");
    const QString prices = QStringLiteral("select s.GNo as GNo, ") + d.roundTo(QStringLiteral("s.Amount / s.Cnt"), 4) +
                           QStringLiteral(" as Price from (") + sums +
                           QStringLiteral(") s where abs(s.Cnt * 10000) >= 0.5");
    db.execute(QStringLiteral("Update Goods set AvePrice = w.Price from (") + prices +
                   QStringLiteral(") w where Goods.GNo = w.GNo and w.Price > 0"),
               {returnPattern(), days});
}

}  // namespace qf
