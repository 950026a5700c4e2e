#include "main/cashdefault.h"

namespace qf {

int& CashDefault()
{
    static int xjTag = 0;
    return xjTag;
}

void LoadCashDefault(const Db& db)
{
    CashDefault() = db.scalar(QStringLiteral("select XJTag from SysSet")).toInt();
}

}  // namespace qf
