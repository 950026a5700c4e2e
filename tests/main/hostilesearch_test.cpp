// Every search and finder of the system with every hostile text, on both
// engines: a text is a text like any other.  A search finds only what holds
// the text literally (wildcards, quotes and backslashes taken as typed), a
// text no stored text can hold (a NUL) finds nothing, and none of them ever
// fails with an SQL error.
#include "common/refusal.h"
#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/finder.h"
#include "documents/linelookup.h"
#include "documents/posting.h"
#include "documents/productionnotice.h"
#include "finance/expensevoucher.h"
#include "finance/financefind.h"
#include "finance/ledger.h"
#include "finance/payroll.h"
#include "finance/piecework.h"
#include "finance/receipt.h"
#include "finance/statement.h"
#include "masterdata/codename.h"
#include "masterdata/companies.h"
#include "masterdata/employees.h"
#include "masterdata/goods.h"
#include "masterdata/goodsprices.h"
#include "masterdata/stock.h"
#include "session/currentoperator.h"
#include "statistics/chartdata.h"
#include "statistics/financecounts.h"
#include "statistics/inoutcount.h"
#include "statistics/tradecounts.h"
#include "support/hostiletexts.h"
#include "support/testdb.h"

#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace qf;
using qftest::Hostile;

namespace {

// Fixed day used by every seeded record; it lies inside kYear, so every period-based search covers
// it.
const QDate kDay(2026, 5, 10);
// Whole-year range handed to the finders and counts as their period.
const DateRange kYear{QDate(2026, 1, 1), QDate(2026, 12, 31)};

// Values of one field from each record, as strings, in row order.
QStringList column(const std::vector<QSqlRecord>& rows, const char* field)
{
    QStringList out;
    for (const QSqlRecord& r : rows)
        out << r.value(QLatin1String(field)).toString();
    return out;
}

// Same as column for typed rows, taking a callable that picks the text out of each row.
template <typename Row, typename Field>
QStringList texts(const std::vector<Row>& rows, Field field)
{
    QStringList out;
    for (const Row& r : rows)
        out << field(r);
    return out;
}

// A search: what it found, as the texts of the field it searched; the
// example text finds the bystander.
struct Search {
    // Label shown through SCOPED_TRACE when a check fails.
    const char* what;
    // A text that must find the seeded bystander; the final loop checks each one, so a search that
    // always finds nothing cannot pass.
    const char* example;
    // Runs the search with the given text and returns the texts it matched on, which must all
    // contain the query.
    std::function<QStringList(const Db&, const QString&)> run;
};

// One entry per search or lookup, each set with a single text criterion so only that text narrows
// the result. Pickers searching number and name at once return both joined by a newline, so the
// containment check passes whichever field matched.
std::vector<Search> searches()
{
    // Turns an optional answer into a list of zero or one text.
    auto one = [](const std::optional<QString>& s) { return s ? QStringList{*s} : QStringList{}; };
    // Every company search here looks at customers; the supplier Z2 is reached only through the
    // payee searches.
    auto customer = CompanyKind::Customer;
    return {
        {"goods list: name", "旁人商品", [](const Db& db, const QString& t) { GoodsFind f; f.gName = t; return column(FindGoods(db, f), "GName"); }},
        {"goods list: remark", "旁人备注", [](const Db& db, const QString& t) { GoodsFind f; f.remark = t; return column(FindGoods(db, f), "Remark"); }},
        {"goods list: category", "Z", [](const Db& db, const QString& t) { GoodsFind f; f.category = t; return column(FindGoods(db, f), "TypeName"); }},
        {"goods picker", "旁人", [](const Db& db, const QString& t) {
             GoodsSearch s;
             s.text = t;
             const auto rows = GoodsWithStock(db, s);
             QStringList out;
             for (const QSqlRecord& r : rows)
                 out << r.value(QStringLiteral("GNo")).toString() + QChar(u'\n') + r.value(QStringLiteral("GName")).toString();
             return out;
         }},
        {"stock picker", "旁人", [](const Db& db, const QString& t) {
             GoodsSearch s;
             s.text = t;
             const auto rows = GoodsInStock(db, s);
             QStringList out;
             for (const QSqlRecord& r : rows)
                 out << r.value(QStringLiteral("GNo")).toString() + QChar(u'\n') + r.value(QStringLiteral("GName")).toString();
             return out;
         }},
        {"stock query: name", "旁人", [](const Db& db, const QString& t) { StockFilter f; f.gName = t; return column(QueryStock(db, f), "GName"); }},
        {"stock query: number", "Z1", [](const Db& db, const QString& t) { StockFilter f; f.gNo = t; return column(QueryStock(db, f), "GNo"); }},
        {"goods detail", "Z1", [](const Db& db, const QString& t) {
             // Lookup by goods number, giving at most one record.
             const auto r = GoodsDetail(db, t);
             return r ? QStringList{r->value(QStringLiteral("GNo")).toString()} : QStringList{};
         }},
        {"category by code or name", "旁人类", [](const Db& db, const QString& t) {
             const auto c = ResolveCodeOrName(db, goodsCategorySource(), t);
             return c ? QStringList{c->name} : QStringList{};
         }},
        {"company list: name", "旁人", [customer](const Db& db, const QString& t) { CompanyFilter f; f.CName = t; return column(FindCompanies(db, customer, f), "CName"); }},
        {"company list: address", "旁人地址", [customer](const Db& db, const QString& t) { CompanyFilter f; f.Address = t; return column(FindCompanies(db, customer, f), "Address"); }},
        {"company picker", "旁人", [customer](const Db& db, const QString& t) {
             const auto rows = PickCompanies(db, customer, t);
             QStringList out;
             for (const QSqlRecord& r : rows)
                 out << r.value(QStringLiteral("CNo")).toString() + QChar(u'\n') + r.value(QStringLiteral("CName")).toString();
             return out;
         }},
        {"company by name", "旁人商店", [customer](const Db& db, const QString& t) {
             const auto c = CompanyByName(db, customer, t);
             return c ? QStringList{c->CName} : QStringList{};
         }},
        {"customer by number or name", "Z1", [one](const Db& db, const QString& t) { return one(FindCustomerName(db, t)); }},
        {"payee by number or name", "旁人供应", [one](const Db& db, const QString& t) { return one(VoucherStore(db).findPayee(t)); }},
        {"employee list", "旁人", [](const Db& db, const QString& t) { EmployeeFilter f; f.EName = t; return column(FindEmployees(db, f), "EName"); }},
        {"payroll employee by name", "旁", [](const Db& db, const QString& t) {
             // The flag selects lookup by name here and by number in the next entry, as the labels
             // say.
             const auto e = FindPayrollEmployee(db, t, true);
             return e ? QStringList{e->second} : QStringList{};
         }},
        {"payroll employee by number", "z01", [](const Db& db, const QString& t) {
             const auto e = FindPayrollEmployee(db, t, false);
             return e ? QStringList{e->first} : QStringList{};
         }},
        {"wage employee", "旁人", [](const Db& db, const QString& t) {
             const auto e = FindWageEmployee(db, t);
             // Number and name joined, since either may be what matched.
             return e ? QStringList{e->first + QChar(u'\n') + e->second} : QStringList{};
         }},
        {"process step by name", "旁人", [](const Db& db, const QString& t) {
             const auto p = FindProcessStep(db, t, true);
             return p ? QStringList{p->GXName} : QStringList{};
         }},
        {"process step by number", "Z1", [](const Db& db, const QString& t) {
             const auto p = FindProcessStep(db, t, false);
             return p ? QStringList{p->GXNo} : QStringList{};
         }},
        {"price list: name", "旁人", [](const Db& db, const QString& t) { PriceFilter f; f.gName = t; return column(GoodsPriceStore(db).list(f), "PName"); }},
        {"price list: number", "Z", [](const Db& db, const QString& t) { PriceFilter f; f.gNoPrefix = t; return column(GoodsPriceStore(db).list(f), "PNo"); }},
        {"price list: type", "Z", [](const Db& db, const QString& t) { PriceFilter f; f.priceType = t; return column(GoodsPriceStore(db).list(f), "pType"); }},
        {"price goods by number", "Z1", [](const Db& db, const QString& t) {
             const PriceNumberMatch m = GoodsPriceStore(db).matchNumber(t);
             return m.goods ? QStringList{m.goods->gNo} : QStringList{};
         }},
        {"price goods by name", "旁人", [](const Db& db, const QString& t) {
             const auto g = GoodsPriceStore(db).matchName(t);
             return g ? QStringList{g->gName} : QStringList{};
         }},
        {"line goods: number", "Z", [](const Db& db, const QString& t) { return column(SearchGoodsForLine(db, GoodsMatch::NumberPrefix, t), "GNo"); }},
        {"line goods: name", "旁人", [](const Db& db, const QString& t) { return column(SearchGoodsForLine(db, GoodsMatch::NameContains, t), "GName"); }},
        {"line goods exactly: number", "Z1", [](const Db& db, const QString& t) { return column(FindGoodsExactly(db, LineGoods::Any, GoodsKey::Number, t), "GNo"); }},
        {"line goods exactly: name", "旁人商品", [](const Db& db, const QString& t) { return column(FindGoodsExactly(db, LineGoods::Any, GoodsKey::Name, t), "GName"); }},
        {"document finder: company", "旁人", [](const Db& db, const QString& t) {
             // Designated initialisers set the whole year and one text criterion; every other
             // criterion keeps its default.
             FinderCriteria c{.from = kYear.from, .to = kYear.to, .company = t};
             return texts(FindDocuments(db, *documentKind(Kind::OutOrder), c), [](const FoundDocument& d) { return d.company; });
         }},
        {"document finder: remark", "旁人", [](const Db& db, const QString& t) {
             FinderCriteria c{.from = kYear.from, .to = kYear.to, .remark = t};
             return texts(FindDocuments(db, *documentKind(Kind::OutOrder), c), [](const FoundDocument& d) { return d.remark; });
         }},
        {"document finder: goods", "旁人", [](const Db& db, const QString& t) {
             // The goods criterion matches document lines, so each found document contributes the
             // names of its lines joined by newlines; one line holding the text is enough.
             FinderCriteria c{.from = kYear.from, .to = kYear.to, .goodsName = t};
             QStringList out;
             for (const FoundDocument& d : FindDocuments(db, *documentKind(Kind::OutOrder), c))
                 out << texts(FindDocumentLines(db, *documentKind(Kind::OutOrder), d.orderNo),
                              [](const FoundLine& l) { return l.gname; }).join(QChar(u'\n'));
             return out;
         }},
        {"document finder: number", "00000001", [](const Db& db, const QString& t) {
             FinderCriteria c{.from = kYear.from, .to = kYear.to, .orderNo = t};
             return texts(FindDocuments(db, *documentKind(Kind::InOrderC), c), [](const FoundDocument& d) { return d.orderNo; });
         }},
        {"document finder: maker", "旁人", [](const Db& db, const QString& t) {
             FinderCriteria c{.from = kYear.from, .to = kYear.to, .operatorName = t};
             return texts(FindDocuments(db, *documentKind(Kind::InOrderC), c), [](const FoundDocument& d) { return d.operatorName; });
         }},
        {"production notices", "旁人组", [](const Db& db, const QString& t) {
             NoticeSearch s{.from = kYear.from, .to = kYear.to, .group = t};
             return texts(FindNotices(db, s), [](const ProductionNotice& n) { return n.group; });
         }},
        {"receipt finder: customer", "旁人", [](const Db& db, const QString& t) {
             ReceiptCriteria c{.customer = t, .from = kYear.from, .to = kYear.to};
             return texts(FindReceipts(db, c), [](const Receipt& r) { return r.customer; });
         }},
        {"receipt finder: summary", "旁人", [](const Db& db, const QString& t) {
             ReceiptCriteria c{.summary1 = t, .from = kYear.from, .to = kYear.to};
             return texts(FindReceipts(db, c), [](const Receipt& r) { return r.summary1; });
         }},
        {"receipt finder: handler", "旁人", [](const Db& db, const QString& t) {
             ReceiptCriteria c{.handleMan = t, .from = kYear.from, .to = kYear.to};
             return texts(FindReceipts(db, c), [](const Receipt& r) { return r.handleMan; });
         }},
        {"voucher finder: payee", "旁人", [](const Db& db, const QString& t) {
             VoucherCriteria c{.company = t, .from = kYear.from, .to = kYear.to};
             return texts(FindVouchers(db, c), [](const ExpenseVoucher& v) { return v.company; });
         }},
        {"voucher finder: remark", "旁人", [](const Db& db, const QString& t) {
             VoucherCriteria c{.remark = t, .from = kYear.from, .to = kYear.to};
             return texts(FindVouchers(db, c), [](const ExpenseVoucher& v) { return v.remark; });
         }},
        {"company ledger", "旁人商店", [](const Db& db, const QString& t) {
             // A ledger has no text field to check, so any lines or nonzero opening count as a hit
             // reported as the query itself. This always contains the trimmed query, so for
             // hostile texts this entry checks only for SQL errors and refusals.
             const CompanyLedger l = CompanyDetail(db, LedgerSide::Customer, t, kYear);
             return l.lines.empty() && l.opening == 0 ? QStringList{} : QStringList{t};
         }},
        {"customer statement", "旁人商店", [](const Db& db, const QString& t) {
             QStringList out;
             try {
                 // A Refusal from the statement is swallowed here and counted as finding nothing,
                 // rather than reaching the test's own Refusal branch.
                 if (!CustomerStatement(db, t, kYear).empty())
                     out << t;
             } catch (const Refusal&) {
             }
             return out;
         }},
        {"sales summary: company", "旁人", [](const Db& db, const QString& t) {
             CompanyCountCriteria c{.kind = Kind::OutOrder, .period = kYear, .company = t};
             return texts(CompanyCount(db, c), [](const CompanyCountRow& r) { return r.company; });
         }},
        {"sales detail: goods name", "旁人", [](const Db& db, const QString& t) {
             DetailCountCriteria c{.kind = Kind::OutOrder, .period = kYear, .goodsName = t};
             return texts(GoodsCount(db, c), [](const GoodsCountRow& r) { return r.gname; });
         }},
        {"sales detail: goods number", "Z", [](const Db& db, const QString& t) {
             DetailCountCriteria c{.kind = Kind::OutOrder, .period = kYear, .goodsNo = t};
             return texts(GoodsCount(db, c), [](const GoodsCountRow& r) { return r.gno; });
         }},
        {"sales detail: category", "Z", [](const Db& db, const QString& t) {
             DetailCountCriteria c{.kind = Kind::OutOrder, .period = kYear, .category = t};
             // As with the ledger, a nonempty result is reported as the query itself, so only
             // errors and the example are really checked.
             return GoodsCount(db, c).empty() ? QStringList{} : QStringList{t};
         }},
        {"sales documents: company", "旁人", [](const Db& db, const QString& t) {
             DetailCountCriteria c{.kind = Kind::OutOrder, .period = kYear, .company = t};
             return texts(DocumentCount(db, c), [](const DocumentCountRow& r) { return r.company; });
         }},
        {"goods in and out: name", "旁人", [](const Db& db, const QString& t) {
             // Year and month are those of kDay, which also serves as today.
             InOutCriteria c{.year = 2026, .month = 5, .goodsName = t, .onlyMoving = false, .today = kDay};
             return texts(InOutCount(db, c), [](const InOutRow& r) { return r.gname; });
         }},
        {"goods in and out: number", "Z", [](const Db& db, const QString& t) {
             InOutCriteria c{.year = 2026, .month = 5, .goodsNo = t, .onlyMoving = false, .today = kDay};
             return texts(InOutCount(db, c), [](const InOutRow& r) { return r.gno; });
         }},
        {"receipt statistics", "旁人商店", [](const Db& db, const QString& t) {
             ReceiptCountCriteria c{.period = kYear, .customer = t};
             return texts(ReceiptCount(db, c), [](const ReceiptCountRow& r) { return r.customer; });
         }},
        {"expense statistics: payee", "旁人供应", [](const Db& db, const QString& t) {
             ExpenseCountCriteria c{.period = kYear, .payee = t};
             return texts(ExpenseCount(db, c), [](const ExpenseCountRow& r) { return r.payee; });
         }},
        {"expense statistics: subject", "旁人科目", [](const Db& db, const QString& t) {
             ExpenseCountCriteria c{.period = kYear, .subject = t};
             return texts(ExpenseCount(db, c), [](const ExpenseCountRow& r) { return r.subject; });
         }},
        {"chart of top goods", "旁人", [](const Db& db, const QString& t) {
             // Top five goods by sales; like the ledger entry, any result is reported as the
             // query.
             return TopGoods(db, ChartSource::Sales, kYear, t, 5, false).empty() ? QStringList{} : QStringList{t};
         }},
    };
}

// Runs once per engine name from kEngines; each run gets its own TestDb and seeds the same
// bystanders.
class HostileSearch : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<qftest::TestDb>(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(t->ok());
        // The operator passed to every save and post below; its name is the bystander text, so the
        // maker search finds the seeded documents by it.
        op.UNo = QStringLiteral("t01");
        op.EName = QStringLiteral("旁人");
        op.ULevel = 0;
        op.loggedIn = true;
        seedBystanders();
    }
    Db& db() { return t->db(); }

