/*
 * Builds and runs the production notice form. The constructor lays out the edit fields, the button
 * bar, the record grid and a hidden find panel, then fills the group and work combos, clears the
 * fields and loads the open notices. Choosing a grid row reloads that notice by rid into the
 * fields, and 增加 sets m_tag to 1 and draws a new order number. Together, m_tag and m_rid decide
 * what Save, Delete and Finish act on: m_tag 1 means a new notice, and a nonzero m_rid means a
 * stored one. Choosing a row, adding, finishing and searching first go through resolveUnsaved, and
 * each load or save ends in markClean so later edits are measured from there.
 */
#include "documents/ui/frmjhorder.h"

#include "app/datamodule.h"
#include "common/numbering.h"
#include "common/refusal.h"
#include "common/ui/busycursor.h"
#include "common/ui/combos.h"
#include "common/ui/dragmove.h"
#include "common/ui/enterkey.h"
#include "common/ui/filedialogs.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "documents/productionnoticeprint.h"
#include "masterdata/ui/recordgrid.h"
#include "masterdata/ui/screenframe.h"
#include "report/ui/reportpreview.h"
#include "session/currentoperator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

namespace qf {

namespace {

// Every database call in this file goes through this connection.
const Db& db() { return DM().AdoConn; }

// Used for both the form's and the find panel's date fields, so both start on today's date.
QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Editable with NoInsert: the operator may type a group or work not in the list, and the typed
// text is not added to it, so the list keeps only what FillComboDistinct put there.
QComboBox* textCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(150);
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The list shows notices as records (TRecordGrid reads fields by name).
QSqlRecord recordOf(const ProductionNotice& n)
{
    // The field names are the ones the constructor's grid columns name, so each value lands in its
    // column. Each field takes its type from the value, so dates stay dates. The rid field is what
    // rowChosen reads to reload the notice.
    QSqlRecord r;
    auto add = [&](const char* name, const QVariant& v) {
        QSqlField f(QLatin1String(name), v.metaType());
        f.setValue(v);
        r.append(f);
    };
    add("BDate", n.scheduled);
    add("EDate", n.due);
    add("ZuB", n.group);
    add("GongZ", n.work);
    add("Remark", n.remark);
    add("Pic", n.picture);
    add("rid", n.rid);
    return r;
}

}  // namespace

// The vertical layout must exist before buildFields and buildButtons, because both add their rows
// to layout(). The grid and row label come after them, and the find panel last.
TfrmJHOrder::TfrmJHOrder(QWidget* parent) : QWidget(parent), UnsavedWork(this)
{
    setObjectName(QStringLiteral("TfrmJHOrder"));
    setWindowTitle(QStringLiteral("生产通知单"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    buildFields();
    buildButtons();
    sGrid = new TRecordGrid(this);
    sGrid->setObjectName(QStringLiteral("sGrid"));
    // The rid column has width 0 and false as its last flag; it carries the key rowChosen reads.
    sGrid->setColumns({{QStringLiteral("排单时间"), QStringLiteral("BDate"), 90},
                       {QStringLiteral("完成时间"), QStringLiteral("EDate"), 90},
                       {QStringLiteral("生产组别"), QStringLiteral("ZuB"), 120},
                       {QStringLiteral("工种"), QStringLiteral("GongZ"), 120},
                       {QStringLiteral("备注"), QStringLiteral("Remark"), 300},
                       {QStringLiteral("图片路径"), QStringLiteral("Pic"), 300},
                       {QStringLiteral("rid"), QStringLiteral("rid"), 0, false}});
    labRow = new QLabel(this);
    labRow->setObjectName(QStringLiteral("labRow"));
    layout->addWidget(sGrid, 1);
    layout->addWidget(labRow);
    buildFindPanel();
    // A click on the row already current (the first after 刷新) chooses it too.
    connect(sGrid, &TRecordGrid::currentRowChanged, this, [this](int) { rowChosen(); });
    connect(sGrid, &QAbstractItemView::clicked, this, [this] { rowChosen(); });
    EnterMovesFocus(this);
    KeepEnterKey(sGrid);

    // fillLists runs before clearFields so the combos have their lists, then btnRefreshClick shows
    // the open notices.
    fillLists();
    clearFields();
    btnRefreshClick();
}

TfrmJHOrder::~TfrmJHOrder() = default;

void TfrmJHOrder::buildFields()
{
    // The grid has four rows: order number and both dates, then group and work, then remark, then
    // the picture path. Labels sit in even columns with their field to the right, and the stretch
    // on column 6 keeps them packed left.
    auto* grid = new QGridLayout;
    auto label = [&](const QString& text, QWidget* buddy, int row, int col) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        grid->addWidget(l, row, col, Qt::AlignRight);
        grid->addWidget(buddy, row, col + 1);
    };
    edOrderNo = new QLineEdit(this);
    edOrderNo->setObjectName(QStringLiteral("edOrderNo"));
    // Read-only: the number comes only from GetOrderNo in btnAddClick or from a loaded notice.
    edOrderNo->setReadOnly(true);
    edOrderNo->setMaxLength(10);
    dtBDate = dateEdit(this, "dtBDate");
    dtEDate = dateEdit(this, "dtEDate");
    cboZuB = textCombo(this, "cboZuB");
    cboGongZ = textCombo(this, "cboGongZ");
    label(QStringLiteral("单号：No."), edOrderNo, 0, 0);
    label(QStringLiteral("排单日期："), dtBDate, 0, 2);
    label(QStringLiteral("完成日期："), dtEDate, 0, 4);
    label(QStringLiteral("生产组别："), cboZuB, 1, 0);
    label(QStringLiteral("工    种："), cboGongZ, 1, 2);
    ledRemark = new TLabeledEdit(QStringLiteral("备    注:"), TLabeledEdit::Left, this);
    ledRemark->setObjectName(QStringLiteral("ledRemark"));
    ledRemark->edit()->setMaxLength(200);
    grid->addWidget(ledRemark, 2, 0, 1, 6);
    ledPic = new TLabeledEdit(QStringLiteral("图片路径:"), TLabeledEdit::Left, this);
    ledPic->setObjectName(QStringLiteral("ledPic"));
    ledPic->edit()->setMaxLength(200);
    btnQry = new QToolButton(this);
    btnQry->setObjectName(QStringLiteral("btnQry"));
    btnQry->setText(QStringLiteral("..."));
    auto* picRow = new QHBoxLayout;
    picRow->addWidget(ledPic, 1);
    picRow->addWidget(btnQry);
    picRow->addWidget(new QLabel(QStringLiteral("( 图片大小建议: 600*400 )"), this));
    grid->addLayout(picRow, 3, 0, 1, 6);
    grid->setColumnStretch(6, 1);
    // layout() is the QVBoxLayout the constructor created before calling this.
    static_cast<QVBoxLayout*>(layout())->addLayout(grid);
    connect(btnQry, &QToolButton::clicked, this, &TfrmJHOrder::btnQryClick);
}

void TfrmJHOrder::buildButtons()
{
    auto* bar = new QHBoxLayout;
    // A null slot means the button closes the form, and WA_DeleteOnClose then deletes it.
    // btnCancel, captioned 完成, runs btnFinishClick.
    const struct {
        const char* name;
        const char* caption;
        void (TfrmJHOrder::*slot)();
    } buttons[] = {
        {"btnAdd", "增加&A", &TfrmJHOrder::btnAddClick},      {"btnDel", "删除&R", &TfrmJHOrder::btnDelClick},
        {"btnFind", "查询&F", &TfrmJHOrder::btnFindClick},    {"btnExit", "退出&X", nullptr},
        {"btnSave", "保存&S", &TfrmJHOrder::btnSaveClick},    {"btnCancel", "完成&N", &TfrmJHOrder::btnFinishClick},
        {"btnPrint", "打印&P", &TfrmJHOrder::btnPrintClick},  {"btnRefresh", "刷新&R", &TfrmJHOrder::btnRefreshClick},
    };
    for (const auto& b : buttons) {
        QPushButton* p = button(this, b.name, QString::fromUtf8(b.caption));
        bar->addWidget(p);
        if (b.slot)
            connect(p, &QPushButton::clicked, this, b.slot);
        else
            connect(p, &QPushButton::clicked, this, &QWidget::close);
    }
    bar->addStretch();
    static_cast<QVBoxLayout*>(layout())->addLayout(bar);
}

// The panel is a child of the form but is placed in no layout. It floats over the grid wherever
// btnFindClick moves it, and it can be dragged by its caption. adjustSize gives it its size
// because no layout manages it. 取消 only hides it; 确定 runs the search.
void TfrmJHOrder::buildFindPanel()
{
    panFind = new QFrame(this);
    panFind->setObjectName(QStringLiteral("panFind"));
    panFind->setFrameShape(QFrame::Panel);
    panFind->setFrameShadow(QFrame::Raised);
    panFind->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(panFind);
    auto* caption = new QLabel(QStringLiteral("生产通知单查询"), panFind);
    caption->setObjectName(QStringLiteral("labFindCaption"));
    caption->setStyleSheet(QStringLiteral("background:#000080;color:white;padding:3px"));
    caption->setCursor(Qt::SizeAllCursor);
    DragMovesPanel(panFind, caption);
    v->addWidget(caption);
    auto* grid = new QGridLayout;
    dtFBDate = dateEdit(panFind, "dtFBDate");
    dtFEDate = dateEdit(panFind, "dtFEDate");
    cboZuBFind = textCombo(panFind, "cboZuBFind");
    cboGongZFind = textCombo(panFind, "cboGongZFind");
    edOrderNoFind = new QLineEdit(panFind);
    edOrderNoFind->setObjectName(QStringLiteral("edOrderNoFind"));
    grid->addWidget(new QLabel(QStringLiteral("排单日期："), panFind), 0, 0);
    auto* days = new QHBoxLayout;
    days->addWidget(dtFBDate);
    days->addWidget(new QLabel(QStringLiteral("至"), panFind));
    days->addWidget(dtFEDate);
    grid->addLayout(days, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("生产组别："), panFind), 1, 0);
    grid->addWidget(cboZuBFind, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("工    种："), panFind), 2, 0);
    grid->addWidget(cboGongZFind, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("单    号："), panFind), 3, 0);
    grid->addWidget(edOrderNoFind, 3, 1);
    v->addLayout(grid);
    chkFinish = new QCheckBox(QStringLiteral("查询已完成单"), panFind);
    chkFinish->setObjectName(QStringLiteral("chkFinish"));
    v->addWidget(chkFinish);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = button(panFind, "Button7", QStringLiteral("确定"));
    QPushButton* cancel = button(panFind, "Button8", QStringLiteral("取消"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmJHOrder::btnFindOkClick);
    connect(cancel, &QPushButton::clicked, panFind, &QWidget::hide);
    panFind->adjustSize();
    panFind->hide();
}

