/*
 * The document form that one DocumentKind configures. The kind chooses which header controls,
 * charge fields, totals and buttons appear, and sets the line grid's columns and key rules. The
 * constructor builds the header, the buttons and the grid, wires the lines, applies the operator's
 * rights, then shows an empty locked form. loadDocument fills the form from a stored document, and
 * documentFromForm collects a Document back from the controls. m_state tracks adding, editing,
 * loaded and saved, and m_status the posting status shown in labTag.
 */
#include "documents/ui/documentform.h"

#include "documents/ui/finderdialog.h"

#include "documents/linelookup.h"

#include "common/format.h"
#include "common/ui/combos.h"
#include "common/ui/enterkey.h"
#include "common/ui/labelededit.h"
#include "documents/ui/goodspopup.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"
#include "masterdata/ui/screenframe.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qf {

namespace {
using M = DocumentLineModel;

// Runs a check when the operator leaves the control for another control of
// the form, or presses Alt in it (the accelerators of the buttons do not
// take the focus).  Losing the focus to another window (a message box,
// another screen) or to the control's own drop-down list is not leaving it.
class LeaveWatcher : public QObject {
public:
    // Parented to the watched widget, so it is deleted with that widget; the filter is installed
    // at once.
    LeaveWatcher(QWidget* w, QWidget* form, std::function<void()> check)
        : QObject(w), m_form(form), m_check(std::move(check))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            QWidget* now = QApplication::focusWidget();
            // The check runs only when the new focus widget lies inside the form. Focus going
            // nowhere, to another window or to the control's popup list does not trigger it.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && now && m_form->isAncestorOf(now))
                m_check();
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
            m_check();
        }
        // The event is never consumed, so the widget still handles the focus change and the Alt
        // key itself.
        return false;
    }

private:
    QWidget* m_form;
    std::function<void()> m_check;
};

const DocumentKind& kindOf(int code)
{
    const DocumentKind* k = documentKind(code);
    Q_ASSERT_X(k, "TDocumentForm", "document kind not described");
    return *k;
}

QLabel* label(const QString& text, QWidget* buddy)
{
    // Parented like its control, so the buddy must already have a parent widget.
    auto* l = new QLabel(text, buddy->parentWidget());
    l->setBuddy(buddy);
    return l;
}

double numberIn(const TLabeledEdit* e)
{
    // Starts at 0, so text from which ParseNumberText writes no value counts as 0.
    double v = 0;
    ParseNumberText(e->text(), &v);
    return v;
}

// 盘盈/盘亏 and 盘点金额: the sums of their columns.
void showCountedTotals(const DocumentLineModel* lines, TLabeledEdit* difference, TLabeledEdit* value)
{
    difference->setText(FormatNumber(2, 0, lines->sumOf(M::InvCount)));
    value->setText(FormatNumber(2, 0, lines->sumOf(M::InvMoney)));
}
}  // namespace

TDocumentForm::TDocumentForm(int kindCode, DocumentFormSession session, QWidget* parent)
    : QWidget(parent), UnsavedWork(this), m_kind(kindOf(kindCode)), m_session(std::move(session))
{
    setObjectName(m_kind.formName);
    setWindowTitle(m_kind.caption);
    m_lines = new DocumentLineModel(m_kind.lineColumns, this);
    LineKeyRules rules;
    // The kind's column numbers are mapped to model columns through M::column before the grid
    // receives them.
    for (int n : m_kind.clearingColumns)
        rules.clearingColumns << M::column(n);
    rules.enterWrapColumn = M::column(m_kind.enterWrapColumn);
    rules.upRemovesEmptyRows = m_kind.upRemovesEmptyRows;
    sGrid = new TLineGrid(m_lines, rules, this);
    panProduct = new TGoodsPopup(m_kind, this);
    KeepEnterKey(panProduct);
    sGrid->exemptFromLeaving(panProduct);

    // buildHeader must run first, because it creates the form's vertical layout that buildButtons
    // and the grid insertion below cast and insert into. applyRights comes after both, since it
    // hides controls made in each.
    buildHeader();
    buildButtons();
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(3, sGrid, 1);  // buttons, two header rows, the grid, totals
    connectLines();
    applyRights();
    EnterMovesFocus(this);

    // SetEditMode(false, true) locks and clears every field, so a new form shows no document until
    // one is added or found.
    fillCombos();
    SetEditMode(false, true);
    setEditState(EditState::Idle);
    setStatus(DocStatus::None);
    resize(1100, 640);
}

