// Hostile texts through the stock documents: the header's company and
// remark and the lines' name, colour, unit and remark are saved, loaded,
// found, posted and printed.  A text is stored as typed and read back
// literally everywhere, or refused with a message and nothing stored.
#include "../report/pdftext.h"
#include "docfixture.h"
#include "documents/documentprint.h"
#include "documents/finder.h"
#include "masterdata/goods.h"
#include "support/hostiletexts.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

using namespace qf;
using namespace doctest;
using qftest::Hostile;

namespace {

// Drops all whitespace, so line breaks and spacing that PDF text extraction introduces cannot
// break the containment checks; both sides are squashed alike.
QString squashed(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

int rows(const Db& db, const QString& table)
{
    return db.scalar(QStringLiteral("Select count(*) from %1").arg(table)).toInt();
}

}  // namespace

// Parameterised by engine name; GetParam() is compared with "sqlite" below.
class HostileDocuments : public DocTest {
protected:
    // A document of the kind to a company named by the text (when a company
    // can bear it) with one line of goods G<n> carrying the text everywhere.
    Document hostileDocument(const DocumentKind& k, const Hostile& h, int n)
    {
        const bool supplier = k.tables->role == CompanyRole::Supplier;
        // Each document gets its own goods G<n> (added with 1 and 2, stock 100). Its order number
        // is n padded to eight digits, e.g. n = 101 gives "00000101".
        const QString gno = QStringLiteral("G%1").arg(n);
        const qint64 gid = addGoods(gno, 1, 2);
        setStock(gid, 100);
        Document d;
        d.orderNo = QStringLiteral("%1").arg(n, 8, 10, QChar(u'0'));
        d.orderDate = QDate(2026, 5, 10);
        d.company = supplier ? QStringLiteral("S1") : QStringLiteral("C1");
        // Only texts whose rule is Stored also become, trimmed, the goods' stored name and a new
        // company H<n> (CTag 1 for a supplier kind, else 0), and the document then names that
        // company. Other texts keep S1 or C1.
        if (h.rule == Hostile::Stored) {
            const QString name = h.text.trimmed();
            db().execute(QStringLiteral("Update Goods set GName=? where GID=?"), {name, gid});
            db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values(?,?,?)"),
                         {QStringLiteral("H%1").arg(n), name, supplier ? 1 : 0});
            d.company = name;
        }
        // The remark and every line text carry the untrimmed text, so the checks below test
        // storage exactly as typed.
        d.remark = h.text;
        DocumentLine l;
        l.gid = gid;
        l.gno = gno;
        l.gname = h.text;
        l.gcolor = h.text;
        l.gunit = h.text;
        l.remark = h.text;
        // Posting moves these 3 units, so stock 100 becomes 97 for the outgoing kind and 103 for
        // the other.
        l.count = 3;
        l.price = 2;
        d.lines = {l};
        return d;
    }

    // Each call writes a new file (print1.pdf, print2.pdf, …) in the temporary directory, with
    // cost columns shown, and returns its squashed text.
    QString pdfText(const Document& d, const DocumentKind& k)
    {
        PrintContext c;
        c.company.CompName = QStringLiteral("晴枫商贸有限公司");
        c.company.JianName = QStringLiteral("晴枫");
        c.viewCost = true;
        const QString path = dir.filePath(QStringLiteral("print%1.pdf").arg(++files));
        EXPECT_TRUE(report::WritePdf(RenderPrint(BuildDocumentPrint(k, d, c)), path));
        return squashed(reporttest::pdfText(path));
    }

    QTemporaryDir dir;
    int files = 0;
};

