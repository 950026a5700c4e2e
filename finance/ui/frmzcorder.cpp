/*
 * Expense voucher (支出单) form: a header of date, area, payee, cash flag and remark above a
 * TStringGrid of subject, summary and amount lines, with add, edit, save, delete, post, void, find
 * and print commands. The edit state (m_state, also written to the Tag property) and the status
 * (m_status, shown in labTag) decide which commands act. VoucherStore does the database work, and
 * its Refusal exceptions become messages and moves of the focus. m_filling silences the grid's
 * itemChanged handling while code writes cells. m_voucherNo is the voucher saved or loaded, kept
 * apart from the number shown while adding.
 */
#include "finance/ui/frmzcorder.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/lookup.h"
#include "common/numbering.h"
#include "common/refusal.h"
#include "common/ui/busycursor.h"
#include "common/ui/combos.h"
#include "common/ui/editchecks.h"
#include "common/ui/enterkey.h"
#include "common/ui/gridroutines.h"
#include "common/ui/messages.h"
#include "common/ui/stringgrid.h"
#include "finance/ui/frmzcorderfind.h"
#include "finance/voucherprint.h"
#include "masterdata/areas.h"
#include "masterdata/companies.h"
#include "masterdata/ui/areacompanies.h"
#include "masterdata/ui/frmcompanyqry.h"
#include "masterdata/ui/screenframe.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace qf {

namespace {

// The subject cell: an editable list of the subjects of table KeMu.
// Choosing a subject from the list puts it into the cell and moves on to
// the description (`chosen` with the row).
class SubjectDelegate : public QStyledItemDelegate {
public:
    // The callback runs after a subject is picked from the list, with the delegate's row number.
    SubjectDelegate(std::function<void(int row)> chosen, QObject* parent)
        : QStyledItemDelegate(parent), m_chosen(std::move(chosen))
    {
    }
    // Each editor is filled from KeMu when the cell opens, so subjects added since then appear
    // without reopening the window.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cboKMName"));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        FillCombo(combo, QStringLiteral("KeMu"), QStringLiteral("KMName"), QStringLiteral(" Order by KMNo"));
        // An empty list says where subjects come from; any text can still be typed.
        if (combo->count() == 0) {
            combo->lineEdit()->setPlaceholderText(QStringLiteral("（没有科目，请在支出科目设置中添加）"));
            combo->setToolTip(QStringLiteral("还没有支出科目：请在“支出科目设置”中添加，或直接输入科目名称。"));
        }
        // createEditor is const, but the delegate's signals and m_chosen are used from the
        // handler; the row is fixed when the editor is created.
        auto* self = const_cast<SubjectDelegate*>(this);
        const int row = index.row();
        // Only a pick from the list triggers this. The text is committed before the editor closes,
        // and m_chosen runs last, so the cell already holds the subject when the focus moves on.
        connect(combo, &QComboBox::activated, self, [self, combo, row] {
            emit self->commitData(combo);
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
            self->m_chosen(row);
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The editor opens on the cell's current text, even when that text is not in the list.
        static_cast<QComboBox*>(editor)->setEditText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The trimmed text is stored, whether or not it is one of the listed subjects.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText().trimmed());
    }

private:
    std::function<void(int row)> m_chosen;
};

// Rounds with roundMoney and prints two decimals, e.g. a rounded 12.3 becomes "12.30".
QString money(double v)
{
    return QString::number(roundMoney(v), 'f', 2);
}

}  // namespace

TfrmZCOrder::TfrmZCOrder(CashDefault cashDefault, QWidget* parent)
    : QWidget(parent), UnsavedWork(this), m_cashDefault(std::move(cashDefault))
{
    setObjectName(QStringLiteral("TfrmZCOrder"));
    setWindowTitle(QStringLiteral("支出单管理"));
    // Order matters: the widgets must exist before the combos are filled and the form is cleared,
    // and the header starts locked in Idle with no status.
    build();
    EnterMovesFocus(this);
    KeepEnterKey(sGrid);
    fillCombos();
    clearForm();
    enableHeader(false);
    setEditState(VoucherState::Idle);
    setStatus(VoucherStatus::None);
    resize(960, 600);
}