TDocumentForm::~TDocumentForm()
{
    // The children go after this: an open cell editor must not write into
    // the lines then, and nothing they signal may reach this form.
    sGrid->discardEditor();
    for (QObject* o : std::initializer_list<QObject*>{m_lines, sGrid, panProduct})
        o->disconnect(this);
}

void TDocumentForm::buildHeader()
{
    // Created with this as parent, so it becomes the form's own layout that is later cast back
    // with qobject_cast.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    edOrderNo = new QLineEdit(this);
    edOrderNo->setObjectName(QStringLiteral("edOrderNo"));
    // Only ever shown from a loaded or saved document; never typed.
    edOrderNo->setReadOnly(true);
    edOrderNo->setMaximumWidth(120);
    dtDate = new QDateEdit(this);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    cboCompany = new QComboBox(this);
    cboCompany->setObjectName(QStringLiteral("cboCompany"));
    cboCompany->setEditable(true);
    // Typed text is not added to the list; checkCompany examines it when the operator leaves the
    // control.
    cboCompany->setInsertPolicy(QComboBox::NoInsert);
    cboCompany->setMinimumWidth(200);
    btnQryCompany = new QToolButton(this);
    btnQryCompany->setObjectName(QStringLiteral("btnQryCompany"));
    btnQryCompany->setText(QStringLiteral("..."));
    cboArea = new QComboBox(this);
    cboArea->setObjectName(QStringLiteral("cboArea"));
    cboArea->setEditable(true);
    cboArea->setInsertPolicy(QComboBox::NoInsert);
    cboArea->setMinimumWidth(120);
    cboISXJ = new QComboBox(this);
    cboISXJ->setObjectName(QStringLiteral("cboISXJ"));
    cboISXJ->addItems({QStringLiteral("否"), QStringLiteral("是")});
    cboOrderType = new QComboBox(this);
    cboOrderType->setObjectName(QStringLiteral("cboOrderType"));
    cboOrderType->addItems({QStringLiteral("内单"), QStringLiteral("外单")});
    // Never shown. applyRights picks its item, and documentFromForm reads its text when the kind
    // has an order type.
    cboOrderType->setVisible(false);
    cboLingLiao = new QComboBox(this);
    cboLingLiao->setObjectName(QStringLiteral("cboLingLiao"));
    cboLingLiao->setEditable(true);
    cboLingLiao->setInsertPolicy(QComboBox::NoInsert);
    cboLingLiao->setMinimumWidth(120);
    edRemark = new QLineEdit(this);
    edRemark->setObjectName(QStringLiteral("edRemark"));
    edRemark->setMaxLength(100);
    labTag = new QLabel(this);
    labTag->setObjectName(QStringLiteral("labTag"));
    labTag->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    labZhiBiao = new QLabel(this);
    labZhiBiao->setObjectName(QStringLiteral("labZhiBiao"));
    labZhiBiao->setVisible(m_kind.showsMaker);
    labRow = new QLabel(this);
    labRow->setObjectName(QStringLiteral("labRow"));
    labScan = new QLabel(this);
    labScan->setObjectName(QStringLiteral("labScan"));
    labScan->setStyleSheet(QStringLiteral("color: red;"));

    auto* first = new QHBoxLayout;
    first->addWidget(label(QStringLiteral("单号："), edOrderNo));
    first->addWidget(edOrderNo);
    first->addWidget(label(QStringLiteral("日期："), dtDate));
    first->addWidget(dtDate);
    QLabel* lingLiao = label(QStringLiteral("领料人："), cboLingLiao);
    first->addWidget(lingLiao);
    first->addWidget(cboLingLiao);
    lingLiao->setVisible(m_kind.hasRequisitioner);
    cboLingLiao->setVisible(m_kind.hasRequisitioner);
    // Kept in one list so a single loop adds them and shows them only for trade kinds. Only the
    // company combo stretches.
    m_tradeControls = {label(m_kind.companyLabel, cboCompany), cboCompany, btnQryCompany, label(QStringLiteral("区域："), cboArea),
                       cboArea, label(QStringLiteral("是否现结单:"), cboISXJ), cboISXJ};
    for (QWidget* w : std::as_const(m_tradeControls)) {
        first->addWidget(w, w == cboCompany ? 1 : 0);
        w->setVisible(m_kind.tradeHeader);
    }
    // Without the trade controls this stretch pushes labTag to the right edge.
    first->addStretch(m_kind.tradeHeader ? 0 : 1);
    first->addSpacing(12);
    first->addWidget(labTag);
    auto* second = new QHBoxLayout;
    second->addWidget(label(QStringLiteral("备注："), edRemark));
    second->addWidget(edRemark, 1);
    second->addWidget(labZhiBiao);
    layout->addLayout(first);
    layout->addLayout(second);

    auto charge = [this](const char* name, const QString& caption, bool shown) {
        auto* e = new TLabeledEdit(caption, TLabeledEdit::Left, this);
        e->setObjectName(QLatin1String(name));
        e->edit()->setMaximumWidth(100);
        e->setVisible(shown);
        return e;
    };
    ledYunFei = charge("ledYunFei", QStringLiteral("运费："), m_kind.shows(Charge::YunFei));
    ledShuiJin = charge("ledShuiJin", QStringLiteral("税金："), m_kind.shows(Charge::ShuiJin));
    ledHuiKou = charge("ledHuiKou", QStringLiteral("回扣："), m_kind.shows(Charge::HuiKou));
    ledQiTa = charge("ledQiTa", QStringLiteral("其它："), m_kind.shows(Charge::QiTa));
    // The kind's totals mode decides which pair shows: the money total and paid amount, or the
    // stocktake difference and its value.
    const bool money = m_kind.totals == DocumentKind::Totals::Money;
    const bool counted = m_kind.totals == DocumentKind::Totals::Counted;
    ledMoney = charge("ledMoney", QStringLiteral("金额合计："), money);
    ledShiShou = charge("ledShiShou", m_kind.paidLabel, money);
    ledMoney1 = charge("ledMoney1", QStringLiteral("盘盈/盘亏："), counted);
    ledMoney2 = charge("ledMoney2", QStringLiteral("盘点金额："), counted);
    auto* totals = new QHBoxLayout;
    for (TLabeledEdit* e : {ledYunFei, ledShuiJin, ledHuiKou, ledQiTa, ledMoney, ledShiShou, ledMoney1, ledMoney2})
        totals->addWidget(e);
    // Totals are computed and can never be typed.
    for (TLabeledEdit* e : {ledMoney, ledShiShou, ledMoney1, ledMoney2})
        e->edit()->setReadOnly(true);
    totals->addStretch(1);
    totals->addWidget(labScan);
    totals->addSpacing(12);
    totals->addWidget(labRow);
    layout->addLayout(totals);

    // Typing in a charge recomputes the paid amount only when checkCharge accepts the text.
    // Leaving the field runs the check again without recomputing.
    for (TLabeledEdit* e : chargeEdits()) {
        connect(e, &TLabeledEdit::textChanged, this, [this, e] {
            if (checkCharge(e))
                updatePaid();
        });
        new LeaveWatcher(e->edit(), this, [this, e] { checkCharge(e); });
    }
    new LeaveWatcher(cboCompany, this, [this] { checkCompany(); });
    new LeaveWatcher(cboLingLiao, this, [this] { checkRequisitioner(); });
    new LeaveWatcher(cboArea, this, [this] { checkArea(); });
    connect(btnQryCompany, &QToolButton::clicked, this, &TDocumentForm::pickCompany);
}

