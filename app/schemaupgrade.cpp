#include "app/schemaupgrade.h"

#include "app/dbaudit.h"
#include "app/dbintegrity.h"
#include "app/dboperators.h"
#include "app/dbposting.h"
#include "app/log.h"
#include "app/pinyin.h"
#include "app/schema.h"

#include <optional>
#include <utility>

namespace qf {

namespace {

// Version 2: the stock movement journal.  Every change of a stock level is
// written here in the transaction that makes it, so a stock level always
// equals the sum of its movements.  Stock already on hand when the journal
// starts is written as an opening movement (kind 0).
void addStockJournal(const Db& db)
{
    db.exec(createTableSql(db.dialect(), stockJournalTable()));
    db.exec(QStringLiteral("CREATE INDEX ix_StockMove_GID ON StockMove (GID, StockNo)"));
    db.exec(QStringLiteral("CREATE INDEX ix_StockMove_OrderNo ON StockMove (Kind, OrderNo)"));
    db.exec(QStringLiteral("CREATE INDEX ix_StockMove_MoveDate ON StockMove (MoveDate)"));
    db.execute(QStringLiteral("Insert into StockMove(GID,StockNo,Kind,OrderNo,Action,Qty,MoveDate,Operator) "
                              "Select GID,StockNo,0,'',0,Stock,?,'' from GoodsStock where Stock<>0"),
               {QDateTime::currentDateTime()});
}

// Version 3: whether the shop shows the optional modules (the material
// store, production notices, product prices, the company import, payroll,
// the financial summary); off by default.
void addOptionalModulesSetting(const Db& db)
{
    db.exec(QStringLiteral("ALTER TABLE SysSet ADD COLUMN ShowModules INTEGER DEFAULT 0"));
}

// Version 4: the next document number is the numerically largest number
// (its significant digits' length, then the digits); an index in that order
// answers it by reading one entry instead of every document.
void addNumberOrderIndexes(const Db& db)
{
    for (const NumberedColumn& n : numberedColumns())
        db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                    .arg(numberOrderIndexName(n), QLatin1String(n.table), numberOrderExpression(n)));
}

// Version 5: goods barcodes.  Goods.BarCode is unique when set and NULL
// when the goods have none (both engines let any number of NULLs pass a
// unique index).  BarCodeSeq holds the last serial of the in-store codes
// (one row, Id 1).  SysSet.ScanAddsUp: a goods scanned again into a
// document adds 1 to its line (1) or starts a line of its own (0).
// LabelLayout keeps the label sheets by name (millimetres), with three to
// start from.
void addBarcodes(const Db& db)
{
    const Dialect& d = db.dialect();
    db.exec(QStringLiteral("ALTER TABLE Goods ADD COLUMN BarCode ") + Dialect::text());
    db.exec(QStringLiteral("CREATE UNIQUE INDEX ux_Goods_BarCode ON Goods (BarCode)"));
    db.exec(createTableSql(d, {"BarCodeSeq", {{"Id", Col::Int}, {"LastNo", Col::Int0}}}));
    db.exec(QStringLiteral("CREATE UNIQUE INDEX ux_BarCodeSeq_Id ON BarCodeSeq (Id)"));
    db.execute(QStringLiteral("Insert into BarCodeSeq(Id,LastNo) values(1,0)"));
    db.exec(QStringLiteral("ALTER TABLE SysSet ADD COLUMN ScanAddsUp INTEGER DEFAULT 1"));
    db.exec(createTableSql(d, {"LabelLayout",
                               {{"Name", Col::Text}, {"Roll", Col::Int0}, {"PageWidth", Col::Num0},
                                {"PageHeight", Col::Num0}, {"LabelRows", Col::Int0}, {"LabelCols", Col::Int0},
                                {"MarginLeft", Col::Num0}, {"MarginTop", Col::Num0}, {"MarginRight", Col::Num0},
                                {"MarginBottom", Col::Num0}, {"GapX", Col::Num0}, {"GapY", Col::Num0}}}));
    db.exec(QStringLiteral("CREATE UNIQUE INDEX ux_LabelLayout_Name ON LabelLayout (Name)"));
    const QVariantList seeds[] = {
        {QStringLiteral("A4 3×8（70×37毫米）"), 0, 210, 297, 8, 3, 0, 0.5, 0, 0.5, 0, 0},
        {QStringLiteral("A4 4×10（48.5×25.4毫米）"), 0, 210, 297, 10, 4, 8, 21.5, 8, 21.5, 0, 0},
        {QStringLiteral("卷筒 40×30毫米"), 1, 40, 30, 1, 1, 1.5, 1.5, 1.5, 1.5, 0, 0},
    };
    for (const QVariantList& s : seeds)
        db.execute(QStringLiteral("Insert into LabelLayout(Name,Roll,PageWidth,PageHeight,LabelRows,LabelCols,MarginLeft,"
                                  "MarginTop,MarginRight,MarginBottom,GapX,GapY) values(?,?,?,?,?,?,?,?,?,?,?,?)"),
                   s);
}

// Version 6: the roles of a PostgreSQL database (app/dbroles.h) are
// recorded here, so restores and upgrades find them again.  SQLite keeps
// the table empty.
void addRolesTable(const Db& db)
{
    db.exec(QStringLiteral("CREATE TABLE DbRoles (OwnerRole %1, AppRole %1)").arg(Dialect::text()));
}

// Version 7: logins, password changes, operators and rights go through
// functions of the database that check the acting operator's session
// (app/dboperators.h); the application role cannot read password hashes
// nor write these tables itself.  PostgreSQL only: SQLite has no roles.
void addOperatorFunctions(const Db& db)
{
    CreateOperatorFunctions(db);
}

// Version 11: pinyin initials (app/pinyin.h) of goods, companies and
// employees, kept with each row for the searches; the rows there are get
// theirs here, every save afterwards keeps them current.
void addPinyin(const Db& db)
{
    for (const PinyinColumn& p : pinyinColumns()) {
        const QString table = QLatin1String(p.table);
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN PinYin ").arg(table) + Dialect::text());
        PreparedQuery update(db, QStringLiteral("Update %1 Set PinYin=? where %2=?").arg(table, QLatin1String(p.id)));
        QSqlQuery rows = db.exec(QStringLiteral("Select %1, %2 from %3").arg(QLatin1String(p.id), QLatin1String(p.name), table));
        std::vector<std::pair<QVariant, QString>> all;
        while (rows.next())
            all.emplace_back(rows.value(0), PinyinInitials(rows.value(1).toString()));
        rows.finish();
        for (const auto& [id, initials] : all)
            update.run({initials, id});
    }
}

}  // namespace

