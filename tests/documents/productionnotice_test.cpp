// Production notices: numbering at insert, the open list and the search,
// changes by row id, and the print with and without its picture.
#include "documents/productionnotice.h"
#include "documents/productionnoticeprint.h"

#include "common/numbering.h"
#include "common/refusal.h"
#include "report/pdftext.h"
#include "support/testdb.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qf;

namespace {

// Runs each test once per engine; the member t opens that engine's test database before SetUp
// asserts that it is usable.
class Notices : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(t.ok()); }
    Db& db() { return t.db(); }

    // Builds an unsaved notice whose number is the one GetOrderNo proposes for Kind::JHOrder, due
    // seven days after scheduling. Nothing is stored, so two calls before any save get the same
    // number.
    ProductionNotice notice(const QString& group, const QDate& day, const QString& work = QStringLiteral("车工"))
    {
        ProductionNotice n;
        n.orderNo = *GetOrderNo(db(), Kind::JHOrder);
        n.scheduled = day;
        n.due = day.addDays(7);
        n.group = group;
        n.work = work;
        n.remark = QStringLiteral("按图加工");
        return n;
    }
    // SaveNotice updates the notice it is given: the returned copy carries the number actually
    // used and the new row id that later calls rely on.
    ProductionNotice saved(const QString& group, const QDate& day, const QString& work = QStringLiteral("车工"))
    {
        ProductionNotice n = notice(group, day, work);
        SaveNotice(db(), n, QStringLiteral("测试员"));
        return n;
    }
    // Returns the message of a thrown Refusal, or an empty string when the call passes; any other
    // exception propagates.
    static QString refusal(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Refusal& r) {
            return r.message();
        }
        return {};
    }

    qftest::TestDb t{QLatin1String(GetParam())};
};

const QDate kDay(2026, 5, 10);

// Both notices are proposed 00000001; the first save keeps it and the second save moves on to
// 00000002. Loading by rid returns the stored fields, with the operator name taken from the save
// call and the status Open.
TEST_P(Notices, ANewNoticeTakesTheNextFreeNumberWhenItsOwnIsTakenMeanwhile)
{
    ProductionNotice first = notice(QStringLiteral("一组"), kDay);
    ProductionNotice second = notice(QStringLiteral("二组"), kDay);  // the same proposed number
    ASSERT_EQ(first.orderNo, second.orderNo);
    SaveNotice(db(), first, QStringLiteral("甲"));
    SaveNotice(db(), second, QStringLiteral("乙"));
    EXPECT_EQ(first.orderNo, QStringLiteral("00000001"));
    EXPECT_EQ(second.orderNo, QStringLiteral("00000002"));
    EXPECT_NE(first.rid, second.rid);
    const std::optional<ProductionNotice> back = LoadNotice(db(), second.rid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->group, QStringLiteral("二组"));
    EXPECT_EQ(back->scheduled, kDay);
    EXPECT_EQ(back->due, kDay.addDays(7));
    EXPECT_EQ(back->operatorName, QStringLiteral("乙"));
    EXPECT_EQ(back->tag, NoticeStatus::Open);
}

// A group of spaces is refused like an empty one, and neither refused save leaves a notice in the
// open list.
TEST_P(Notices, SavingIsRefusedWithoutNumberOrGroup)
{
    ProductionNotice n = notice(QStringLiteral("一组"), kDay);
    n.orderNo.clear();
    EXPECT_EQ(refusal([&] { SaveNotice(db(), n, {}); }), QStringLiteral("请先点增加按钮,再保存！"));
    n = notice(QStringLiteral("  "), kDay);
    EXPECT_EQ(refusal([&] { SaveNotice(db(), n, {}); }), QStringLiteral("请输入组别！"));
    EXPECT_TRUE(OpenNotices(db()).empty());
}

// The number is copied from b, yet the save changes only a's row, found by rid. After b is
// deleted, deleting, finishing or saving it again each gives the same refusal, and loading it
// gives nothing.
TEST_P(Notices, ChangesActOnTheRowIdAndANoticeGoneMeanwhileIsRefused)
{
    ProductionNotice a = saved(QStringLiteral("一组"), kDay);
    ProductionNotice b = saved(QStringLiteral("二组"), kDay);
    a.remark = QStringLiteral("改过的");
    a.orderNo = b.orderNo;  // the number shown does not choose the row
    SaveNotice(db(), a, QStringLiteral("测试员"));
    EXPECT_EQ(LoadNotice(db(), a.rid)->remark, QStringLiteral("改过的"));
    EXPECT_EQ(LoadNotice(db(), b.rid)->remark, QStringLiteral("按图加工"));

    DeleteNotice(db(), b.rid);
    const QString gone = QStringLiteral("此单已被删除，请刷新！");
    EXPECT_EQ(refusal([&] { DeleteNotice(db(), b.rid); }), gone);
    EXPECT_EQ(refusal([&] { FinishNotice(db(), b.rid); }), gone);
    EXPECT_EQ(refusal([&] { SaveNotice(db(), b, {}); }), gone);
    EXPECT_FALSE(LoadNotice(db(), b.rid));
}