QPushButton* TDocumentForm::addButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Speed buttons: pressing one leaves the focus where it is.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void TDocumentForm::buildButtons()
{
    btnAdd = addButton(QStringLiteral("btnAdd"), QStringLiteral("增加&A"));
    btnEdit = addButton(QStringLiteral("btnEdit"), QStringLiteral("修改&M"));
    btnDel = addButton(QStringLiteral("btnDel"), QStringLiteral("删除&R"));
    btnFind = addButton(QStringLiteral("btnFind"), QStringLiteral("查询&F"));
    btnSave = addButton(QStringLiteral("btnSave"), QStringLiteral("保存&S"));
    btnCancel = addButton(QStringLiteral("btnCancel"), QStringLiteral("取消&C"));
    btnIn = addButton(QStringLiteral("btnIn"), m_kind.post.word + QStringLiteral("&I"));
    btnOut = addButton(QStringLiteral("btnOut"), QStringLiteral("冲销&L"));
    btnUnpost = addButton(m_kind.unpostButton, QStringLiteral("反入账&I"));
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印预览&P"));
    btnLabel = addButton(QStringLiteral("btnLabel"), QStringLiteral("打印标签"));
    // Label printing is offered only when the session has a database.
    btnLabel->setVisible(bool(m_session.database));
    if (!m_kind.commandButton.isEmpty())
        btnCommand = addButton(QStringLiteral("Button2"), m_kind.commandButton);
    btnExit = addButton(QStringLiteral("btnExit"), QStringLiteral("退出&X"));
    btnFocus = new QPushButton(this);
    btnFocus->setObjectName(QStringLiteral("btnFocus"));
    btnFocus->setFlat(true);
    btnFocus->setFixedSize(2, 2);

    // The kind decides which optional buttons exist for the operator. A reverse or unpost right of
    // 0 hides that button.
    btnDel->setVisible(m_kind.canDelete);
    btnCancel->setVisible(m_kind.canCancel);
    btnOut->setVisible(m_kind.reverse.right != 0);
    btnUnpost->setVisible(m_kind.unpost.right != 0);

    auto* row = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnEdit, btnDel, btnFind, btnSave, btnCancel, btnIn, btnOut, btnUnpost, btnPrint, btnLabel})
        row->addWidget(b);
    if (btnCommand)
        row->addWidget(btnCommand);
    row->addWidget(btnExit);
    row->addStretch(1);
    row->addWidget(btnFocus);
    qobject_cast<QVBoxLayout*>(layout())->insertLayout(0, row);

    connect(btnAdd, &QPushButton::clicked, this, &TDocumentForm::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TDocumentForm::btnEditClick);
    connect(btnDel, &QPushButton::clicked, this, &TDocumentForm::btnDelClick);
    connect(btnSave, &QPushButton::clicked, this, &TDocumentForm::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TDocumentForm::btnCancelClick);
    connect(btnIn, &QPushButton::clicked, this, &TDocumentForm::btnInClick);
    connect(btnOut, &QPushButton::clicked, this, &TDocumentForm::btnOutClick);
    connect(btnUnpost, &QPushButton::clicked, this, &TDocumentForm::btnUnpostClick);
    connect(btnPrint, &QPushButton::clicked, this, &TDocumentForm::btnPrintClick);
    connect(btnLabel, &QPushButton::clicked, this, &TDocumentForm::btnLabelClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    // Unsaved work is resolved first; if that does not succeed, the finder stays closed. A
    // document picked in the finder goes through loadDocument.
    connect(btnFind, &QPushButton::clicked, this, [this] {
        if (resolveUnsaved())
            OpenFinder(this, m_kind, [this](const Document& d) { loadDocument(d); });
    });
    if (btnCommand)
        connect(btnCommand, &QPushButton::clicked, this, &TDocumentForm::runMenuCommand);
}

