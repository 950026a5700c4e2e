/*
 * Implements the goods dialog of the category window for add, modify and find. The four number
 * fields are held in m_numbers, each with a whole-number flag. They are checked when editing ends,
 * on Alt key presses through eventFilter, and again before a save or a find. The owner supplies
 * the purchase price right, which hides that price and keeps it out of input and find. The owner
 * also supplies autoNumberFor, which proposes a goods number for a category in add mode. Saving
 * validates the fields, then adds, modifies or searches and refreshes the owner's grid.
 */
#include "masterdata/ui/frmgoods.h"

#include "app/datamodule.h"
#include "common/barcode.h"
#include "common/format.h"
#include "common/ui/editchecks.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "masterdata/codename.h"
#include "masterdata/ui/codenamefield.h"
#include "masterdata/ui/frmtype.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qf {

namespace {
// Empty or unparsable text gives nullopt. input() turns that into 0, while find() passes it on, so
// that criterion is left out.
std::optional<double> numberOf(const TLabeledEdit* e)
{
    const QString t = e->text().trimmed();
    double v = 0;
    if (t.isEmpty() || !ParseNumberText(t, &v))
        return std::nullopt;
    return v;
}
}  // namespace

TfrmGoods::TfrmGoods(TfrmType* owner) : TCodeItemDialog(owner), m_owner(owner)
{
    setWindowTitle(QStringLiteral("货物管理"));
    setTabTexts(QStringLiteral("增加货物"), QStringLiteral("修改货物资料"), QStringLiteral("货物查询"));
    cboType = addCodeName(QStringLiteral("cboType"), QStringLiteral("货物类别："), goodsCategorySource());
    ledGNo = addEdit(QStringLiteral("ledGNo"), QStringLiteral("货物编号："), GoodsLimits::GNo);
    ledGName = addEdit(QStringLiteral("ledGName"), QStringLiteral("品名规格："), GoodsLimits::GName);
    ledGColor = addEdit(QStringLiteral("ledGColor"), QStringLiteral("颜色："), GoodsLimits::GColor);
    cboGUnit = addCombo(QStringLiteral("cboGUnit"), QStringLiteral("单位:"),
                        {QStringLiteral("根"), QStringLiteral("支"), QStringLiteral("把"), QStringLiteral("粒"),
                         QStringLiteral("块"), QStringLiteral("片")});
    ledInPrice = addEdit(QStringLiteral("ledInPrice"), QStringLiteral("进价："), 20);
    ledPrice = addEdit(QStringLiteral("ledPrice"), QStringLiteral("售价："), 20);
    ledUStock = addEdit(QStringLiteral("ledUStock"), QStringLiteral("库存上限："), 20);
    ledLStock = addEdit(QStringLiteral("ledLStock"), QStringLiteral("库存下限："), 20);
    meRemark = addMemo(QStringLiteral("meRemark"), QStringLiteral("备注："), GoodsLimits::Remark);
    ledBarCode = addEdit(QStringLiteral("ledBarCode"), QStringLiteral("条码："), kBarcodeMaxLength);
    btnBarCode = new QPushButton(QStringLiteral("生成条码"), ledBarCode);
    btnBarCode->setObjectName(QStringLiteral("btnBarCode"));
    btnBarCode->setAutoDefault(false);
    qobject_cast<QBoxLayout*>(ledBarCode->layout())->addWidget(btnBarCode);
    ledGSpec = addEdit(QStringLiteral("ledGSpec"), QStringLiteral("规格："), GoodsLimits::GSpec);
    ledGEName = addEdit(QStringLiteral("ledGEName"), QStringLiteral("英文名称："), GoodsLimits::GEName);
    setHiddenField(ledGSpec);
    setHiddenField(ledGEName);
    // Both prices accept decimals; the upper and lower stock limits are flagged integer only.
    m_numbers = {{ledInPrice, false}, {ledPrice, false}, {ledUStock, true}, {ledLStock, true}};
    for (const NumberField& n : m_numbers) {
        // The lambda copies the NumberField, so it does not refer into m_numbers. The check runs
        // only while the dialog is shown.
        connect(n.edit, &TLabeledEdit::editingFinished, this, [this, n] {
            if (isVisible())
                CheckEditNumber(n.edit, n.integerOnly, true);
        });
        // The filter goes on the inner editor, which is the object eventFilter compares watched
        // against.
        n.edit->edit()->installEventFilter(this);
    }
    // The barcode is not checked in find mode, so a partial code typed as a search term raises no
    // refusal.
    connect(ledBarCode, &TLabeledEdit::editingFinished, this, [this] {
        if (isVisible() && mode() != Find)
            checkBarcode();
    });
    connect(btnBarCode, &QPushButton::clicked, this, &TfrmGoods::generateBarcode);
    // When a category resolves in add mode, autoNumberFor proposes a number. An empty proposal
    // leaves the typed number alone, and in other modes the number is not touched.
    connect(cboType, &TCodeNameField::resolved, this, [this](const QString& code, const QString&) {
        const QString number = mode() == Add ? m_owner->autoNumberFor(code) : QString();
        if (!number.isEmpty())
            ledGNo->setText(number);
    });
}

