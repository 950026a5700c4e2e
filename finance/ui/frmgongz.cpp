/*
 * Edits one month's pay sheet in a grid backed by SheetModel. loadMonth reads the month through
 * PayrollStore and shows it read-only (state 0); when nothing is stored, it opens an empty
 * editable sheet in state 1. btnEditClick moves a loaded, unposted sheet to state 2, and
 * btnSaveClick writes the grid back, telling the store whether it was in state 2. Once a month is
 * loaded, every command works on m_month. Employee number and name are kept paired by lookups on
 * Enter, on leaving an edited cell, and through the btnQry picker. The UnsavedWork hooks let
 * loadMonth ask about edits in progress through resolveUnsaved.
 */
#include "finance/ui/frmgongz.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/ui/editchecks.h"
#include "common/ui/messages.h"
#include "finance/payrollprint.h"
#include "finance/sheetlock.h"
#include "finance/ui/monthsheet.h"
#include "masterdata/ui/frmselectemp.h"
#include "masterdata/ui/screenframe.h"
#include "report/listprint.h"
#include "report/ui/reportpreview.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace qf {

namespace {

using K = SheetColumn;
// This order is the order of the Col enum and, from JBGongZ to ChuBFei, of kAmountFields, so
// adding a column means changing all three. The titles 基本工资, 效益工资 and 全勤工资 appear twice; the
// second triple sits under the 应发工资 caption built in build(). The widths are also hard-coded in
// the caption spacing there.
std::vector<SheetColumn> payColumns()
{
    return {{"ENo", "工号", 67, K::Text},           {"EName", "姓名", 61, K::Text},
            {"JBGongZ", "基本工资", 68, K::Number},  {"XYGongZ", "效益工资", 65, K::Number},
            {"QQGongZ", "全勤工资", 66, K::Number},  {"EmpChuQDay", "出勤", 43, K::Number},
            {"YFJBGongZ", "基本工资", 65, K::Number}, {"YFXYGongZ", "效益工资", 62, K::Number},
            {"YFQQGongZ", "全勤工资", 64, K::Number}, {"JBFei", "加班费", 60, K::Number},
            {"BuZ", "补助", 45, K::Number},          {"PeiXFei", "培训费", 56, K::Number},
            {"SheBFei", "社保费", 56, K::Number},     {"ChuBFei", "储备金", 54, K::Number},
            {"LastMoney", "实发工资", 65, K::Computed}, {"Remark", "备注", 75, K::Text}};
}

enum Col { cENo, cEName, cJB, cXY, cQQ, cDays, cYFJB, cYFXY, cYFQQ, cJBFei, cBuZ, cPeiX, cSheB, cChuB, cLast, cRemark };

// The amount fields of a row in the order of the columns cJB..cChuB.
std::optional<double> PayRow::* const kAmountFields[] = {
    &PayRow::JBGongZ, &PayRow::XYGongZ, &PayRow::QQGongZ, &PayRow::EmpChuQDay, &PayRow::YFJBGongZ,
    &PayRow::YFXYGongZ, &PayRow::YFQQGongZ, &PayRow::JBFei, &PayRow::BuZ, &PayRow::PeiXFei,
    &PayRow::SheBFei, &PayRow::ChuBFei};

// c - cJB maps cJB (2) to JBGongZ, the first field, and cChuB (13) to ChuBFei, the twelfth.
// LastMoney is always recomputed from the other fields and never read from the grid.
PayRow rowOf(const SheetModel& m, int r)
{
    PayRow p;
    p.ENo = m.text(r, cENo);
    p.EName = m.text(r, cEName);
    for (int c = cJB; c <= cChuB; ++c)
        p.*kAmountFields[c - cJB] = m.number(r, c);
    p.Remark = m.text(r, cRemark);
    p.LastMoney = PayNetPay(p);
    return p;
}

QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    // The text is decoded as UTF-8 so the Chinese literals survive, and the & in each text marks
    // the shortcut letter.
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

TfrmGongZ::TfrmGongZ(QWidget* parent) : QWidget(parent), UnsavedWork(this)
{
    setObjectName(QStringLiteral("frmGongZ"));
    setWindowTitle(QStringLiteral("工资管理"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    const int year = QDate::currentDate().year();
    // For the current year Y the editable box offers Y-1 and Y, shows Y, and accepts other typed
    // years.
    cboYear->addItems({QString::number(year - 1), QString::number(year)});
    cboYear->setEditText(QString::number(year));
    FaFDate->setDate(QDate::currentDate());
    // The window starts idle, with no month loaded and the grid read-only.
    clearSheet(false);
    setState(0);
}

void TfrmGongZ::build()
{
    auto* top = new QHBoxLayout;
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setEditable(true);
    cboMonth = new QComboBox(this);
    cboMonth->setObjectName(QStringLiteral("cboMonth"));
    for (int m = 1; m <= 12; ++m)
        cboMonth->addItem(QString::number(m));
    // With no month chosen, nothing loads until the user picks one, because loading is wired to
    // activated.
    cboMonth->setCurrentIndex(-1);
    FaFDate = new QDateEdit(this);
    FaFDate->setObjectName(QStringLiteral("FaFDate"));
    FaFDate->setCalendarPopup(true);
    FaFDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The default of 26 full days is also restored by clearSheet.
    edChuQDay = new QLineEdit(QStringLiteral("26"), this);
    edChuQDay->setObjectName(QStringLiteral("edChuQDay"));
    edChuQDay->setMaximumWidth(60);
    labTag = new QLabel(this);
    labTag->setObjectName(QStringLiteral("labTag"));
    labTag->setStyleSheet(QStringLiteral("color: red; font-size: 20pt; font-weight: bold;"));
    top->addWidget(cboYear);
    top->addWidget(new QLabel(QStringLiteral("年"), this));
    top->addWidget(cboMonth);
    top->addWidget(new QLabel(QStringLiteral("月"), this));
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("发放日期:"), this));
    top->addWidget(FaFDate);
    top->addWidget(new QLabel(QStringLiteral("满勤天数:"), this));
    top->addWidget(edChuQDay);
    top->addSpacing(20);
    top->addWidget(labTag);
    top->addStretch();

    m_model = new SheetModel(payColumns(), this);
    // After an edit in a row, its net pay cell is rewritten from the row's other values.
    m_model->recompute = [](SheetModel& m, int r) { m.setNumber(r, cLast, PayNetPay(rowOf(m, r))); };
    sGrid = new TSheetGrid(m_model, this);
    // Returning true means the hook handled Enter. The pending deferred lookup is reset so it does
    // not run the same lookup again.
    sGrid->enterHook = [this](int row, int col) {
        if ((col == cENo || col == cEName) && !m_model->text(row, col).trimmed().isEmpty()) {
            m_pendingLookup.reset();
            lookupEmployee(row, col, true);
            return true;
        }
        return false;
    };
    // A 工号 or 姓名 typed and left without Enter is looked up too, so the
    // pair never stays of two employees.
    connect(m_model, &SheetModel::edited, this, [this](int row, int col) {
        if (col != cENo && col != cEName)
            return;
        m_pendingLookup = std::make_pair(row, col);
        // The lookup waits for a zero-delay timer. If Enter is handled in the meantime, enterHook
        // has reset m_pendingLookup, the pair no longer matches, and this call does nothing.
        QTimer::singleShot(0, this, [this, row, col] {
            if (m_pendingLookup != std::make_pair(row, col))
                return;  // Enter looked it up already
            m_pendingLookup.reset();
            // The row is checked against rowCount because the sheet may have shrunk, through pack
            // or clear, before the timer fires.
            if (row < m_model->rowCount() && !m_model->text(row, col).trimmed().isEmpty())
                lookupEmployee(row, col, false);
        });
    });
    connect(m_model, &SheetModel::sheetChanged, this, &TfrmGongZ::refreshTotals);
    connect(sGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        btnQry->hide();
        refreshTotals();
    });
    connect(sGrid, &QAbstractItemView::clicked, this, [this] { placeQryButton(); });
    connect(sGrid, &QAbstractItemView::doubleClicked, this, [this] { placeQryButton(); });
    // btnQry is a child of the viewport, so the geometry from visualRect places it directly over a
    // cell.
    btnQry = new QToolButton(sGrid->viewport());
    btnQry->setObjectName(QStringLiteral("btnQry"));
    btnQry->setText(QStringLiteral("..."));
    btnQry->hide();
    connect(btnQry, &QToolButton::clicked, this, &TfrmGongZ::btnQryClick);

