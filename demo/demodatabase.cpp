#include "demo/demodatabase.h"

#include "app/datamodule.h"
#include "app/log.h"
#include "app/schema.h"
#include "common/refusal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qf {

namespace {

bool isPostgres(const QString& target)
{
    return target.startsWith(QLatin1String("postgresql://")) || target.startsWith(QLatin1String("postgres://"));
}

void removeSqliteFiles(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

}  // namespace

QString DemoDatabasePath(const QString& programDir)
{
    return QDir(programDir).absoluteFilePath(QLatin1String(kDemoDatabaseFile));
}

QString DemoSummaryText(const DemoSummary& s)
{
    return QStringLiteral("演示数据 %1 至 %2：货物 %3 种，客户 %4 家，供应商 %5 家，单据 %6 张（已入账 %7 张），"
                          "收据 %8 张，支出单 %9 张。")
        .arg(s.from.toString(QStringLiteral("yyyy-MM-dd")), s.to.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(s.goods)
        .arg(s.customers)
        .arg(s.suppliers)
        .arg(s.documents)
        .arg(s.posted)
        .arg(s.receipts)
        .arg(s.vouchers);
}

DemoBuild CreateDemoDatabase(const QString& target, const DemoOptions& options, DemoFeedback* feedback)
{
    DemoBuild out;
    const bool pg = isPostgres(target);
    if (!pg) {
        if (QFileInfo(target).size() > 0) {
            out.result = DemoBuild::Refused;
            out.message = QStringLiteral("拒绝初始化：%1 已存在。").arg(target);
            return out;
        }
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            out.message = QStringLiteral("不能建立文件夹 ") + QFileInfo(target).absolutePath();
            return out;
        }
    }
    QString error;
    Db db = openTarget(target, QStringLiteral("demo-db"), &error);
    if (!db.isOpen()) {
        out.message = QStringLiteral("不能连接数据库：") + error;
        return out;
    }
    bool schemaMade = false;
    try {
        QString message;
        if (!CreateSchema(db, &message)) {
            out.result = DemoBuild::Refused;
            out.message = message;
        } else {
            schemaMade = true;
            out.summary = GenerateDemoData(db, options, feedback);
            if (out.summary.cancelled) {
                out.result = DemoBuild::Cancelled;
                out.message = QStringLiteral("演示数据的生成已取消。");
            } else {
                out.result = DemoBuild::Made;
                out.message = DemoSummaryText(out.summary);
            }
        }
    } catch (const SqlError& e) {
        qCWarning(lcSql).noquote() << e.engineMessage() << "|" << e.sql();
        out.result = DemoBuild::Failed;
        out.message = e.text();
    } catch (const Refusal& r) {
        // The generator asked for something a rule refuses: its own fault.
        qCWarning(lcApp).noquote() << "demo data refused:" << r.message();
        out.result = DemoBuild::Failed;
        out.message = QStringLiteral("生成演示数据失败：") + r.message();
    }
    db.close();
    // The SQLite file did not exist before: nothing half made stays behind.
    if (!pg && out.result != DemoBuild::Made && out.result != DemoBuild::Refused)
        removeSqliteFiles(target);
    else if (pg && schemaMade && out.result != DemoBuild::Made)
        out.message += QStringLiteral("\n数据库中留有已生成的部分数据，请删除该数据库后重试。");
    return out;
}

}  // namespace qf
