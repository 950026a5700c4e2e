/*
 * Implements the company dialog for add, modify and find. The owner window supplies the kind,
 * which names the tabs at each show and goes into every Company built and every search. The owner
 * also decides whether the opening balance field is visible. setRecord loads a grid row and keeps
 * its CID for modify. btnSaveClick resolves the area and checks the opening balance, then branches
 * to add, modify or find; each of these goes to the database and refreshes the owner's grid.
 */
#include "masterdata/ui/frmcompanyset.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "masterdata/areas.h"
#include "common/refusal.h"
#include "masterdata/ui/codenamefield.h"
#include "masterdata/ui/frmcompany.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qf {

namespace {

// A mark or note beside a field.
QLabel* addNote(TLabeledEdit* field, const QString& text, const QString& style = {})
{
    // The note is parented to the field, but it is added to the field's layout only when that
    // layout is a box layout.
    auto* note = new QLabel(text, field);
    note->setStyleSheet(style);
    if (auto* box = qobject_cast<QBoxLayout*>(field->layout()))
        box->addWidget(note);
    return note;
}

}  // namespace

TfrmCompanySet::TfrmCompanySet(TfrmCompany* owner) : TCodeItemDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("frmCompanySet"));
    setWindowTitle(QStringLiteral("单位资料管理"));
    cboArea = addCodeName(QStringLiteral("cboArea"), QStringLiteral("区域："), areaSource());
    ledCNo = addEdit(QStringLiteral("ledCNo"), QStringLiteral("单位编号："), CompanyLimits::CNo);
    ledCName = addEdit(QStringLiteral("ledCName"), QStringLiteral("单位名称："), CompanyLimits::CName);
    ledPhone = addEdit(QStringLiteral("ledPhone"), QStringLiteral("电话："), CompanyLimits::Phone);
    ledFax = addEdit(QStringLiteral("ledFax"), QStringLiteral("传真："), CompanyLimits::Fax);
    ledLinkman = addEdit(QStringLiteral("ledLinkman"), QStringLiteral("联系人："), CompanyLimits::LinkMan);
    ledMobel = addEdit(QStringLiteral("ledMobel"), QStringLiteral("手机："), CompanyLimits::Mobel);
    ledEMail = addEdit(QStringLiteral("ledEMail"), QStringLiteral("邮箱："), CompanyLimits::EMail);
    ledAddress = addEdit(QStringLiteral("ledAddress"), QStringLiteral("地址："), CompanyLimits::Address);
    meRemark = addMemo(QStringLiteral("meRemark"), QStringLiteral("备注："), 0);
    ledQiChuS = addEdit(QStringLiteral("ledQiChuS"), QStringLiteral("期初数："), 30);
    ledPriceType = addEdit(QStringLiteral("ledPriceType"), QStringLiteral("价格类别："), CompanyLimits::PriceType);
    setHiddenField(ledPriceType);
    const QString red = QStringLiteral("color: red");
    addNote(ledCNo, QStringLiteral("*"), red);
    addNote(ledCName, QStringLiteral("*"), red);
    m_openingNote = addNote(ledQiChuS, QStringLiteral("(注意：期初数设置以后不能修改)"), red);
    // The check runs only while the dialog and the field are shown and enabled, so a locked
    // balance, or focus leaving as the dialog closes, raises no message.
    connect(ledQiChuS, &TLabeledEdit::editingFinished, this, [this] {
        if (isVisible() && ledQiChuS->isVisible() && ledQiChuS->isEnabled())
            checkOpeningBalance();
    });
}

void TfrmCompanySet::showEvent(QShowEvent* e)
{
    const QString kind = companyKindText(m_owner->kind());
    setTabTexts(QStringLiteral("增加") + kind, QStringLiteral("修改") + kind + QStringLiteral("资料"),
                QStringLiteral("查询") + kind);
    setMode(mode());
    // The opening field follows the owner's right on every show. Outside modify it is enabled
    // again, because setRecord may have disabled it for a locked balance during an earlier modify.
    setFieldVisible(ledQiChuS, m_owner->canSeeOpeningBalance());
    if (mode() != Modify)
        ledQiChuS->setEnabled(true);
    TCodeItemDialog::showEvent(e);
}

void TfrmCompanySet::fillLists()
{
    cboArea->fill();
}

void TfrmCompanySet::setNode(const QString& code, const QString& name)
{
    cboArea->setEditText(name);
    cboArea->setCode(code);
}