    // One of everything a search could wrongly find, every text "旁人…".
    void seedBystanders()
    {
        // Master data goes in as raw SQL; the GoodsPrice row is copied from Goods by a select, so
        // it must come after the goods insert.
        const QStringList statements{
            QStringLiteral("Insert into GType(TypeNo,TypeName,PTypeID,GLevel) values('Z','旁人类',0,1)"),
            QStringLiteral("Insert into Goods(GNo,GName,GUnit,TypeNo,InPrice,Price,Remark) values('Z1','旁人商品','个','Z',1,2,'旁人备注')"),
            QStringLiteral("Insert into Company(CNo,CName,CTag,Address) values('Z1','旁人商店',0,'旁人地址')"),
            QStringLiteral("Insert into Company(CNo,CName,CTag) values('Z2','旁人供应',1)"),
            QStringLiteral("Insert into Employee(ENo,EName) values('z01','旁人')"),
            QStringLiteral("Insert into GongXu(GXNo,GXName,Price) values('Z1','旁人工序',1)"),
            QStringLiteral("Insert into KeMu(KMNo,KMName) values('Z1','旁人科目')"),
            QStringLiteral("Insert into GoodsPrice(GID,PriceType,OutPrice) Select GID,'Z',3 from Goods"),
        };
        for (const QString& s : statements)
            db().execute(s);
        // Gives Z1 an opening stock so the stock searches have it to find.
        t->setOpeningStock(db().scalar(QStringLiteral("Select GID from Goods where GNo='Z1'")).toLongLong(), 100);
        // One document each of OutOrder and InOrderC, saved and then posted.
        for (const int kind : {int(Kind::OutOrder), int(Kind::InOrderC)}) {
            const DocumentKind& k = *documentKind(kind);
            Document d;
            // Number built from the kind's integer value; save returns the number actually stored,
            // which posting then uses.
            d.orderNo = QStringLiteral("0000000%1").arg(kind);
            d.orderDate = kDay;
            // Trade kinds get a company, the supplier Z2 for supplier-role tables and Z1
            // otherwise; other kinds get none.
            d.company = k.tradeHeader ? (k.tables->role == CompanyRole::Supplier ? QStringLiteral("Z2") : QStringLiteral("Z1"))
                                      : QString();
            d.remark = QStringLiteral("旁人备注");
            DocumentLine l;
            l.gno = QStringLiteral("Z1");
            l.gname = QStringLiteral("旁人商品");
            l.count = 1;
            l.price = 2;
            d.lines = {l};
            const QString no = DocumentStore(db(), k).save(d, op);
            PostDocument(db(), k, no, PostAction::Post, op);
        }
        Receipt r;
        r.orderDate = kDay;
        r.customer = QStringLiteral("旁人商店");
        r.handleMan = QStringLiteral("旁人");
        r.summary1 = QStringLiteral("旁人摘要");
        r.allMoney = 5;
        // Saved, then audited through the key save returned.
        ReceiptStore(db()).audit(ReceiptStore(db()).save(r, op));
        ExpenseVoucher v;
        v.orderNo = QStringLiteral("00000001");
        v.orderDate = kDay;
        v.company = QStringLiteral("Z2");
        v.remark = QStringLiteral("旁人备注");
        v.lines = {{QStringLiteral("旁人科目"), QStringLiteral("旁人摘要"), 4}};
        // Saved, then posted through the key save returned.
        VoucherStore(db()).post(VoucherStore(db()).save(v, op));
        ProductionNotice n;
        n.orderNo = QStringLiteral("00000001");
        n.scheduled = kDay;
        n.due = kDay;
        n.group = QStringLiteral("旁人组");
        n.work = QStringLiteral("旁人工种");
        SaveNotice(db(), n, op.EName);
    }

