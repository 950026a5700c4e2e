/*
 * Keeps the session's document defaults in function-local statics and fills them from the first
 * SysSet row.
 */
#include "main/cashdefault.h"

namespace qf {

int& CashDefault()
{
    static int xjTag = 0;
    return xjTag;
}

bool& ScanAddsUp()
{
    static bool addsUp = true;
    return addsUp;
}

void LoadCashDefault(const Db& db)
{
    QSqlQuery q = db.exec(QStringLiteral("select XJTag, ScanAddsUp from SysSet") + db.dialect().limit(1));
    const bool found = q.next();
    CashDefault() = found ? q.value(0).toInt() : 0;
    // Scanning adds up unless a row stores exactly 0; no row or a NULL means yes.
    ScanAddsUp() = !found || q.value(1).isNull() || q.value(1).toInt() != 0;
}

}  // namespace qf
