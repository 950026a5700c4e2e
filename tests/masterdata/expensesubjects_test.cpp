/*
 * Exercises CodeListStore over the expense subject, fixed asset and process step lists, on each
 * engine in kEngines. The list passed to the store decides the table it writes, such as KeMu for
 * subjects and GongXu for process steps. The tests check its insert, update, remove and records
 * calls against what SQL reads back. Voucher lines in ZCOrderSub refer to a subject by name, not
 * number, so renames and deletes are checked through lines added with addLine.
 */
#include "fixture.h"
#include "masterdata/expensesubjects.h"
#include "support/refusalof.h"
#include "support/documentoflines.h"
#include "support/testdb.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace qf;
using namespace mdtest;
using qftest::RefusalOf;
using qftest::RefusalText;
using qftest::TestDb;

namespace {

class SmallListsTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDb>(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(t->ok());
    }
    const Db& db() { return t->db(); }
    // Creates the document for orderNo through the shared helper, then one line that names the
    // subject by its name in KeMu, with an empty summary.
    void addLine(const char* orderNo, const char* subject, double money)
    {
        qftest::addDocumentOfLines(db(), QStringLiteral("ZCOrderSub"), QLatin1String(orderNo));
        db().execute(QStringLiteral("Insert into ZCOrderSub(OrderNo,KeMu,Summary,KMoney) values(?,?,?,?)"),
                     {QLatin1String(orderNo), QString::fromUtf8(subject), QString(), money});
    }
    // Subjects of all lines, ordered by document number and then by rid.
    QStringList lineSubjects()
    {
        return column(db(), QStringLiteral("select KeMu from ZCOrderSub order by OrderNo, rid"));
    }
    std::unique_ptr<TestDb> t;
};

// Builds the two fields a subject is stored with: number KMNo and name KMName.
QVariantMap subject(const char* no, const char* name)
{
    return {{"KMNo", QString::fromUtf8(no)}, {"KMName", QString::fromUtf8(name)}};
}

}  // namespace

TEST_P(SmallListsTest, SubjectsCheckTheirNumbersAndNames)
{
    CodeListStore store(db(), expenseSubjectList());
    // Wraps insert so that each call yields the refusal text, or an empty string when the row is
    // stored.
    auto insert = [&](const QVariantMap& v) { return RefusalText([&] { store.insert(v); }); };
    EXPECT_EQ(insert(subject("01", "运费")), QString());
    EXPECT_EQ(insert(subject("02", "运费")), QString());  // a new subject may repeat a name
    EXPECT_EQ(insert(subject("03", "房租")), QString());
    // Numbers must be unique, present and at most 2 characters long; a name made only of a space
    // counts as missing.
    EXPECT_EQ(insert(subject("01", "x")), QStringLiteral("此编号已经存在，请修改！"));
    EXPECT_EQ(insert(subject("", "x")), QStringLiteral("请输入科目编号！"));
    EXPECT_EQ(insert(subject("04", " ")), QStringLiteral("请输入科目名称！"));
    EXPECT_EQ(insert(subject("004", "x")), QStringLiteral("科目编号不能超过2个字符！"));
    // update takes the old number, the name the list showed, and the new values. Unlike insert, it
    // refuses a name another subject holds and points at ledStockName.
    const auto nameTaken = RefusalOf([&] { store.update("03", QStringLiteral("房租"), subject("03", "运费")); });
    ASSERT_TRUE(nameTaken);
    EXPECT_EQ(nameTaken->message(), QStringLiteral("此科目名称已经存在，请修改！"));
    EXPECT_EQ(nameTaken->field(), QStringLiteral("ledStockName"));
    EXPECT_EQ(RefusalText([&] { store.update("03", QStringLiteral("房租"), subject("01", "房租")); }),
              QStringLiteral("此编号已经存在，请修改！"));
    EXPECT_EQ(RefusalText([&] { store.update("03", QStringLiteral("房租"), subject("05", "房租")); }), QString());
    EXPECT_EQ(column(db(), QStringLiteral("select KMNo from KeMu order by KMNo")), (QStringList{"01", "02", "05"}));
    // Changed or deleted elsewhere meanwhile: refused, nothing written.
    EXPECT_EQ(RefusalText([&] { store.update("03", QStringLiteral("房租"), subject("06", "水电")); }),
              QStringLiteral("此记录已被其他用户修改或删除，请刷新后重试！"));
    // 03 was renumbered to 05 above, so updating 03 finds no row. It is refused as changed
    // elsewhere, and no 06 is written.
    EXPECT_FALSE(db().exists(QStringLiteral("select 1 from KeMu where KMNo='06'")));
}