void TfrmZCOrder::build()
{
    auto* layout = new QVBoxLayout(this);
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto* buttons = new QHBoxLayout;
    // A null slot leaves the button unconnected; 退出 is wired to close separately.
    auto button = [&](const char* name, const QString& caption, void (TfrmZCOrder::*slot)()) {
        auto* b = named(new QPushButton(caption, this), name);
        buttons->addWidget(b);
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("增加&A"), &TfrmZCOrder::btnAddClick);
    btnEdit = button("btnEdit", QStringLiteral("修改&M"), &TfrmZCOrder::btnEditClick);
    btnSave = button("btnSave", QStringLiteral("保存&S"), &TfrmZCOrder::btnSaveClick);
    btnDel = button("btnDel", QStringLiteral("删除&R"), &TfrmZCOrder::btnDelClick);
    btnIn = button("btnIn", QStringLiteral("入帐&I"), &TfrmZCOrder::btnInClick);
    SpeedButton8 = button("SpeedButton8", QStringLiteral("作废&Z"), &TfrmZCOrder::SpeedButton8Click);
    btnFind = button("btnFind", QStringLiteral("查询&F"), &TfrmZCOrder::btnFindClick);
    btnPrint = button("btnPrint", QStringLiteral("打印预览&P"), &TfrmZCOrder::btnPrintClick);
    btnExit = button("btnExit", QStringLiteral("退出&X"), nullptr);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* title = new QLabel(QStringLiteral("支出单"), this);
    QFont f = title->font();
    f.setPointSize(18);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* head = new QGridLayout;
    edOrderNo = named(new QLineEdit(this), "edOrderNo");
    edOrderNo->setReadOnly(true);
    dtDate = named(new QDateEdit(this), "dtDate");
    dtDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtDate->setCalendarPopup(true);
    cboArea = named(new QComboBox(this), "cboArea");
    cboCompany = named(new QComboBox(this), "cboCompany");
    for (QComboBox* c : {cboArea, cboCompany}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    // Payee names are limited to 50 characters.
    cboCompany->lineEdit()->setMaxLength(50);
    btnQryCompany = named(new QPushButton(QStringLiteral("..."), this), "btnQryCompany");
    btnQryCompany->setFixedWidth(30);
    cboISXJ = named(new QComboBox(this), "cboISXJ");
    // Index 1 (是) alone means cash settlement; voucherFromForm and loadVoucher map xjTag to and
    // from this index.
    cboISXJ->addItems({QStringLiteral("否"), QStringLiteral("是")});
    edRemark = named(new QLineEdit(this), "edRemark");
    edRemark->setMaxLength(100);
    labTag = named(new QLabel(this), "labTag");
    labTag->setStyleSheet(QStringLiteral("color: red;"));
    labTag->setMinimumWidth(70);
    head->addWidget(new QLabel(QStringLiteral("单号："), this), 0, 0);
    head->addWidget(edOrderNo, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("日期："), this), 0, 2);
    head->addWidget(dtDate, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("区      域："), this), 0, 4);
    head->addWidget(cboArea, 0, 5);
    head->addWidget(labTag, 0, 6);
    head->addWidget(new QLabel(QStringLiteral("收款单位名称:\n（或姓名）"), this), 1, 0);
    auto* payee = new QHBoxLayout;
    payee->addWidget(cboCompany, 1);
    payee->addWidget(btnQryCompany);
    head->addLayout(payee, 1, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("是否现结单:"), this), 1, 4);
    head->addWidget(cboISXJ, 1, 5);
    head->addWidget(new QLabel(QStringLiteral("备注："), this), 2, 0);
    head->addWidget(edRemark, 2, 1, 1, 5);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);
    layout->addLayout(head);

    buildGrid();
    layout->addWidget(sGrid, 1);
    auto* foot = new QHBoxLayout;
    labRow = named(new QLabel(this), "labRow");
    labZhiBiao = named(new QLabel(QStringLiteral("制单："), this), "labZhiBiao");
    ledMoney = named(new QLineEdit(this), "ledMoney");
    ledMoney->setReadOnly(true);
    ledMoney->setMaximumWidth(140);
    labRow->setMinimumWidth(100);
    labZhiBiao->setMinimumWidth(160);
    foot->addWidget(labRow);
    foot->addStretch();
    foot->addWidget(labZhiBiao);
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("金额合计："), this));
    foot->addWidget(ledMoney);
    layout->addLayout(foot);

    connect(cboArea->lineEdit(), &QLineEdit::editingFinished, this, [this] { checkArea(); });
    connect(cboCompany->lineEdit(), &QLineEdit::editingFinished, this, [this] { checkCompany(); });
    CheckOnAlt(cboCompany->lineEdit(), [this] { return checkCompany(); });
    connect(btnQryCompany, &QPushButton::clicked, this, &TfrmZCOrder::pickCompany);
}

