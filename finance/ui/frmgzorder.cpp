/*
 * Edits one employee's piecework lines for one month. checkEmployee resolves a typed name and
 * stores the number in m_eno. Choosing an employee, or a month once one is known, runs loadSheet,
 * which loads from PieceworkStore. loadSheet records the month, number and name of the sheet on
 * display in m_month, m_sheetEno and m_sheetEName. State 0 is read-only, 1 is a new sheet and 2 is
 * editing a loaded one; save, delete, post and preview act on the recorded sheet, not on the
 * boxes. Each row's deduction and total come from WageDeduction and LineWage through the model's
 * recompute.
 */
#include "finance/ui/frmgzorder.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/ui/messages.h"
#include "finance/pieceworkprint.h"
#include "finance/sheetlock.h"
#include "finance/ui/monthsheet.h"
#include "masterdata/ui/screenframe.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf {

namespace {

using K = SheetColumn;
// The order must match the Col enum, lineOf and showSheet. YKMoney and HJMoney are computed, not
// typed.
std::vector<SheetColumn> wageColumns()
{
    return {{"GZDay", "日期", 49, K::Text},        {"PGNo", "派工单号", 77, K::Text},
            {"GXNo", "工序号", 68, K::Text},       {"GXName", "工序名称", 118, K::Text},
            {"Price", "单价", 48, K::Number},      {"GXCount", "数量", 49, K::Number},
            {"BeiShu", "倍数", 52, K::Number},     {"FPCount", "废品数量", 73, K::Number},
            {"CenBen", "成本价", 73, K::Number},   {"YKMoney", "应扣金额", 74, K::Computed},
            {"HJMoney", "合计", 83, K::Computed}};
}

enum Col { cDay, cPG, cGXNo, cGXName, cPrice, cCount, cBeiShu, cFP, cCenBen, cYK, cHJ };

// cYK is not read: the line holds no deduction field. HJMoney is taken from the grid as shown.
WageLine lineOf(const SheetModel& m, int r)
{
    WageLine l;
    l.GZDay = m.text(r, cDay);
    l.PGNo = m.text(r, cPG);
    l.GXNo = m.text(r, cGXNo);
    l.GXName = m.text(r, cGXName);
    l.Price = m.number(r, cPrice);
    l.GXCount = m.number(r, cCount);
    l.BeiShu = m.number(r, cBeiShu);
    l.FPCount = m.number(r, cFP);
    l.CenBen = m.number(r, cCenBen);
    l.HJMoney = m.number(r, cHJ);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

TfrmGZOrder::TfrmGZOrder(QWidget* parent) : QWidget(parent), UnsavedWork(this)
{
    setObjectName(QStringLiteral("frmGZOrder"));
    setWindowTitle(QStringLiteral("计件工资流水帐"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    const QDate today = QDate::currentDate();
    cboYear->addItems({QString::number(today.year() - 1), QString::number(today.year())});
    cboYear->setEditText(QString::number(today.year()));
    // Unlike the pay window, the month box starts on the current month.
    cboMonth->setCurrentIndex(today.month() - 1);
    try {
        // If reading the names fails, the error is shown and the list stays empty, but the window
        // still opens.
        cboEmployee->addItems(WageEmployeeNames(DM().AdoConn));
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
    // No employee is chosen, so m_eno stays empty and changing the month loads nothing.
    cboEmployee->setCurrentIndex(-1);
    cboEmployee->setEditText(QString());
    clearSheet(false);
    setState(0);
}

void TfrmGZOrder::build()
{
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setEditable(true);
    cboMonth = new QComboBox(this);
    cboMonth->setObjectName(QStringLiteral("cboMonth"));
    for (int m = 1; m <= 12; ++m)
        cboMonth->addItem(QString::number(m));
    cboEmployee = new QComboBox(this);
    cboEmployee->setObjectName(QStringLiteral("cboEmployee"));
    cboEmployee->setEditable(true);
    cboEmployee->setInsertPolicy(QComboBox::NoInsert);
    cboEmployee->setMinimumWidth(120);
    labTag = new QLabel(this);
    labTag->setObjectName(QStringLiteral("labTag"));
    labTag->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    auto* top = new QHBoxLayout;
    top->addWidget(cboYear);
    top->addWidget(new QLabel(QStringLiteral("年"), this));
    top->addWidget(cboMonth);
    top->addWidget(new QLabel(QStringLiteral("月"), this));
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("姓名："), this));
    top->addWidget(cboEmployee);
    top->addSpacing(20);
    top->addWidget(labTag);
    top->addStretch();

    m_model = new SheetModel(wageColumns(), this);
    // Both computed cells are rewritten from the row after every edit, from the same WageLine.
    m_model->recompute = [](SheetModel& m, int r) {
        const WageLine l = lineOf(m, r);
        m.setNumber(r, cYK, WageDeduction(l));
        m.setNumber(r, cHJ, LineWage(l));
    };
    // A step is named by its number or by its name: typing one drops the other.
    connect(m_model, &SheetModel::edited, this, [this](int row, int col) {
        if (col == cGXNo)
            m_model->setText(row, cGXName, QString());
        else if (col == cGXName)
            m_model->setText(row, cGXNo, QString());
    });
    sGrid = new TSheetGrid(m_model, this);
    // On Enter in either step column with text, the step is looked up and true consumes the key.
    sGrid->enterHook = [this](int row, int col) {
        if ((col == cGXNo || col == cGXName) && !m_model->text(row, col).trimmed().isEmpty()) {
            lookupStep(row, col);
            return true;
        }
        return false;
    };
    connect(m_model, &SheetModel::sheetChanged, this, &TfrmGZOrder::refreshTotals);
    connect(sGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmGZOrder::refreshTotals);

    labRow = new QLabel(this);
    labRow->setObjectName(QStringLiteral("labRow"));
    labHJ1 = new QLabel(this);
    labHJ1->setObjectName(QStringLiteral("labHJ1"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(labRow);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("总计："), this));
    bottom->addWidget(labHJ1);

    btnEdit = button(this, "btnEdit", "修改&M");
    btnDel = button(this, "btnDel", "删除&R");
    btnSave = button(this, "btnSave", "保存&S");
    btnCancel = button(this, "btnCancel", "取消&C");
    btnIn = button(this, "btnIn", "入帐&I");
    SpeedButton1 = button(this, "SpeedButton1", "打印预览&P");
    btnExit = button(this, "btnExit", "退出&X");
    SpeedButton2 = button(this, "SpeedButton2", "全部入帐&I");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnEdit, btnDel, btnSave, btnCancel, btnIn, SpeedButton1, btnExit, SpeedButton2})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(sGrid, 1);
    v->addLayout(bottom);
    v->addLayout(buttons);

    // Leaving the box only resolves the name. Loading waits for activated. A blank box is skipped
    // so it raises no message.
    connect(cboEmployee->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!cboEmployee->currentText().trimmed().isEmpty())
            checkEmployee();
    });
    connect(cboEmployee, &QComboBox::activated, this, [this] {
        if (checkEmployee())
            loadSheet();
    });
    // A month change reloads only after an employee has been resolved.
    connect(cboMonth, &QComboBox::activated, this, [this] {
        if (!m_eno.isEmpty())
            loadSheet();
    });
    connect(btnEdit, &QPushButton::clicked, this, &TfrmGZOrder::btnEditClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmGZOrder::btnDelClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmGZOrder::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmGZOrder::btnCancelClick);
    connect(btnIn, &QPushButton::clicked, this, &TfrmGZOrder::btnInClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmGZOrder::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmGZOrder::SpeedButton2Click);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmGZOrder::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        MaximiseInFrame(this);
    }
}