TEST_P(SmallListsTest, RenamedSubjectRenamesItsVoucherLines)
{
    CodeListStore store(db(), expenseSubjectList());
    store.insert(subject("01", "运费"));
    store.insert(subject("02", "房租"));
    addLine("00000001", "运费", 10);
    addLine("00000001", "房租", 20);
    addLine("00000002", "运费", 5);

    store.update("01", QStringLiteral("运费"), subject("01", "运输费"));
    EXPECT_EQ(lineSubjects(), (QStringList{"运输费", "房租", "运输费"}));
    // The name the list showed may be stale: the stored name decides.
    store.update("01", QStringLiteral("运费"), subject("01", "物流费"));
    // This update passed the outdated name 运费 while the stored name was 运输费, yet the lines were
    // renamed, so lines are matched by the name stored in KeMu.
    EXPECT_EQ(lineSubjects(), (QStringList{"物流费", "房租", "物流费"}));
    // A renumbering alone leaves the lines as they are.
    store.update("02", QStringLiteral("房租"), subject("07", "房租"));
    // Lines carry only the name, so changing the number from 02 to 07 leaves them alone.
    EXPECT_EQ(lineSubjects(), (QStringList{"物流费", "房租", "物流费"}));

    // Two subjects of one name: renaming one leaves the lines to the other.
    store.insert(subject("08", "房租"));
    store.update("07", QStringLiteral("房租"), subject("07", "租金"));
    // 08 still holds 房租, so the lines naming it keep that name when 07 becomes 租金.
    EXPECT_EQ(lineSubjects(), (QStringList{"物流费", "房租", "物流费"}));

    // A failing rename of the lines leaves the subject as it was.
    failUpdatesOf(*t, QStringLiteral("ZCOrderSub"));
    EXPECT_THROW(store.update("01", QStringLiteral("物流费"), subject("01", "快递费")), SqlError);
    // The line update threw SqlError, and the subject's new name was not kept either.
    EXPECT_EQ(db().scalar(QStringLiteral("select KMName from KeMu where KMNo='01'")).toString(),
              QStringLiteral("物流费"));
}

TEST_P(SmallListsTest, SubjectNamedByAVoucherLineIsNotDeleted)
{
    CodeListStore store(db(), expenseSubjectList());
    store.insert(subject("01", "运费"));
    store.insert(subject("02", "房租"));
    store.insert(subject("03", "房租"));
    addLine("00000001", "运费", 10);
    addLine("00000001", "房租", 20);
    EXPECT_EQ(RefusalText([&] { store.remove(QStringLiteral("01")); }),
              QStringLiteral("科目“运费”已用于支出单，不能删除！"));
    EXPECT_EQ(RefusalText([&] { store.remove(QStringLiteral("02")); }), QString());  // "03" still names the lines
    // 03 is now the last subject named 房租, so the lines using that name block its deletion.
    EXPECT_EQ(RefusalText([&] { store.remove(QStringLiteral("03")); }),
              QStringLiteral("科目“房租”已用于支出单，不能删除！"));
    db().execute(QStringLiteral("delete from ZCOrderSub"));
    EXPECT_EQ(RefusalText([&] { store.remove(QStringLiteral("01")); }), QString());
    // Only 03 remains, since 01 and 02 were deleted.
    EXPECT_EQ(column(db(), QStringLiteral("select KMNo from KeMu")), QStringList{"03"});
}