    // The group captions over the payable and the deducted columns.
    auto* groups = new QHBoxLayout;
    auto* payable = new QLabel(QStringLiteral("应发工资"), this);
    auto* deducted = new QLabel(QStringLiteral("应扣工资"), this);
    for (QLabel* l : {payable, deducted})
        l->setAlignment(Qt::AlignCenter);
    // x starts at 12 and adds the widths of columns 0 to 5: 67+61+68+65+66+43 gives 382, the left
    // edge of the first YF column.
    int x = 12;
    for (int c = 0; c < cYFJB; ++c)
        x += m_model->columns()[size_t(c)].width;
    groups->addSpacing(x);
    // These sums repeat the payColumns widths: 65+62+64 for the three YF columns, 60+45 for 加班费
    // and 补助 left uncaptioned, and 56+56+54 for the deducted ones.
    payable->setFixedWidth(65 + 62 + 64);
    groups->addWidget(payable);
    groups->addSpacing(60 + 45);
    deducted->setFixedWidth(56 + 56 + 54);
    groups->addWidget(deducted);
    groups->addStretch();

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("合计："), this));
    // The nine labels cover cYFJB (6) through cLast (14), so labHJ9 totals net pay.
    for (int i = 0; i < 9; ++i) {
        labHJ[i] = new QLabel(this);
        labHJ[i]->setObjectName(QStringLiteral("labHJ%1").arg(i + 1));
        labHJ[i]->setMinimumWidth(50);
        totals->addWidget(labHJ[i]);
    }
    labRow = new QLabel(this);
    labRow->setObjectName(QStringLiteral("labRow"));
    totals->addStretch();
    totals->addWidget(labRow);

    auto* buttons = new QHBoxLayout;
    btnFind = button(this, "btnFind", "转成下月工资单&Z");
    btnEdit = button(this, "btnEdit", "修改&M");
    btnDel = button(this, "btnDel", "删除&R");
    btnSave = button(this, "btnSave", "保存&S");
    btnCancel = button(this, "btnCancel", "取消&C");
    btnPrint = button(this, "btnPrint", "打印工资条&P");
    SpeedButton1 = button(this, "SpeedButton1", "打印工资总表&P");
    btnIn = button(this, "btnIn", "入帐&I");
    btnExit = button(this, "btnExit", "退出&X");
    for (QPushButton* b : {btnFind, btnEdit, btnDel, btnSave, btnCancel, btnPrint, SpeedButton1, btnIn, btnExit})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(groups);
    v->addWidget(sGrid, 1);
    v->addLayout(totals);
    v->addLayout(buttons);

    // activated fires only on a user's choice. The programmatic reset of the boxes in loadMonth
    // therefore does not call loadMonth again.
    connect(cboMonth, &QComboBox::activated, this, &TfrmGongZ::loadMonth);
    connect(edChuQDay, &QLineEdit::editingFinished, this, [this] {
        // The box is enabled only in states 1 and 2, so the number check runs only while editing.
        if (edChuQDay->isEnabled())
            CheckEditNumber(edChuQDay, false, true);
    });
    connect(btnFind, &QPushButton::clicked, this, &TfrmGongZ::btnFindClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmGongZ::btnEditClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmGongZ::btnDelClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmGongZ::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmGongZ::btnCancelClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmGongZ::btnPrintClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmGongZ::SpeedButton1Click);
    connect(btnIn, &QPushButton::clicked, this, &TfrmGongZ::btnInClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmGongZ::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        MaximiseInFrame(this);
    }
}

