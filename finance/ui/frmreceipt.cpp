/*
 * Runs a receipt window that shows one receipt on a framed form whose fields are enabled only
 * while adding or editing, with buttons to add, edit, save, delete, audit, void, find and preview
 * it. Two values steer every command: the edit state m_state, also kept in the Tag property, and
 * the receipt flag m_flag, shown in red in labTag. Field checks run when a combo or the amount
 * finishes editing, and run again before a save. Data goes through ReceiptStore on the data
 * module's connection. Delete, audit, void and the audit after printing all go through
 * changeStatus, which reloads the stored flag when the change fails.
 */
#include "finance/ui/frmreceipt.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/numbering.h"
#include "common/refusal.h"
#include "common/ui/busycursor.h"
#include "common/ui/combos.h"
#include "common/ui/editchecks.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "finance/receiptprint.h"
#include "finance/ui/frmreceiptfind.h"
#include "masterdata/areas.h"
#include "masterdata/companies.h"
#include "masterdata/ui/areacompanies.h"
#include "masterdata/ui/frmcompanyqry.h"
#include "masterdata/ui/screenframe.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qf {

namespace {

// Code/name lookup over Employee, matching ENo as the code and EName as the name. The static is
// built once, and checkHandleMan uses it both for the lookup and for its not-found message.
const CodeNameSource& employeeSource()
{
    static const CodeNameSource s{QStringLiteral("Employee"), QStringLiteral("ENo"), QStringLiteral("EName"), {},
                                  QStringLiteral("请输入正确的员工编号或姓名！")};
    return s;
}

// Restricts the handle-man list to employees whose number also appears as a user in TUser,
// excludes the literal number 't01', and sorts by number.
const QString kOperatorList = QStringLiteral(" where ENo<>'t01' and ENo in (Select UNo from TUser) Order by ENo");

// The check runs when the operator has finished with the field: it loses
// the focus after a change, or Enter is pressed in it.
void onLeave(QWidget* form, QComboBox* combo, std::function<bool()> check)
{
    // The check's bool is dropped here. A failing check shows its own message and moves the focus
    // itself. The form is the connection's context object.
    QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, form, [check] { check(); });
}

}  // namespace

// build must run first, since EnterMovesFocus, fillCombos and clearForm all use its widgets.
// Disabling Panel1 opens the window with read-only fields until add or edit starts.
TfrmReceipt::TfrmReceipt(QWidget* parent) : QWidget(parent), UnsavedWork(this)
{
    setObjectName(QStringLiteral("TfrmReceipt"));
    setWindowTitle(QStringLiteral("收据管理"));
    build();
    EnterMovesFocus(this);
    fillCombos();
    clearForm();
    Panel1->setEnabled(false);
    resize(820, 420);
}

void TfrmReceipt::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_shown limits FixedSizeInFrame to the first show, after the layout has been realised. Later
    // shows keep that size.
    if (!m_shown) {
        m_shown = true;
        FixedSizeInFrame(this);
    }
}