void TfrmGZOrder::setState(int state)
{
    m_state = state;
    // Unlike the pay window, state here only switches grid editing.
    m_model->setEditable(state == 1 || state == 2);
}

void TfrmGZOrder::clearSheet(bool editable)
{
    m_model->clear();
    m_model->setEditable(editable);
    refreshTotals();
}

void TfrmGZOrder::refreshTotals()
{
    bool any = false;
    for (int r = 0; r < m_model->rowCount() && !any; ++r)
        any = !m_model->rowEmpty(r);
    // The count covers all rows once any row has content. The total is in cents: 98765 shows as
    // FormatMoney(987.65).
    labRow->setText(any ? QStringLiteral("共 %1 行").arg(m_model->rowCount()) : QString());
    labHJ1->setText(any ? FormatMoney(double(m_model->columnCents(cHJ)) / 100.0) : QString());
}

// A sheet counts as loaded only if its first row has a step number.
bool TfrmGZOrder::loaded() const { return m_month.isValid() && !m_model->text(0, cGXNo).isEmpty(); }

bool TfrmGZOrder::checkEmployee()
{
    std::optional<std::pair<QString, QString>> found;
    try {
        found = FindWageEmployee(DM().AdoConn, cboEmployee->currentText());
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
    // On failure m_eno keeps its previous value.
    if (!found) {
        ShowInfo(QStringLiteral("请输入正确的员工姓名！"), this);
        cboEmployee->setFocus();
        cboEmployee->lineEdit()->selectAll();
        return false;
    }
    // The box is overwritten with the stored name, so a name matched from typed text shows as
    // stored.
    cboEmployee->setEditText(found->second);
    m_eno = found->first;
    return true;
}

void TfrmGZOrder::showSheet(const WageSheet& s)
{
    m_posted = s.posted;
    labTag->setText(s.posted ? QStringLiteral("已入账") : QStringLiteral("未入账"));
    m_model->reset(int(s.lines.size()));
    for (int r = 0; r < int(s.lines.size()); ++r) {
        const WageLine& l = s.lines[size_t(r)];
        m_model->setText(r, cDay, l.GZDay);
        m_model->setText(r, cPG, l.PGNo);
        m_model->setText(r, cGXNo, l.GXNo);
        m_model->setText(r, cGXName, l.GXName);
        m_model->setNumber(r, cPrice, l.Price);
        m_model->setNumber(r, cCount, l.GXCount);
        m_model->setNumber(r, cBeiShu, l.BeiShu);
        m_model->setNumber(r, cFP, l.FPCount);
        m_model->setNumber(r, cCenBen, l.CenBen);
        // The deduction shown is rejects times cost, with missing values as 0: 3 rejects at 1.5
        // show 4.5.
        m_model->setNumber(r, cYK, l.FPCount.value_or(0) * l.CenBen.value_or(0));
        m_model->setNumber(r, cHJ, l.HJMoney);
    }
    refreshTotals();
}

void TfrmGZOrder::loadSheet()
{
    // When the user keeps the edit, the boxes and m_eno go back to the sheet on display.
    if (!resolveUnsaved()) {
        // The boxes show the sheet still being edited.
        cboYear->setCurrentText(QString::number(m_month.year()));
        cboMonth->setCurrentIndex(m_month.month() - 1);
        cboEmployee->setEditText(m_sheetEName);
        m_eno = m_sheetEno;
        return;
    }
    const QDate month = WageMonth(cboYear->currentText(), cboMonth->currentText());
    if (!month.isValid()) {
        ShowInfo(QStringLiteral("请输入正确的年月！"), this);
        return;
    }
    if (m_eno.isEmpty())
        return;
    std::optional<WageSheet> s;
    try {
        s = PieceworkStore(DM().AdoConn).load(month, m_eno);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return;
    }
    // The sheet's identity is recorded only after a load without error, so later commands use it
    // even if the boxes change.
    m_month = month;
    m_sheetEno = m_eno;
    m_sheetEName = cboEmployee->currentText().trimmed();
    if (!s) {
        m_posted = false;
        clearSheet(true);
        labTag->clear();
        ShowInfo(QStringLiteral("此月工计件工资流水账还未输入！"), this);
        setState(1);
        markClean();
        return;
    }
    showSheet(*s);
    setState(0);
    sGrid->focusCell(0, 0);
}

WageSheet TfrmGZOrder::sheetFromGrid() const
{
    WageSheet s;
    s.month = m_month;
    s.ENo = m_sheetEno;
    s.EName = m_sheetEName;
    // Unlike the pay sheet, the posted flag travels with the built sheet.
    s.posted = m_posted;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (!m_model->rowEmpty(r))
            s.lines.push_back(lineOf(*m_model, r));
    return s;
}

void TfrmGZOrder::btnEditClick()
{
    if (m_state != 0 || !loaded())
        return;
    if (m_posted) {
        ShowInfo(QStringLiteral("本月工资流水账已入账，不能修改！"), this);
        return;
    }
    setState(2);
    sGrid->focusCell(0, 0);
    markClean();
}

bool TfrmGZOrder::isEditing() const
{
    return m_state == 1 || m_state == 2;
}

QVariantList TfrmGZOrder::workValues() const
{
    return FieldValues({sGrid});
}

bool TfrmGZOrder::saveWork()
{
    btnSaveClick();
    return m_state == 0;
}

void TfrmGZOrder::btnSaveClick()
{
    if (m_state != 1 && m_state != 2)
        return;
    m_model->pack();
    WageSheet s = sheetFromGrid();
    // State 2 tells the store the sheet was loaded. The current operator is passed with it.
    if (!SaveSheet(this, sGrid, *m_model,
                   [&] { PieceworkStore(DM().AdoConn).save(s, m_state == 2, currentOperator()); },
                   QStringLiteral("保存计件工资流水账失败！")))
        return;
    showSheet(s);
    // Only unposted sheets can be edited, so the saved sheet is shown as not posted.
    labTag->setText(QStringLiteral("未入账"));
    setState(0);
    ShowInfo(QStringLiteral("保存成功！"), this);
}

void TfrmGZOrder::btnCancelClick()
{
    clearSheet(false);
    // After a cancel no sheet is loaded. The employee box and m_eno stay as they were.
    m_month = {};
    m_posted = false;
    labTag->clear();
    setState(0);
}

void TfrmGZOrder::btnDelClick()
{
    if (m_state != 0 || !loaded())
        return;
    if (m_posted) {
        ShowInfo(QStringLiteral("本月工资单已入账，不能删除！"), this);
        return;
    }
    if (!Confirm(QStringLiteral("确定要删除此员工本月计件工资流水账吗？"), this))
        return;
    // Only the displayed employee's sheet for m_month is removed.
    if (!RunRefusable(this, [this] { PieceworkStore(DM().AdoConn).remove(m_month, m_sheetEno); },
                      QStringLiteral("删除计件工资流水账失败！")))
        return;
    clearSheet(false);
    labTag->clear();
    m_month = {};
    ShowInfo(QStringLiteral("删除成功！"), this);
}

void TfrmGZOrder::btnInClick()
{
    if (!HasRight(Right::Receivables, false, this))
        return;
    if (RefuseWhileEditing(m_state, this) || !loaded())
        return;
    if (PostSheet(this, labTag, QStringLiteral("确定要将此员工本月工资流水帐入账吗？"),
                  [this] { PieceworkStore(DM().AdoConn).post(m_month, m_sheetEno); },
                  QStringLiteral("计件工资流水账入账失败！")))
        m_posted = true;
}

void TfrmGZOrder::SpeedButton2Click()
{
    if (!HasRight(Right::Receivables, false, this))
        return;
    if (RefuseWhileEditing(m_state, this) || !loaded())
        return;
    // This posts every employee's sheet for m_month, but it still needs a loaded sheet. On success
    // the displayed sheet is marked posted.
    if (PostSheet(this, labTag, QStringLiteral("确定要将本月所有员工工资流水帐入账吗？"),
                  [this] { PieceworkStore(DM().AdoConn).postMonth(m_month); },
                  QStringLiteral("计件工资流水账入账失败！")))
        m_posted = true;
}

void TfrmGZOrder::SpeedButton1Click()
{
    if (RefuseWhileEditing(m_state, this) || !loaded())
        return;
    // The preview is built from the grid, which in state 0 holds what was loaded or saved.
    ShowPreview(RenderPiecework(sheetFromGrid(), report::DefaultCompanyName()), this,
                {.maximized = true, .fitWidth = true});
}

bool TfrmGZOrder::lookupStep(int row, int col)
{
    const bool byName = col == cGXName;
    // The other key column, the price and the cost are cleared before the lookup, so a failed
    // lookup leaves none of the previous step's values.
    for (int c : {byName ? int(cGXNo) : int(cGXName), int(cPrice), int(cCenBen)})
        m_model->setText(row, c, QString());
    std::optional<ProcessStep> step;
    try {
        step = FindProcessStep(DM().AdoConn, m_model->text(row, col), byName);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
    if (!step) {
        ShowInfo(QStringLiteral("请输入正确的") + m_model->columns()[size_t(col)].title + QStringLiteral("！"), this);
        sGrid->focusCell(row, col);
        return false;
    }
    m_model->setText(row, cGXNo, step->GXNo);
    m_model->setText(row, cGXName, step->GXName);
    m_model->setNumber(row, cPrice, step->Price);
    // 倍数 is reset to 1 and 废品数量 to 0 even if they were typed before; then focus moves to 数量.
    m_model->setNumber(row, cBeiShu, 1);
    m_model->setNumber(row, cFP, 0);
    m_model->setNumber(row, cCenBen, step->CenBen);
    m_model->recompute(*m_model, row);
    refreshTotals();
    sGrid->focusCell(row, cCount);
    return true;
}

}  // namespace qf
