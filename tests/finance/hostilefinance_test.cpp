// Hostile texts through receipts and expense vouchers (company, handler,
// summaries, subjects, remark): saved and loaded as typed, found literally
// by the finders, and counted under the company and subject by the ledgers,
// the customer statement and the statistics.  A text with a NUL is refused
// and nothing is stored.
#include "../report/pdftext.h"
#include "common/documenttables.h"
#include "common/numbering.h"
#include "finance/financefind.h"
#include "finance/receiptprint.h"
#include "finance/voucherprint.h"
#include "finance/statement.h"
#include "ledgerfixture.h"
#include "masterdata/companies.h"
#include "statistics/financecounts.h"
#include "support/hostiletexts.h"
#include "support/refusalof.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

using namespace qf;
using namespace fintest;
using qftest::Hostile;

namespace {

// Adds to the ledger fixture a row count per table and the text of a print read back from its PDF.
class HostileFinance : public LedgerTest {
protected:
    int count(const char* table)
    {
        // The table name goes into the statement as given; every caller passes a literal table
        // name.
        return db().scalar(QStringLiteral("Select count(*) from %1").arg(QLatin1String(table))).toInt();
    }
    // The print's text read back from its PDF, without whitespace.
    QString pdfText(const report::Document& print)
    {
        // Each print goes to its own file in the temporary directory: print1.pdf, print2.pdf and
        // so on.
        const QString path = dir.filePath(QStringLiteral("print%1.pdf").arg(++files));
        EXPECT_TRUE(report::WritePdf(print, path));
        // Whitespace is dropped here as the expectations drop it from their texts, so spaces and
        // breaks in the extracted text do not matter.
        return squashed(reporttest::pdfText(path));
    }
    static QString squashed(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }
    QTemporaryDir dir;
    int files = 0;
};

// Every document of the test is dated this day, so each query below can cover just that day.
const QDate kDay(2026, 4, 25);

TEST_P(HostileFinance, TextsAreStoredFoundAndCountedLiterallyOrRefused)
{
    int n = 0;
    // Each hostile text within a company name's length limit is tried in turn; n numbers the texts
    // from 1 and keeps company numbers and amounts distinct.
    for (const Hostile& h : qftest::HostileTexts(CompanyLimits::CName)) {
        SCOPED_TRACE(h.what);
        ++n;
        // A customer and a supplier of that name, where a name can be it.
        const bool named = h.rule == Hostile::Stored;
        // Only texts stored as typed become company names, trimmed; the others use the fixture's
        // shop and supplier.
        const QString name = named ? h.text.trimmed() : QString();
        if (named) {
            db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values(?,?,0)"), {QStringLiteral("HC%1").arg(n), name});
            db().execute(QStringLiteral("Insert into Company(CNo,CName,CTag) values(?,?,1)"), {QStringLiteral("HS%1").arg(n), name});
        }
        // The receipt's amount is n, e.g. 3 for the third text.
        Receipt r = sampleReceipt(n);
        r.orderDate = kDay;
        r.customer = named ? name : kShop;
        r.handleMan = h.text;
        r.summary1 = r.summary2 = r.remark = h.text;
        ExpenseVoucher v;
        v.orderNo = GetOrderNo(db(), Kind::ZCOrder).value_or(QString());
        v.orderDate = kDay;
        v.company = named ? name : kSupplier;
        v.handleMan = v.remark = h.text;
        v.lines = {{h.text, h.text, double(n)}};
        // Row counts taken before saving show that a refused save stores nothing in any of the
        // three tables.
        const int receipts = count("Receipt"), vouchers = count("ZCOrder"), voucherLines = count("ZCOrderSub");
        QString receiptNo, voucherNo;
        // RefusalText gives the refusal's text, which is empty when the save went through.
        const QString receiptRefused = qftest::RefusalText([&] { receiptNo = ReceiptStore(db()).save(r, op); });
        const QString voucherRefused = qftest::RefusalText([&] { voucherNo = VoucherStore(db()).save(v, op); });
        // A text with a NUL must be refused by both stores, with NUL named in each refusal.
        if (h.rule == Hostile::Nul) {
            EXPECT_TRUE(receiptRefused.contains(QStringLiteral("NUL"))) << receiptRefused.toStdString();
            EXPECT_TRUE(voucherRefused.contains(QStringLiteral("NUL"))) << voucherRefused.toStdString();
            EXPECT_EQ(count("Receipt"), receipts);
            EXPECT_EQ(count("ZCOrder"), vouchers);
            EXPECT_EQ(count("ZCOrderSub"), voucherLines);
            continue;
        }
        ASSERT_TRUE(receiptRefused.isEmpty()) << receiptRefused.toStdString();
        ASSERT_TRUE(voucherRefused.isEmpty()) << voucherRefused.toStdString();

        const std::optional<Receipt> rb = ReceiptStore(db()).load(receiptNo);
        ASSERT_TRUE(rb);
        EXPECT_EQ(rb->customer, r.customer);
        // The handler and the subject are stored trimmed, as names; summaries and remark keep
        // every character.
        EXPECT_EQ(rb->handleMan, h.text.trimmed());
        for (const QString& text : {rb->summary1, rb->summary2, rb->remark})
            EXPECT_EQ(text, h.text);
        const std::optional<ExpenseVoucher> vb = VoucherStore(db()).load(voucherNo);
        ASSERT_TRUE(vb);
        EXPECT_EQ(vb->company, v.company);
        EXPECT_EQ(vb->remark, h.text);
        ASSERT_EQ(vb->lines.size(), 1u);
        EXPECT_EQ(vb->lines[0].subject, h.text.trimmed());  // a subject is a name
        EXPECT_EQ(vb->lines[0].summary, h.text);

        // PDF text is checked only on sqlite and only for texts that print literally.
        if (GetParam() == std::string("sqlite") && qftest::PrintsLiterally(h.text)) {
            const QString receiptText = pdfText(RenderReceipt(*rb));
            for (const QString& text : {rb->customer, rb->handleMan, rb->summary1})
                EXPECT_TRUE(receiptText.contains(squashed(text))) << receiptText.toStdString();
            const QString voucherText = pdfText(RenderVoucher(*vb));
            for (const QString& text : {vb->company, vb->lines[0].subject, vb->lines[0].summary})
                EXPECT_TRUE(voucherText.contains(squashed(text))) << voucherText.toStdString();
        }

        // The finders: this one, and only rows that hold the texts.
        ReceiptCriteria rc;
        rc.from = rc.to = kDay;
        rc.customer = r.customer;
        rc.summary1 = rc.summary2 = h.text;
        const std::vector<Receipt> foundReceipts = FindReceipts(db(), rc);
        EXPECT_TRUE(std::ranges::any_of(foundReceipts, [&](const Receipt& f) { return f.number == receiptNo; }));
        for (const Receipt& f : foundReceipts) {
            // Every found receipt holds the texts, case aside, so a wildcard in a text widens
            // nothing.
            EXPECT_TRUE(f.customer.contains(r.customer.trimmed(), Qt::CaseInsensitive)) << f.customer.toStdString();
            EXPECT_TRUE(f.summary1.contains(h.text.trimmed(), Qt::CaseInsensitive)) << f.summary1.toStdString();
        }
        VoucherCriteria vc;
        vc.from = vc.to = kDay;
        vc.company = v.company;
        vc.remark = h.text;
        const std::vector<ExpenseVoucher> foundVouchers = FindVouchers(db(), vc);
        EXPECT_TRUE(std::ranges::any_of(foundVouchers, [&](const ExpenseVoucher& f) { return f.orderNo == voucherNo; }));
        for (const ExpenseVoucher& f : foundVouchers)
            EXPECT_TRUE(f.remark.contains(h.text.trimmed(), Qt::CaseInsensitive)) << f.remark.toStdString();

        // The receipt is audited and the voucher posted before the statistics and ledgers below
        // are read.
        ReceiptStore(db()).audit(receiptNo);
        VoucherStore(db()).post(voucherNo);
        // Amounts are compared in cents: n units make n * 100, so 3 gives 300.
        const qint64 cents = qint64(n) * 100;
        const DateRange day{kDay, kDay};

        // The statistics: the whole company name and subject.
        const std::vector<ReceiptCountRow> receiptRows = ReceiptCount(db(), {day, QStringLiteral(" ") + r.customer + u' '});
        ASSERT_FALSE(receiptRows.empty());
        for (const ReceiptCountRow& row : receiptRows)
            EXPECT_EQ(row.customer, r.customer);
        EXPECT_TRUE(std::ranges::any_of(receiptRows, [&](const ReceiptCountRow& row) {
            return row.orderNo == receiptNo && row.summary == h.text + h.text && row.amount == cents;
        }));
        ExpenseCountCriteria ec;
        ec.period = day;
        ec.payee = v.company;
        ec.subject = h.text;
        const std::vector<ExpenseCountRow> expenseRows = ExpenseCount(db(), ec);
        // Exactly one row: the payee and subject pick this voucher alone, and the row shows the
        // trimmed subject.
        ASSERT_EQ(expenseRows.size(), 1u);
        EXPECT_EQ(expenseRows[0].orderNo, voucherNo);
        EXPECT_EQ(expenseRows[0].subject, h.text.trimmed());
        EXPECT_EQ(expenseRows[0].amount, cents);
        if (!named)
            continue;

        // The ledgers and the statement of the company of that name.
        document(Kind::OutOrder, name.toUtf8().constData(), {4, 25}, 1, n);
        const CompanyLedger customer = CompanyDetail(db(), LedgerSide::Customer, name, day);
        EXPECT_TRUE(customer.companyFound);
        // Both new companies share the name; the customer side reports HC n, and the supplier side
        // shows the posted voucher's payment.
        EXPECT_EQ(customer.number, QStringLiteral("HC%1").arg(n));
        EXPECT_EQ(customer.increase, cents);
        EXPECT_EQ(customer.paid, cents);
        const CompanyLedger supplier = CompanyDetail(db(), LedgerSide::Supplier, name, day);
        EXPECT_TRUE(supplier.companyFound);
        EXPECT_EQ(supplier.paid, cents);
        const std::vector<CompanyBalance> rows = balances(LedgerSide::Customer, day);
        const CompanyBalance* balance = find(rows, name);
        ASSERT_TRUE(balance);
        EXPECT_EQ(balance->number, QStringLiteral("HC%1").arg(n));
        EXPECT_EQ(balance->increase, cents);
        EXPECT_EQ(balance->paid, cents);
        // The statement for the name holds one line of cents.
        const std::vector<StatementLine> statement = CustomerStatement(db(), name, day);
        ASSERT_EQ(statement.size(), 1u);
        EXPECT_EQ(statement[0].cents, cents);
    }
    // The fixture's own companies are untouched.
    const std::vector<CompanyBalance> rows = balances(LedgerSide::Customer, kApril);
    const CompanyBalance* shop = find(rows, kShop);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->number, QStringLiteral("C1"));
}

// Runs the test on each engine in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, HostileFinance, testing::ValuesIn(qftest::kEngines));

}  // namespace