// The form is fixed to its size only on the first show, once the layout has sized it; m_shown
// keeps later shows from redoing it.
void TfrmJHOrder::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    FixedSizeInFrame(this);
}

// The form's combos and the find panel's combos take the same distinct JHOrder values, ZuB for
// groups and GongZ for work.
void TfrmJHOrder::fillLists()
{
    for (QComboBox* c : {cboZuB, cboZuBFind})
        FillComboDistinct(c, QStringLiteral("JHOrder"), QStringLiteral("ZuB"));
    for (QComboBox* c : {cboGongZ, cboGongZFind})
        FillComboDistinct(c, QStringLiteral("JHOrder"), QStringLiteral("GongZ"));
}

// m_rid 0 means no stored notice is shown; m_tag is left to the caller. For the editable combos,
// setCurrentIndex(-1) alone leaves the typed text, so the text is cleared too.
void TfrmJHOrder::clearFields()
{
    m_rid = 0;
    edOrderNo->clear();
    dtBDate->setDate(QDate::currentDate());
    dtEDate->setDate(QDate::currentDate());
    cboZuB->setCurrentIndex(-1);
    cboZuB->setEditText(QString());
    cboGongZ->setCurrentIndex(-1);
    cboGongZ->setEditText(QString());
    ledRemark->setText(QString());
    ledPic->setText(QString());
}