void TfrmGongZ::setState(int state)
{
    m_state = state;
    // Only states 1 and 2 make the grid editable, while the date and days boxes are enabled in any
    // non-zero state. Returning to 0 hides btnQry, which works only while editing.
    m_model->setEditable(state == 1 || state == 2);
    FaFDate->setEnabled(state != 0);
    edChuQDay->setEnabled(state != 0);
    if (state == 0)
        btnQry->hide();
}

void TfrmGongZ::clearSheet(bool editable)
{
    m_model->clear();
    m_model->setEditable(editable);
    // The pay date and full days go back to today and 26 along with the rows.
    FaFDate->setDate(QDate::currentDate());
    edChuQDay->setText(QStringLiteral("26"));
    refreshTotals();
}

void TfrmGongZ::refreshTotals()
{
    bool anyEmployee = false;
    // A sheet with no employee shows blanks instead of zeros, unless a column's sum is non-zero.
    for (int r = 0; r < m_model->rowCount() && !anyEmployee; ++r)
        anyEmployee = !m_model->text(r, cENo).isEmpty() || !m_model->text(r, cEName).isEmpty();
    for (int i = 0; i < 9; ++i) {
        const qint64 cents = m_model->columnCents(cYFJB + i);
        // Totals are rounded to whole units. Under the default rounding mode, 123450 cents gives
        // 1234.5, which becomes 1234, while 1235.5 becomes 1236.
        labHJ[i]->setText(anyEmployee || cents ? QString::number(std::nearbyint(double(cents) / 100.0), 'f', 0) : QString());
    }
    // The count is rowCount, so any empty rows still in the model are counted.
    labRow->setText(anyEmployee ? QStringLiteral("共 %1 人").arg(m_model->rowCount()) : QString());
}

