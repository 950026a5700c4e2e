#include "app/schema.h"

#include "app/passwordhash.h"
#include "app/schemaupgrade.h"

#include <QDate>

namespace qf {

namespace {

std::vector<ColumnDef> headerColumns(std::initializer_list<ColumnDef> extra)
{
    std::vector<ColumnDef> c{{"rid", Col::Id}, {"OrderNo", Col::Text}, {"OrderDate", Col::Date},
                             {"Operator", Col::Text}, {"Remark", Col::Text}, {"Tag", Col::Int0}};
    c.insert(c.end(), extra);
    return c;
}

std::vector<ColumnDef> goodsLineColumns()
{
    return {{"rid", Col::Id},         {"OrderNo", Col::Text}, {"GID", Col::Int0},
            {"GNo", Col::Text},       {"GName", Col::Text},   {"GColor", Col::Text},
            {"GUnit", Col::Text},     {"GSpec", Col::Text},   {"TypeName", Col::Text},
            {"GCount", Col::Num0},    {"GPrice", Col::Num0},  {"Remark", Col::Text}};
}

std::vector<TableDef> buildTables()
{
    const std::initializer_list<ColumnDef> trade{{"Company", Col::Text}, {"AllMoney", Col::Num0},
                                                 {"XJTag", Col::Int0},   {"YunFei", Col::Num0},
                                                 {"ShuiJin", Col::Num0}, {"HuiKou", Col::Num0},
                                                 {"QiTa", Col::Num0}};
    const std::initializer_list<ColumnDef> returns{{"Company", Col::Text}, {"AllMoney", Col::Num0},
                                                   {"XJTag", Col::Int0}, {"QiTa", Col::Num0}};
    return {
        {"SchemaInfo", {{"Version", Col::Int}}},
        {"TUser", {{"rid", Col::Id}, {"UNo", Col::Text}, {"UPassword", Col::Text}, {"ULevel", Col::Int0}, {"Remark", Col::Text}}},
        {"UserRight", {{"UNo", Col::Text}, {"RNo", Col::Int}}},
        {"RightKind", {{"RNo", Col::Int}, {"RName", Col::Text}}},
        {"LoginUser", {{"UNo", Col::Text}, {"LoginTime", Col::Date}, {"Session", Col::Text}}},
        {"SysSet", {{"AvePriceDays", Col::Int0}, {"XJTag", Col::Int0}, {"AutoNo", Col::Int0},
                    {"CompName", Col::Text}, {"Tell", Col::Text}, {"Address", Col::Text}}},
        {"CompInfo", {{"CompName", Col::Text}, {"Tell", Col::Text}, {"Fax", Col::Text}, {"Email", Col::Text},
                      {"Address", Col::Text}, {"JianName", Col::Text}, {"Logo", Col::Blob}}},
        {"CSJieCun", {{"CSJieCun", Col::Num0}}},
        {"Employee", {{"EID", Col::Id}, {"ENo", Col::Text}, {"EName", Col::Text}, {"Sex", Col::Text},
                      {"Birthday", Col::Date}, {"Phone", Col::Text}, {"Address", Col::Text},
                      {"Remark", Col::Text}, {"DNo", Col::Text}}},
        {"Department", {{"DepID", Col::Id}, {"DNo", Col::Text}, {"DName", Col::Text}, {"PDepID", Col::Int0}, {"DLevel", Col::Int0}}},
        {"Area", {{"AID", Col::Id}, {"ANo", Col::Text}, {"AName", Col::Text}, {"PAID", Col::Int0}, {"ALevel", Col::Int0}}},
        {"Company", {{"CID", Col::Id}, {"CNo", Col::Text}, {"CName", Col::Text}, {"Phone", Col::Text},
                     {"Fax", Col::Text}, {"LinkMan", Col::Text}, {"Mobel", Col::Text}, {"EMail", Col::Text},
                     {"Address", Col::Text}, {"Remark", Col::Text}, {"ANo", Col::Text}, {"CTag", Col::Int0},
                     {"PriceType", Col::Text}, {"QiChuS", Col::Num0}}},
        {"GType", {{"TypeID", Col::Id}, {"TypeNo", Col::Text}, {"TypeName", Col::Text}, {"PTypeID", Col::Int0},
                   {"GLevel", Col::Int0}, {"Price", Col::Num0}}},
        {"Goods", {{"GID", Col::Id}, {"GNo", Col::Text}, {"GName", Col::Text}, {"GEName", Col::Text},
                   {"GSpec", Col::Text}, {"GUnit", Col::Text}, {"GColor", Col::Text}, {"InPrice", Col::Num0},
                   {"Price", Col::Num0}, {"OutPrice", Col::Num0}, {"AvePrice", Col::Num0}, {"Remark", Col::Text},
                   {"TypeNo", Col::Text}, {"UStock", Col::Num0}, {"LStock", Col::Num0}, {"Photo", Col::Text}}},
        {"GoodsPrice", {{"GID", Col::Int}, {"PriceType", Col::Text}, {"OutPrice", Col::Num0}}},
        {"Stock", {{"StockNo", Col::Text}, {"StockName", Col::Text}, {"Remark", Col::Text}}},
        {"GoodsStock", {{"GID", Col::Int}, {"StockNo", Col::Text}, {"Stock", Col::Num0}}},
        {"KeMu", {{"KMNo", Col::Text}, {"KMName", Col::Text}}},
        {"ZiCan", {{"ZCNo", Col::Text}, {"ZCName", Col::Text}, {"ZCUnit", Col::Text}, {"ZCSpec", Col::Text},
                   {"InPrice", Col::Num0}, {"InDate", Col::Date}, {"RejDate", Col::Date}, {"Result", Col::Text},
                   {"Remark", Col::Text}}},
        {"GongXu", {{"GXNo", Col::Text}, {"GXName", Col::Text}, {"Price", Col::Num0}, {"CenBen", Col::Num0}}},
        {"InOrderC", headerColumns(trade)},
        {"InOrderCSub", goodsLineColumns()},
        {"InOrder", headerColumns(trade)},
        {"InOrderSub", goodsLineColumns()},
        {"OutOrder", headerColumns({{"Company", Col::Text}, {"AllMoney", Col::Num0}, {"OrderType", Col::Text},
                                    {"XJTag", Col::Int0}, {"YunFei", Col::Num0}, {"ShuiJin", Col::Num0},
                                    {"HuiKou", Col::Num0}, {"QiTa", Col::Num0}})},
        {"OutOrderSub", goodsLineColumns()},
        {"BackOrder", headerColumns(returns)},
        {"BackOrderSub", goodsLineColumns()},
        {"BackOrderC", headerColumns(returns)},
        {"BackOrderCSub", goodsLineColumns()},
        {"OutOrderC", headerColumns({{"LingLiao", Col::Text}})},
        {"OutOrderCSub", {{"rid", Col::Id}, {"OrderNo", Col::Text}, {"GID", Col::Int0}, {"GNo", Col::Text},
                          {"GName", Col::Text}, {"GUnit", Col::Text}, {"GSpec", Col::Text}, {"GCount", Col::Num0}}},
        {"InvOrder", headerColumns({})},
        {"InvOrderSub", {{"rid", Col::Id}, {"OrderNo", Col::Text}, {"GID", Col::Int0}, {"GNo", Col::Text},
                         {"GName", Col::Text}, {"GColor", Col::Text}, {"GUnit", Col::Text}, {"TypeName", Col::Text},
                         {"GPrice", Col::Num0}, {"OldStock", Col::Num0}, {"NewStock", Col::Num0}, {"Remark", Col::Text}}},
        {"InvOrderC", headerColumns({})},
        {"InvOrderCSub", {{"rid", Col::Id}, {"OrderNo", Col::Text}, {"GID", Col::Int0}, {"GNo", Col::Text},
                          {"GName", Col::Text}, {"GUnit", Col::Text}, {"GSpec", Col::Text}, {"TypeName", Col::Text},
                          {"OldStock", Col::Num0}, {"NewStock", Col::Num0}, {"Remark", Col::Text}}},
        {"JHOrder", {{"rid", Col::Id}, {"OrderNo", Col::Text}, {"Operator", Col::Text}, {"Remark", Col::Text},
                     {"Tag", Col::Int0}, {"BDate", Col::Date}, {"EDate", Col::Date}, {"ZuB", Col::Text},
                     {"GongZ", Col::Text}, {"Pic", Col::Text}}},
        {"Receipt", {{"rid", Col::Id}, {"ThOrderNo", Col::Text}, {"OrderDate", Col::Date}, {"Customer", Col::Text},
                     {"HandleMan", Col::Text}, {"Summary1", Col::Text}, {"Summary2", Col::Text},
                     {"AllMoney", Col::Num0}, {"Remark", Col::Text}, {"Operator", Col::Text}, {"Flag", Col::Int0}}},
        {"ZCOrder", headerColumns({{"Company", Col::Text}, {"HandleMan", Col::Text}, {"AllMoney", Col::Num0},
                                   {"XJTag", Col::Int0}})},
        {"ZCOrderSub", {{"rid", Col::Id}, {"OrderNo", Col::Text}, {"KeMu", Col::Text}, {"Summary", Col::Text},
                        {"KMoney", Col::Num0}}},
        {"GongZ", {{"rid", Col::Id}, {"GZMonth", Col::Date}, {"FaFDate", Col::Date}, {"ChuQDay", Col::Num0},
                   {"ENo", Col::Text}, {"EName", Col::Text}, {"JBGongZ", Col::Num0}, {"XYGongZ", Col::Num0},
                   {"QQGongZ", Col::Num0}, {"EmpChuQDay", Col::Num0}, {"YFJBGongZ", Col::Num0},
                   {"YFXYGongZ", Col::Num0}, {"YFQQGongZ", Col::Num0}, {"JBFei", Col::Num0}, {"BuZ", Col::Num0},
                   {"PeiXFei", Col::Num0}, {"SheBFei", Col::Num0}, {"ChuBFei", Col::Num0},
                   {"LastMoney", Col::Num0}, {"Remark", Col::Text}, {"Flag", Col::Int0}}},
        {"GZOrder", {{"rid", Col::Id}, {"GZMonth", Col::Date}, {"ENo", Col::Text}, {"EName", Col::Text},
                     {"GZDay", Col::Text}, {"PGNo", Col::Text}, {"GXNo", Col::Text}, {"GXName", Col::Text},
                     {"Price", Col::Num0}, {"GXCount", Col::Num0}, {"BeiShu", Col::Num0}, {"FPCount", Col::Num0},
                     {"CenBen", Col::Num0}, {"HJMoney", Col::Num0}, {"Operator", Col::Text}, {"Tag", Col::Int0}}},
        {"MonthRep", {{"RepDate", Col::Date}, {"GNo", Col::Text}, {"GName", Col::Text}, {"GColor", Col::Text},
                      {"GUnit", Col::Text}, {"LMStock", Col::Num0}, {"TMStock", Col::Num0}}},
        // One row per monthly snapshot taken: its unique key lets exactly one
        // workstation write a month's snapshot.
        {"MonthRepLog", {{"RepDate", Col::Text}, {"TakenAt", Col::Date}}},
    };
}

std::vector<TableDef> buildWorkTables()
{
    return {
        {"MonthRepTemp", {{"GNo", Col::Text}, {"GName", Col::Text}, {"GColor", Col::Text}, {"GUnit", Col::Text},
                          {"LMStock", Col::Num0}, {"InStock", Col::Num0}, {"OutStock", Col::Num0},
                          {"InvCount", Col::Num0}, {"TMStock", Col::Num0}}},
        {"CountTemp", {{"CNo", Col::Text}, {"CName", Col::Text}, {"Money1", Col::Num0}, {"Money2", Col::Num0},
                       {"Money3", Col::Num0}, {"Money4", Col::Num0}}},
        {"CaiWTemp", {{"rid", Col::Id}, {"CaiWDate", Col::Date}, {"OrderNo", Col::Text}, {"SHJE", Col::Num0},
                      {"THJE", Col::Num0}, {"YSK", Col::Num0}, {"JLJE", Col::Num0}, {"TLJE", Col::Num0},
                      {"YFK", Col::Num0}}},
        {"YinSouKuan", {{"rid", Col::Id}, {"OrderDate", Col::Text}, {"OrderNo", Col::Text}, {"GName", Col::Text},
                        {"YSMoney", Col::Num0}}},
    };
}

// Natural keys the screens rely on; the database keeps them unique.
const char* const kUniqueKeys[][2] = {
    {"InOrderC", "OrderNo"}, {"InOrder", "OrderNo"}, {"OutOrder", "OrderNo"}, {"BackOrder", "OrderNo"},
    {"BackOrderC", "OrderNo"}, {"OutOrderC", "OrderNo"}, {"InvOrder", "OrderNo"}, {"InvOrderC", "OrderNo"},
    {"JHOrder", "OrderNo"}, {"ZCOrder", "OrderNo"}, {"Receipt", "ThOrderNo"},
    {"Goods", "GNo"}, {"Company", "CNo"}, {"Company", "CTag,CName"}, {"GType", "TypeNo"}, {"Area", "ANo"}, {"Department", "DNo"},
    {"Employee", "ENo"}, {"TUser", "UNo"}, {"UserRight", "UNo,RNo"}, {"LoginUser", "UNo"},
    {"GoodsStock", "GID,StockNo"}, {"KeMu", "KMNo"}, {"ZiCan", "ZCNo"}, {"GongXu", "GXNo"},
    {"GoodsPrice", "GID,PriceType"}, {"Stock", "StockNo"}, {"RightKind", "RNo"}, {"MonthRepLog", "RepDate"},
};

// Lookups made by documents, ledgers and reports.
const char* const kIndexes[][2] = {
    {"InOrderCSub", "OrderNo"}, {"InOrderSub", "OrderNo"}, {"OutOrderSub", "OrderNo"},
    {"BackOrderSub", "OrderNo"}, {"BackOrderCSub", "OrderNo"}, {"OutOrderCSub", "OrderNo"},
    {"InvOrderSub", "OrderNo"}, {"InvOrderCSub", "OrderNo"}, {"ZCOrderSub", "OrderNo"},
    {"InOrderCSub", "GNo"}, {"OutOrderSub", "GNo"}, {"BackOrderSub", "GNo"}, {"BackOrderCSub", "GNo"},
    {"OutOrderCSub", "GNo"}, {"InvOrderSub", "GNo"}, {"InvOrderCSub", "GNo"},
    {"InOrderC", "OrderDate"}, {"OutOrder", "OrderDate"}, {"BackOrder", "OrderDate"}, {"BackOrderC", "OrderDate"},
    {"OutOrderC", "OrderDate"}, {"InvOrder", "OrderDate"}, {"InvOrderC", "OrderDate"}, {"ZCOrder", "OrderDate"},
    {"Receipt", "OrderDate"},
    {"InOrderC", "Company"}, {"OutOrder", "Company"}, {"BackOrder", "Company"}, {"BackOrderC", "Company"},
    {"ZCOrder", "Company"}, {"Receipt", "Customer"},
    {"Company", "CName"}, {"Goods", "TypeNo"}, {"Goods", "GName"}, {"MonthRep", "RepDate"}, {"MonthRep", "GNo"},
    {"GongZ", "GZMonth"}, {"GZOrder", "GZMonth"}, {"Employee", "DNo"}, {"Company", "ANo"},
};

struct RightSeed {
    int no;
    const char* name;
};

// Every right, numbered consecutively per group in the order the rights
// dialog lists them.
const RightSeed kRights[] = {
    {101, "职员管理"}, {102, "用户管理"}, {103, "客户管理"}, {104, "货物管理"},
    {105, "产品价格管理、支出科目设置"}, {106, "系统设置、单据抬头设置、仓库设置、固定资产管理"},
    {107, "供应商管理"}, {108, "查看进价和成本"}, {109, "导出到Excel、导入客户"},
    {110, "生产通知单、低于进价销售"}, {111, "查看和设置期初数"},
    {201, "进仓单、材料进仓单"}, {202, "销售单、材料领料单"}, {203, "供应商退货单、材料退货单"},
    {204, "客户退货单、材料盘点单"}, {205, "盘点单、材料仓查询"}, {206, "库存查询、材料单入帐"},
    {207, "进仓单入帐、领料单冲销"}, {208, "进仓单反入账"}, {209, "进仓单冲销"},
    {210, "销售单入账"}, {211, "销售单反入账"}, {212, "销售单冲销"},
    {213, "供应商退货单入账"}, {214, "供应商退货单反入账"}, {215, "供应商退货单冲销"},
    {216, "客户退货单入账"}, {217, "客户退货单反入账"}, {218, "客户退货单冲销"},
    {301, "收据单"}, {302, "收据审核"}, {303, "收据作废、客户退货统计"}, {304, "支出单、退货供应商统计"},
    {305, "支出单入帐、报废统计"}, {306, "支出单作废"}, {307, "应收应付账、工资单、工序设置、计件工资"},
    {308, "应收账款、工资入帐"}, {309, "应付账款"}, {310, "客户明细账、财务总表"},
    {311, "供应商明细账、设置初始现金结存"}, {312, "客户对账单"}, {313, "销售统计总表"},
    {314, "销售明细表、客户退货明细表"}, {315, "进仓统计总表"}, {316, "进仓明细表"},
    {317, "收据统计表"}, {318, "支出统计表"}, {319, "货物进出统计表"},
    {320, "按货物统计、显示利润"}, {321, "明细统计打印预览"},
};

QString columnSql(const Dialect& d, const ColumnDef& c)
{
    QString type;
    switch (c.kind) {
    case Col::Id: type = d.autoId(); break;
    case Col::Int: type = QStringLiteral("INTEGER"); break;
    case Col::Int0: type = QStringLiteral("INTEGER DEFAULT 0"); break;
    case Col::Num: type = d.number(); break;
    case Col::Num0: type = d.number() + QStringLiteral(" DEFAULT 0"); break;
    case Col::Date: type = d.dateTime(); break;
    case Col::Text: type = Dialect::text(); break;
    case Col::Blob: type = d.blob(); break;
    }
    return QLatin1String(c.name) + u' ' + type;
}

void seed(const Db& db)
{
    db.execute(QStringLiteral("Insert into SchemaInfo(Version) values(1)"));
    db.execute(QStringLiteral("Insert into SysSet(AvePriceDays,XJTag,AutoNo) values(90,0,1)"));
    // No firm name until the shop sets its own: prints and exports show an
    // empty header line, never a made-up name.
    db.execute(QStringLiteral("Insert into CompInfo(CompName,JianName,Tell,Fax,Email,Address) values('','','','','','')"));
    db.execute(QStringLiteral("Insert into CSJieCun(CSJieCun) values(0)"));
    db.execute(QStringLiteral("Insert into Stock(StockNo,StockName,Remark) values(?,?,?)"),
               {QStringLiteral("01"), QStringLiteral("总仓"), QString()});
    db.execute(QStringLiteral("Insert into Area(ANo,AName,PAID,ALevel) values(?,?,0,1)"),
               {QStringLiteral("01"), QStringLiteral("默认地区")});
    for (const RightSeed& r : kRights)
        db.execute(QStringLiteral("Insert into RightKind(RNo,RName) values(?,?)"),
                   {r.no, QString::fromUtf8(r.name)});
    db.execute(QStringLiteral("Insert into Employee(ENo,EName,Sex) values(?,?,?)"),
               {QLatin1String(kInitialOperator), QStringLiteral("系统管理员"), QString()});
    db.execute(QStringLiteral("Insert into TUser(UNo,UPassword,ULevel,Remark) values(?,?,0,?)"),
               {QLatin1String(kInitialOperator), HashPassword(QLatin1String(kInitialPassword)),
                QStringLiteral("系统用户")});
}

}  // namespace

const std::vector<TableDef>& schemaTables()
{
    static const std::vector<TableDef> t = buildTables();
    return t;
}

const TableDef& stockJournalTable()
{
    // Kind: the document kind (0 = opening stock, negative codes for changes
    // made outside documents); Action: 1 posted, 2 reversed, 0 un-posted.
    static const TableDef t{"StockMove",
                            {{"rid", Col::Id}, {"GID", Col::Int}, {"StockNo", Col::Text}, {"Kind", Col::Int0},
                             {"OrderNo", Col::Text}, {"Action", Col::Int0}, {"Qty", Col::Num0},
                             {"MoveDate", Col::Date}, {"Operator", Col::Text}}};
    return t;
}

const std::vector<TableDef>& workTables()
{
    static const std::vector<TableDef> t = buildWorkTables();
    return t;
}

QString createTableSql(const Dialect& d, const TableDef& t, bool temporary)
{
    QStringList cols;
    for (const ColumnDef& c : t.columns)
        cols << columnSql(d, c);
    return QStringLiteral("CREATE %1TABLE %2 (%3)")
        .arg(temporary ? QStringLiteral("TEMPORARY ") : QString(), QLatin1String(t.name), cols.join(QStringLiteral(", ")));
}

QString goodsViewSql()
{
    return QStringLiteral(
        "CREATE VIEW vGoods AS Select a.GID, a.GNo, a.GName, a.GUnit, a.GSpec, a.GColor, a.TypeNo, "
        "a.InPrice, a.Price, a.AvePrice, a.UStock, a.LStock, COALESCE(b.Stock, 0) AS Stock "
        "from Goods a Left Join GoodsStock b on a.GID = b.GID and b.StockNo = '01'");
}

bool DatabaseHasTables(const Db& db)
{
    if (db.engine() == Engine::PostgreSQL)
        return db.exists(QStringLiteral(
            "select 1 from information_schema.tables where table_schema = current_schema()"));
    return db.exists(QStringLiteral("select 1 from sqlite_master where type in ('table','view')"));
}

int SchemaVersion(const Db& db)
{
    try {
        return db.scalar(QStringLiteral("select max(Version) from SchemaInfo")).toInt();
    } catch (const SqlError&) {
        return 0;
    }
}

bool CreateSchema(const Db& db, QString* message, int version, const DbRoles& chosenRoles,
                  const RolePasswords& passwords)
{
    if (DatabaseHasTables(db)) {
        if (message)
            *message = QStringLiteral("数据库中已有数据表，不能初始化。");
        return false;
    }
    Transaction tx(db);
    const bool withRoles = db.engine() == Engine::PostgreSQL && version >= kRolesVersion;
    const DbRoles roles = chosenRoles.valid() ? chosenRoles : RolesOf(db);
    if (withRoles) {
        PrepareRoles(db, roles, passwords);
        ActAsOwner(db, roles);
    }
    const Dialect& d = db.dialect();
    for (const TableDef& t : schemaTables())
        db.exec(createTableSql(d, t));
    for (const auto& k : kUniqueKeys) {
        const QString table = QLatin1String(k[0]);
        const QString cols = QLatin1String(k[1]);
        db.exec(QStringLiteral("CREATE UNIQUE INDEX ux_%1_%2 ON %1 (%3)")
                    .arg(table, QString(cols).replace(u',', u'_'), cols));
    }
    for (const auto& k : kIndexes) {
        db.exec(QStringLiteral("CREATE INDEX ix_%1_%2 ON %1 (%2)").arg(QLatin1String(k[0]), QLatin1String(k[1])));
    }
    db.exec(goodsViewSql());
    seed(db);
    if (version > 1) {
        for (const UpgradeStep& s : upgradeSteps())
            if (s.version <= version)
                s.apply(db);
        db.execute(QStringLiteral("Update SchemaInfo set Version=?"), {qMin(version, kSchemaVersion)});
    }
    TakeUpgradeFindings();  // a new database has no rows to report
    if (withRoles) {
        GrantApplicationRights(db, roles);
        StopActingAsOwner(db, roles);
    }
    tx.commit();
    if (message) {
        *message = QStringLiteral("数据库已初始化。");
        if (withRoles)
            *message += QStringLiteral("\n所有者角色：%1（升级、恢复、备份和压缩用）\n"
                                       "工作站角色：%2（SystemSet.INI 的 UID）")
                            .arg(roles.owner, roles.app);
    }
    return true;
}

void PrepareWorkTable(const Db& db, const QString& name)
{
    for (const TableDef& t : workTables()) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0)
            continue;
        const QString sql = createTableSql(db.dialect(), t, true);
        db.exec(QString(sql).replace(QStringLiteral("CREATE TEMPORARY TABLE "),
                                     QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS ")));
        db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t.name));
        return;
    }
    throw SqlError(name, QStringLiteral("unknown work table"));
}

}  // namespace qf