bool TfrmGoods::eventFilter(QObject* watched, QEvent* e)
{
    // A key press with Alt held in one of the number editors checks that field, as leaving the
    // field would. The event then goes on to the base filter unchanged.
    if (e->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier)) {
        for (const NumberField& n : m_numbers)
            if (watched == n.edit->edit())
                CheckEditNumber(n.edit, n.integerOnly, true);
    }
    return TCodeItemDialog::eventFilter(watched, e);
}

void TfrmGoods::showEvent(QShowEvent* e)
{
    // These settings are made on every show. Purchase price visibility follows the right, and in
    // find mode the category is not resolved on leaving and the barcode generator is hidden.
    setFieldVisible(ledInPrice, m_owner->canSeePurchasePrice());
    cboType->setResolveOnLeave(mode() != Find);
    btnBarCode->setVisible(mode() != Find);
    TCodeItemDialog::showEvent(e);
}

void TfrmGoods::fillLists()
{
    cboType->fill();
}

void TfrmGoods::setCategory(const QString& code, const QString& name, const QString& number)
{
    cboType->setEditText(name);
    cboType->setCode(code);
    ledGNo->setText(number);
}

void TfrmGoods::setNode(const QString& code, const QString& name)
{
    // Adding from a tree node proposes the goods number for the selected category.
    setCategory(code, name, m_owner->autoNumberFor(code));
}

void TfrmGoods::setRecord(const QSqlRecord& row)
{
    auto text = [&row](const char* field) { return row.value(QLatin1String(field)).toString(); };
    auto number = [&row](const char* field) { return FormatNumber(4, 0, row.value(QLatin1String(field)).toDouble()); };
    auto price = [&row](const char* field) { return FormatUnitPrice(row.value(QLatin1String(field)).toDouble()); };
    m_gid = row.value(QStringLiteral("GID")).toLongLong();
    cboType->setEditText(text("TypeNo"));
    cboType->setCode(text("TypeNo"));
    cboType->resolve();
    ledGNo->setText(text("GNo"));
    ledGName->setText(text("GName"));
    ledGColor->setText(text("GColor"));
    cboGUnit->setEditText(text("GUnit"));
    // Without the right the purchase price stays empty, so the hidden field never carries the
    // stored value.
    ledInPrice->setText(m_owner->canSeePurchasePrice() ? price("InPrice") : QString());
    ledPrice->setText(price("Price"));
    ledUStock->setText(number("UStock"));
    ledLStock->setText(number("LStock"));
    meRemark->setPlainText(text("Remark"));
    ledGSpec->setText(text("GSpec"));
    ledGEName->setText(text("GEName"));
    ledBarCode->setText(text("BarCode"));
}

bool TfrmGoods::checkBarcode()
{
    // An empty reason from BarcodeRefusal means the barcode is accepted. Otherwise refuse() gets
    // the reason and the field's object name, and its result is returned.
    const QString why = BarcodeRefusal(ledBarCode->text());
    if (why.isEmpty())
        return true;
    return refuse(why, ledBarCode->objectName());
}

void TfrmGoods::generateBarcode()
{
    // An existing barcode is replaced only after the user confirms; an empty field is filled
    // without asking.
    if (!ledBarCode->text().trimmed().isEmpty() &&
        !Confirm(QStringLiteral("此货物已有条码，要换成新生成的店内条码吗？"), this))
        return;
    QString code;
    // If generation is refused, the field keeps its old text.
    if (!RunRefusable(this, [&] { code = GenerateInStoreBarcode(DM().AdoConn); }))
        return;
    ledBarCode->setText(code);
}

