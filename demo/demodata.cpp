/*
 * Fills a database with a repeatable demo business: master data first, then one simulated day at a
 * time, from the first of a month some months back up to today. GenerateDemoData builds a
 * Generator, whose run performs six master-data steps and then runDay for each date, reporting
 * progress and stopping early when the feedback declines. All randomness comes from one seeded
 * Dice, so the same seed, options and starting database give the same records. The generator keeps
 * its own copy of posted stock, purchase prices and customer and supplier debts, so later days
 * choose goods, quantities and payments that agree with what earlier days posted.
 */
#include "demo/demodata.h"

#include "app/schema.h"
#include "common/documenttables.h"
#include "common/numbering.h"
#include "documents/documentstore.h"
#include "documents/posting.h"
#include "finance/expensevoucher.h"
#include "finance/ledger.h"
#include "finance/receipt.h"
#include "main/monthsnapshot.h"
#include "main/systemsettings.h"
#include "masterdata/areas.h"
#include "masterdata/codelist.h"
#include "masterdata/codetree.h"
#include "masterdata/companies.h"
#include "masterdata/departments.h"
#include "masterdata/employees.h"
#include "masterdata/goods.h"
#include "masterdata/stock.h"
#include "session/currentoperator.h"

#include <QSet>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <random>
#include <set>

