/*
 * Builds the company picker by handing fixed texts and six grid columns to the TPickerDialog base.
 * setKind then replaces the row source, so each search asks PickCompanies for companies of the
 * chosen kind that match the typed text. The constructor sets the customer kind, so a picker used
 * without setKind lists customers.
 */
#include "masterdata/ui/frmcompanyqry.h"

#include "app/datamodule.h"

namespace qf {

namespace {
PickerTexts companyPickerTexts()
{
    PickerTexts t;
    t.caption = QStringLiteral("查询");
    t.textObjectName = QStringLiteral("ledGoods");
    t.textLabel = QStringLiteral("单位编号或名称：");
    t.askAll = QStringLiteral("您要查询所有记录吗?");
    t.keyField = QStringLiteral("CID");
    t.clearOnShow = true;
    t.columns = {{QStringLiteral("区域"), QStringLiteral("AName"), 58},
                 {QStringLiteral("单位编号"), QStringLiteral("CNo"), 60},
                 {QStringLiteral("单位名称"), QStringLiteral("CName"), 136},
                 {QStringLiteral("联系电话"), QStringLiteral("Phone"), 124},
                 {QStringLiteral("地址"), QStringLiteral("Address"), 121},
                 {QStringLiteral("联系人"), QStringLiteral("LinkMan"), 48}};
    return t;
}
}  // namespace

TfrmCompanyQry::TfrmCompanyQry(QWidget* parent) : TPickerDialog(companyPickerTexts(), {}, parent)
{
    setObjectName(QStringLiteral("frmCompanyQry"));
    setKind(CompanyKind::Customer);
}

void TfrmCompanyQry::setKind(CompanyKind kind)
{
    m_kind = kind;
    // The lambda captures the kind by value, so a later setKind installs a new source rather than
    // changing this one. The first argument of the source is ignored.
    setSource([kind](const QString&, const QString& text) { return PickCompanies(DM().AdoConn, kind, text); });
}

}  // namespace qf
