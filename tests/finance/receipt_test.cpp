// The receipt's rules: numbering, the guarded status changes, and what a
// stale screen may no longer do.
#include "financefixture.h"

#include "common/numbering.h"
#include "support/refusalof.h"

using namespace qf;
using namespace fintest;
using qftest::RefusalText;

// Instantiated over every engine in qftest::kEngines, so each TEST_P runs once per engine. db, op,
// saveReceipt, sampleReceipt, race and t come from FinanceTest.
class Receipts : public FinanceTest {};

TEST_P(Receipts, NumbersRunInSixDigitsAndATakenNumberMovesOn)
{
    // The first save gets 000001. A receipt still carrying that taken number is saved under the
    // next one, and save returns the number it used. save also writes the operator's name back
    // into the receipt passed to it.
    ReceiptStore store(db());
    EXPECT_EQ(saveReceipt(), "000001");
    Receipt r = sampleReceipt(5);
    r.number = QStringLiteral("000001");  // shown before another workstation saved it
    EXPECT_EQ(store.save(r, op), "000002");
    EXPECT_EQ(r.operatorName, op.EName);
    EXPECT_EQ(store.load("000002")->allMoney, 5.0);
}

TEST_P(Receipts, SaveNamesTheFirstMissingField)
{
    struct Case {
        void (*clear)(Receipt&);
        const char* message;
        const char* field;
    } cases[] = {
        {[](Receipt& r) { r.customer = QStringLiteral("  "); }, "请输入单位名称或姓名！", "cboCustomer"},
        {[](Receipt& r) { r.handleMan.clear(); }, "请输入经手人！", "cboHandleMan"},
        {[](Receipt& r) { r.summary1.clear(); }, "请输入摘要！", "edSummary1"},
        {[](Receipt& r) { r.allMoney = 100000000; }, "对不起，金额超出范围！", "edAllMoney"},
    };
    // Each case spoils one field of an otherwise valid receipt. The refusal carries the message
    // and the name of the screen field to focus. A customer of spaces counts as missing, and
    // 100000000 is outside the accepted amount range.
    for (const Case& c : cases) {
        Receipt r = sampleReceipt(1);
        c.clear(r);
        const auto refusal = qftest::RefusalOf([&] { ReceiptStore(db()).save(r, op); });
        ASSERT_TRUE(refusal) << c.message;
        EXPECT_EQ(refusal->message(), QString::fromUtf8(c.message));
        EXPECT_EQ(refusal->field(), QLatin1String(c.field));
    }
    // No Receipt row exists after all the cases, so a refused save writes nothing.
    EXPECT_FALSE(db().exists(QStringLiteral("Select 1 from Receipt")));
}

TEST(ReceiptAmount, TypedAmountsAreCheckedAndRounded)
{
    struct Case {
        const char* text;
        double value;
        const char* refusal;
    } cases[] = {
        {"99999999.99", 99999999.99, ""},
        {" -12.345", -12.35, ""},  // negative receipts are allowed
        {"100000000", 0, "对不起，金额超出范围！"},
        {"-100000000", 0, "对不起，金额超出范围！"},
        {"12a", 0, "请输入正确的金额！"},
        {"", 0, "请输入正确的金额！"},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(RefusalText([&] { v = ParseReceiptAmount(QString::fromUtf8(c.text)); }), QString::fromUtf8(c.refusal))
            << c.text;
        EXPECT_TRUE(sameMoney(v, c.value)) << c.text << " " << v;
    }
}