TEST_P(HostileDocuments, TextsAreStoredFoundPostedAndPrintedLiterallyOrRefused)
{
    // Two kinds, one that takes stock out and one that adds it, as the 97/103 check below shows.
    for (const int code : {int(Kind::OutOrder), int(Kind::InOrderC)}) {
        const DocumentKind& k = kindOf(code);
        SCOPED_TRACE(k.tables->header.toStdString());
        // A bystander that a wildcard taken as such would find.
        const QString plain = QStringLiteral("B%1").arg(code);
        addGoods(plain);
        // Saved before any hostile document; at the end it must still be only saved, so no posting
        // or lookup here touched it.
        const QString bystander = saveDocument(code, {{plain, 1, 1}});
        // Numbers start at code*100 and are incremented before use, so the first document of a
        // kind is code*100+1.
        int n = code * 100;
        for (const Hostile& h : qftest::HostileTexts(GoodsLimits::GName)) {
            SCOPED_TRACE(h.what);
            Document d = hostileDocument(k, h, ++n);
            // Row counts taken before the save prove that a refused save writes neither header nor
            // lines.
            const int headers = rows(db(), k.tables->header), lines = rows(db(), k.tables->lines);
            QString no;
            const QString refused = refusalOf([&] { no = DocumentStore(db(), k).save(d, op); });
            // A text holding NUL must be refused with a message that names NUL, and it must add no
            // rows.
            if (h.rule == Hostile::Nul) {
                EXPECT_FALSE(refused.isEmpty()) << "a text with a NUL was stored";
                EXPECT_TRUE(refused.contains(QStringLiteral("NUL"))) << refused.toStdString();
                EXPECT_EQ(rows(db(), k.tables->header), headers);
                EXPECT_EQ(rows(db(), k.tables->lines), lines);
                continue;
            }
            ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
            const std::optional<Document> back = DocumentStore(db(), k).load(no);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->company, d.company);
            EXPECT_EQ(back->remark, h.text);
            ASSERT_EQ(back->lines.size(), 1u);
            const DocumentLine& l = back->lines[0];
            for (const QString& text : {l.gname, l.gcolor, l.gunit, l.remark})
                EXPECT_EQ(text, h.text);

            // The finder takes the texts literally: this document, and none
            // whose company or goods do not hold the text.
            FinderCriteria c;
            c.from = QDate(2026, 1, 1);
            c.to = QDate(2026, 12, 31);
            // A company criterion is given only when a company bears the text; the empty one is
            // contained in every company, so the check at 602 then passes for any hit.
            c.company = h.rule == Hostile::Stored ? d.company : QString();
            c.goodsName = h.text;
            std::vector<FoundDocument> found = FindDocuments(db(), k, c);
            EXPECT_TRUE(std::ranges::any_of(found, [&](const FoundDocument& f) { return f.orderNo == no; }));
            for (const FoundDocument& f : found) {
                // Every hit must really hold the texts. A wildcard character taken as a pattern
                // would also return documents such as the bystander, and this check would fail on
                // them.
                EXPECT_TRUE(f.company.contains(c.company.trimmed(), Qt::CaseInsensitive)) << f.company.toStdString();
                const std::vector<FoundLine> fl = FindDocumentLines(db(), k, f.orderNo);
                EXPECT_TRUE(std::ranges::any_of(fl, [&](const FoundLine& l) {
                    return l.gname.contains(h.text.trimmed(), Qt::CaseInsensitive);
                })) << f.orderNo.toStdString();
            }
            // Rebuilt so that only the dates and the order number constrain the second search,
            // which must return exactly this document.
            c = FinderCriteria{.from = c.from, .to = c.to, .orderNo = no};
            found = FindDocuments(db(), k, c);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].company, d.company);
            EXPECT_EQ(found[0].remark, h.text);
            const std::vector<FoundLine> foundLines = FindDocumentLines(db(), k, no);
            ASSERT_EQ(foundLines.size(), 1u);
            EXPECT_EQ(foundLines[0].gname, h.text);
            EXPECT_EQ(foundLines[0].gcolor, h.text);

            // Posting reads the lines back by goods and moves the stock.
            const PostOutcome posted = PostDocument(db(), k, no, PostAction::Post, op);
            EXPECT_EQ(posted.status, DocStatus::Posted) << posted.message.toStdString();
            EXPECT_EQ(stock(d.lines[0].gid), code == Kind::OutOrder ? 97 : 103);

            // The PDF is checked on the sqlite engine only, and only for texts that
            // PrintsLiterally accepts. The company is checked only where it bears the text.
            if (GetParam() == std::string("sqlite") && qftest::PrintsLiterally(h.text)) {
                const QString text = pdfText(*back, k);
                EXPECT_TRUE(text.contains(squashed(h.text))) << text.toStdString();
                if (h.rule == Hostile::Stored)
                    EXPECT_TRUE(text.contains(squashed(d.company))) << text.toStdString();
            }
        }
        EXPECT_EQ(DocumentStore(db(), k).status(bystander), DocStatus::Saved);
    }
    // After all postings, the stock movement journal must agree with the stock on hand.
    expectJournalMatchesStock();
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileDocuments, testing::ValuesIn(qftest::kEngines));