    std::unique_ptr<qftest::TestDb> t;
    CurrentOperator op;
};

}  // namespace

// For each of 50 hostile texts, every search runs. An SQL error fails the test, and a refusal must
// carry a message longer than three characters. A NUL text must find nothing. Any other text may
// find only entries that contain it.
TEST_P(HostileSearch, EverySearchTakesEveryTextLiterallyAndNeverFailsInSql)
{
    const std::vector<Search> all = searches();
    for (const Hostile& h : qftest::HostileTexts(50)) {
        SCOPED_TRACE(h.what);
        // Compared trimmed, so a hostile text with surrounding spaces is satisfied by a hit
        // holding only its core, compared without regard to case.
        const QString literal = h.text.trimmed();
        for (const Search& s : all) {
            SCOPED_TRACE(s.what);
            QStringList found;
            try {
                found = s.run(db(), h.text);
            } catch (const SqlError& e) {
                ADD_FAILURE() << "SQL error: " << e.what();
                continue;
            } catch (const Refusal& r) {
                // A refusal is an answer too, as long as it says something.
                EXPECT_GT(r.message().size(), 3);
                continue;
            }
            if (h.rule == Hostile::Nul) {
                EXPECT_TRUE(found.isEmpty()) << found.join(u'|').toStdString();
                continue;
            }
            for (const QString& f : found)
                EXPECT_TRUE(f.contains(literal, Qt::CaseInsensitive)) << f.toStdString();
        }
        // After all searches for one text, no transaction may be left open, or later searches
        // would run inside it.
        EXPECT_FALSE(db().inTransaction());
    }
    // The bystanders are found by their own texts.
    for (const Search& s : all)
        EXPECT_FALSE(s.run(db(), QString::fromUtf8(s.example)).isEmpty()) << s.what;
}

// One instance of the suite per engine listed in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, HostileSearch, testing::ValuesIn(qftest::kEngines));