TEST_P(SmallListsTest, AssetsStoreEmptyDatesAsNullAndScrappedOnesCanBeLeftOut)
{
    CodeListStore store(db(), fixedAssetList());
    // Z1 has neither an entry date nor a scrap date, and Result is given as text. The remark's
    // line break and indentation must survive the round trip.
    QVariantMap a{{"ZCNo", "Z1"},           {"ZCName", QStringLiteral("车床")}, {"ZCUnit", QStringLiteral("台")},
                  {"ZCSpec", "C6140"},      {"InDate", QVariant()},              {"InPrice", 0.0},
                  {"Result", "1200.5"},     {"RejDate", QVariant()},             {"Remark", QStringLiteral("一车间\n  靠窗")}};
    store.insert(a);
    QVariantMap b = a;
    b["ZCNo"] = "Z2";
    b["ZCName"] = QStringLiteral("铣床");
    b["InDate"] = QDate(2020, 3, 1);
    b["InPrice"] = 35000.456;
    // Z2 gets a scrap date, which the in-use filter below reacts to.
    b["RejDate"] = QDate(2025, 6, 30);
    store.insert(b);

    const std::vector<QSqlRecord> all = store.records();
    ASSERT_EQ(all.size(), 2u);
    // Empty QVariant dates come back as NULL rather than as some default date.
    EXPECT_TRUE(all[0].value("InDate").isNull());
    EXPECT_TRUE(all[0].value("RejDate").isNull());
    EXPECT_DOUBLE_EQ(all[0].value("InPrice").toDouble(), 0.0);
    EXPECT_EQ(all[0].value("Result").toString(), QStringLiteral("1200.5"));
    EXPECT_EQ(all[0].value("Remark").toString(), QStringLiteral("一车间\n  靠窗"));  // memo as typed
    EXPECT_EQ(toDate(all[1].value("InDate")), QDate(2020, 3, 1));
    EXPECT_DOUBLE_EQ(all[1].value("InPrice").toDouble(), 35000.456);

    // assetsInUse leaves out Z2, the asset with a scrap date, and keeps Z1.
    const std::vector<QSqlRecord> inUse = store.records(assetsInUse());
    ASSERT_EQ(inUse.size(), 1u);
    EXPECT_EQ(inUse[0].value("ZCNo").toString(), QStringLiteral("Z1"));

    // Asset names may repeat; a changed number may not.
    b["ZCName"] = QStringLiteral("车床");
    // An update may take a name another asset already holds.
    EXPECT_EQ(RefusalText([&] { store.update("Z2", QStringLiteral("铣床"), b); }), QString());
    b["ZCNo"] = "Z1";
    EXPECT_EQ(RefusalText([&] { store.update("Z2", QStringLiteral("车床"), b); }),
              QStringLiteral("此资产编号已经存在，请修改！"));
    // The same taken number gets an asset-specific message on update and the generic one on
    // insert.
    EXPECT_EQ(RefusalText([&] { store.insert(b); }), QStringLiteral("此编号已经存在，请修改！"));
    b["ZCName"] = QString();
    // b still carries the taken number Z1, yet the missing name is reported, so the name check
    // comes before the duplicate number check.
    EXPECT_EQ(RefusalText([&] { store.insert(b); }), QStringLiteral("请输入资产名称！"));
}

TEST_P(SmallListsTest, ProcessStepsKeepRateAndCostWhenRenumbered)
{
    CodeListStore store(db(), processStepList());
    store.insert({{"GXNo", "01"}, {"GXName", QStringLiteral("冲压")}, {"Price", 0.35}, {"CenBen", 0.1234}});
    // Two steps may share a name, as 冲压 does here.
    store.insert({{"GXNo", "02"}, {"GXName", QStringLiteral("冲压")}, {"Price", 0.0}, {"CenBen", 0.0}});
    EXPECT_EQ(RefusalText([&] { store.insert({{"GXNo", "02"}, {"GXName", "x"}}); }),
              QStringLiteral("此编号已经存在，请修改！"));
    EXPECT_EQ(RefusalText([&] { store.insert({{"GXNo", "03"}, {"GXName", ""}}); }),
              QStringLiteral("请输入工序名称！"));
    // Renumbering 01 to 05 passes Price and CenBen again, and both must come back unchanged,
    // including all four decimals of 0.1234.
    store.update("01", QStringLiteral("冲压"), {{"GXNo", "05"}, {"GXName", QStringLiteral("冲压")}, {"Price", 0.35},
                                                {"CenBen", 0.1234}});
    const auto rows = db().records(QStringLiteral("select GXNo, Price, CenBen from GongXu order by GXNo"));
    ASSERT_EQ(rows.size(), 2u);
    // Rows sort by GXNo, so 02 comes first and the renumbered step second.
    EXPECT_EQ(rows[1].value("GXNo").toString(), QStringLiteral("05"));
    EXPECT_DOUBLE_EQ(rows[1].value("Price").toDouble(), 0.35);
    EXPECT_DOUBLE_EQ(rows[1].value("CenBen").toDouble(), 0.1234);
}

// Each test runs once for each engine listed in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, SmallListsTest, testing::ValuesIn(qftest::kEngines));