void TfrmCompanySet::setRecord(const QSqlRecord& row)
{
    const Company c = CompanyFromRecord(row);
    m_cid = c.CID;
    // Text and code both start as the stored area code; resolve() then matches it against the area
    // list, as btnSaveClick does for a typed area.
    cboArea->setEditText(c.ANo);
    cboArea->setCode(c.ANo);
    cboArea->resolve();
    ledCNo->setText(c.CNo);
    ledCName->setText(c.CName);
    ledPhone->setText(c.Phone);
    ledFax->setText(c.Fax);
    ledLinkman->setText(c.LinkMan);
    ledMobel->setText(c.Mobel);
    ledEMail->setText(c.EMail);
    ledAddress->setText(c.Address);
    meRemark->setPlainText(c.Remark);
    // The balance is shown as money. The field is disabled when OpeningBalanceLocked judges the
    // stored value locked, in line with the note that an opening balance cannot be changed once
    // set.
    ledQiChuS->setText(FormatMoney(c.QiChuS));
    ledQiChuS->setEnabled(!OpeningBalanceLocked(c.QiChuS));
    ledPriceType->setText(c.PriceType);
}

bool TfrmCompanySet::checkOpeningBalance()
{
    double v = 0;
    // Any text ParseNumberText accepts passes. Otherwise an info message appears, the field is
    // focused with its text selected, and false stops the save.
    if (ParseNumberText(ledQiChuS->text(), &v))
        return true;
    ShowInfo(QStringLiteral("请输入正确的期初数！"), this);
    focusSelect(ledQiChuS);
    return false;
}

Company TfrmCompanySet::input() const
{
    Company c;
    c.CID = m_cid;
    c.kind = m_owner->kind();
    c.ANo = cboArea->code();
    // Only the number and the name are trimmed; the other fields go in exactly as typed.
    c.CNo = ledCNo->text().trimmed();
    c.CName = ledCName->text().trimmed();
    c.Phone = ledPhone->text();
    c.Fax = ledFax->text();
    c.LinkMan = ledLinkman->text();
    c.Mobel = ledMobel->text();
    c.EMail = ledEMail->text();
    c.Address = ledAddress->text();
    c.Remark = meRemark->toPlainText();
    c.PriceType = ledPriceType->text();
    // The parse result is ignored here, because btnSaveClick has already rejected unparsable text
    // whenever the field is visible.
    ParseNumberText(ledQiChuS->text(), &c.QiChuS);
    return c;
}

bool TfrmCompanySet::btnSaveClick()
{
    // A typed area is resolved first; an empty one keeps the area resolved before.
    if (!cboArea->resolve())
        return false;
    // Only a visible opening field is checked, so without the right a hidden value never blocks a
    // save.
    if (ledQiChuS->isVisible() && !checkOpeningBalance())
        return false;
    if (mode() == Find)
        return find();
    return mode() == Add ? add() : modify();
}

bool TfrmCompanySet::add()
{
    const Company c = input();
    // When RunRefusable reports a refusal, the dialog stays as it was and nothing is cleared.
    if (!RunRefusable(this, [&] { AddCompany(DM().AdoConn, c, m_owner->canSeeOpeningBalance()); }))
        return false;
    // The area text is read before clearFields empties it, so the next company starts in the same
    // area. The owner grid then shows that area, so the new row appears.
    const QString areaText = cboArea->currentText();
    clearFields();
    setNode(c.ANo, areaText);
    m_owner->showArea(c.ANo);
    focusSelect(ledCNo);
    return true;
}

bool TfrmCompanySet::modify()
{
    if (!RunRefusable(this, [this] { ModifyCompany(DM().AdoConn, input(), m_owner->canSeeOpeningBalance()); }))
        return false;
    ShowInfo(QStringLiteral("修改成功！"), this);
    // The owner reopens its member grid keyed by CID with this company's id.
    m_owner->reopenMembers(QStringLiteral("CID"), m_cid);
    // A successful modify ends the dialog, whereas add stays open for the next company.
    btnCancelClick();
    return true;
}

bool TfrmCompanySet::find()
{
    CompanyFilter f;
    // The area filter is set only when area text is present. An empty combo leaves the area out of
    // the search, even if a code was resolved earlier.
    if (!cboArea->currentText().trimmed().isEmpty())
        f.areaCode = cboArea->code();
    f.CNo = ledCNo->text();
    f.CName = ledCName->text();
    f.Phone = ledPhone->text();
    f.Fax = ledFax->text();
    f.LinkMan = ledLinkman->text();
    f.Mobel = ledMobel->text();
    f.EMail = ledEMail->text();
    f.Address = ledAddress->text();
    f.Remark = meRemark->toPlainText();
    // An empty or hidden opening field does not set f.QiChuS. Otherwise the value comes from
    // input(), which has already been checked by btnSaveClick.
    if (ledQiChuS->isVisible() && !ledQiChuS->text().trimmed().isEmpty())
        f.QiChuS = input().QiChuS;
    const CompanyKind kind = m_owner->kind();
    // The kind and the filter are copied into the lambda, so the query does not read the dialog's
    // fields when showFound runs it.
    return showFound(m_owner, [kind, f] { return FindCompanies(DM().AdoConn, kind, f); });
}

}  // namespace qf