void TfrmZCOrder::buildGrid()
{
    // Row 0 holds the titles and data rows start at 1 in every loop here; column 0 is a narrow
    // lead column before subject, summary and amount.
    sGrid = new TStringGrid(4, 2, this);
    sGrid->setObjectName(QStringLiteral("sGrid"));
    sGrid->setTitles({QStringLiteral("科目"), QStringLiteral("摘要"), QStringLiteral("金额")});
    sGrid->setColWidth(0, 12);
    sGrid->setColWidth(ColSubject, 123);
    sGrid->setColWidth(ColSummary, 586);
    sGrid->setColWidth(ColMoney, 108);
    sGrid->verticalHeader()->setDefaultSectionSize(25);
    // The grid's column numbers (ColSubject and so on) are one above the QTableWidget's own
    // columns, as the itemChanged handler's +1 also shows, hence the −1 here.
    sGrid->setItemDelegateForColumn(ColSubject - 1, new SubjectDelegate(
                                                         [this](int row) {
                                                             // After the editor has gone.
                                                             QTimer::singleShot(0, this, [this, row] {
                                                                 FocusGridCell(sGrid, ColSummary, row + 1);
                                                             });
                                                         },
                                                         sGrid));
    EnableTitleSort(sGrid);
    sGrid->installEventFilter(this);
    // Writes made by code under m_filling are ignored; an edit in the amount column is reformatted
    // and totalled through amountEdited with the grid row number.
    connect(sGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling)
            return;
        if (item->column() + 1 == ColMoney)
            amountEdited(item->row() + 1);
        updateRowCount();
    });
    connect(sGrid, &QTableWidget::currentCellChanged, this, [this] { updateRowCount(); });
    // Leaving the grid (not for one of its cell editors) drops the blank lines.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inGrid = [this](QWidget* w) { return w && (w == sGrid || sGrid->isAncestorOf(w)); };
        if (inGrid(old) && now && !inGrid(now) && !sGrid->isReadOnly())
            QTimer::singleShot(0, this, [this] {
                if (!sGrid->isReadOnly())
                    dropBlankLines();
            });
    });
}

TfrmZCOrder::~TfrmZCOrder()
{
    // Closing the window moves the focus while its parts are going: no
    // field is checked and no line dropped then.
    disconnect(m_focusWatch);
    // Cuts every connection from each combo's line edit to this window, so editingFinished during
    // teardown runs no check.
    for (QComboBox* c : {cboArea, cboCompany})
        c->lineEdit()->disconnect(this);
}

void TfrmZCOrder::dropBlankLines()
{
    // m_filling keeps the row packing from reaching itemChanged; the total and the row count are
    // refreshed afterwards.
    m_filling = true;
    PackGridRows(sGrid, {ColSubject, ColSummary, ColMoney});
    m_filling = false;
    updateTotal();
    updateRowCount();
}

void TfrmZCOrder::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        MaximiseInFrame(this);
    }
}

bool TfrmZCOrder::eventFilter(QObject* watched, QEvent* e)
{
    // Key presses aimed at sGrid go to gridKey; a true result swallows the key.
    if (watched == sGrid && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        return gridKey(k->key(), k->modifiers());
    }
    return QWidget::eventFilter(watched, e);
}

bool TfrmZCOrder::gridKey(int key, Qt::KeyboardModifiers mods)
{
    // A read-only grid lets every key through unchanged.
    if (sGrid->isReadOnly())
        return false;
    // Row and column are clamped to 1, so a current cell in the title row or the lead column
    // counts as the first data cell.
    const int row = std::max(sGrid->Row(), 1);
    const int col = std::max(sGrid->Col(), 1);
    const bool ctrl = mods & Qt::ControlModifier;
    const bool last = row == sGrid->RowCount() - 1;
    if (ctrl && key == Qt::Key_A) {
        Addgridrow(sGrid);
        sGrid->MoveTo(ColSubject, sGrid->RowCount() - 1);
        return true;
    }
    if (ctrl && key == Qt::Key_I) {
        InsertGridRow(sGrid, row);
        sGrid->MoveTo(ColSubject, row);
        return true;
    }
    if (ctrl && key == Qt::Key_D) {
        delgridrow(sGrid, row);
        updateTotal();
        updateRowCount();
        return true;
    }
    // Enter walks right until the amount and then to the next line's subject, appending a line on
    // the last row. For example, with RowCount 3 on row 2, Enter in the amount adds row 3 and
    // moves to its subject.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (col < ColMoney) {
            sGrid->MoveTo(col + 1, row);
        } else {
            if (last)
                Addgridrow(sGrid);
            sGrid->MoveTo(ColSubject, row + 1);
        }
        return true;
    }
    // Down on the last line appends one and keeps the column.
    if (key == Qt::Key_Down && last) {
        Addgridrow(sGrid);
        sGrid->MoveTo(col, row + 1);
        return true;
    }
    return false;
}

