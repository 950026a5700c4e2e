/*
 * Builds, on the first call, the fixed table that ties each document kind code to its header and
 * line tables, company column and role, and the goods columns its lines copy. documentTables hands
 * out that one vector, and documentTablesOf finds an entry in it by kind code.
 */
#include "common/documenttables.h"

namespace qf {

namespace {

QStringList goods(std::initializer_list<const char*> cols)
{
    QStringList l;
    for (const char* c : cols)
        l << QLatin1String(c);
    return l;
}

std::vector<DocumentTables> build()
{
    // These are the five columns most kinds copy; the material requisition and material stocktake
    // drop GColor, and the stocktake drops GSpec.
    const QStringList trade = goods({"GNo", "GName", "GUnit", "GColor", "GSpec"});
    const QString company = QStringLiteral("Company");
    // ZCOrder and JHOrder keep no goods lines, so their line table and goods columns stay empty
    // and linesHaveGID is false; kinds naming no company get an empty column and
    // CompanyRole::None.
    return {
        {Kind::InOrderC, QStringLiteral("InOrderC"), QStringLiteral("InOrderCSub"), company, CompanyRole::Supplier, trade, true},
        {Kind::OutOrderC, QStringLiteral("OutOrderC"), QStringLiteral("OutOrderCSub"), {}, CompanyRole::None,
         goods({"GNo", "GName", "GUnit", "GSpec"}), true},
        {Kind::BackOrderC, QStringLiteral("BackOrderC"), QStringLiteral("BackOrderCSub"), company, CompanyRole::Supplier, trade, true},
        {Kind::InvOrderC, QStringLiteral("InvOrderC"), QStringLiteral("InvOrderCSub"), {}, CompanyRole::None,
         goods({"GNo", "GName", "GUnit", "GSpec"}), true},
        {Kind::InOrder, QStringLiteral("InOrder"), QStringLiteral("InOrderSub"), company, CompanyRole::Supplier, trade, true},
        {Kind::OutOrder, QStringLiteral("OutOrder"), QStringLiteral("OutOrderSub"), company, CompanyRole::Customer, trade, true},
        {Kind::BackOrder, QStringLiteral("BackOrder"), QStringLiteral("BackOrderSub"), company, CompanyRole::Customer, trade, true},
        {Kind::InvOrder, QStringLiteral("InvOrder"), QStringLiteral("InvOrderSub"), {}, CompanyRole::None,
         goods({"GNo", "GName", "GUnit", "GColor"}), true},
        {Kind::ZCOrder, QStringLiteral("ZCOrder"), {}, company, CompanyRole::Supplier, {}, false},
        {Kind::JHOrder, QStringLiteral("JHOrder"), {}, {}, CompanyRole::None, {}, false},
    };
}

}  // namespace

const std::vector<DocumentTables>& documentTables()
{
    static const std::vector<DocumentTables> t = build();
    return t;
}

const DocumentTables* documentTablesOf(int kind)
{
    for (const DocumentTables& t : documentTables())
        if (t.kind == kind)
            return &t;
    return nullptr;
}

}  // namespace qf