namespace qf {

namespace {

// Random choices straight from the engine's 32-bit output: the same on every
// standard library.  Each call is its own statement where the order matters
// (the order in which function arguments are evaluated is unspecified).
class Dice {
public:
    // Seeding std::mt19937 with the seed makes the whole sequence of draws, and so every generated
    // record, repeat for the same seed.
    explicit Dice(std::uint32_t seed) : m_gen(seed) {}
    // 0 .. n-1
    int below(int n) { return n <= 1 ? 0 : int(m_gen() % std::uint32_t(n)); }
    // Inclusive at both ends: between(22, 50) draws below(29) and adds 22, giving 22..50.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // chance(30) is true when below(100) gives 0..29, that is for 30 of 100 equally weighted
    // values; chance(0) is never true and chance(100) always is.
    bool chance(int percent) { return below(100) < percent; }
    // `k` different numbers of 0 .. n-1, in the order drawn.
    std::vector<int> distinct(int n, int k)
    {
        // A partial Fisher–Yates shuffle over 0..n-1; a negative n gives an empty pool and so an
        // empty result.
        std::vector<int> all(size_t(std::max(n, 0)));
        for (int i = 0; i < n; ++i)
            all[size_t(i)] = i;
        // Asking for more numbers than exist returns all n, shuffled, so callers can get fewer
        // picks than they asked for.
        k = std::min(k, n);
        for (int i = 0; i < k; ++i)
            std::swap(all[size_t(i)], all[size_t(i + below(n - i))]);
        // Only the first k slots hold random picks; the untouched tail is dropped.
        all.resize(size_t(k));
        return all;
    }
    // How many times an event of `perHundred`/100 a day happens today.
    int times(int perHundred)
    {
        // Example: times(250) gives 2 for sure plus a third on a 50-percent chance; times(20)
        // gives 0 or 1, with 1 a fifth of the time.
        int n = perHundred / 100;
        if (chance(perHundred % 100))
            ++n;
        return n;
    }

private:
    std::mt19937 m_gen;
};

// A goods category row; a child's parent code appears earlier in kCategories, so parents are added
// before their children.
struct Category {
    const char* code;
    const char* parent;  // "" at the top
    const char* name;
};

// Two top-level groups, A and B; addGoods treats any category code starting with 'A' as a
// material.
const Category kCategories[] = {
    {"A", "", "原材料"},  {"A01", "A", "原料"},    {"A02", "A", "包装材料"}, {"B", "", "商品"},
    {"B01", "B", "食品"}, {"B02", "B", "饮料"},    {"B03", "B", "日用品"},   {"B04", "B", "文具"},
};

// Blueprint for goods items; addGoods cycles through kGoods with a brand in front, so one template
// yields several goods when the size is large.
struct GoodsTemplate {
    const char* category;
    const char* noun;
    const char* unit;
    const char* gspec;
    double price;  // a typical purchase price
};

// Each template's category must be a code in kCategories, or its type-name lookup in addGoods
// yields an empty name.
const GoodsTemplate kGoods[] = {
    {"B01", "方便面", "箱", "24包/箱", 38},     {"B01", "苏打饼干", "箱", "12袋/箱", 45},
    {"B01", "大米", "袋", "10kg", 52},          {"B01", "面粉", "袋", "5kg", 24},
    {"B01", "花生油", "桶", "5L", 85},          {"B01", "酱油", "瓶", "500ml", 7.5},
    {"B01", "陈醋", "瓶", "420ml", 6},          {"B01", "挂面", "包", "1kg", 6.8},
    {"B01", "火腿肠", "箱", "50支/箱", 60},     {"B01", "月饼", "盒", "6个/盒", 48},
    {"B02", "矿泉水", "箱", "550ml×24", 22},    {"B02", "绿茶", "箱", "500ml×15", 36},
    {"B02", "红茶", "箱", "500ml×15", 36},      {"B02", "橙汁", "箱", "1L×6", 42},
    {"B02", "酸梅汤", "箱", "300ml×12", 30},    {"B02", "豆奶", "箱", "250ml×24", 40},
    {"B02", "椰汁", "箱", "245ml×24", 58},      {"B02", "可乐", "箱", "330ml×24", 40},
    {"B03", "洗衣粉", "袋", "1.5kg", 16},       {"B03", "牙膏", "支", "120g", 8.5},
    {"B03", "毛巾", "条", "70×35cm", 9},        {"B03", "香皂", "块", "125g", 3.5},
    {"B03", "洗发水", "瓶", "400ml", 26},       {"B03", "纸巾", "提", "10包/提", 14},
    {"B03", "洗洁精", "瓶", "1.2kg", 9.8},      {"B04", "铅笔", "盒", "10支/盒", 6},
    {"B04", "圆珠笔", "盒", "12支/盒", 9},      {"B04", "笔记本", "本", "A5", 4.5},
    {"B04", "文件夹", "个", "A4", 3.2},         {"B04", "胶水", "瓶", "40ml", 2},
    {"B04", "订书机", "个", "12号", 15},        {"A01", "白砂糖", "袋", "50kg", 280},
    {"A01", "食用盐", "袋", "25kg", 45},        {"A01", "玉米淀粉", "袋", "25kg", 95},
    {"A02", "纸箱", "个", "40×30×25cm", 2.6},   {"A02", "塑料瓶", "个", "500ml", 0.35},
    {"A02", "瓶盖", "个", "28mm", 0.05},        {"A02", "标签纸", "卷", "1000张/卷", 18},
};

// Brand names put in front of a template noun; addGoods picks one by a stepped index rather than
// by the dice.
const char* const kBrands[] = {"金龙", "康乐", "华丰", "白云", "青山", "大江", "东方", "海天",
                               "春晖", "明月", "丰收", "长城", "双喜", "松林", "星光", "红梅"};
const char* const kColours[] = {"白色", "蓝色", "红色", "绿色", "黄色"};

struct AreaSeed {
    const char* code;
    const char* parent;
    const char* name;
};

// Codes with an empty parent are regions, the four-digit ones cities under them; only rows with a
// parent become cities for companies.
const AreaSeed kAreas[] = {
    {"02", "", "华东"},     {"0201", "02", "上海"}, {"0202", "02", "杭州"}, {"0203", "02", "南京"},
    {"03", "", "华南"},     {"0301", "03", "广州"}, {"0302", "03", "深圳"}, {"04", "", "华北"},
    {"0401", "04", "北京"}, {"0402", "04", "天津"}, {"05", "", "西南"},     {"0501", "05", "成都"},
    {"0502", "05", "重庆"},
};

// Customer names join a city, one of these words and a kShopKinds entry; supplier names use the
// maker lists the same way.
const char* const kShopWords[] = {"惠民", "万家", "华联", "佳家", "百姓", "鑫源", "福满", "金桥",
                                  "利群", "新世纪", "乐购", "便民", "友谊", "好运", "兴隆", "四季"};
const char* const kShopKinds[] = {"超市", "商店", "便利店", "百货商行", "批发部", "副食店"};
const char* const kMakerWords[] = {"宏达", "永丰", "恒信", "瑞祥", "天成", "嘉禾", "广源", "泰和"};
const char* const kMakerKinds[] = {"食品厂", "贸易有限公司", "日化有限公司", "饮料有限公司", "文具厂", "包装材料厂"};

// personName joins one surname with one given name, drawn in that order.
const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "周", "吴", "徐", "孙", "马", "朱"};
const char* const kGivenNames[] = {"伟", "芳", "娜", "敏", "静", "强", "磊", "洋", "艳", "勇",
                                   "军", "杰", "娟", "涛", "明", "超", "秀英", "建国", "志强", "海燕"};
const char* const kStreets[] = {"人民路", "解放路", "中山路", "建设路", "和平路", "长江路", "新华路", "朝阳路"};

struct Department {
    const char* code;
    const char* name;
};
// Employees are given departments in turn by index: E001 to 01, E002 to 02, E005 to 01 again.
const Department kDepartments[] = {{"01", "销售部"}, {"02", "采购部"}, {"03", "仓储部"}, {"04", "财务部"}};

struct Subject {
    const char* code;
    const char* name;
    const char* summary;
};
// Running-cost subjects used by payOut; voucher lines carry a subject's name and summary, not its
// code.
const Subject kSubjects[] = {
    {"01", "运输费", "送货运费"},   {"02", "房租", "仓库租金"},   {"03", "水电费", "水电费用"},
    {"04", "办公费", "办公用品"},   {"05", "差旅费", "出差费用"}, {"06", "广告费", "广告宣传"},
    {"07", "通讯费", "电话费"},
};

// What suppliers are paid for their goods receipts with, beside the expenses.
const Subject kGoodsPayment = {"08", "货款", "支付货款"};

// Summary texts drawn at random for each customer receipt.
const char* const kReceiptSummaries[] = {"货款", "欠款", "货款尾数"};

// Element count of a built-in array as an int, so it can go straight into Dice::below.
template <typename T, size_t N>
constexpr int count(const T (&)[N])
{
    return int(N);
}

// The literals in this file are UTF-8 text; this turns them into QString.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// The generator's own copy of a goods record, so document lines can be built without reading the
// database again.
struct GoodsItem {
    qint64 gid = 0;
    QString gno;
    QString gname;
    QString unit;
    QString gspec;
    QString colour;
    QString typeName;
    double inPrice = 0;  // the latest purchase price (posting keeps Goods.InPrice so)
    double price = 0;    // the sale price
    bool material = false;
};

// Holds the whole simulation state for one run; each step writes to the database and updates the
// copies kept here.
class Generator {
public:
    Generator(const Db& db, const DemoOptions& o, DemoFeedback* feedback)
        : m_db(db), m_o(o), m_feedback(feedback), m_dice(o.seed)
    {
        // Size scales every count (40 goods, 15 customers, 6 suppliers and 4+2 employees per
        // unit); zero or a negative size becomes 1.
        m_size = std::max(1, o.size);
        m_today = o.today.isValid() ? o.today : QDate::currentDate();
        // Same rule as DemoFirstDay, so the summary and any caller using that function agree on
        // the range.
        m_first = DemoFirstDay(o);
        m_op.UNo = QLatin1String(kInitialOperator);
        // The operator's name is read from the employee with the initial operator's number; an
        // empty result falls back to a fixed administrator name.
        m_op.EName = m_db.scalar(QStringLiteral("Select EName from Employee where ENo=?"), {m_op.UNo}).toString();
        if (m_op.EName.isEmpty())
            m_op.EName = QStringLiteral("系统管理员");
        m_op.ULevel = 0;
        m_op.loggedIn = true;
    }