void TfrmZCOrder::fillCombos()
{
    FillCombo(cboArea, QStringLiteral("Area"), QStringLiteral("AName"), QStringLiteral(" Order by ANo"));
    // Payees are the distinct CName values with CTag=1, unlike the CTag=0 lists of the other
    // windows.
    FillComboDistinct(cboCompany, QStringLiteral("Company"), QStringLiteral("CName"), QStringLiteral("CTag=1"));
}

void TfrmZCOrder::clearForm()
{
    m_filling = true;
    edOrderNo->clear();
    edRemark->clear();
    dtDate->setDate(QDate::currentDate());
    cboArea->setEditText(QString());
    cboCompany->setEditText(QString());
    // m_cashDefault may be empty; only a result of 1 preselects 是.
    cboISXJ->setCurrentIndex(m_cashDefault && m_cashDefault() == 1 ? 1 : 0);
    ClearGrid(sGrid);
    ledMoney->clear();
    labTag->clear();
    labRow->clear();
    m_filling = false;
}

void TfrmZCOrder::enableHeader(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{dtDate, cboArea, cboCompany, btnQryCompany, cboISXJ, edRemark})
        w->setEnabled(enable);
    // The order number field stays read-only in every state; the grid's read-only flag follows the
    // header.
    sGrid->setReadOnly(!enable);
}

void TfrmZCOrder::setEditState(int state)
{
    m_state = state;
    // The Tag property carries the same value as m_state for code that reads the Tag.
    setProperty("Tag", state);
}

void TfrmZCOrder::setStatus(int status)
{
    m_status = status;
    labTag->setText(VoucherStatusText(status));
}

bool TfrmZCOrder::checkArea()
{
    // A locked area field passes without checking.
    if (!cboArea->isEnabled())
        return true;
    return CheckAreaAndListCompanies(this, cboArea, cboCompany, 1, QStringLiteral("请输入正确的区域编号或名称！"));
}