bool TfrmGoods::checkNumbers()
{
    for (const NumberField& n : m_numbers) {
        // The purchase price is skipped without the right, so a hidden field never blocks a save
        // or a search.
        if (n.edit == ledInPrice && !m_owner->canSeePurchasePrice())
            continue;
        if (!CheckEditNumber(n.edit, n.integerOnly, true))
            return false;
    }
    return true;
}

GoodsInput TfrmGoods::input() const
{
    GoodsInput in;
    in.typeNo = cboType->code();
    in.gNo = ledGNo->text();
    in.gName = ledGName->text();
    in.gSpec = ledGSpec->text();
    in.gUnit = cboGUnit->currentText();
    in.gColor = ledGColor->text();
    in.remark = meRemark->toPlainText();
    // Without the right, in.inPrice keeps its GoodsInput default.
    if (m_owner->canSeePurchasePrice())
        in.inPrice = numberOf(ledInPrice).value_or(0);
    in.price = numberOf(ledPrice).value_or(0);
    in.uStock = numberOf(ledUStock).value_or(0);
    in.lStock = numberOf(ledLStock).value_or(0);
    in.barCode = ledBarCode->text();
    return in;
}

bool TfrmGoods::btnSaveClick()
{
    // Find skips the required-field checks below, so any field may be empty in a search.
    if (mode() == Find)
        return find();
    if (cboType->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请输入货物类别！"), cboType->objectName());
    if (ledGNo->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请输入货物编号！"), ledGNo->objectName());
    if (ledGName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请输入规格型号！"), ledGName->objectName());
    // The checks run in this order: the required texts, then the category, the numbers and the
    // barcode. The first failure stops the save.
    if (!cboType->resolve(false) || !checkNumbers() || !checkBarcode())
        return false;
    return mode() == Add ? add() : modify();
}

bool TfrmGoods::add()
{
    const GoodsInput in = input();
    if (!RunRefusable(this, [&] { AddGoods(DM().AdoConn, in); }))
        return false;
    // The category text is read before clearFields empties it. For example, after adding goods in
    // a category whose proposal is non-empty, the proposed number fills ledGNo and focus goes to
    // the name. With no proposal, focus returns to the number field.
    const QString categoryText = cboType->currentText();
    clearFields();
    const QString number = m_owner->autoNumberFor(in.typeNo);
    setCategory(in.typeNo, categoryText, number);
    const QString code = in.typeNo;
    m_owner->showMembers([code] { return GoodsOfCategory(DM().AdoConn, code); });
    focusSelect(number.isEmpty() ? ledGNo : ledGName);
    return true;
}

bool TfrmGoods::modify()
{
    // The id is passed apart from the input, since the edited fields are read into GoodsInput
    // without it.
    if (!RunRefusable(this, [this] { ModifyGoods(DM().AdoConn, m_gid, input()); }))
        return false;
    ShowInfo(QStringLiteral("修改成功！"), this);
    m_owner->reopenMembers(QStringLiteral("GID"), m_gid);
    btnCancelClick();
    return true;
}

bool TfrmGoods::find()
{
    GoodsFind f;
    // Text criteria are trimmed, and the category filters by its displayed text rather than its
    // code.
    f.category = cboType->currentText().trimmed();
    f.gNo = ledGNo->text().trimmed();
    f.gName = ledGName->text().trimmed();
    f.gUnit = cboGUnit->currentText().trimmed();
    f.gColor = ledGColor->text().trimmed();
    f.remark = meRemark->toPlainText().trimmed();
    f.barCode = ledBarCode->text().trimmed();
    // The numbers are checked before the filter is built, so bad text stops the search with a
    // message instead of being dropped as an unset criterion.
    if (!checkNumbers())
        return false;
    if (m_owner->canSeePurchasePrice())
        f.inPrice = numberOf(ledInPrice);
    f.price = numberOf(ledPrice);
    f.uStock = numberOf(ledUStock);
    f.lStock = numberOf(ledLStock);
    return showFound(m_owner, [f] { return FindGoods(DM().AdoConn, f); });
}

}  // namespace qf