void TDocumentForm::applyRights()
{
    // Without the cost right, every grid column marked as cost, the popup's costs, the money total
    // and the stocktake value are hidden.
    if (m_kind.hidesCostWithoutRight && !HasRight(Right::ViewCost, true)) {
        for (int c = 0; c < m_lines->columnCount(); ++c)
            if (m_lines->columns()[size_t(c)].cost)
                sGrid->setColumnHidden(c, true);
        panProduct->hideCost();
        ledMoney->hide();
        ledMoney2->hide();
    }
    if (m_kind.hasOrderType) {
        const bool outer = HasRight(Right::OuterOrder, true);
        const bool cost = HasRight(Right::ViewCost, true);
        // With the cost right the order type is index 0 (内单). Without it but with the outer-order
        // right it is index 1 (外单). With neither, nothing is selected. Only an operator with both
        // rights may change it.
        cboOrderType->setCurrentIndex(cost ? 0 : outer ? 1 : -1);
        cboOrderType->setEnabled(outer && cost);
    }
}

void TDocumentForm::fillCombos()
{
    if (m_kind.hasRequisitioner)
        // The employees who are operators, but the initial operator.
        FillCombo(cboLingLiao, QStringLiteral("Employee"), QStringLiteral("EName"),
                  QStringLiteral(" where ENo <> ? and ENo in (Select UNo from TUser) order by ENo"), {QStringLiteral("t01")});
    if (!m_kind.tradeHeader)
        return;
    FillCombo(cboArea, QStringLiteral("Area"), QStringLiteral("AName"), QStringLiteral(" order by ANo"));
    // Companies with CTag 1 are listed for supplier kinds, and CTag 0 for all others.
    FillCombo(cboCompany, QStringLiteral("Company"), QStringLiteral("CName"), QStringLiteral(" where CTag = ? order by CName"),
              {m_kind.tables->role == CompanyRole::Supplier ? 1 : 0});
}

void TDocumentForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Maximises only on the first show, so hiding and showing the form again keeps the operator's
    // size.
    if (m_shown)
        return;
    m_shown = true;
    MaximiseInFrame(this);
}

QList<TLabeledEdit*> TDocumentForm::chargeEdits() const
{
    return {ledYunFei, ledShuiJin, ledHuiKou, ledQiTa};
}

void TDocumentForm::setEditState(int state)
{
    m_state = state;
    // The state is also exposed as the dynamic property Tag.
    setProperty("Tag", state);
}

void TDocumentForm::setStatus(int status)
{
    m_status = status;
    // Statuses outside 0..2 clear the label.
    labTag->setText(status >= 0 && status <= 2 ? m_kind.statusLabel[status] : QString());
}

// enable locks or unlocks the header, the charges and the grid. clear also resets the form to a
// blank document: today's date, no lines, blank totals and labels.
void TDocumentForm::SetEditMode(bool enable, bool clear)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cboArea, edOrderNo, dtDate, cboCompany, cboLingLiao, edRemark, btnQryCompany, cboISXJ})
        w->setEnabled(enable);
    for (TLabeledEdit* e : chargeEdits())
        e->setEnabled(enable);
    sGrid->setEditing(enable);
    if (!clear)
        return;
    panProduct->hide();
    edOrderNo->clear();
    dtDate->setDate(QDate::currentDate());
    cboCompany->setEditText(QString());
    cboLingLiao->setEditText(QString());
    cboArea->setEditText(QString());
    edRemark->clear();
    for (TLabeledEdit* e : chargeEdits())
        e->setText(QString());
    // Cash is preselected only when the session supplies a default and that default returns 1.
    cboISXJ->setCurrentIndex(m_session.cashDefault && m_session.cashDefault() == 1 ? 1 : 0);
    m_lines->clear();
    for (TLabeledEdit* e : {ledMoney, ledShiShou, ledMoney1, ledMoney2})
        e->setText(QString());
    labTag->clear();
    labRow->clear();
    labScan->clear();
}