bool TfrmZCOrder::checkCompany()
{
    // Empty text or a locked field passes. An unknown payee shows the message, takes the focus
    // back and fails; a known one is replaced by the stored name; a database error fails after its
    // message.
    const QString text = cboCompany->currentText().trimmed();
    if (text.isEmpty() || !cboCompany->isEnabled())
        return true;
    try {
        const std::optional<QString> name = VoucherStore(DM().AdoConn).findPayee(text);
        if (!name) {
            ShowInfo(QStringLiteral("请输入正确的供应商编号或名称！"), this);
            cboCompany->setFocus();
            return false;
        }
        cboCompany->setEditText(*name);
        return true;
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
}

void TfrmZCOrder::pickCompany()
{
    TfrmCompanyQry picker(this);
    picker.setKind(CompanyKind::Supplier);
    if (picker.exec() == QDialog::Accepted)
        cboCompany->setEditText(picker.selectedRecord().value(QStringLiteral("CName")).toString());
}

void TfrmZCOrder::amountEdited(int row)
{
    const QString text = sGrid->Cells(ColMoney, row).trimmed();
    // An empty cell or a lone "-" counts as unfinished input: nothing is parsed, but the total is
    // refreshed.
    if (text.isEmpty() || text == QLatin1String("-")) {
        updateTotal();
        return;
    }
    try {
        // A valid amount is rewritten in two-decimal form under m_filling, so the rewrite does not
        // call this method again.
        const double v = ParseVoucherAmount(text);
        m_filling = true;
        sGrid->setCell(ColMoney, row, money(v));
        m_filling = false;
    } catch (const Refusal& r) {
        // A refused amount is cleared, its message shown and the focus put back on the cell.
        m_filling = true;
        sGrid->setCell(ColMoney, row, QString());
        m_filling = false;
        ShowInfo(r.message(), this);
        FocusGridCell(sGrid, ColMoney, row);
    }
    updateTotal();
}

void TfrmZCOrder::updateTotal()
{
    ledMoney->setText(money(VoucherTotal(voucherFromForm().lines)));
}

void TfrmZCOrder::updateRowCount()
{
    // RowCount counts the title row. A single blank line shows no count; RowCount 4 shows "共 3 行".
    const int rows = sGrid->RowCount() - 1;
    const bool blank = rows == 1 && sGrid->Cells(ColSubject, 1).trimmed().isEmpty() &&
                       sGrid->Cells(ColSummary, 1).trimmed().isEmpty() && sGrid->Cells(ColMoney, 1).trimmed().isEmpty();
    labRow->setText(blank ? QString() : QStringLiteral("共 %1 行").arg(rows));
}

ExpenseVoucher TfrmZCOrder::voucherFromForm() const
{
    ExpenseVoucher v;
    v.orderNo = edOrderNo->text().trimmed();
    v.orderDate = dtDate->date();
    v.company = cboCompany->currentText().trimmed();
    v.handleMan = m_handleMan;
    v.maker = m_maker;
    v.remark = edRemark->text();
    v.xjTag = cboISXJ->currentIndex() == 1 ? 1 : 0;
    v.status = m_status;
    // Every data row becomes a line, blank ones too. An amount is set only when its text parses,
    // after roundMoney, and the total is computed from the lines.
    for (int r = 1; r < sGrid->RowCount(); ++r) {
        VoucherLine l;
        l.subject = sGrid->Cells(ColSubject, r);
        l.summary = sGrid->Cells(ColSummary, r);
        double amount = 0;
        const QString text = sGrid->Cells(ColMoney, r).trimmed();
        if (!text.isEmpty() && text != QLatin1String("-") && ParseNumberText(text, &amount))
            l.amount = roundMoney(amount);
        v.lines.push_back(std::move(l));
    }
    v.allMoney = VoucherTotal(v.lines);
    return v;
}

void TfrmZCOrder::loadVoucher(const ExpenseVoucher& v)
{
    clearForm();
    m_filling = true;
    edOrderNo->setText(v.orderNo);
    // An invalid stored date shows as today.
    dtDate->setDate(v.orderDate.isValid() ? v.orderDate : QDate::currentDate());
    cboCompany->setEditText(v.company);
    edRemark->setText(v.remark);
    cboISXJ->setCurrentIndex(v.xjTag == 1 ? 1 : 0);
    // Always at least one data row below the title row: a voucher with no lines gives RowCount 2.
    sGrid->SetRowCount(std::max<int>(int(v.lines.size()), 1) + 1);
    for (int i = 0; i < int(v.lines.size()); ++i) {
        const VoucherLine& l = v.lines[size_t(i)];
        sGrid->setCell(ColSubject, i + 1, l.subject);
        sGrid->setCell(ColSummary, i + 1, l.summary);
        // A line without an amount gets an empty cell.
        sGrid->setCell(ColMoney, i + 1, l.amount ? money(*l.amount) : QString());
    }
    m_filling = false;
    m_maker = v.maker;
    m_handleMan = v.handleMan;
    labZhiBiao->setText(QStringLiteral("制单：") + m_maker);
    // The loaded number becomes the target of delete, post and void; the header stays locked until
    // 修改.
    m_voucherNo = v.orderNo;
    enableHeader(false);
    setEditState(VoucherState::Loaded);
    setStatus(v.status);
    updateTotal();
    updateRowCount();
}

void TfrmZCOrder::btnAddClick()
{
    // Unsaved typing is settled first; then the next number is fetched before anything changes, so
    // a database error leaves the shown voucher intact.
    if (!resolveUnsaved())
        return;
    QString next;
    try {
        next = GetOrderNo(DM().AdoConn, Kind::ZCOrder).value_or(QString());
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return;
    }
    m_maker = currentOperator().EName;
    labZhiBiao->setText(QStringLiteral("制单：") + m_maker);
    // The state is set before clearForm and the maker label after it only because clearForm never
    // touches labZhiBiao. A new voucher starts with status Saved, and m_voucherNo is left
    // unchanged.
    setEditState(VoucherState::Adding);
    clearForm();
    setStatus(VoucherStatus::Saved);
    enableHeader(true);
    m_handleMan = currentOperator().EName;
    edOrderNo->setText(next);
    dtDate->setFocus();
    // The filled-in form becomes the baseline for unsaved-work detection.
    markClean();
}

void TfrmZCOrder::btnEditClick()
{
    // Only a voucher loaded or just saved can be edited, and only while its status is not above
    // Saved.
    if (m_state != VoucherState::Loaded && m_state != VoucherState::Saved)
        return;
    if (m_status > VoucherStatus::Saved) {
        ShowInfo(QStringLiteral("此单已入账，不能修改！"), this);
        return;
    }
    enableHeader(true);
    setEditState(VoucherState::Editing);
    markClean();
}

bool TfrmZCOrder::isEditing() const
{
    return m_state == VoucherState::Adding || m_state == VoucherState::Editing;
}

QVariantList TfrmZCOrder::workValues() const
{
    // The area only narrows the payee list.
    return FieldValues({dtDate, cboCompany, cboISXJ, edRemark, sGrid});
}

bool TfrmZCOrder::saveWork()
{
    // Reports success only when the save reached the Saved state; a refusal or an error leaves the
    // form as it was.
    btnSaveClick();
    return m_state == VoucherState::Saved;
}

void TfrmZCOrder::btnSaveClick()
{
    if (m_state != VoucherState::Adding && m_state != VoucherState::Editing)
        return;
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != sGrid && sGrid->isAncestorOf(focus))
        sGrid->setFocus();  // the open cell editor hands its text over
    // Blank lines are dropped before the form is read, so they never reach the store.
    dropBlankLines();
    ExpenseVoucher v = voucherFromForm();
    const bool adding = m_state == VoucherState::Adding;
    try {
        BusyCursor busy;
        // Editing passes the stored number and adding passes an empty one; the number, payee,
        // total and maker shown afterwards are read back from v.
        VoucherStore(DM().AdoConn).save(v, currentOperator(), adding ? QString() : m_voucherNo);
    } catch (const Refusal& r) {
        // A refusal of a grid line names the line (0-based, hence + 1) and its column by field
        // name; KeMu and Summary map to their columns, anything else to the amount.
        if (r.field() == QLatin1String("sGrid") && r.row() >= 0) {
            ShowInfo(r.message(), this);
            const int col = r.column() == u"KeMu" ? ColSubject : r.column() == u"Summary" ? ColSummary : ColMoney;
            FocusGridCell(sGrid, col, r.row() + 1);
        } else {
            ShowRefusal(r, this);
        }
        if (!adding)
            showStoredStatus();  // posted or deleted meanwhile
        return;
    } catch (const VoucherWriteError& e) {
        // part() tells whether the header or the lines failed and picks the message for each.
        ShowSqlError(e, this,
                     e.part() == VoucherWriteError::Header ? QStringLiteral("请输入正确的单据信息！")
                                                           : QStringLiteral("请输入正确的支出单明细！"));
        return;
    } catch (const SqlError& e) {
        ShowSqlError(e, this, QStringLiteral("无法保存此单,请重试！"));
        return;
    }
    edOrderNo->setText(v.orderNo);
    cboCompany->setEditText(v.company);
    ledMoney->setText(money(v.allMoney));
    m_voucherNo = v.orderNo;
    m_maker = v.maker;
    labZhiBiao->setText(QStringLiteral("制单：") + m_maker);
    // After saving, the voucher is locked again and its status is Saved.
    setEditState(VoucherState::Saved);
    enableHeader(false);
    setStatus(VoucherStatus::Saved);
    ShowInfo(adding ? QStringLiteral("   此单已保存！   ") : QStringLiteral(" 此单已保存！     "), this);
}

