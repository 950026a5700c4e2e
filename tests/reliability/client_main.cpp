// A workstation that works without pause: random saves, edits, deletions,
// postings, reversals and un-postings of stock documents, receipts and
// expense vouchers, through the services the screens use, on documents and
// goods it shares with the other workstations and on its own.
//
//   reliability_client --sqlite PATH | --pg HOST:PORT:DATABASE
//                      --id N --seed N [--seconds S] [--ops N] [--stop-file PATH]
//                      [--posting] [--trace] [--verbose]
//
// It stops after S seconds or N operations, whichever comes first, or once
// the stop file exists, and ends
// with one line:
//   done=N refused=N failed=N save=N edit=N delete=N post=N reverse=N unpost=N
//   receipt=N audit=N void=N voucher=N vpost=N vvoid=N
// (the kinds count the operations done).  A refusal (a status guard, stock
// that would go below zero, a price below cost) is the system saying no and
// is expected; anything else is a failure, written to standard error, and
// the exit code is 1.  --posting only saves new documents and posts,
// reverses and un-posts documents.  --trace writes "post NUMBER" before each posting
// action, so a caller can stop the process while it posts; --verbose writes
// each refusal to standard error.
#include "app/db.h"
#include "common/numbering.h"
#include "common/refusal.h"
#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/posting.h"
#include "finance/expensevoucher.h"
#include "finance/receipt.h"
#include "session/currentoperator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <span>

using namespace qf;

namespace {

// The stock kinds the workstations use, with the goods their lines name.
struct KindUse {
    int code;
    bool materials;  // lines name materials (category "A")
};
const KindUse kKinds[] = {
    {Kind::InOrderC, false}, {Kind::InOrderC, true}, {Kind::OutOrder, false},
    {Kind::BackOrder, false}, {Kind::BackOrderC, false}, {Kind::OutOrderC, true},
};

class Client {
public:
    Client(const Db& db, int id, quint32 seed) : m_db(db), m_id(id), m_rng(seed)
    {
        m_op.UNo = QStringLiteral("r%1").arg(id);
        m_op.EName = QStringLiteral("工作站%1").arg(id);
        m_op.ULevel = 0;
        m_op.loggedIn = true;
    }

    // One operation, each kind with its share in a hundred.
    void step()
    {
        const std::pair<int, std::function<void()>> all[] = {
            {22, [&] { saveDocument(); }},   {8, [&] { editDocument(); }},  {3, [&] { deleteDocument(); }},
            {22, [&] { act(PostAction::Post); }}, {7, [&] { act(PostAction::Reverse); }},
            {7, [&] { act(PostAction::Unpost); }}, {7, [&] { saveReceipt(); }},  {6, [&] { auditReceipt(); }},
            {2, [&] { voidReceipt(); }},     {7, [&] { saveVoucher(); }},   {6, [&] { postVoucher(); }},
            {3, [&] { voidVoucher(); }},
        };
        // Only postings, reversals and un-postings, and new documents to post.
        const std::pair<int, std::function<void()>> posting[] = {
            {30, [&] { saveDocument(); }},           {50, [&] { act(PostAction::Post); }},
            {10, [&] { act(PostAction::Reverse); }}, {10, [&] { act(PostAction::Unpost); }},
        };
        int r = pick(100);
        for (const auto& [share, op] : postingOnly ? std::span<const std::pair<int, std::function<void()>>>(posting)
                                                   : std::span<const std::pair<int, std::function<void()>>>(all)) {
            if (r < share) {
                op();
                return;
            }
            r -= share;
        }
    }

    bool postingOnly = false;
    bool trace = false;
    bool verbose = false;
    std::map<QString, int> done;
    int refused = 0;
    int failed = 0;

    template <typename F>
    void attempt(const char* what, F&& f)
    {
        try {
            if (f())
                ++done[QLatin1String(what)];
        } catch (const Refusal& r) {
            ++refused;
            if (verbose)
                std::fprintf(stderr, "client %d: %s refused: %s\n", m_id, what, r.message().toUtf8().constData());
        } catch (const SqlError& e) {
            ++failed;
            std::fprintf(stderr, "client %d: %s failed: %s\n", m_id, what, e.text().toUtf8().constData());
        } catch (const std::exception& e) {
            ++failed;
            std::fprintf(stderr, "client %d: %s failed: %s\n", m_id, what, e.what());
        }
    }

private:
    int pick(int n) { return int(m_rng.bounded(quint32(n))); }
    double cents(int from, int to) { return (from + pick(to - from + 1)) / 100.0; }

    const KindUse& someKind() { return kKinds[pick(int(std::size(kKinds)))]; }