const std::vector<PinyinColumn>& pinyinColumns()
{
    static const std::vector<PinyinColumn> columns{
        {"Goods", "GID", "GName"}, {"Company", "CID", "CName"}, {"Employee", "EID", "EName"}};
    return columns;
}

const std::vector<NumberedColumn>& numberedColumns()
{
    static const std::vector<NumberedColumn> columns{
        {"InOrderC", "OrderNo"},   {"InOrder", "OrderNo"},   {"OutOrder", "OrderNo"}, {"BackOrder", "OrderNo"},
        {"BackOrderC", "OrderNo"}, {"OutOrderC", "OrderNo"}, {"InvOrder", "OrderNo"}, {"InvOrderC", "OrderNo"},
        {"JHOrder", "OrderNo"},    {"ZCOrder", "OrderNo"},   {"Receipt", "ThOrderNo"},
    };
    return columns;
}

QString numberOrderExpression(const NumberedColumn& n)
{
    const QString trimmed = QStringLiteral("ltrim(%1,'0')").arg(QLatin1String(n.column));
    return QStringLiteral("length(%1), %1").arg(trimmed);
}

QString numberOrderIndexName(const NumberedColumn& n)
{
    return QStringLiteral("ix_%1_numberorder").arg(QLatin1String(n.table));
}

const std::vector<UpgradeStep>& upgradeSteps()
{
    static const std::vector<UpgradeStep> steps{
        {2, "stock movement journal", addStockJournal},
        {3, "optional modules setting", addOptionalModulesSetting},
        {4, "number order indexes", addNumberOrderIndexes},
        {5, "goods barcodes and label layouts", addBarcodes},
        {kRolesVersion, "owner and application roles", addRolesTable},
        {7, "operators checked by the server", addOperatorFunctions},
        {8, "integrity constraints", CreateIntegrityRules},
        {9, "posting kept by the database", CreatePostingRules},
        {10, "audit trail", CreateAuditTrail},
        {11, "pinyin initials", addPinyin},
    };
    return steps;
}

namespace {
QStringList& findings()
{
    thread_local QStringList f;
    return f;
}
}  // namespace

void NoteUpgradeFinding(const QString& text)
{
    qCWarning(lcApp).noquote() << "schema upgrade:" << text;
    findings() << text;
}

QStringList TakeUpgradeFindings()
{
    return std::exchange(findings(), {});
}