void TfrmZCOrder::btnDelClick()
{
    // Only a voucher saved or loaded here, never the number 增加 proposed.
    if (m_voucherNo.isEmpty() || (m_state != VoucherState::Loaded && m_state != VoucherState::Saved))
        return;
    // A posted or voided voucher cannot be deleted.
    if (m_status > VoucherStatus::Saved) {
        ShowInfo(QStringLiteral("此单已入账，不能删除！"), this);
        return;
    }
    if (!Confirm(QStringLiteral("确定要删除此单吗？"), this))
        return;
    if (!changeStatus([this](const VoucherStore& s) { s.remove(m_voucherNo); }))
        return;
    ShowInfo(QStringLiteral("此单删除成功！"), this);
    clearForm();
    // After deleting, the form is blank with no target, so delete, post and void do nothing until
    // one is added or loaded.
    m_voucherNo.clear();
    setEditState(VoucherState::Idle);
    setStatus(VoucherStatus::None);
}

bool TfrmZCOrder::changeStatus(const std::function<void(const VoucherStore&)>& change)
{
    // Any Refusal or SqlError is shown, then the stored status is read back so labTag matches the
    // database; false tells the caller to skip its success steps.
    try {
        BusyCursor busy;
        change(VoucherStore(DM().AdoConn));
        return true;
    } catch (const Refusal& r) {
        ShowRefusal(r, this);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
    showStoredStatus();
    return false;
}

void TfrmZCOrder::showStoredStatus()
{
    try {
        // None keeps the label unchanged, and a database error here is ignored so the message
        // already shown stands.
        const int now = VoucherStore(DM().AdoConn).status(m_voucherNo);
        if (now != VoucherStatus::None)
            setStatus(now);
    } catch (const SqlError&) {
    }
}

void TfrmZCOrder::btnInClick()
{
    // The right is checked first, then the state, the status and finally that the voucher is saved
    // and not being edited.
    if (!HasRight(Right::ExpenseVoucherPost, false, this))
        return;
    if (m_state == VoucherState::Idle)
        return;
    if (m_status != VoucherStatus::Saved) {
        ShowInfo(QStringLiteral("对不起，此单已入账！"), this);
        return;
    }
    if (m_state == VoucherState::Adding || m_state == VoucherState::Editing || m_voucherNo.isEmpty()) {
        ShowInfo(QStringLiteral("请先保存此单，再入账！"), this);
        return;
    }
    if (!Confirm(QStringLiteral("确定要将此单入账吗？"), this))
        return;
    if (!changeStatus([this](const VoucherStore& s) { s.post(m_voucherNo); }))
        return;
    // The status becomes Posted only after the store accepted the change.
    setStatus(VoucherStatus::Posted);
    ShowInfo(QStringLiteral("此单入账成功！"), this);
}

void TfrmZCOrder::SpeedButton8Click()
{
    if (!HasRight(Right::ExpenseVoucherVoid, false, this))
        return;
    if (m_state == VoucherState::Idle || m_voucherNo.isEmpty())
        return;
    // Only a Posted voucher can be voided; Saved and Voided get their own messages, and any other
    // status returns silently.
    if (m_status == VoucherStatus::Saved) {
        ShowInfo(QStringLiteral("此单还未入账，不能作废！"), this);
        return;
    }
    if (m_status == VoucherStatus::Voided) {
        ShowInfo(QStringLiteral("此单已作废！"), this);
        return;
    }
    if (m_status != VoucherStatus::Posted || !Confirm(QStringLiteral("您确定要将此单作废吗？"), this))
        return;
    if (!changeStatus([this](const VoucherStore& s) { s.voidVoucher(m_voucherNo); }))
        return;
    setStatus(VoucherStatus::Voided);
    ShowInfo(QStringLiteral("此单作废成功！"), this);
}

void TfrmZCOrder::btnFindClick()
{
    if (!resolveUnsaved())
        return;
    // Created once and reused, so the search dialog keeps its criteria between uses; a chosen
    // number that loads nothing leaves the form as it is.
    if (!m_finder) {
        m_finder = new TfrmZCOrderFind(windowTitle() + QStringLiteral("查询"), this);
        m_finder->setOnChosen([this](const QString& no) {
            try {
                if (const std::optional<ExpenseVoucher> v = VoucherStore(DM().AdoConn).load(no))
                    loadVoucher(*v);
            } catch (const SqlError& e) {
                ShowSqlError(e, this);
            }
        });
    }
    m_finder->exec();
}

void TfrmZCOrder::btnPrintClick()
{
    // Nothing prints while adding or editing, nor when the first line has no subject.
    if (m_state == VoucherState::Adding || m_state == VoucherState::Editing) {
        ShowInfo(QStringLiteral("  请先保存此单！     "), this);
        return;
    }
    if (sGrid->Cells(ColSubject, 1).trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("  请先新增或查询！  "), this);
        return;
    }
    if (m_voucherNo.isEmpty())
        return;
    // Renders from the form's current contents, not from a fresh read of the store.
    ShowPreview(RenderVoucher(voucherFromForm()), this, {.maximized = true, .fitWidth = true});
}

}  // namespace qf