    // Half the time a name shared by every workstation, otherwise this one's.
    QString goods(bool materials)
    {
        const QString prefix = materials ? QStringLiteral("M") : QStringLiteral("G");
        if (pick(2) == 0)
            return prefix + QString::number(1 + pick(3));
        return prefix + QStringLiteral("%1-%2").arg(m_id).arg(1 + pick(2));
    }
    QString company(CompanyRole role)
    {
        const QString c = role == CompanyRole::Supplier ? QStringLiteral("S") : QStringLiteral("C");
        return pick(2) == 0 ? c + QString::number(1 + pick(2)) : c + QStringLiteral("-%1").arg(m_id);
    }

    std::vector<DocumentLine> lines(const KindUse& use)
    {
        std::vector<DocumentLine> out;
        const int n = 1 + pick(4);
        for (int i = 0; i < n; ++i) {
            DocumentLine l;
            l.gno = goods(use.materials);
            if (std::any_of(out.begin(), out.end(), [&](const DocumentLine& o) { return o.gno == l.gno; }))
                continue;
            l.gname = QStringLiteral("货物") + l.gno;
            l.count = 1 + pick(6);
            // Purchases cheap, sales above any purchase price.
            l.price = use.code == Kind::InOrderC || use.code == Kind::BackOrderC ? cents(100, 500) : cents(500, 999);
            out.push_back(l);
        }
        return out;
    }

    void fill(Document& d, const KindUse& use)
    {
        const DocumentKind& k = *documentKind(use.code);
        d.orderDate = QDate(2026, 1 + pick(12), 1 + pick(28));
        if (k.tradeHeader && k.tables->role != CompanyRole::None)
            d.company = company(k.tables->role);
        d.xjTag = pick(5) == 0 ? 1 : 0;
        if (k.storedCharges & Charge::ShuiJin)
            d.shuiJin = cents(0, 300);
        if (k.storedCharges & Charge::QiTa)
            d.qiTa = cents(0, 200);
        d.lines = lines(use);
    }

    // A document of the kind picked at random: any status, anyone's.
    QString anyDocument(const QString& table, const QString& numberColumn, const QString& condition = {})
    {
        return m_db
            .scalar(QStringLiteral("Select %1 from %2%3 order by random()").arg(numberColumn, table, condition) +
                    m_db.dialect().limit(1))
            .toString();
    }

    // `f` on a document of the table picked at random; nothing done when
    // there is none.
    template <typename F>
    void onAny(const char* what, const QString& table, const QString& numberColumn, const QString& condition, F&& f)
    {
        attempt(what, [&] {
            const QString no = anyDocument(table, numberColumn, condition);
            if (no.isEmpty())
                return false;
            f(no);
            return true;
        });
    }

    void saveDocument()
    {
        const KindUse& use = someKind();
        attempt("save", [&] {
            Document d;
            d.orderNo = *GetOrderNo(m_db, use.code);
            fill(d, use);
            DocumentStore(m_db, *documentKind(use.code)).save(d, m_op);
            return true;
        });
    }

    void editDocument()
    {
        const KindUse& use = someKind();
        const DocumentKind& k = *documentKind(use.code);
        onAny("edit", k.tables->header, QStringLiteral("OrderNo"), QStringLiteral(" where Tag=0"), [&](const QString& no) {
            DocumentStore store(m_db, k);
            std::optional<Document> d = store.load(no);
            if (!d)
                throw Refusal(QStringLiteral("此单已被删除！"));
            // Lines of the goods this kind takes (the kind may be used for
            // either kind of goods).
            const bool materials = !d->lines.empty() && d->lines.front().gno.startsWith(u'M');
            fill(*d, KindUse{use.code, materials});
            store.save(*d, m_op, no);
        });
    }

    void deleteDocument()
    {
        const KindUse& use = someKind();
        const DocumentKind& k = *documentKind(use.code);
        onAny("delete", k.tables->header, QStringLiteral("OrderNo"), QStringLiteral(" where Tag=0"),
              [&](const QString& no) {
                  // As a form deletes: the document it read, unchanged since.
                  DocumentStore store(m_db, k);
                  const std::optional<Document> d = store.load(no);
                  if (!d)
                      throw Refusal(QStringLiteral("此单已被删除！"));
                  store.remove(*d);
              });
    }

    void act(PostAction a)
    {
        const KindUse& use = someKind();
        const char* what = a == PostAction::Post ? "post" : a == PostAction::Reverse ? "reverse" : "unpost";
        const DocumentKind& k = *documentKind(use.code);
        onAny(what, k.tables->header, QStringLiteral("OrderNo"), {}, [&](const QString& no) {
            if (trace) {
                std::printf("post %s\n", no.toUtf8().constData());
                std::fflush(stdout);
            }
            PostDocument(m_db, k, no, a, m_op);
        });
    }