void ApplyUpgradeSteps(const Db& db, int fromVersion)
{
    int version = fromVersion;
    for (const UpgradeStep& s : upgradeSteps()) {
        if (s.version <= version)
            continue;
        qCInfo(lcApp) << "schema upgrade to version" << s.version << ":" << s.what;
        s.apply(db);
        version = s.version;
    }
    db.execute(QStringLiteral("Update SchemaInfo set Version=?"), {version});
}

namespace {

// The version of the database, or the outcome that refuses it.
std::optional<UpgradeOutcome> refusal(const Db& db, int version, QString* message)
{
    QString text;
    std::optional<UpgradeOutcome> out;
    if (version <= 0) {
        if (db.engine() == Engine::PostgreSQL &&
            db.scalar(QStringLiteral("select to_regclass('schemainfo') is not null and "
                                     "not has_table_privilege('schemainfo', 'SELECT')"))
                .toBool()) {
            // The catalogue is there, but this role may not read it.
            text = QStringLiteral("数据库账号“%1”没有使用此数据库的权限（可能需要升级，或恢复后尚未重新授权）。\n"
                                  "请管理员在服务器上运行：\n%2")
                       .arg(SessionRole(db), UpgradeCommand(db));
            out = UpgradeOutcome::NeedsAdministrator;
        } else {
            text = QStringLiteral("此数据库不是本系统的数据库（缺少版本信息），不能打开。");
            out = UpgradeOutcome::NotOurs;
        }
    } else if (version > kSchemaVersion) {
        text = QStringLiteral("此数据库的版本（%1）比本程序（%2）新，请先升级程序。").arg(version).arg(kSchemaVersion);
        out = UpgradeOutcome::TooNew;
    }
    if (message && out)
        *message = text;
    return out;
}

QString upgradedText(int from)
{
    QString text = QStringLiteral("数据库已从版本 %1 升级到版本 %2。").arg(from).arg(kSchemaVersion);
    for (const QString& f : TakeUpgradeFindings())
        text += u'\n' + f;
    return text;
}

// Runs the steps the locked version still lacks.
void lockAndUpgrade(const Db& db)
{
    TakeUpgradeFindings();
    // Another workstation may be upgrading the same database: read the
    // version again under the write lock the transaction holds.
    if (db.engine() == Engine::PostgreSQL)
        db.exec(QStringLiteral("LOCK TABLE SchemaInfo IN EXCLUSIVE MODE"));
    const int locked = SchemaVersion(db);
    if (locked < kSchemaVersion)
        ApplyUpgradeSteps(db, locked);
}

}  // namespace

UpgradeOutcome UpgradeSchema(const Db& db, QString* message)
{
    const int version = SchemaVersion(db);
    if (const auto refused = refusal(db, version, message))
        return *refused;
    if (version == kSchemaVersion)
        return UpgradeOutcome::Current;
    if (db.engine() == Engine::PostgreSQL) {
        if (message)
            *message = QStringLiteral("数据库的版本（%1）比本程序（%2）旧，需由管理员升级后才能使用。\n"
                                      "请管理员在服务器上运行：\n%3")
                           .arg(version)
                           .arg(kSchemaVersion)
                           .arg(UpgradeCommand(db));
        return UpgradeOutcome::NeedsAdministrator;
    }
    Transaction tx(db);
    lockAndUpgrade(db);
    tx.commit();
    if (message)
        *message = upgradedText(version);
    return UpgradeOutcome::Upgraded;
}

UpgradeOutcome UpgradeSchemaAsAdministrator(const Db& db, QString* message, const RolePasswords& passwords,
                                            const DbRoles& chosen)
{
    if (db.engine() != Engine::PostgreSQL)
        return UpgradeSchema(db, message);
    const int version = SchemaVersion(db);
    if (const auto refused = refusal(db, version, message))
        return *refused;
    const DbRoles roles = chosen.valid() ? chosen : RolesOf(db);
    Transaction tx(db);
    PrepareRoles(db, roles, passwords);
    ActAsOwner(db, roles);
    lockAndUpgrade(db);
    GrantApplicationRights(db, roles);
    StopActingAsOwner(db, roles);
    tx.commit();
    if (message)
        *message = version == kSchemaVersion
                       ? QStringLiteral("数据库已是版本 %1；工作站角色“%2”的权限已重新设置。").arg(version).arg(roles.app)
                       : upgradedText(version) + QStringLiteral("\n工作站角色：%1").arg(roles.app);
    return version == kSchemaVersion ? UpgradeOutcome::Current : UpgradeOutcome::Upgraded;
}

}  // namespace qf