void TfrmReceipt::build()
{
    auto* layout = new QVBoxLayout(this);
    auto* paper = new QFrame(this);
    paper->setFrameShape(QFrame::Box);
    auto* paperLayout = new QVBoxLayout(paper);
    auto* title = new QLabel(QStringLiteral("收款收据"), paper);
    QFont f = title->font();
    f.setPointSize(18);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    auto* top = new QHBoxLayout;
    labTag = new QLabel(paper);
    labTag->setObjectName(QStringLiteral("labTag"));
    labTag->setStyleSheet(QStringLiteral("color: red;"));
    labOrderID = new QLabel(paper);
    labOrderID->setObjectName(QStringLiteral("labOrderID"));
    labTag->setMinimumWidth(90);
    labOrderID->setMinimumWidth(90);
    top->addWidget(labTag);
    top->addStretch();
    top->addWidget(title);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("单号:"), paper));
    top->addWidget(labOrderID);
    paperLayout->addLayout(top);

    Panel1 = new QWidget(paper);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(Panel1);
    // Sets the object name and returns the widget, so creation, naming and assignment fit on one
    // line.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    dtDate = named(new QDateEdit(Panel1), "dtDate");
    dtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtDate->setCalendarPopup(true);
    cboArea = named(new QComboBox(Panel1), "cboArea");
    cboCustomer = named(new QComboBox(Panel1), "cboCustomer");
    cboHandleMan = named(new QComboBox(Panel1), "cboHandleMan");
    for (QComboBox* c : {cboArea, cboCustomer, cboHandleMan}) {
        c->setEditable(true);
        // NoInsert stops Enter from adding the typed text to the list. The text must instead match
        // a code or name when checked.
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    cboCustomer->lineEdit()->setMaxLength(50);
    btnQryCompany = named(new QPushButton(QStringLiteral("..."), Panel1), "btnQryCompany");
    btnQryCompany->setFixedWidth(30);
    edSummary1 = named(new QLineEdit(Panel1), "edSummary1");
    edSummary2 = named(new QLineEdit(Panel1), "edSummary2");
    edAllMoney = named(new QLineEdit(Panel1), "edAllMoney");
    edRemark = named(new QLineEdit(Panel1), "edRemark");
    edSummary1->setMaxLength(50);
    edSummary2->setMaxLength(50);
    edAllMoney->setMaxLength(12);
    edRemark->setMaxLength(100);

    grid->addWidget(new QLabel(QStringLiteral("开单日期:"), Panel1), 0, 0);
    grid->addWidget(dtDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("区      域"), Panel1), 0, 2);
    grid->addWidget(cboArea, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("交款单位名称\n（或姓名）"), Panel1), 1, 0);
    auto* customer = new QHBoxLayout;
    customer->addWidget(cboCustomer, 1);
    customer->addWidget(btnQryCompany);
    grid->addLayout(customer, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("摘       要"), Panel1), 2, 0);
    grid->addWidget(edSummary1, 2, 1, 1, 3);
    grid->addWidget(edSummary2, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("金       额"), Panel1), 4, 0);
    grid->addWidget(edAllMoney, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("备       注"), Panel1), 5, 0);
    grid->addWidget(edRemark, 5, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("经手人"), Panel1), 6, 0);
    grid->addWidget(cboHandleMan, 6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    paperLayout->addWidget(Panel1);
    paperLayout->addStretch();
    layout->addWidget(paper, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption, void (TfrmReceipt::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        // btnExit passes no slot, so it is wired to close below instead.
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("新增[&A]"), &TfrmReceipt::btnAddClick);
    btnEdit = button("btnEdit", QStringLiteral("修改[&E]"), &TfrmReceipt::btnEditClick);
    btnSave = button("btnSave", QStringLiteral("保存[&S]"), &TfrmReceipt::btnSaveClick);
    btnDelete = button("btnDelete", QStringLiteral("删除[&D]"), &TfrmReceipt::btnDeleteClick);
    btnInTip = button("btnInTip", QStringLiteral("审核[&I]"), &TfrmReceipt::btnInTipClick);
    SpeedButton8 = button("SpeedButton8", QStringLiteral("作废收据"), &TfrmReceipt::SpeedButton8Click);
    btnFind = button("btnFind", QStringLiteral("查询[&F]"), &TfrmReceipt::btnFindClick);
    btnPrint = button("btnPrint", QStringLiteral("打印预览[&P]"), &TfrmReceipt::btnPrintClick);
    btnExit = button("btnExit", QStringLiteral("退出[&X]"), nullptr);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    layout->addLayout(buttons);
    // 审核 is the window's cancel button: Esc runs it.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context, Esc fires only while the focus is inside this window or its children.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &TfrmReceipt::btnInTipClick);

    // The area check also receives cboCustomer, unlike the other checks.
    onLeave(this, cboArea, [this] { return checkArea(); });
    onLeave(this, cboCustomer, [this] { return checkCustomer(); });
    onLeave(this, cboHandleMan, [this] { return checkHandleMan(); });
    connect(edAllMoney, &QLineEdit::editingFinished, this, [this] { checkAmount(); });
    CheckOnAlt(cboCustomer->lineEdit(), [this] { return checkCustomer(); });
    CheckOnAlt(cboHandleMan->lineEdit(), [this] { return checkHandleMan(); });
    CheckOnAlt(edAllMoney, [this] { return checkAmount(); });
    connect(btnQryCompany, &QPushButton::clicked, this, &TfrmReceipt::pickCustomer);
}

// disconnect(this) cuts only the connections whose receiver is this form, so the widgets' other
// connections remain.
TfrmReceipt::~TfrmReceipt()
{
    // Closing the window moves the focus while its parts are going: no
    // field is checked then.
    for (QComboBox* c : {cboArea, cboCustomer, cboHandleMan})
        c->lineEdit()->disconnect(this);
    edAllMoney->disconnect(this);
}

void TfrmReceipt::fillCombos()
{
    FillCombo(cboArea, QStringLiteral("Area"), QStringLiteral("AName"), QStringLiteral(" Order by ANo"));
    FillCombo(cboHandleMan, QStringLiteral("Employee"), QStringLiteral("EName"), kOperatorList);
    // The customer list holds each distinct CName once, taken from Company rows with CTag=0.
    FillComboDistinct(cboCustomer, QStringLiteral("Company"), QStringLiteral("CName"), QStringLiteral("CTag=0"));
}

// Resets only the visible fields, and the date becomes today. m_state, m_flag, m_receiptNo and
// m_operatorName are left for the callers to set.
void TfrmReceipt::clearForm()
{
    labOrderID->clear();
    labTag->clear();
    for (QComboBox* c : {cboArea, cboCustomer, cboHandleMan})
        c->setEditText(QString());
    for (QLineEdit* e : {edSummary1, edSummary2, edAllMoney, edRemark})
        e->clear();
    dtDate->setDate(QDate::currentDate());
}

void TfrmReceipt::setEditState(int state)
{
    m_state = state;
    setProperty("Tag", state);
    // While browsing, Panel1 is disabled. Each check returns true at once in that case, so leaving
    // a field never starts a lookup.
    Panel1->setEnabled(state != ReceiptState::Browsing);
}

void TfrmReceipt::setFlag(int flag)
{
    m_flag = flag;
    // Keeps m_flag and its status text in labTag together. Every flag change except the reset
    // after a delete goes through here.
    labTag->setText(ReceiptStatusText(flag));
}

bool TfrmReceipt::hasCustomer() const
{
    // Edit, delete, audit, void and print treat an empty customer as "no receipt on the form" and
    // do nothing.
    return !cboCustomer->currentText().trimmed().isEmpty();
}

bool TfrmReceipt::checkArea()
{
    if (!Panel1->isEnabled())
        return true;
    // A disabled panel passes unchecked. Otherwise the result of CheckAreaAndListCompanies
    // decides.
    return CheckAreaAndListCompanies(this, cboArea, cboCustomer, 0, QStringLiteral("请输入正确的区域编号或名称！"));
}

bool TfrmReceipt::checkCustomer()
{
    const QString text = cboCustomer->currentText().trimmed();
    // An empty customer passes here. Save checks only that a filled-in customer is valid.
    if (text.isEmpty() || !Panel1->isEnabled())
        return true;
    try {
        const std::optional<QString> name = FindCustomerName(DM().AdoConn, text);
        if (!name) {
            ShowInfo(QStringLiteral("请输入正确的客户编号或名称！"), this);
            cboCustomer->setFocus();
            return false;
        }
        // Replaces whatever was typed with the name the lookup found, so a typed code is stored as
        // the name.
        cboCustomer->setEditText(*name);
        return true;
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
}

bool TfrmReceipt::checkHandleMan()
{
    const QString text = cboHandleMan->currentText().trimmed();
    if (text.isEmpty() || !Panel1->isEnabled())
        return true;
    try {
        const std::optional<CodeName> who = ResolveCodeOrName(DM().AdoConn, employeeSource(), text);
        if (!who) {
            ShowInfo(employeeSource().notFound, this);
            cboHandleMan->setFocus();
            // Selecting the whole text means the operator's next typing replaces the rejected
            // entry.
            cboHandleMan->lineEdit()->selectAll();
            return false;
        }
        cboHandleMan->setEditText(who->name);
        return true;
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
}

bool TfrmReceipt::checkAmount()
{
    if (edAllMoney->text().trimmed().isEmpty() || !Panel1->isEnabled())
        return true;
    try {
        // ParseReceiptAmount either throws a Refusal or yields a value. The text is rewritten with
        // two decimals, so a value of 12.5 is shown as 12.50.
        edAllMoney->setText(QString::number(ParseReceiptAmount(edAllMoney->text()), 'f', 2));
        return true;
    } catch (const Refusal& r) {
        ShowRefusal(r, this);
        return false;
    }
}

void TfrmReceipt::pickCustomer()
{
    TfrmCompanyQry picker(this);
    picker.setKind(CompanyKind::Customer);
    // Cancelling the picker leaves the typed customer untouched. On acceptance, the CName of the
    // chosen company record is put into the combo.
    if (picker.exec() == QDialog::Accepted)
        cboCustomer->setEditText(picker.selectedRecord().value(QStringLiteral("CName")).toString());
}

Receipt TfrmReceipt::receiptFromForm() const
{
    Receipt r;
    // While adding, the label holds the number proposed by 新增. Otherwise it holds the loaded or
    // saved number.
    r.number = labOrderID->text();
    r.orderDate = dtDate->date();
    r.customer = cboCustomer->currentText().trimmed();
    r.handleMan = cboHandleMan->currentText().trimmed();
    r.summary1 = edSummary1->text();
    r.summary2 = edSummary2->text();
    // The result of ParseNumberText is ignored, so text it cannot read leaves allMoney as the
    // Receipt default. Save parses the amount again with ParseReceiptAmount.
    ParseNumberText(edAllMoney->text(), &r.allMoney);
    r.remark = edRemark->text();
    // The operator and flag come from the members, because the form has no field for either.
    r.operatorName = m_operatorName;
    r.flag = m_flag;
    return r;
}

void TfrmReceipt::loadReceipt(const Receipt& r)
{
    // Clears first so no field keeps a value from the previous receipt. Browsing disables the
    // fields again.
    clearForm();
    setEditState(ReceiptState::Browsing);
    labOrderID->setText(r.number);
    // An invalid stored date is shown as today rather than as an empty date edit.
    dtDate->setDate(r.orderDate.isValid() ? r.orderDate : QDate::currentDate());
    cboCustomer->setEditText(r.customer);
    cboHandleMan->setEditText(r.handleMan);
    edSummary1->setText(r.summary1);
    edSummary2->setText(r.summary2);
    edAllMoney->setText(QString::number(r.allMoney, 'f', 2));
    edRemark->setText(r.remark);
    m_operatorName = r.operatorName;
    // Setting m_receiptNo is what enables edit, delete, audit, void and print for this receipt.
    m_receiptNo = r.number;
    setFlag(r.flag);
}

void TfrmReceipt::btnAddClick()
{
    if (m_state != ReceiptState::Browsing)
        return;
    QString next;
    try {
        // The number is fetched before clearing. A database error therefore leaves the current
        // receipt on screen and the state unchanged.
        next = GetReceiptNo(DM().AdoConn);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return;
    }
    clearForm();
    setEditState(ReceiptState::Adding);
    labOrderID->setText(next);
    setFlag(ReceiptFlag::Unaudited);
    m_operatorName = currentOperator().EName;
    cboHandleMan->setEditText(currentOperator().EName);
    cboCustomer->setFocus();
    // Marks the prefilled number, date and handle man as the clean baseline, so only the
    // operator's own typing counts as unsaved work.
    markClean();
}

void TfrmReceipt::btnEditClick()
{
    // Edit needs a receipt that has been saved or loaded. A receipt being added has no stored copy
    // to edit yet.
    if (m_state == ReceiptState::Adding || !hasCustomer() || m_receiptNo.isEmpty())
        return;
    if (m_flag != ReceiptFlag::Unaudited) {
        ShowInfo(QStringLiteral("此单已审核，不能修改！"), this);
        return;
    }
    setEditState(ReceiptState::Editing);
    // The current operator replaces the stored operator name, and it is saved with the edit.
    m_operatorName = currentOperator().EName;
    edSummary1->setFocus();
    markClean();
}

bool TfrmReceipt::isEditing() const
{
    return m_state == ReceiptState::Adding || m_state == ReceiptState::Editing;
}

QVariantList TfrmReceipt::workValues() const
{
    // The values of every field inside Panel1 are what UnsavedWork compares against the baseline
    // taken by markClean.
    return FieldValues({Panel1});
}

bool TfrmReceipt::saveWork()
{
    btnSaveClick();
    // btnSaveClick returns to Browsing only on success. Any refused check or error leaves Adding
    // or Editing, so this returns false.
    return m_state == ReceiptState::Browsing;
}

void TfrmReceipt::btnSaveClick()
{
    if (m_state != ReceiptState::Adding && m_state != ReceiptState::Editing)
        return;
    // The fields are checked again, because editingFinished may not have fired for a field that
    // was typed into and never left.
    if (!checkArea() || !checkCustomer() || !checkHandleMan())
        return;
    // An amount is demanded only when customer, handle man and the first summary are all filled.
    // For example, an empty amount with an empty summary passes this test and goes on to the
    // store.
    if (edAllMoney->text().trimmed().isEmpty() && hasCustomer() &&
        !cboHandleMan->currentText().trimmed().isEmpty() && !edSummary1->text().trimmed().isEmpty()) {
        ShowRefusal(Refusal(QStringLiteral("请输入金额！"), QStringLiteral("edAllMoney")), this);
        return;
    }
    Receipt r = receiptFromForm();
    const bool adding = m_state == ReceiptState::Adding;
    try {
        // The strict parse sits inside the try, so a refused amount is reported like any other
        // Refusal, and nothing is stored.
        if (!edAllMoney->text().trimmed().isEmpty())
            r.allMoney = ParseReceiptAmount(edAllMoney->text());
        BusyCursor busy;
        // An added receipt passes an empty old number. An edited one passes the number it was
        // loaded or saved under.
        ReceiptStore(DM().AdoConn).save(r, currentOperator(), adding ? QString() : m_receiptNo);
    } catch (const Refusal& e) {
        ShowRefusal(e, this);
        if (!adding)
            showStoredFlag();  // audited or voided meanwhile
        return;
    } catch (const SqlError& e) {
        ShowSqlError(e, this, QStringLiteral("请输入正确的收据信息！"));
        return;
    }
    // After the save, the label, amount text, m_receiptNo and operator are taken from r, so the
    // form shows what was stored.
    labOrderID->setText(r.number);
    edAllMoney->setText(QString::number(r.allMoney, 'f', 2));
    m_receiptNo = r.number;
    m_operatorName = r.operatorName;
    setFlag(ReceiptFlag::Unaudited);
    setEditState(ReceiptState::Browsing);
    ShowInfo(QStringLiteral("   此收据已保存！   "), this);
}

void TfrmReceipt::btnDeleteClick()
{
    // Only a receipt saved or loaded here, never the number proposed by 新增.
    if (m_state != ReceiptState::Browsing || !hasCustomer() || m_receiptNo.isEmpty())
        return;
    if (m_flag != ReceiptFlag::Unaudited) {
        ShowInfo(QStringLiteral("此单已审核，不能删除！"), this);
        return;
    }
    if (!Confirm(QStringLiteral("您确定要删除此收据吗？"), this))
        return;
    // When the removal fails, changeStatus has already shown why and refreshed the flag. The form
    // keeps the receipt.
    if (!changeStatus([this](const ReceiptStore& s) { s.remove(m_receiptNo); }))
        return;
    clearForm();
    m_receiptNo.clear();
    // The flag is set directly because clearForm has already emptied labTag.
    m_flag = ReceiptFlag::None;
    setEditState(ReceiptState::Browsing);
    ShowInfo(QStringLiteral("删除收据成功！"), this);
}

bool TfrmReceipt::changeStatus(const std::function<void(const ReceiptStore&)>& change)
{
    try {
        BusyCursor busy;
        // Each change gets its own ReceiptStore on the shared connection. The busy cursor lasts
        // only for the change.
        change(ReceiptStore(DM().AdoConn));
        return true;
    } catch (const Refusal& e) {
        ShowRefusal(e, this);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
    // Reached only after a Refusal or SqlError has been shown. The form's flag is then refreshed
    // from the store before returning false.
    showStoredFlag();
    return false;
}

void TfrmReceipt::showStoredFlag()
{
    // Show what is stored now, so the operator sees why.
    try {
        // If the receipt is no longer stored, or the reload fails, the flag shown stays as it was.
        // The reload's SQL error is swallowed because one error has already been reported.
        if (const std::optional<Receipt> now = ReceiptStore(DM().AdoConn).load(m_receiptNo))
            setFlag(now->flag);
    } catch (const SqlError&) {
    }
}

void TfrmReceipt::btnInTipClick()
{
    // The right is checked before anything else, so an operator without it gets the rights message
    // even when the form is empty.
    if (!HasRight(Right::ReceiptAudit, false, this))
        return;
    if (!hasCustomer())
        return;
    // This refuses every flag ordered above Unaudited, which covers audited and voided receipts.
    if (m_flag > ReceiptFlag::Unaudited) {
        ShowInfo(QStringLiteral("对不起，此单已审核或作废！"), this);
        return;
    }
    // Auditing needs the stored copy. A receipt being added or edited must be saved first.
    if (m_state != ReceiptState::Browsing || m_receiptNo.isEmpty()) {
        ShowInfo(QStringLiteral("请先保存此单，再审核！"), this);
        return;
    }
    if (!Confirm(QStringLiteral("您确定要将此单审核吗？"), this))
        return;
    if (!changeStatus([this](const ReceiptStore& s) { s.audit(m_receiptNo); }))
        return;
    setFlag(ReceiptFlag::Audited);
    ShowInfo(QStringLiteral(" 此单审核成功！     "), this);
}

void TfrmReceipt::SpeedButton8Click()
{
    if (!HasRight(Right::ReceiptVoid, false, this))
        return;
    if (m_state != ReceiptState::Browsing || !hasCustomer() || m_receiptNo.isEmpty())
        return;
    // Only an audited receipt can be voided. Unaudited and already voided receipts are refused,
    // each with its own message.
    if (m_flag == ReceiptFlag::Unaudited) {
        ShowInfo(QStringLiteral("此单还未审核，不能作废！"), this);
        return;
    }
    if (m_flag == ReceiptFlag::Voided) {
        ShowInfo(QStringLiteral("此单已作废！"), this);
        return;
    }
    if (!Confirm(QStringLiteral("您确定要将此单作废吗？"), this))
        return;
    if (!changeStatus([this](const ReceiptStore& s) { s.voidReceipt(m_receiptNo); }))
        return;
    setFlag(ReceiptFlag::Voided);
    ShowInfo(QStringLiteral("此单作废成功！"), this);
}

void TfrmReceipt::btnFindClick()
{
    // resolveUnsaved may save or discard typed work first. When it returns false, the search is
    // dropped and the form stays as it is.
    if (!resolveUnsaved())
        return;
    setEditState(ReceiptState::Browsing);
    // The finder is created once, kept as a child, and reused by later searches. Its callback
    // loads the chosen number, and a number that is no longer stored changes nothing.
    if (!m_finder) {
        m_finder = new TfrmReceiptFind(this);
        m_finder->setOnChosen([this](const QString& no) {
            try {
                if (const std::optional<Receipt> r = ReceiptStore(DM().AdoConn).load(no))
                    loadReceipt(*r);
            } catch (const SqlError& e) {
                ShowSqlError(e, this);
            }
        });
    }
    m_finder->exec();
}

void TfrmReceipt::btnPrintClick()
{
    if (m_state == ReceiptState::Adding || m_state == ReceiptState::Editing) {
        ShowInfo(QStringLiteral("  请先保存此单！     "), this);
        return;
    }
    if (!hasCustomer() || m_receiptNo.isEmpty())
        return;
    // The preview is rendered from the current field values, not reloaded from the store. The
    // audit below happens only when ShowPreview returns true.
    const bool printed = ShowPreview(RenderReceipt(receiptFromForm()), this, {.maximized = true, .fitWidth = true});
    if (!printed || m_flag != ReceiptFlag::Unaudited)
        return;
    // Printing an unaudited receipt audits it.
    if (changeStatus([this](const ReceiptStore& s) { s.audit(m_receiptNo); }))
        setFlag(ReceiptFlag::Audited);
}

}  // namespace qf