    void saveReceipt()
    {
        attempt("receipt", [&] {
            Receipt r;
            const QString edit = pick(3) == 0 ? anyDocument(QStringLiteral("Receipt"), QStringLiteral("ThOrderNo"),
                                                            QStringLiteral(" where Flag=0"))
                                              : QString();
            r.number = edit.isEmpty() ? GetReceiptNo(m_db) : edit;
            r.orderDate = QDate(2026, 1 + pick(12), 1 + pick(28));
            r.customer = company(CompanyRole::Customer);
            r.handleMan = m_op.EName;
            r.summary1 = QStringLiteral("货款");
            r.allMoney = cents(-2000, 50000);
            ReceiptStore(m_db).save(r, m_op, edit);
            return true;
        });
    }

    void auditReceipt()
    {
        onAny("audit", QStringLiteral("Receipt"), QStringLiteral("ThOrderNo"), {}, [&](const QString& no) { ReceiptStore(m_db).audit(no); });
    }

    void voidReceipt()
    {
        onAny("void", QStringLiteral("Receipt"), QStringLiteral("ThOrderNo"), {}, [&](const QString& no) { ReceiptStore(m_db).voidReceipt(no); });
    }

    void saveVoucher()
    {
        attempt("voucher", [&] {
            ExpenseVoucher v;
            v.orderNo = *GetOrderNo(m_db, Kind::ZCOrder);
            v.orderDate = QDate(2026, 1 + pick(12), 1 + pick(28));
            v.company = company(CompanyRole::Supplier);
            v.handleMan = m_op.EName;
            v.xjTag = pick(5) == 0 ? 1 : 0;
            const int n = 1 + pick(3);
            for (int i = 0; i < n; ++i)
                v.lines.push_back({QStringLiteral("运费"), QStringLiteral("第%1项").arg(i + 1), cents(1, 90000)});
            VoucherStore(m_db).save(v, m_op);
            return true;
        });
    }

    void postVoucher()
    {
        onAny("vpost", QStringLiteral("ZCOrder"), QStringLiteral("OrderNo"), {}, [&](const QString& no) { VoucherStore(m_db).post(no); });
    }

    void voidVoucher()
    {
        onAny("vvoid", QStringLiteral("ZCOrder"), QStringLiteral("OrderNo"), {}, [&](const QString& no) { VoucherStore(m_db).voidVoucher(no); });
    }

    const Db& m_db;
    int m_id;
    QRandomGenerator m_rng;
    CurrentOperator m_op;
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString& name) {
        const int i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    const QString sqlite = option(QStringLiteral("--sqlite"));
    const QString pg = option(QStringLiteral("--pg"));
    const int id = option(QStringLiteral("--id")).toInt();
    const quint32 seed = option(QStringLiteral("--seed")).toUInt();
    const double seconds = option(QStringLiteral("--seconds")).toDouble();
    const int ops = option(QStringLiteral("--ops")).toInt();
    if ((sqlite.isEmpty() == pg.isEmpty()) || id <= 0 || (seconds <= 0 && ops <= 0)) {
        std::fprintf(stderr, "usage: %s --sqlite PATH | --pg HOST:PORT:DATABASE:ROLE --id N --seed N "
                             "[--seconds S] [--ops N] [--stop-file PATH] [--posting] [--trace] [--verbose]\n",
                     argv[0]);
        return 2;
    }
    QString error;
    Db db;
    if (!sqlite.isEmpty()) {
        db = Db::openSqlite(sqlite, QStringLiteral("client"), &error);
    } else {
        // HOST:PORT:DATABASE:ROLE; the role is the application role a
        // workstation logs in as.
        const QStringList p = pg.split(u':');
        if (p.size() == 4)
            db = Db::openPostgres(p[0], p[1].toInt(), p[2], p[3], QString(), QStringLiteral("client"), &error);
    }
    if (!db.isOpen()) {
        std::fprintf(stderr, "client %d: cannot open the database: %s\n", id, error.toUtf8().constData());
        return 1;
    }

    Client client(db, id, seed);
    client.trace = args.contains(QStringLiteral("--trace"));
    client.verbose = args.contains(QStringLiteral("--verbose"));
    client.postingOnly = args.contains(QStringLiteral("--posting"));
    const QString stopFile = option(QStringLiteral("--stop-file"));
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; (ops <= 0 || n < ops) && (seconds <= 0 || clock.elapsed() < qint64(seconds * 1000)) &&
                    (stopFile.isEmpty() || !QFile::exists(stopFile));
         ++n) {
        client.step();
    }
    db.close();

    int total = 0;
    for (const auto& [what, n] : client.done)
        total += n;
    QString line = QStringLiteral("done=%1 refused=%2 failed=%3").arg(total).arg(client.refused).arg(client.failed);
    for (const char* what : {"save", "edit", "delete", "post", "reverse", "unpost", "receipt", "audit", "void",
                             "voucher", "vpost", "vvoid"})
        line += QStringLiteral(" %1=%2").arg(QLatin1String(what)).arg(client.done[QLatin1String(what)]);
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
    return client.failed == 0 ? 0 : 1;
}