// Order is unaudited, then audited, then voided, and void needs audit first. Once voided, the
// delete and edit refusals use the audited wording, since a voided receipt has passed audit.
TEST_P(Receipts, StatusMovesOnlyForwardAndEachStepOnlyOnce)
{
    ReceiptStore store(db());
    const QString no = saveReceipt();
    EXPECT_EQ(RefusalText([&] { store.voidReceipt(no); }), "此单还未审核，不能作废！");
    store.audit(no);
    EXPECT_EQ(RefusalText([&] { store.audit(no); }), "对不起，此单已审核或作废！");
    store.voidReceipt(no);
    EXPECT_EQ(store.flag(no), ReceiptFlag::Voided);
    // A voided receipt is final: no way back, no second void, no edit or delete.
    EXPECT_EQ(RefusalText([&] { store.audit(no); }), "对不起，此单已审核或作废！");
    EXPECT_EQ(RefusalText([&] { store.voidReceipt(no); }), "此单已作废！");
    EXPECT_EQ(RefusalText([&] { store.remove(no); }), "此单已审核，不能删除！");
    Receipt r = *store.load(no);
    EXPECT_EQ(RefusalText([&] { store.save(r, op, no); }), "此单已审核，不能修改！");
    EXPECT_EQ(store.flag(no), ReceiptFlag::Voided);
}

// `shown` is read before a second connection audits the receipt. The refusals show that remove and
// save check the stored flag, not the copy held by the screen. The stored amount stays 80.
TEST_P(Receipts, AStaleScreenCannotDeleteOrEditWhatAnotherWorkstationAudited)
{
    ReceiptStore here(db());
    const QString no = saveReceipt(80);
    Receipt shown = *here.load(no);  // this screen still shows it unaudited
    // The second connection is closed before the checks, so only `here` acts on the receipt
    // afterwards.
    Db other = t->openSecond(QStringLiteral("elsewhere"));
    ASSERT_TRUE(other.isOpen());
    ReceiptStore(other).audit(no);
    other.close();

    EXPECT_EQ(RefusalText([&] { here.remove(no); }), "此单已审核，不能删除！");
    shown.allMoney = 1;
    EXPECT_EQ(RefusalText([&] { here.save(shown, op, no); }), "此单已审核，不能修改！");
    const Receipt stored = *here.load(no);
    EXPECT_EQ(stored.flag, ReceiptFlag::Audited);
    EXPECT_EQ(stored.allMoney, 80.0);
}

TEST_P(Receipts, AReceiptDeletedElsewhereIsReportedNotRecreated)
{
    ReceiptStore store(db());
    const QString no = saveReceipt();
    store.remove(no);
    Receipt r = sampleReceipt(3);
    // After deletion, each of the four actions on that number is refused with the same message.
    // Saving under the old number does not insert a row, as the final check confirms.
    for (const auto& act : std::vector<std::function<void()>>{
             [&] { store.remove(no); }, [&] { store.audit(no); }, [&] { store.voidReceipt(no); },
             [&] { store.save(r, op, no); }})
        EXPECT_EQ(RefusalText(act), "此收据已被删除！");
    EXPECT_FALSE(db().exists(QStringLiteral("Select 1 from Receipt")));
}

TEST_P(Receipts, TwoWorkstationsSavingAtOnceGetDifferentNumbers)
{
    // Each round, both connections take a number with GetReceiptNo and save at the same time, and
    // race is expected to report 2. Six distinct numbers after three rounds show that no two saves
    // shared a number.
    for (int round = 0; round < 3; ++round) {
        const CurrentOperator who = op;
        EXPECT_EQ(race([&](const Db& d, int) {
                      Receipt r = sampleReceipt(1);
                      r.number = GetReceiptNo(d);
                      ReceiptStore(d).save(r, who);
                  }),
                  2);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("Select count(distinct ThOrderNo) from Receipt")).toInt(), 6);
}

TEST_P(Receipts, AuditingAndVoidingAtOnceTakeOneTurnEach)
{
    const QString no = saveReceipt();
    // Two simultaneous audits, then two simultaneous voids: race is expected to report 1 for each,
    // and the receipt ends voided.
    EXPECT_EQ(race([&](const Db& d, int) { ReceiptStore(d).audit(no); }), 1);
    EXPECT_EQ(race([&](const Db& d, int) { ReceiptStore(d).voidReceipt(no); }), 1);
    EXPECT_EQ(ReceiptStore(db()).flag(no), ReceiptFlag::Voided);
}

INSTANTIATE_TEST_SUITE_P(Engines, Receipts, testing::ValuesIn(qftest::kEngines));