// The finished notice leaves the open list; the open list puts the later scheduled date first.
TEST_P(Notices, FinishedNoticesLeaveTheListAndAreFoundBySearch)
{
    const ProductionNotice early = saved(QStringLiteral("一组"), kDay.addDays(-3), QStringLiteral("钳工"));
    const ProductionNotice late = saved(QStringLiteral("一组"), kDay, QStringLiteral("车工"));
    const ProductionNotice other = saved(QStringLiteral("二组"), kDay, QStringLiteral("车工"));
    FinishNotice(db(), other.rid);

    std::vector<ProductionNotice> open = OpenNotices(db());
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].rid, late.rid);  // newest schedule first
    EXPECT_EQ(open[1].rid, early.rid);

    // Each search is run with FindNotices, and the row ids must match the expected ids in the same
    // order.
    const struct {
        const char* name;
        NoticeSearch search;
        std::vector<qint64> expected;
    } cases[] = {
        {"one day, open", {kDay, kDay, {}, {}, {}, false}, {late.rid}},
        {"range, open", {kDay.addDays(-5), kDay, {}, {}, {}, false}, {late.rid, early.rid}},
        {"range, finished", {kDay.addDays(-5), kDay, {}, {}, {}, true}, {other.rid}},
        {"group exact", {kDay.addDays(-5), kDay, {}, QStringLiteral("一"), {}, false}, {}},
        {"group and work", {kDay.addDays(-5), kDay, {}, QStringLiteral("一组"), QStringLiteral("钳工"), false},
         {early.rid}},
        {"number", {kDay.addDays(-5), kDay, late.orderNo, {}, {}, false}, {late.rid}},
        {"number with a quote", {kDay.addDays(-5), kDay, QStringLiteral("0' or '1'='1"), {}, {}, false}, {}},
        {"outside the dates", {kDay.addDays(1), kDay.addDays(9), {}, {}, {}, false}, {}},
    };
    for (const auto& c : cases) {
        std::vector<qint64> got;
        for (const ProductionNotice& n : FindNotices(db(), c.search))
            got.push_back(n.rid);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Notices, testing::ValuesIn(qftest::kEngines));

// A 600×400 picture is saved beside the notice and printed, then removed and printed again. Both
// times the PDF has one page that starts "595 x 397" and holds every label and value; it carries
// one image while the file exists and none once NoticePicture returns a null image.
TEST(NoticePrint, PrintsTheNoticeWithItsPictureOrWithoutWhenTheFileIsGone)
{
    QTemporaryDir dir;
    ProductionNotice n;
    n.orderNo = QStringLiteral("00000012");
    n.scheduled = QDate(2026, 5, 10);
    n.due = QDate(2026, 5, 17);
    n.group = QStringLiteral("装配一组");
    n.work = QStringLiteral("钳工");
    n.remark = QStringLiteral("加急");
    n.picture = dir.filePath(QStringLiteral("drawing.png"));
    QImage drawing(600, 400, QImage::Format_RGB32);
    drawing.fill(Qt::darkBlue);
    ASSERT_TRUE(drawing.save(n.picture));

    for (const bool moved : {false, true}) {
        if (moved)
            QFile::remove(n.picture);
        const QImage picture = NoticePicture(n.picture);
        EXPECT_EQ(picture.isNull(), moved);
        const QString pdf = dir.filePath(QStringLiteral("notice%1.pdf").arg(moved));
        ASSERT_TRUE(report::WritePdf(RenderNotice(n, picture), pdf));
        EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
        EXPECT_TRUE(reporttest::pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 397")));
        const QString text = reporttest::pdfPageText(pdf, 1);
        for (const char* expected : {"生产通知单", "No.00000012", "排单时间:", "2026-05-10", "完成时间:", "2026-05-17",
                                     "生产组别:", "装配一组", "钳工", "加急", "验收员:", "验收日期:"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << (moved ? " (moved)" : "");
        EXPECT_EQ(reporttest::pdfImageCount(pdf), moved ? 0 : 1);
    }
}

}  // namespace