// Signals are blocked so the current-row change from setRecords does not run rowChosen, which
// would load a notice or ask about unsaved work on every refresh. The label counts the rows, for
// example "共 3 行".
void TfrmJHOrder::showNotices(const std::vector<ProductionNotice>& notices)
{
    std::vector<QSqlRecord> rows;
    rows.reserve(notices.size());
    for (const ProductionNotice& n : notices)
        rows.push_back(recordOf(n));
    const QSignalBlocker quiet(sGrid);
    sGrid->setRecords(std::move(rows));
    labRow->setText(QStringLiteral("共 ") + QString::number(notices.size()) + QStringLiteral(" 行"));
}

// Shows the open notices only; finished ones are reached through the find panel. On an SQL error
// the message is shown and the grid keeps what it had.
void TfrmJHOrder::btnRefreshClick()
{
    try {
        showNotices(OpenNotices(db()));
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
}

// Both currentRowChanged and clicked call this, so one click can run it twice. The second run
// finds the work clean and simply reloads the same notice.
void TfrmJHOrder::rowChosen()
{
    const QSqlRecord r = sGrid->currentRecord();
    if (r.isEmpty())
        return;
    // If the operator keeps the unsaved work, the selection goes back to the notice being edited,
    // with signals blocked so this does not run again. For a new notice (m_rid 0), or one no
    // longer listed, the selection is cleared.
    if (!resolveUnsaved()) {
        // The list keeps showing which notice is being edited.
        const QSignalBlocker quiet(sGrid);
        if (m_rid == 0 || !sGrid->selectWhere(QStringLiteral("rid"), m_rid))
            sGrid->clearSelection();
        return;
    }
    try {
        const std::optional<ProductionNotice> n = LoadNotice(db(), r.value(QStringLiteral("rid")).toLongLong());
        // A notice no longer found by its rid leaves the fields as they were.
        if (!n)
            return;
        m_rid = n->rid;
        edOrderNo->setText(n->orderNo);
        dtBDate->setDate(n->scheduled);
        dtEDate->setDate(n->due);
        cboZuB->setEditText(n->group);
        cboGongZ->setEditText(n->work);
        ledRemark->setText(n->remark);
        ledPic->setText(n->picture);
        // A loaded notice is edited with m_tag 0, and markClean makes its stored values the
        // baseline for unsaved work.
        m_tag = 0;
        markClean();
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
}

// clearFields resets m_rid to 0, so fromFields gives rid 0 while m_tag is 1. If GetOrderNo gives
// nothing or throws, the number stays empty and Save refuses. The lists are refilled so groups
// saved meanwhile appear. markClean comes last so the fresh form with its number is not counted as
// unsaved work.
void TfrmJHOrder::btnAddClick()
{
    if (!resolveUnsaved())
        return;
    m_tag = 1;
    clearFields();
    try {
        if (const std::optional<QString> no = GetOrderNo(db(), Kind::JHOrder))
            edOrderNo->setText(*no);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
    fillLists();
    cboZuB->setFocus();
    markClean();
}

// The form holds work while a new notice is being entered or a stored one is shown.
bool TfrmJHOrder::isEditing() const
{
    return m_tag == 1 || m_rid != 0;
}

// Only these values count toward unsaved work; the read-only number is not among them.
QVariantList TfrmJHOrder::workValues() const
{
    return FieldValues({dtBDate, dtEDate, cboZuB, cboGongZ, ledRemark, ledPic});
}

// Success is judged by isModified afterwards: btnSaveClick marks the form clean only after a save
// that went through, so every refusal leaves it modified.
bool TfrmJHOrder::saveWork()
{
    btnSaveClick();
    return !isModified();
}

// rid is 0 while m_tag is 1, else the loaded notice's rid. The remark keeps its spaces; the other
// texts are trimmed.
ProductionNotice TfrmJHOrder::fromFields() const
{
    ProductionNotice n;
    n.rid = m_tag == 1 ? 0 : m_rid;
    n.orderNo = edOrderNo->text().trimmed();
    n.scheduled = dtBDate->date();
    n.due = dtEDate->date();
    n.group = cboZuB->currentText().trimmed();
    n.work = cboGongZ->currentText().trimmed();
    n.remark = ledRemark->text();
    n.picture = ledPic->text().trimmed();
    return n;
}

void TfrmJHOrder::btnSaveClick()
{
    ProductionNotice n = fromFields();
    if (n.orderNo.isEmpty()) {
        ShowInfo(QStringLiteral("请先点增加按钮,再保存！"), this);
        return;
    }
    if (m_tag != 1 && m_rid == 0) {
        // A number without a chosen notice: nothing to change.
        ShowInfo(QStringLiteral("请先点增加按钮,再保存！"), this);
        return;
    }
    // Captured before the refresh and btnAddClick change m_tag.
    const bool adding = m_tag == 1;
    bool saved = false;
    {
        // The busy cursor ends with this scope, before any message box is shown.
        const BusyCursor busy;
        // saved is false when RunRefusable reports the save refused; the fields then stay as typed
        // and still count as modified.
        saved = RunRefusable(this, [&] { SaveNotice(db(), n, currentOperator().EName); },
                             QStringLiteral("无法保存此单,请重试！"));
    }
    if (!saved)
        return;
    markClean();
    if (adding) {
        ShowInfo(QStringLiteral("   保存成功！   "), this);
        btnRefreshClick();
        m_tag = 0;
        btnAddClick();
        // The fields of the notice just saved stay for the next one.
        dtBDate->setDate(n.scheduled);
        dtEDate->setDate(n.due);
        cboZuB->setEditText(n.group);
        cboGongZ->setEditText(n.work);
        ledRemark->setText(n.remark);
        ledPic->setText(n.picture);
        // The copied values differ from the baseline btnAddClick set, so the form is marked clean
        // again; otherwise the next row choice would ask about unsaved work.
        markClean();
    } else {
        ShowInfo(QStringLiteral(" 修改成功！     "), this);
        btnRefreshClick();
        // The saved notice is reselected by rid and reloaded, so the fields show what was stored.
        // If the refreshed list no longer holds it, the fields keep their values.
        if (sGrid->selectWhere(QStringLiteral("rid"), n.rid))
            rowChosen();
    }
}

// Example: deleting row 5 of six rows leaves five, so min(5, 4) selects row 4, the new last row.
// Signals are blocked, so that row is only selected and not loaded: the fields stay cleared with
// m_tag 0 and m_rid 0.
void TfrmJHOrder::refreshKeepingRow(int row)
{
    btnRefreshClick();
    m_tag = 0;
    clearFields();
    if (sGrid->rowCount() > 0) {
        const QSignalBlocker quiet(sGrid);
        sGrid->setCurrentRowIndex(std::min(row, sGrid->rowCount() - 1));
    }
}

// Acts only on a stored notice that has been loaded, never while a new one is entered. There is no
// resolveUnsaved here, so unsaved edits are simply dropped. The row is taken before the refresh
// changes the grid.
void TfrmJHOrder::btnDelClick()
{
    if (edOrderNo->text().trimmed().isEmpty() || m_rid == 0 || m_tag == 1)
        return;
    if (!Confirm(QStringLiteral("确定要删除此计划单吗？"), this))
        return;
    const int row = sGrid->currentRowIndex();
    if (!RunRefusable(this, [&] { DeleteNotice(db(), m_rid); }, QStringLiteral("删除失败！")))
        return;
    ShowInfo(QStringLiteral("此单删除成功！"), this);
    refreshKeepingRow(row);
}

// resolveUnsaved comes first, so pending edits are saved or dropped before the notice leaves the
// open list. The message is shown after the list has been refreshed.
void TfrmJHOrder::btnFinishClick()
{
    if (edOrderNo->text().trimmed().isEmpty() || m_rid == 0 || m_tag == 1 || !resolveUnsaved())
        return;
    if (!Confirm(QStringLiteral("确定此单已完成吗？"), this))
        return;
    const int row = sGrid->currentRowIndex();
    if (!RunRefusable(this, [&] { FinishNotice(db(), m_rid); }, QStringLiteral("操作失败！")))
        return;
    refreshKeepingRow(row);
    ShowInfo(QStringLiteral("此单已完成，在查询框中查询已完成单打勾，可以查询已完成的生产通知单！"), this);
}

// The dates reset to today and the combos are refilled, but the order number field and the
// finished checkbox keep their last values.
void TfrmJHOrder::btnFindClick()
{
    dtFBDate->setDate(QDate::currentDate());
    dtFEDate->setDate(QDate::currentDate());
    FillComboDistinct(cboZuBFind, QStringLiteral("JHOrder"), QStringLiteral("ZuB"));
    FillComboDistinct(cboGongZFind, QStringLiteral("JHOrder"), QStringLiteral("GongZ"));
    cboZuBFind->setEditText(QString());
    cboGongZFind->setEditText(QString());
    panFind->move(120, 60);
    panFind->show();
    panFind->raise();
    cboZuBFind->setFocus();
}

// The search clears the fields and m_tag even when nothing is found. The grid then shows the
// search results until 刷新 brings back the open list. The panel stays open only when nothing is
// found, so the criteria can be changed. Search texts are passed untrimmed.
void TfrmJHOrder::btnFindOkClick()
{
    if (!resolveUnsaved())
        return;
    NoticeSearch s;
    s.from = dtFBDate->date();
    s.to = dtFEDate->date();
    s.orderNo = edOrderNoFind->text();
    s.group = cboZuBFind->currentText();
    s.work = cboGongZFind->currentText();
    s.finished = chkFinish->isChecked();
    m_tag = 0;
    clearFields();
    try {
        const std::vector<ProductionNotice> found = FindNotices(db(), s);
        showNotices(found);
        if (found.empty())
            ShowInfo(QStringLiteral("没有找到记录！"), this);
        else
            panFind->hide();
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
}

// Prints what the fields show, unsaved edits included, with the picture loaded from the path in
// the field.
void TfrmJHOrder::btnPrintClick()
{
    if (edOrderNo->text().trimmed().isEmpty())
        return;
    ProductionNotice n = fromFields();
    const QImage picture = NoticePicture(n.picture);
    ShowPreview(RenderNotice(n, picture), this);
}

// A cancelled dialog gives an empty path and leaves the field as it was.
void TfrmJHOrder::btnQryClick()
{
    const QString path = AskPictureFileName(this, QStringLiteral("打开图片"));
    if (!path.isEmpty())
        ledPic->setText(path);
}

}  // namespace qf