void TDocumentForm::loadDocument(const Document& doc)
{
    // Clears first, so no value or line from the previous document survives.
    SetEditMode(false, true);
    edOrderNo->setText(doc.orderNo);
    dtDate->setDate(doc.orderDate);
    cboCompany->setEditText(doc.company);
    cboLingLiao->setEditText(doc.requisitioner);
    edRemark->setText(doc.remark);
    cboISXJ->setCurrentIndex(doc.xjTag == 1 ? 1 : 0);
    ledYunFei->setText(FormatMoney(doc.yunFei));
    ledShuiJin->setText(FormatMoney(doc.shuiJin));
    ledHuiKou->setText(FormatMoney(doc.huiKou));
    ledQiTa->setText(FormatMoney(doc.qiTa));
    m_maker = doc.maker;
    labZhiBiao->setText(QStringLiteral("制单：") + doc.maker);
    m_lines->setLines(doc.lines);
    // The money total comes from the stored document rather than the lines. The paid amount is
    // derived from it and the stored tax and other charges. Only the stocktake totals are summed
    // from the loaded lines.
    ledMoney->setText(FormatMoney(doc.allMoney));
    ledShiShou->setText(FormatMoney(PaidAmount(m_kind, doc.allMoney, doc.shuiJin, doc.qiTa)));
    if (m_kind.totals == DocumentKind::Totals::Counted)
        showCountedTotals(m_lines, ledMoney1, ledMoney2);
    labRow->setText(m_lines->rowCountText());
    setStatus(doc.status);
    // m_originalNo and m_loaded keep the document exactly as it was loaded.
    m_originalNo = doc.orderNo;
    m_loaded = doc;
    setEditState(EditState::Loaded);
}

bool TDocumentForm::isEditing() const
{
    return m_state == EditState::Adding || m_state == EditState::Editing;
}

QVariantList TDocumentForm::workValues() const
{
    // The area only narrows the company list; the number is not typed.
    return FieldValues({dtDate, cboCompany, cboLingLiao, edRemark, cboISXJ, cboOrderType, ledYunFei, ledShuiJin, ledHuiKou,
                        ledQiTa, sGrid});
}

bool TDocumentForm::saveWork()
{
    // Reports success only when btnSaveClick ends in the Saved state; a refused save gives false.
    btnSaveClick();
    return m_state == EditState::Saved;
}

void TDocumentForm::updateTotals()
{
    // The row count always updates. Totals update only while the lines are editable, so a loaded
    // document keeps its stored totals.
    labRow->setText(m_lines->rowCountText());
    if (!m_lines->isEditable())
        return;
    if (m_kind.totals == DocumentKind::Totals::Counted) {
        showCountedTotals(m_lines, ledMoney1, ledMoney2);
        return;
    }
    ledMoney->setText(FormatMoney(m_lines->total()));
    updatePaid();
}

void TDocumentForm::updatePaid()
{
    // A read-only form with a blank money total writes nothing, so a cleared form stays blank.
    if (ledMoney->text().isEmpty() && !m_lines->isEditable())
        return;
    double money = 0;
    ParseNumberText(ledMoney->text(), &money);
    ledShiShou->setText(FormatMoney(PaidAmount(m_kind, money, numberIn(ledShuiJin), numberIn(ledQiTa))));
}

Document TDocumentForm::documentFromForm() const
{
    Document d;
    d.orderNo = edOrderNo->text().trimmed();
    d.orderDate = dtDate->date();
    d.company = cboCompany->currentText().trimmed();
    d.requisitioner = cboLingLiao->currentText().trimmed();
    // The maker is always the current operator, not the loaded document's maker kept in m_maker.
    d.maker = currentOperator().EName;
    d.remark = edRemark->text();
    d.xjTag = cboISXJ->currentIndex() == 1 ? 1 : 0;
    d.yunFei = numberIn(ledYunFei);
    d.shuiJin = numberIn(ledShuiJin);
    d.huiKou = numberIn(ledHuiKou);
    d.qiTa = numberIn(ledQiTa);
    if (m_kind.hasOrderType)
        d.orderType = cboOrderType->currentText();
    // The status is the one the form shows. The lines and allMoney come from the model, so
    // allMoney is the line total without the charges.
    d.status = m_status;
    d.lines = m_lines->lines();
    d.allMoney = m_lines->total();
    return d;
}

}  // namespace qf