void TfrmGongZ::showSheet(const PaySheet& s)
{
    m_posted = s.posted;
    labTag->setText(s.posted ? QStringLiteral("已入账") : QStringLiteral("未入账"));
    // A month copied forward has no pay date yet: today is proposed.
    FaFDate->setDate(s.payDate.isValid() ? s.payDate : QDate::currentDate());
    edChuQDay->setText(WageNumberText(s.fullDays));
    // The model gets exactly one row per stored row. LastMoney is shown as stored, not recomputed.
    m_model->reset(int(s.rows.size()));
    for (int r = 0; r < int(s.rows.size()); ++r) {
        const PayRow& p = s.rows[size_t(r)];
        m_model->setText(r, cENo, p.ENo);
        m_model->setText(r, cEName, p.EName);
        for (int c = cJB; c <= cChuB; ++c)
            m_model->setNumber(r, c, p.*kAmountFields[c - cJB]);
        m_model->setNumber(r, cLast, p.LastMoney);
        m_model->setText(r, cRemark, p.Remark);
    }
    refreshTotals();
}

void TfrmGongZ::loadMonth()
{
    // When the user keeps the edit, the boxes are put back to m_month. With no month loaded,
    // m_month is invalid: year() gives 0 and the month index becomes -1.
    if (!resolveUnsaved()) {
        // The boxes show the month still being edited.
        cboYear->setCurrentText(QString::number(m_month.year()));
        cboMonth->setCurrentIndex(m_month.month() - 1);
        return;
    }
    const QDate month = WageMonth(cboYear->currentText(), cboMonth->currentText());
    // An invalid month shows a message and leaves the loaded sheet and m_month as they were.
    if (!month.isValid()) {
        ShowInfo(QStringLiteral("请输入正确的年月！"), this);
        return;
    }
    std::optional<PaySheet> s;
    try {
        s = PayrollStore(DM().AdoConn).load(month);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return;
    }
    // m_month changes only after a load without error, so a failed read leaves the previous month
    // active.
    m_month = month;
    if (!s) {
        m_posted = false;
        clearSheet(true);
        labTag->clear();
        ShowInfo(QStringLiteral("此月工资记录还未输入！"), this);
        // A month with nothing stored becomes an empty sheet that can be filled in at once.
        setState(1);
        markClean();
        return;
    }
    showSheet(*s);
    setState(0);
}