    DemoSummary run()
    {
        m_summary.from = m_first;
        m_summary.to = m_today;
        // Inclusive day count: from the 1st to the 3rd of a month is 2 days apart, so 3 days to
        // simulate.
        const int days = int(m_first.daysTo(m_today)) + 1;
        // One progress unit for each master step and each day, matching the advance calls below.
        m_total = kMasterSteps + days;
        using Step = void (Generator::*)();
        const std::pair<const char*, Step> master[] = {
            {"仓库与区域", &Generator::addPlaces},     {"部门与职员", &Generator::addStaff},
            {"货物类别与货物", &Generator::addGoods},  {"客户", &Generator::addCustomers},
            {"供应商", &Generator::addSuppliers},      {"支出科目", &Generator::addSubjects},
        };
        // Keeps this table and the progress total in step.
        static_assert(sizeof(master) / sizeof(master[0]) == kMasterSteps);
        // The order matters: addCompanies needs the cities collected by addPlaces, and the days
        // need the handlers, goods, companies and subjects made here.
        for (const auto& [what, step] : master) {
            // Each step is reported before it runs; on cancel the summary so far is returned with
            // cancelled set.
            if (!advance(u8(what)))
                return m_summary;
            (this->*step)();
        }
        for (QDate day = m_first; day <= m_today; day = day.addDays(1)) {
            if (!advance(day.toString(QStringLiteral("yyyy-MM-dd"))))
                return m_summary;
            runDay(day);
        }
        // Feedback is optional; a null pointer skips every report.
        if (m_feedback)
            m_feedback->progress(m_total, m_total, QStringLiteral("完成"));
        return m_summary;
    }

private:
    static constexpr int kMasterSteps = 6;

    // What a company owes for one document, and when it will be paid.
    struct Debt {
        // The day on or after which takeDue releases the amount.
        QDate due;
        double amount = 0;
    };


    bool advance(const QString& what)
    {
        // progress receives the count finished before this step; a false return marks the run
        // cancelled and stops it.
        if (m_feedback && !m_feedback->progress(m_done, m_total, what)) {
            m_summary.cancelled = true;
            return false;
        }
        ++m_done;
        return true;
    }

    QString personName()
    {
        const int s = m_dice.below(count(kSurnames));
        const int g = m_dice.below(count(kGivenNames));
        return u8(kSurnames[s]) + u8(kGivenNames[g]);
    }