PaySheet TfrmGongZ::sheetFromGrid() const
{
    PaySheet s;
    s.month = m_month;
    s.payDate = FaFDate->date();
    double days = 0;
    // days starts at 0, and fullDays gets 0 if ParseNumberText leaves it unwritten.
    ParseNumberText(edChuQDay->text(), &days);
    s.fullDays = days;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (!m_model->rowEmpty(r))
            s.rows.push_back(rowOf(*m_model, r));
    return s;
}

void TfrmGongZ::btnEditClick()
{
    // Editing needs an idle window, a loaded month and an employee number in the first row, so an
    // empty sheet cannot be edited.
    if (m_state != 0 || !m_month.isValid() || m_model->text(0, cENo).isEmpty())
        return;
    if (m_posted) {
        ShowInfo(QStringLiteral("本月工资单已入账，不能修改！"), this);
        return;
    }
    setState(2);
    sGrid->focusCell(0, 0);
    markClean();
}

bool TfrmGongZ::isEditing() const
{
    return m_state == 1 || m_state == 2;
}

QVariantList TfrmGongZ::workValues() const
{
    return FieldValues({FaFDate, edChuQDay, sGrid});
}

bool TfrmGongZ::saveWork()
{
    btnSaveClick();
    // btnSaveClick returns to state 0 only after a successful save, so this reports whether the
    // work was saved.
    return m_state == 0;
}

void TfrmGongZ::btnSaveClick()
{
    if (m_state != 1 && m_state != 2)
        return;
    if (!m_month.isValid()) {
        ShowInfo(QStringLiteral("请输入正确的年月！"), this);
        return;
    }
    if (!CheckEditNumber(edChuQDay, false, true))
        return;
    // Only wholly empty rows go; a row with anything typed in it is checked.
    m_model->pack();
    PaySheet s = sheetFromGrid();
    // The second argument is true only for a loaded sheet (state 2) and false for a new month
    // (state 1).
    if (!SaveSheet(this, sGrid, *m_model, [&] { PayrollStore(DM().AdoConn).save(s, m_state == 2); },
                   QStringLiteral("保存工资单失败！")))
        return;
    showSheet(s);
    // The label is set here because sheetFromGrid never sets the posted flag that showSheet shows.
    labTag->setText(QStringLiteral("未入账"));
    setState(0);
    ShowInfo(QStringLiteral("保存成功！"), this);
}

void TfrmGongZ::btnCancelClick()
{
    clearSheet(false);
    // After a cancel no month is loaded. The year and month boxes keep their text.
    m_month = {};
    m_posted = false;
    labTag->clear();
    setState(0);
}

void TfrmGongZ::btnDelClick()
{
    if (m_state != 0 || !m_month.isValid() || m_model->text(0, cENo).isEmpty())
        return;
    if (m_posted) {
        ShowInfo(QStringLiteral("本月工资单已入账，不能删除！"), this);
        return;
    }
    if (!Confirm(QStringLiteral("确定要删除本月工资单吗？"), this))
        return;
    // The sheet is cleared and m_month dropped only after the store removed the month.
    if (!RunRefusable(this, [this] { PayrollStore(DM().AdoConn).remove(m_month); }, QStringLiteral("删除工资单失败！")))
        return;
    clearSheet(false);
    labTag->clear();
    m_month = {};
    ShowInfo(QStringLiteral("删除成功！"), this);
}

void TfrmGongZ::btnInClick()
{
    // The right check comes first, before the state and month checks.
    if (!HasRight(Right::Receivables, false, this))
        return;
    if (RefuseWhileEditing(m_state, this) || !m_month.isValid() || m_model->text(0, cENo).isEmpty())
        return;
    // m_posted is set only when PostSheet reports success. PostSheet also receives labTag.
    if (PostSheet(this, labTag, QStringLiteral("确定要将本月工资单入账吗？"),
                  [this] { PayrollStore(DM().AdoConn).post(m_month); }, QStringLiteral("工资单入账失败！")))
        m_posted = true;
}