    // n random decimal digits, used to build phone numbers.
    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + m_dice.below(10));
        return s;
    }

    // --- master data ---------------------------------------------------------

    void addPlaces()
    {
        // The demo shop has a name of its own on its prints, as a shop set
        // up in 单据抬头设置 has; a shop's own name is never overwritten.
        if (LoadCompanyRecord(m_db).fields.CompName.trimmed().isEmpty()) {
            // Only an empty or whitespace-only company name brings in these demo header details,
            // and the stored logo is kept.
            CompanyFields firm;
            firm.CompName = QStringLiteral("晴枫演示商贸有限公司");
            firm.JianName = QStringLiteral("晴枫演示");
            firm.Tell = QStringLiteral("020-8888 6666");
            firm.Address = QStringLiteral("广州市天河区演示路1号");
            SaveCompanyRecord(m_db, firm, LogoChange::Keep);
        }
        // Only warehouses 02 and 03 are added here, each just when its number is free, so a second
        // run adds no copies.
        const CodeListStore warehouses(m_db, warehouseList());
        const std::pair<const char*, const char*> extra[] = {{"02", "东区仓库"}, {"03", "西区仓库"}};
        for (const auto& [no, name] : extra)
            if (!warehouses.keyExists(QLatin1String(no)))
                warehouses.insert({{QStringLiteral("StockNo"), QLatin1String(no)},
                                   {QStringLiteral("StockName"), u8(name)},
                                   {QStringLiteral("Remark"), QString()}});
        const CodeTreeStore areas(m_db, areaTree());
        // Existing area codes are not added again, but every city is still collected, so companies
        // can be placed even when the tree already held them.
        for (const AreaSeed& a : kAreas) {
            if (!areas.codeExists(QLatin1String(a.code)))
                areas.add(QLatin1String(a.parent), QLatin1String(a.code), u8(a.name), 0);
            // A non-empty parent marks a city.
            if (QByteArrayView(a.parent).size() > 0)
                m_cities.push_back({QLatin1String(a.code), u8(a.name)});
        }
    }

    void addStaff()
    {
        const CodeTreeStore departments(m_db, departmentTree());
        for (const Department& d : kDepartments)
            if (!departments.codeExists(QLatin1String(d.code)))
                departments.add(QString(), QLatin1String(d.code), u8(d.name), 0);
        // Employee names are unique within this run only; names already in the database are not
        // checked.
        QSet<QString> names;
        // Example: size 2 gives 8 employees, numbered E001 to E008.
        const int n = 4 + 2 * m_size;
        for (int i = 0; i < n; ++i) {
            Employee e;
            // The number is zero-padded to three digits.
            e.ENo = QStringLiteral("E%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            do
                e.EName = personName();
            while (names.contains(e.EName));
            names.insert(e.EName);
            e.Sex = m_dice.chance(50) ? QStringLiteral("男") : QStringLiteral("女");
            const int age = m_dice.between(22, 50);
            const int dayOfYear = m_dice.below(360);
            // The birthday falls 0 to 359 days after 1 January of the year that is age years
            // before today's year.
            e.Birthday = QDate(m_today.year() - age, 1, 1).addDays(dayOfYear);
            e.Phone = QStringLiteral("13") + digits(9);
            e.DNo = QLatin1String(kDepartments[i % count(kDepartments)].code);
            AddEmployee(m_db, e);
            // Every employee can later be the handler of a receipt or voucher.
            m_handlers.push_back(e.EName);
        }
    }

    void addGoods()
    {
        const CodeTreeStore categories(m_db, goodsCategoryTree());
        std::map<QString, QString> typeNames;
        for (const Category& c : kCategories) {
            if (!categories.codeExists(QLatin1String(c.code)))
                categories.add(QLatin1String(c.parent), QLatin1String(c.code), u8(c.name), 0);
            // Type names are collected even for codes that already existed, since goods lines need
            // them.
            typeNames[QLatin1String(c.code)] = u8(c.name);
        }
        const int n = 40 * m_size;
        for (int i = 0; i < n; ++i) {
            const GoodsTemplate& t = kGoods[i % count(kGoods)];
            // round counts full passes over kGoods: with 38 templates, goods 0 and 38 share a noun
            // but take brands at index 0 and (266+3)%16 = 13.
            const int round = i / count(kGoods);
            GoodsItem g;
            g.gname = u8(kBrands[(i * 7 + round * 3) % count(kBrands)]) + u8(t.noun);
            g.unit = u8(t.unit);
            g.gspec = u8(t.gspec);
            g.typeName = typeNames[QLatin1String(t.category)];
            // Materials are received in larger quantities and never sold.
            g.material = t.category[0] == 'A';
            // Only B03 goods may get a colour, on a 40-percent chance.
            if (QByteArrayView(t.category) == "B03" && m_dice.chance(40))
                g.colour = u8(kColours[m_dice.below(count(kColours))]);
            // The purchase price is 85 to 115 percent of the template price.
            const int costPercent = m_dice.between(85, 115);
            g.inPrice = roundMoney(t.price * costPercent / 100.0);
            // A very cheap template could round to zero; the price is held at 0.01 at least.
            if (g.inPrice <= 0)
                g.inPrice = 0.01;
            const int markup = m_dice.between(115, 150);
            // Sale prices to the ten cents, never below cost.
            g.price = std::max(std::ceil(g.inPrice * markup / 10.0) / 10.0, roundMoney(g.inPrice + 0.1));
            // Example: cost 38 with markup 120 gives ceil(456)/10 = 45.6; for cost 0.05 the
            // ten-cent rounding gives 0.1, so the cost-plus-0.1 term wins.
            g.price = roundMoney(g.price);
            GoodsInput in;
            in.typeNo = QLatin1String(t.category);
            // The goods number is asked from the database for the category before AddGoods stores
            // the record.
            in.gNo = NextGoodsNumber(m_db, in.typeNo);
            in.gName = g.gname;
            in.gSpec = g.gspec;
            in.gUnit = g.unit;
            in.gColor = g.colour;
            in.inPrice = g.inPrice;
            in.price = g.price;
            in.uStock = 500;
            in.lStock = 10;
            // Packaged goods carry the shop's own barcode (labels and scans).
            if (!g.material)
                in.barCode = GenerateInStoreBarcode(m_db);
            g.gno = in.gNo;
            // The id AddGoods returns goes on every later document line for these goods.
            g.gid = AddGoods(m_db, in);
            m_goods.push_back(g);
            (g.material ? m_materials : m_products).push_back(int(m_goods.size()) - 1);
        }
        // Counts goods added in this run, not goods already in the database.
        m_summary.goods = n;
    }

    void addCompanies(CompanyKind kind, int n)
    {
        QSet<QString> names;
        const bool customer = kind == CompanyKind::Customer;
        for (int i = 0; i < n; ++i) {
            Company c;
            c.kind = kind;
            // Customers are numbered C001.., suppliers S001.., zero-padded to three digits.
            c.CNo = (customer ? QStringLiteral("C%1") : QStringLiteral("S%1")).arg(i + 1, 3, 10, QLatin1Char('0'));
            // The city is drawn evenly from those addPlaces collected, so at least one must exist.
            const auto& city = m_cities[size_t(m_dice.below(int(m_cities.size())))];
            c.ANo = city.first;
            // A large shop runs out of a city's word pairs: after a few
            // tries a taken name becomes a numbered branch of it.
            for (int tries = 0; tries == 0 || (names.contains(c.CName) && tries < 20); ++tries) {
                const int w = customer ? m_dice.below(count(kShopWords)) : m_dice.below(count(kMakerWords));
                const int k = customer ? m_dice.below(count(kShopKinds)) : m_dice.below(count(kMakerKinds));
                c.CName = city.second + (customer ? u8(kShopWords[w]) + u8(kShopKinds[k])
                                                  : u8(kMakerWords[w]) + u8(kMakerKinds[k]));
            }
            // Example: if 上海惠民超市 is still taken after the tries, it becomes 上海惠民超市2分店, then 3分店,
            // until the name is free.
            const QString base = c.CName;
            for (int branch = 2; names.contains(c.CName); ++branch)
                c.CName = base + QStringLiteral("%1分店").arg(branch);
            names.insert(c.CName);
            c.LinkMan = personName();
            // A landline-style number: 0, two digits, a dash and eight digits.
            c.Phone = QStringLiteral("0") + digits(2) + u'-' + digits(8);
            c.Mobel = QStringLiteral("13") + digits(9);
            const int street = m_dice.below(count(kStreets));
            const int house = m_dice.between(1, 300);
            c.Address = city.second + QStringLiteral("市") + u8(kStreets[street]) + QString::number(house) +
                        QStringLiteral("号");
            AddCompany(m_db, c, false);
            (customer ? m_customers : m_suppliers).push_back(c.CName);
        }
    }

    void addCustomers()
    {
        addCompanies(CompanyKind::Customer, 15 * m_size);
        m_summary.customers = int(m_customers.size());
    }

    void addSuppliers()
    {
        addCompanies(CompanyKind::Supplier, 6 * m_size);
        m_summary.suppliers = int(m_suppliers.size());
    }

    // The expense subjects have no service of their own: two columns under a
    // unique key, written as the voucher screen reads them.
    void addSubjects()
    {
        // The goods-payment subject is stored with the running-cost ones, so payTheSuppliers can
        // name it on its voucher lines.
        std::vector<Subject> subjects(std::begin(kSubjects), std::end(kSubjects));
        subjects.push_back(kGoodsPayment);
        for (const Subject& s : subjects) {
            // The existence check lets a second run leave existing subjects untouched.
            if (!m_db.exists(QStringLiteral("Select 1 from KeMu where KMNo=?"), {QLatin1String(s.code)}))
                m_db.execute(QStringLiteral("Insert into KeMu(KMNo,KMName) values(?,?)"),
                             {QLatin1String(s.code), u8(s.name)});
        }
    }

    // --- documents ----------------------------------------------------------

    double stockOf(int goods) const
    {
        // Goods never received count as zero, and the lookup adds no entry.
        auto it = m_stock.find(goods);
        return it == m_stock.end() ? 0.0 : it->second;
    }

    DocumentLine line(int goods, double count, double price) const
    {
        const GoodsItem& g = m_goods[size_t(goods)];
        DocumentLine l;
        l.gid = g.gid;
        l.gno = g.gno;
        l.gname = g.gname;
        l.gunit = g.unit;
        l.gspec = g.gspec;
        l.gcolor = g.colour;
        l.typeName = g.typeName;
        // Both quantity and price pass through roundQty before they go on the line.
        l.count = roundQty(count);
        l.price = roundQty(price);
        return l;
    }

    // Near the end of the period some documents wait to be posted, as in a
    // running business.
    bool leavesUnposted(const QDate& day) { return day.daysTo(m_today) < 3 && m_dice.chance(30); }

    // Saves the document and posts it unless it is left waiting; returns
    // whether it was posted.
    bool store(int kind, Document& d, const QDate& day)
    {
        const DocumentKind& k = *documentKind(kind);
        // A fresh number is taken, but the one save returns replaces it, and later ledger lookups
        // use that returned number.
        d.orderNo = *GetOrderNo(m_db, kind);
        d.orderDate = day;
        const QString no = DocumentStore(m_db, k).save(d, m_op);
        d.orderNo = no;
        ++m_summary.documents;
        // Callers update stock and debts only on a true result, so unposted documents leave the
        // copies unchanged.
        if (leavesUnposted(day))
            return false;
        PostDocument(m_db, k, no, PostAction::Post, m_op);
        ++m_summary.posted;
        return true;
    }

    // Goods receipts from a supplier; `goods` in the order given.
    void receiveGoods(const QDate& day, const std::vector<int>& goods, int minQty, int maxQty)
    {
        Document d;
        d.company = m_suppliers[size_t(m_dice.below(int(m_suppliers.size())))];
        // Twenty percent of receipts set xjTag, which keeps them off the payable list below.
        d.xjTag = m_dice.chance(20) ? 1 : 0;
        if (m_dice.chance(15))
            d.qiTa = m_dice.between(2, 20) * 10;
        std::vector<std::pair<int, double>> moved;
        for (int i : goods) {
            const GoodsItem& g = m_goods[size_t(i)];
            const int qty = m_dice.between(minQty, maxQty);
            // Purchase prices drift a little from one receipt to the next.
            const int drift = m_dice.between(97, 103);
            // Example: cost 38 with drift 103 gives 39.14; the min below caps it at the sale
            // price, so a receipt line never costs more than the goods sell for.
            const double price = std::max(0.01, roundMoney(g.inPrice * drift / 100.0));
            d.lines.push_back(line(i, qty, std::min(price, g.price)));
            moved.emplace_back(i, qty);
        }
        // After posting, each line's quantity is added to stock and its price becomes the latest
        // purchase price; lines and moved share one order.
        if (store(Kind::InOrderC, d, day)) {
            for (size_t j = 0; j < moved.size(); ++j) {
                m_stock[moved[j].first] = roundQty(stockOf(moved[j].first) + moved[j].second);
                m_goods[size_t(moved[j].first)].inPrice = *d.lines[j].price;
            }
            // Suppliers are paid a month or two after delivery.
            if (d.xjTag == 0) {
                // Ninety percent fall due 30 to 60 days later, the rest 61 to 90 days later.
                const int days = m_dice.chance(90) ? m_dice.between(30, 60) : m_dice.between(61, 90);
                // The amount is read back from the posted document, so it matches what the
                // supplier ledger counts rather than a sum rebuilt here.
                const double amount = ledgerAmount(LedgerSide::Supplier, *documentTablesOf(Kind::InOrderC), d.orderNo);
                m_payable[d.company].push_back({day.addDays(days), amount});
            }
        }
    }

    void openingStock(const QDate& day)
    {
        // Every goods comes in on the first day, twenty lines to a receipt.
        std::vector<int> chunk;
        // Example: 45 goods give chunks 0–19, 20–39 and 40–44, and each chunk may split into a
        // product receipt and a material receipt.
        for (int i = 0; i < int(m_goods.size()); ++i) {
            chunk.push_back(i);
            if (chunk.size() == 20 || i + 1 == int(m_goods.size())) {
                receiveGoodsChunk(day, chunk);
                chunk.clear();
            }
        }
    }

    void receiveGoodsChunk(const QDate& day, const std::vector<int>& goods)
    {
        std::vector<int> products;
        std::vector<int> materials;
        for (int i : goods)
            (m_goods[size_t(i)].material ? materials : products).push_back(i);
        // Products and materials go on separate receipts with their own quantity ranges.
        if (!products.empty())
            receiveGoods(day, products, 80, 300);
        if (!materials.empty())
            receiveGoods(day, materials, 200, 1000);
    }

    void restock(const QDate& day)
    {
        // The goods running low first, then a few others.
        std::vector<int> low;
        // Products under 60 in stock come first, in index order.
        for (int i : m_products)
            if (stockOf(i) < 60)
                low.push_back(i);
        const int lines = m_dice.between(3, 8);
        std::vector<int> chosen;
        for (int i : low) {
            if (int(chosen.size()) >= lines)
                break;
            chosen.push_back(i);
        }
        // Random products fill the rest; those already chosen are skipped, so overlap with the low
        // list can leave fewer lines than drawn.
        for (int pick : m_dice.distinct(int(m_products.size()), lines)) {
            const int i = m_products[size_t(pick)];
            if (int(chosen.size()) >= lines)
                break;
            if (std::find(chosen.begin(), chosen.end(), i) == chosen.end())
                chosen.push_back(i);
        }
        // A quarter of restocks also bring one material on a receipt of its own.
        if (m_dice.chance(25) && !m_materials.empty()) {
            const int i = m_materials[size_t(m_dice.below(int(m_materials.size())))];
            receiveGoods(day, {i}, 200, 800);
        }
        receiveGoods(day, chosen, 50, 200);
    }

    void sell(const QDate& day)
    {
        // Only products with a whole unit in stock can be sold, so each line gets at least 1.
        std::vector<int> inStock;
        for (int i : m_products)
            if (stockOf(i) >= 1)
                inStock.push_back(i);
        if (inStock.empty())
            return;
        Document d;
        d.company = m_customers[size_t(m_dice.below(int(m_customers.size())))];
        d.orderType = m_dice.chance(85) ? QStringLiteral("内单") : QStringLiteral("外单");
        // Thirty percent are cash sales, which owe creates no debt for.
        d.xjTag = m_dice.chance(30) ? 1 : 0;
        if (m_dice.chance(10))
            d.qiTa = m_dice.between(1, 10) * 5;
        std::vector<std::pair<int, double>> moved;
        const int lines = m_dice.between(2, 6);
        for (int pick : m_dice.distinct(int(inStock.size()), lines)) {
            const int i = inStock[size_t(pick)];
            // Example: with 12.5 in stock the most is 12, and never more than 30, so the sale
            // cannot take the stock below zero.
            const int most = std::min(30, int(std::floor(stockOf(i))));
            const int qty = m_dice.between(1, most);
            d.lines.push_back(line(i, qty, m_goods[size_t(i)].price));
            moved.emplace_back(i, qty);
        }
        if (store(Kind::OutOrder, d, day)) {
            for (const auto& [i, qty] : moved) {
                m_stock[i] = roundQty(stockOf(i) - qty);
                // Only goods from posted sales can later come back in takeBack.
                m_sold.insert(i);
            }
            if (d.xjTag == 0)
                owe(day, d.company, ledgerAmount(LedgerSide::Customer, *documentTablesOf(Kind::OutOrder), d.orderNo));
        }
    }

    void takeBack(const QDate& day)
    {
        // Returns need goods sold and a customer who has bought on account.
        if (m_sold.empty() || m_buyers.empty())
            return;
        // The set gives goods in index order, so picks by position repeat for the same seed.
        const std::vector<int> sold(m_sold.begin(), m_sold.end());
        Document d;
        // Goods come back from a customer who bought on account.
        d.company = m_buyers[size_t(m_dice.below(int(m_buyers.size())))];
        d.remark = QStringLiteral("质量问题退货");
        std::vector<std::pair<int, double>> moved;
        const int lines = m_dice.between(1, 3);
        for (int pick : m_dice.distinct(int(sold.size()), lines)) {
            const int i = sold[size_t(pick)];
            // One to five of each goods come back, whatever this customer actually bought.
            const int qty = m_dice.between(1, 5);
            d.lines.push_back(line(i, qty, m_goods[size_t(i)].price));
            moved.emplace_back(i, qty);
        }
        if (store(Kind::BackOrder, d, day)) {
            for (const auto& [i, qty] : moved)
                m_stock[i] = roundQty(stockOf(i) + qty);
            // Returns on account lower what the customer owes, so collect later pays at most the
            // reduced balance; the receivable list itself is unchanged.
            if (d.xjTag == 0) {
                const double amount = ledgerAmount(LedgerSide::Customer, *documentTablesOf(Kind::BackOrder), d.orderNo);
                m_owed[d.company] = roundMoney(m_owed[d.company] - amount);
            }
        }
    }

    void countStock(const QDate& day)
    {
        std::vector<int> stocked;
        // Every goods ever received is a candidate, even those now at zero.
        for (const auto& [i, qty] : m_stock)
            stocked.push_back(i);
        if (stocked.empty())
            return;
        Document d;
        d.remark = QStringLiteral("月末盘点");
        std::vector<std::pair<int, double>> counted;
        const int lines = m_dice.between(6, 10);
        for (int pick : m_dice.distinct(int(stocked.size()), lines)) {
            const int i = stocked[size_t(pick)];
            const double book = stockOf(i);
            const int delta = m_dice.between(-3, 2);
            // The count is the book stock moved by −3 to +2, held at zero or above.
            const double found = std::max(0.0, roundQty(book + delta));
            // Counted lines are priced at the latest purchase price, and bookStock carries the
            // stock held here for comparison.
            DocumentLine l = line(i, found, m_goods[size_t(i)].inPrice);
            l.bookStock = book;
            d.lines.push_back(l);
            counted.emplace_back(i, found);
        }
        // A posted count replaces the stock kept here with the counted figures.
        if (store(Kind::InvOrder, d, day))
            for (const auto& [i, qty] : counted)
                m_stock[i] = qty;
    }

    // The amount the ledger of the side counts for a posted document: its
    // columns that add, less those that subtract.
    double ledgerAmount(LedgerSide side, const DocumentTables& document, const QString& orderNo) const
    {
        const QString& table = document.header;
        // The first ledger source reading this document's header table decides the amount.
        for (const LedgerSource& source : LedgerSources(side)) {
            if (source.table != table)
                continue;
            // Example: with plus columns X and Y and minus column Z the query selects
            // 0+coalesce(X,0)+coalesce(Y,0)-coalesce(Z,0), so null columns count as zero.
            QString terms = QStringLiteral("0");
            for (const QString& c : source.plus)
                terms += QStringLiteral("+coalesce(") + c + QStringLiteral(",0)");
            for (const QString& c : source.minus)
                terms += QStringLiteral("-coalesce(") + c + QStringLiteral(",0)");
            return roundMoney(m_db.scalar(QStringLiteral("Select ") + terms + QStringLiteral(" from ") + table +
                                              QStringLiteral(" where ") + source.numberColumn + QStringLiteral("=?"),
                                          {orderNo})
                                  .toDouble());
        }
        // A document that no source of the side reads counts as zero.
        return 0;
    }

    // A sale on account: most customers pay within 30 to 60 days, a few
    // late, a few not at all.
    void owe(const QDate& day, const QString& customer, double amount)
    {
        // A customer's first sale on account adds it to m_buyers, so the list keeps first-purchase
        // order without repeats.
        if (!m_owed.count(customer))
            m_buyers.push_back(customer);
        m_owed[customer] = roundMoney(m_owed[customer] + amount);
        // Rolls 0–84 fall due in 30–60 days and 85–94 in 61–120; 95–99 get no due date, so that
        // amount stays in m_owed but is never collected.
        const int roll = m_dice.below(100);
        if (roll < 85)
            m_receivable[customer].push_back({day.addDays(m_dice.between(30, 60)), amount});
        else if (roll < 95)
            m_receivable[customer].push_back({day.addDays(m_dice.between(61, 120)), amount});
    }

    // What fell due for the company by the day, taken off its list.
    static double takeDue(std::deque<Debt>& debts, const QDate& day)
    {
        // Removes every debt due on or before the day, wherever it sits in the list, and returns
        // their sum.
        double due = 0;
        for (auto it = debts.begin(); it != debts.end();) {
            if (it->due <= day) {
                due += it->amount;
                it = debts.erase(it);
            } else {
                ++it;
            }
        }
        return roundMoney(due);
    }

    // Each customer comes to pay every third day what fell due, never more
    // than it owes after its returns.
    void collect(const QDate& day)
    {
        const ReceiptStore store(m_db);
        for (size_t i = 0; i < m_customers.size(); ++i) {
            const QString& customer = m_customers[i];
            // Customer i comes when the Julian day plus i is divisible by 3, which spreads
            // customers over three days.
            if ((day.toJulianDay() + qint64(i)) % 3 != 0)
                continue;
            auto debts = m_receivable.find(customer);
            if (debts == m_receivable.end())
                continue;
            // takeDue removes the due debts even when the payment is capped, so anything beyond
            // the balance left after returns is dropped.
            const double pay = std::min(takeDue(debts->second, day), m_owed[customer]);
            // Nothing due, or a balance at or below zero after returns, means no receipt.
            if (pay < 0.01)
                continue;
            Receipt r;
            r.orderDate = day;
            r.customer = customer;
            r.handleMan = m_handlers[size_t(m_dice.below(int(m_handlers.size())))];
            r.summary1 = u8(kReceiptSummaries[m_dice.below(count(kReceiptSummaries))]);
            r.summary2 = QStringLiteral("%1月").arg(day.month());
            r.allMoney = pay;
            store.save(r, m_op);
            ++m_summary.receipts;
            // In the last three days 40 percent of receipts stay unaudited; their amount still
            // comes off m_owed below.
            if (!(day.daysTo(m_today) < 3 && m_dice.chance(40))) {
                store.audit(r.number);
                // A receipt written by mistake is voided; the money comes a week later.
                if (m_dice.chance(3)) {
                    store.voidReceipt(r.number);
                    // The voided amount is queued again for a week later, and the continue leaves
                    // m_owed as it was so that payment still fits the balance.
                    debts->second.push_back({day.addDays(7), pay});
                    continue;
                }
            }
            m_owed[customer] = roundMoney(m_owed[customer] - pay);
        }
    }

    // Each supplier is paid once a week what fell due, by a voucher on account.
    void payTheSuppliers(const QDate& day)
    {
        const VoucherStore store(m_db);
        for (size_t i = 0; i < m_suppliers.size(); ++i) {
            const QString& supplier = m_suppliers[i];
            // Supplier i is paid when the Julian day plus i is divisible by 7.
            if ((day.toJulianDay() + qint64(i)) % 7 != 0)
                continue;
            auto debts = m_payable.find(supplier);
            if (debts == m_payable.end())
                continue;
            // Unlike customer receipts, supplier payments are not capped by any balance.
            const double pay = takeDue(debts->second, day);
            if (pay < 0.01)
                continue;
            ExpenseVoucher v;
            v.orderNo = *GetOrderNo(m_db, Kind::ZCOrder);
            v.orderDate = day;
            v.company = supplier;
            v.handleMan = m_handlers[size_t(m_dice.below(int(m_handlers.size())))];
            // On account, so the payment settles what the receipts on account left owing.
            v.xjTag = 0;
            VoucherLine l;
            l.subject = u8(kGoodsPayment.name);
            l.summary = u8(kGoodsPayment.summary);
            l.amount = pay;
            v.lines.push_back(l);
            store.save(v, m_op);
            ++m_summary.vouchers;
            // In the last three days 40 percent of vouchers are left unposted.
            if (day.daysTo(m_today) < 3 && m_dice.chance(40))
                continue;
            store.post(v.orderNo);
        }
    }

    void payOut(const QDate& day)
    {
        const VoucherStore store(m_db);
        ExpenseVoucher v;
        v.orderNo = *GetOrderNo(m_db, Kind::ZCOrder);
        v.orderDate = day;
        // Any supplier may be the payee of running costs.
        v.company = m_suppliers[size_t(m_dice.below(int(m_suppliers.size())))];
        v.handleMan = m_handlers[size_t(m_dice.below(int(m_handlers.size())))];
        // Running costs are paid in cash; they are not what the supplier is owed.
        v.xjTag = 1;
        const int lines = m_dice.between(1, 3);
        // One to three different running-cost subjects per voucher.
        for (int s : m_dice.distinct(count(kSubjects), lines)) {
            VoucherLine l;
            l.subject = u8(kSubjects[s].name);
            l.summary = u8(kSubjects[s].summary);
            // Each line is 50 to 3000 in steps of ten.
            l.amount = m_dice.between(5, 300) * 10.0;
            v.lines.push_back(l);
        }
        store.save(v, m_op);
        ++m_summary.vouchers;
        if (day.daysTo(m_today) < 3 && m_dice.chance(40))
            return;
        store.post(v.orderNo);
    }

    void runDay(const QDate& day)
    {
        // The first start of the program in a month records the stock the
        // month ended with.
        if (day.day() == 1 && day != m_first)
            TakeMonthlySnapshot(m_db, day);
        // The first day only brings in the opening stock; nothing is sold, paid or counted.
        if (day == m_first) {
            openingStock(day);
            return;
        }
        // Expected counts per day, per size unit: 0.2 restocks, 1 sale, 0.1 returns and 0.2
        // expense vouchers.
        for (int n = m_dice.times(20 * m_size); n > 0; --n)
            restock(day);
        for (int n = m_dice.times(100 * m_size); n > 0; --n)
            sell(day);
        for (int n = m_dice.times(10 * m_size); n > 0; --n)
            takeBack(day);
        // Collections and payments run after the day's documents, so debts due today are settled
        // the same day.
        collect(day);
        payTheSuppliers(day);
        for (int n = m_dice.times(20 * m_size); n > 0; --n)
            payOut(day);
        // The stock is counted on the last day of each month.
        if (day.addDays(1).day() == 1)
            countStock(day);
    }

    const Db& m_db;
    DemoOptions m_o;
    DemoFeedback* m_feedback;
    Dice m_dice;
    int m_size = 1;
    QDate m_today;
    QDate m_first;
    CurrentOperator m_op;
    DemoSummary m_summary;
    // Progress units finished so far, out of m_total.
    int m_done = 0;
    int m_total = 0;

    std::vector<std::pair<QString, QString>> m_cities;  // area code, name
    std::vector<QString> m_handlers;
    std::vector<QString> m_customers;
    std::vector<QString> m_suppliers;
    std::vector<GoodsItem> m_goods;
    std::vector<int> m_products;   // indices into m_goods
    std::vector<int> m_materials;
    std::map<int, double> m_stock;  // goods index -> stock of warehouse 01, as posted
    // Goods indices from posted sales, the pool takeBack draws from.
    std::set<int> m_sold;

    std::map<QString, std::deque<Debt>> m_receivable;  // customer -> sales on account not yet paid
    std::map<QString, std::deque<Debt>> m_payable;     // supplier -> receipts on account not yet paid
    std::map<QString, double> m_owed;                  // customer -> sales less returns less receipts
    std::vector<QString> m_buyers;                     // customers who bought on account, in order
};

}  // namespace

QDate DemoFirstDay(const DemoOptions& o)
{
    // Same fallback to the current date as the Generator constructor.
    const QDate today = o.today.isValid() ? o.today : QDate::currentDate();
    // Example: with today the 17th of a month and months 2, the first day is the 1st of the month
    // two before; a negative months value counts as 0.
    return QDate(today.year(), today.month(), 1).addMonths(-std::max(0, o.months));
}

DemoSummary GenerateDemoData(const Db& db, const DemoOptions& options, DemoFeedback* feedback)
{
    // Each call runs a fresh Generator, so dice, counts and kept state start over.
    return Generator(db, options, feedback).run();
}

}  // namespace qf