void TfrmGongZ::btnFindClick()
{
    if (RefuseWhileEditing(m_state, this) || !m_month.isValid() || m_model->text(0, cENo).isEmpty())
        return;
    if (!Confirm(QStringLiteral("确定要将本月工资单转成下月工资单吗？"), this))
        return;
    // The form stays on the current month; the copy appears only when the next month is loaded.
    if (RunRefusable(this, [this] { PayrollStore(DM().AdoConn).copyToNextMonth(m_month); }, QStringLiteral("转成下月工资单失败！")))
        ShowInfo(QStringLiteral("工资单转入成功，请查询！"), this);
}

bool TfrmGongZ::readyToPrint(PaySheet* out)
{
    // In state 0 the grid holds what was loaded or last saved, so prints are built from it.
    if (RefuseWhileEditing(m_state, this) || !m_month.isValid() || m_model->text(0, cENo).isEmpty())
        return false;
    *out = sheetFromGrid();
    return true;
}

void TfrmGongZ::btnPrintClick()
{
    PaySheet s;
    if (readyToPrint(&s))
        ShowPreview(RenderPaySlips(s, report::DefaultCompanyName()), this, {.maximized = true, .fitWidth = true});
}

void TfrmGongZ::SpeedButton1Click()
{
    PaySheet s;
    if (readyToPrint(&s))
        ShowPreview(RenderPayrollSheet(s, report::DefaultCompanyName()), this, {.maximized = true, .fitWidth = true});
}

bool TfrmGongZ::lookupEmployee(int row, int col, bool moveOn)
{
    std::optional<std::pair<QString, QString>> found;
    try {
        // The last argument is true when the name column was typed, so the search is by name.
        // Otherwise it is by number.
        found = FindPayrollEmployee(DM().AdoConn, m_model->text(row, col), col == cEName);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
    if (!found) {
        // The message is built from the column title, e.g. "请输入正确的工号！", and focus goes back to the
        // cell.
        ShowInfo(QStringLiteral("请输入正确的") + m_model->columns()[size_t(col)].title + QStringLiteral("！"), this);
        sGrid->focusCell(row, col);
        return false;
    }
    m_model->setText(row, cENo, found->first);
    m_model->setText(row, cEName, found->second);
    // Both cells are overwritten with the found pair, then the row's net pay and the totals are
    // redone.
    m_model->recompute(*m_model, row);
    refreshTotals();
    if (moveOn)
        sGrid->focusCell(row, cJB);
    return true;
}

void TfrmGongZ::placeQryButton()
{
    const QModelIndex cur = sGrid->currentIndex();
    // The button shows only while editing, and only on the 工号 column.
    if ((m_state != 1 && m_state != 2) || !cur.isValid() || cur.column() != cENo) {
        btnQry->hide();
        return;
    }
    const QRect cell = sGrid->visualRect(cur);
    const int w = std::min(20, cell.width());
    // The button is pinned to the right edge: a 67-wide cell at x 0 has right() 66, so the button
    // spans 47 to 66.
    btnQry->setGeometry(cell.right() - w + 1, cell.top(), w, cell.height());
    btnQry->show();
    btnQry->raise();
}

void TfrmGongZ::btnQryClick()
{
    // With no current row (-1) the pick goes to row 0.
    const int row = std::max(sGrid->currentRowIndex(), 0);
    TfrmSelectEmp dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_model->setText(row, cENo, dlg.selectedRecord().value(QStringLiteral("ENo")).toString());
    m_model->setText(row, cEName, dlg.selectedRecord().value(QStringLiteral("EName")).toString());
    m_model->recompute(*m_model, row);
    refreshTotals();
    btnQry->hide();
    // After a pick, focus moves on to 基本工资, as an Enter lookup does.
    sGrid->focusCell(row, cJB);
}

}  // namespace qf
