/*
 * Manages product prices per price type: a grid lists price rows, and a floating panel serves
 * three modes kept in Tag (Add, Modify and Find), with Idle while the panel is closed. Leaving a
 * panel field runs that field's check. The checks resolve a typed number or name into one goods
 * (m_gid) or a number prefix (m_group), and keep price and factor mutually exclusive. btnFOKClick
 * runs find or save. save stores one goods' price, a prefix group or all products with a factor,
 * and the list is reloaded through the last filter kept in m_filter. isEditing, workValues and
 * saveWork let the UnsavedWork base ask about typed work.
 */
#include "masterdata/ui/frmpctprice.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/refusal.h"
#include "common/ui/busycursor.h"
#include "common/ui/dragmove.h"
#include "common/ui/editchecks.h"
#include "common/ui/enterkey.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "masterdata/ui/recordgrid.h"
#include "masterdata/ui/screenframe.h"

#include <QCheckBox>
#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qf {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

TLabeledEdit* edit(QWidget* parent, const char* name, const QString& caption, int maxLength)
{
    auto* e = new TLabeledEdit(caption, TLabeledEdit::Left, parent);
    e->setObjectName(QLatin1String(name));
    e->edit()->setMaxLength(maxLength);
    return e;
}

// An empty or unparsable field gives nullopt, so it drops out of the find filter and of the price
// calculation.
std::optional<double> numberOf(const TLabeledEdit* e)
{
    double v = 0;
    if (e->text().trimmed().isEmpty() || !ParseNumberText(e->text(), &v))
        return std::nullopt;
    return v;
}

}  // namespace

TfrmpctPrice::TfrmpctPrice(QWidget* parent) : QWidget(parent), UnsavedWork(this)
{
    setObjectName(QStringLiteral("frmpctPrice"));
    setWindowTitle(QStringLiteral("产品价格管理"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnAdd = button(this, "btnAdd", QStringLiteral("增加&I"));
    btnEdit = button(this, "btnEdit", QStringLiteral("修改&M"));
    btnFind = button(this, "btnFind", QStringLiteral("查询&F"));
    btnDelete = button(this, "btnDelete", QStringLiteral("删除&R"));
    btnPrint = button(this, "btnPrint", QStringLiteral("打印预览&P"));
    btnExport = button(this, "SpeedButton2", QStringLiteral("导出&O"));
    btnDelSort = button(this, "btnDelSort", QStringLiteral("删除整类产品价格"));
    btnExit = button(this, "btnExit", QStringLiteral("退出&X"));
    for (QPushButton* b : {btnAdd, btnEdit, btnFind, btnDelete, btnPrint, btnExport, btnDelSort})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(btnExit);
    layout->addLayout(bar);

    DBGrid1 = new TRecordGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The rid column has zero width and is not shown; it carries the goods key that modify and
    // delete use together with pType.
    DBGrid1->setColumns({{QStringLiteral("产品编号"), QStringLiteral("PNo"), 78},
                         {QStringLiteral("名称"), QStringLiteral("PName"), 151},
                         {QStringLiteral("单位"), QStringLiteral("pUnit"), 58},
                         {QStringLiteral("规格"), QStringLiteral("pSpec"), 134},
                         {QStringLiteral("价格类别"), QStringLiteral("pType"), 71},
                         {QStringLiteral("销货价"), QStringLiteral("pctPrice"), 94, true, UnitPriceCell},
                         {QStringLiteral("rid"), QStringLiteral("rid"), 0, false}});
    layout->addWidget(DBGrid1);

    // The edit panel floats over the list and is dragged by its frame or tab.
    panProduct = new QFrame(this);
    panProduct->setObjectName(QStringLiteral("panProduct"));
    panProduct->setFrameShape(QFrame::Panel);
    panProduct->setFrameShadow(QFrame::Raised);
    panProduct->setAutoFillBackground(true);
    auto* panLayout = new QVBoxLayout(panProduct);
    tabs = new QTabWidget(panProduct);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QString());
    panLayout->addWidget(tabs);
    auto* form = new QVBoxLayout(page);
    edPNo = edit(page, "edPNo", QStringLiteral("产品编号&N"), 15);
    edPName = edit(page, "edPName", QStringLiteral("产品名称"), 20);
    edType = edit(page, "edType", QStringLiteral("价格类别&T"), 2);
    edPrice = edit(page, "edPrice", QStringLiteral("销货价&R"), 10);
    chkAllpct = new QCheckBox(QStringLiteral("所有产品"), page);
    chkAllpct->setObjectName(QStringLiteral("chkAllpct"));
    edUD = edit(page, "edUD", QStringLiteral("上下浮&U"), 5);
    edJPrice = edit(page, "edJPrice", QStringLiteral("基本价"), 10);
    auto* formula = new QLabel(QStringLiteral("【销货价=基本价 X (1+上下浮)】"), page);
    Label8 = new QLabel(QStringLiteral("设置一类产品价格时，输入编号的前几位，如：PC"), page);
    Label8->setObjectName(QStringLiteral("Label8"));
    // Every label gets the width of the widest label's size hint, so all edits start at the same x
    // position.
    int labelWidth = 0;
    for (TLabeledEdit* e : {edPNo, edPName, edType, edPrice, edUD, edJPrice})
        labelWidth = std::max(labelWidth, e->label()->sizeHint().width());
    for (TLabeledEdit* e : {edPNo, edPName, edType, edPrice, edUD, edJPrice})
        e->label()->setFixedWidth(labelWidth);
    form->addWidget(edPNo);
    form->addWidget(edPName);
    form->addWidget(edType);
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(edPrice, 1);
    priceRow->addWidget(chkAllpct);
    form->addLayout(priceRow);
    form->addWidget(edUD);
    form->addWidget(edJPrice);
    form->addWidget(formula);
    form->addWidget(Label8);
    auto* buttons = new QHBoxLayout;
    btnFOK = button(page, "btnFOK", QStringLiteral("保存[&S]"));
    btnFCancel = button(page, "btnFCancel", QStringLiteral("取消[&C]"));
    buttons->addStretch();
    buttons->addWidget(btnFOK);
    buttons->addWidget(btnFCancel);
    form->addLayout(buttons);
    // The panel stays hidden until Add, Modify or Find opens it; panelShown() tests this state.
    panProduct->hide();
    DragMovesPanel(panProduct, panProduct);
    DragMovesPanel(panProduct, tabs->tabBar(), false);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), panProduct);
    // With this context Esc acts only while the focus is inside the panel.
    esc->setContext(Qt::WidgetWithChildrenShortcut);

    // Esc closes the panel as the close button does a window: typed work asks first.
    connect(esc, &QShortcut::activated, this, [this] {
        // The panel closes only when resolveUnsaved returns true; otherwise it stays open with its
        // text.
        if (resolveUnsaved())
            btnFCancelClick();
    });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmpctPrice::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmpctPrice::btnEditClick);
    connect(btnFind, &QPushButton::clicked, this, &TfrmpctPrice::btnFindClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmpctPrice::btnDeleteClick);
    connect(btnDelSort, &QPushButton::clicked, this, &TfrmpctPrice::btnDelSortClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmpctPrice::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmpctPrice::btnExportClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnFOK, &QPushButton::clicked, this, &TfrmpctPrice::btnFOKClick);
    connect(btnFCancel, &QPushButton::clicked, this, &TfrmpctPrice::btnFCancelClick);
    connect(DBGrid1, &TRecordGrid::rowActivated, this, [this] { btnEditClick(); });
    connect(chkAllpct, &QCheckBox::clicked, this, [this] { chkAllpctClick(); });
    // A check that refuses puts the focus back on its field, and the field
    // the focus leaves then finishes editing too: while one check runs, the
    // others wait for the next time their field is left.
    auto onLeave = [this](TLabeledEdit* e, bool (TfrmpctPrice::*check)()) {
        connect(e, &TLabeledEdit::editingFinished, this, [this, check] {
            // A check does not run while the panel is hidden, so focus leaving a field of a closed
            // panel does nothing.
            if (m_checking || !panelShown())
                return;
            // The check's result is not used here; a refusing check has already shown its message
            // and moved the focus back.
            m_checking = true;
            (this->*check)();
            m_checking = false;
        });
    };
    onLeave(edPNo, &TfrmpctPrice::edPNoExit);
    onLeave(edPName, &TfrmpctPrice::edPNameExit);
    onLeave(edPrice, &TfrmpctPrice::edPriceExit);
    onLeave(edUD, &TfrmpctPrice::edUDExit);
    onLeave(edJPrice, &TfrmpctPrice::edJPriceExit);
    EnterMovesFocus(this);
    // Enter in the panel's fields goes where the operator fills next, not
    // down the tab order; leaving the field runs its check as Tab does.
    for (TLabeledEdit* e : {edPNo, edPName, edType, edPrice, edUD, edJPrice}) {
        KeepEnterKey(e->edit());
        e->edit()->installEventFilter(this);
    }
    // Only the product number and the price type sort the list.
    DBGrid1->setSortableFields({QStringLiteral("PNo"), QStringLiteral("pType")});
}

// Picks where Enter in a panel field goes. For example, in Add mode, Enter on the number with the
// type already filled and the price empty goes to the price. When no target applies, or the target
// is disabled, the focus goes to the save button.
QWidget* TfrmpctPrice::nextAfter(const TLabeledEdit* e) const
{
    auto empty = [](const TLabeledEdit* f) { return f->edit()->text().trimmed().isEmpty(); };
    // A disabled field counts as no target, so the chain falls through to btnFOK.
    auto open = [](const TLabeledEdit* f) { return f->isEnabled() ? f->edit() : nullptr; };
    QWidget* next = nullptr;
    if (e == edPNo)
        next = empty(edType) ? open(edType) : empty(edPrice) ? open(edPrice) : nullptr;
    else if (e == edPName || e == edJPrice)
        next = open(edType);
    else if (e == edType)
        next = edPrice->isEnabled() ? open(edPrice) : open(edUD);
    else if (e == edPrice)
        next = edUD->isEnabled() && empty(edPrice) ? open(edUD) : nullptr;
    return next ? next : btnFOK;
}

bool TfrmpctPrice::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Only Enter with no modifier, or keypad Enter, is redirected; Enter with Shift, Ctrl or
        // Alt passes on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier)) {
            for (TLabeledEdit* f : {edPNo, edPName, edType, edPrice, edUD, edJPrice}) {
                if (watched == f->edit()) {
                    nextAfter(f)->setFocus(Qt::TabFocusReason);
                    // Consuming the key stops other handlers from moving the focus a second time.
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TfrmpctPrice::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The frame sizing runs only on the first show; later shows keep the size the window has then.
    if (m_shown)
        return;
    m_shown = true;
    FixedSizeInFrame(this);
}

bool TfrmpctPrice::panelShown() const
{
    return !panProduct->isHidden();
}

void TfrmpctPrice::focusEdit(TLabeledEdit* e)
{
    if (e->isEnabled()) {
        e->edit()->setFocus();
        e->edit()->selectAll();
    }
}

void TfrmpctPrice::showPanel(const QString& tab, bool label8)
{
    tabs->setTabText(0, tab);
    Label8->setVisible(label8);
    // In Find mode the base price is searchable and the factor is locked. In Add and Modify it is
    // the other way round: the factor is typed, and the base price is only filled from the goods
    // lookup.
    btnFOK->setText(Tag == Find ? QStringLiteral("查询[&Q]") : QStringLiteral("保存[&S]"));
    // The openers fill the fields before this call, so marking clean here means opening the panel
    // alone never counts as unsaved work.
    markClean();
    edJPrice->setEnabled(Tag == Find);
    edUD->setEnabled(Tag != Find);
    panProduct->adjustSize();
    // The panel is centred horizontally and placed a third of the way down only while it sits at
    // (0,0); once dragged elsewhere it reopens where it was left.
    if (panProduct->pos().isNull())
        panProduct->move(std::max(0, (width() - panProduct->width()) / 2),
                         std::max(0, (height() - panProduct->height()) / 3));
    panProduct->show();
    panProduct->raise();
}

void TfrmpctPrice::clearPanel()
{
    // The enabled state of edUD and edJPrice is not reset here; showPanel sets it for each mode.
    for (TLabeledEdit* e : {edPNo, edPName, edType, edPrice, edUD, edJPrice})
        e->setText(QString());
    for (TLabeledEdit* e : {edPNo, edPName, edType, edPrice})
        e->setEnabled(true);
    chkAllpct->setChecked(false);
    m_gid = 0;
    m_group = false;
}

void TfrmpctPrice::closePanel()
{
    clearPanel();
    panProduct->hide();
    // With Tag at Idle, the number and name checks stop before any lookup.
    Tag = Idle;
}

void TfrmpctPrice::btnAddClick()
{
    // The commands are ignored while the panel is open, so only one mode runs at a time.
    if (panelShown())
        return;
    clearPanel();
    Tag = Add;
    showPanel(QStringLiteral("新增产品价格"), true);
    focusEdit(edPNo);
}

void TfrmpctPrice::btnEditClick()
{
    if (panelShown() || DBGrid1->isEmpty())
        return;
    // The row is read before clearPanel and before any other grid change.
    const QSqlRecord row = DBGrid1->currentRecord();
    clearPanel();
    Tag = Modify;
    m_oldType = row.value(QStringLiteral("pType")).toString();
    edPNo->setText(row.value(QStringLiteral("PNo")).toString());
    // The number check fills the base price and sets m_gid, but it also clears the name. That is
    // why the name is set after it, and m_gid is then replaced by the row's own rid.
    edPNoExit();
    m_gid = row.value(QStringLiteral("rid")).toLongLong();
    edPName->setText(row.value(QStringLiteral("PName")).toString());
    edType->setText(m_oldType);
    // The price is taken as the grid's display text (UnitPriceCell), so the edit shows the same
    // format as the list.
    edPrice->setText(DBGrid1->cellText(DBGrid1->currentRowIndex(), QStringLiteral("pctPrice")));
    // Number, name and type stay locked because Modify changes only the price of the row
    // identified by rid and m_oldType.
    for (TLabeledEdit* e : {edPNo, edPName, edType})
        e->setEnabled(false);
    showPanel(QStringLiteral("修改产品价格"), false);
    focusEdit(edPrice);
}

void TfrmpctPrice::btnFindClick()
{
    if (panelShown())
        return;
    clearPanel();
    Tag = Find;
    showPanel(QStringLiteral("查找产品价格"), false);
    focusEdit(edPNo);
}

void TfrmpctPrice::btnFCancelClick()
{
    closePanel();
}

bool TfrmpctPrice::edPNoExit()
{
    // An empty number keeps the current state, so leaving an untouched field does not clear a name
    // that was looked up by the name check.
    const QString no = edPNo->text().trimmed();
    if (no.isEmpty())
        return true;
    edPName->setText(QString());
    edJPrice->setText(QString());
    chkAllpct->setChecked(false);
    m_group = false;
    // Find stops here because it filters on the typed text and does not need a resolved goods.
    if (Tag != Add && Tag != Modify)
        return true;
    m_gid = 0;
    PriceNumberMatch m;
    try {
        m = GoodsPriceStore(DM().AdoConn).matchNumber(no);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
    if (!m.found) {
        ShowInfo(QStringLiteral("请输入正确的产品编号或一类产品(即编号的前几位)！"), this);
        focusEdit(edPNo);
        return false;
    }
    // A group match may carry no single goods; m_gid then stays 0 and the name stays blank, and
    // save takes the group branch.
    m_group = m.group;
    if (m.goods) {
        m_gid = m.goods->gid;
        edPName->setText(m.goods->gName);
        edJPrice->setText(FormatUnitPrice(m.goods->price));
    }
    return true;
}

bool TfrmpctPrice::edPNameExit()
{
    const QString name = edPName->text().trimmed();
    if (name.isEmpty())
        return true;
    // Number and name exclude each other: typing a name clears the number, and the found goods
    // then writes its number back.
    edPNo->setText(QString());
    edJPrice->setText(QString());
    chkAllpct->setChecked(false);
    if (Tag != Add && Tag != Modify)
        return true;
    m_gid = 0;
    m_group = false;
    std::optional<PriceGoods> g;
    try {
        g = GoodsPriceStore(DM().AdoConn).matchName(name);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
    if (!g) {
        ShowInfo(QStringLiteral("请输入正确的产品名称！"), this);
        focusEdit(edPName);
        return false;
    }
    m_gid = g->gid;
    edPNo->setText(g->gNo);
    edJPrice->setText(FormatUnitPrice(g->price));
    return true;
}

void TfrmpctPrice::chkAllpctClick()
{
    // In all-products mode only the type and the factor stay open. m_gid and m_group are reset so
    // that save takes the all-products branch.
    if (chkAllpct->isChecked()) {
        for (TLabeledEdit* e : {edPNo, edPName, edJPrice, edPrice})
            e->setText(QString());
        for (TLabeledEdit* e : {edPNo, edPName, edPrice})
            e->setEnabled(false);
        m_gid = 0;
        m_group = false;
        edType->setEnabled(true);
        focusEdit(edType);
    } else {
        edPrice->setEnabled(true);
        // In Modify mode, unchecking leaves number and name locked, since the panel is still bound
        // to one existing row.
        if (Tag != Modify) {
            edPNo->setEnabled(true);
            edPName->setEnabled(true);
        }
    }
}

bool TfrmpctPrice::edPriceExit()
{
    if (!CheckEditNumber(edPrice, false, false))
        return false;
    // A typed price clears the factor, and a valid factor clears the price (edUDExit), so at most
    // one of them is kept.
    if (!edPrice->text().trimmed().isEmpty())
        edUD->setText(QString());
    return true;
}

bool TfrmpctPrice::edUDExit()
{
    if (edUD->text().trimmed().isEmpty())
        return true;
    try {
        // Only validation is done here; the parsed value is discarded, and ParsePriceFactor
        // refuses bad text with a Refusal.
        ParsePriceFactor(edUD->text());
    } catch (const Refusal& r) {
        ShowRefusal(r, this);
        return false;
    }
    edPrice->setText(QString());
    return true;
}

bool TfrmpctPrice::edJPriceExit()
{
    return CheckEditNumber(edJPrice, false, false);
}

// A typed price wins and is rounded with roundQty; otherwise the price comes from DerivedPrice of
// the base price and the parsed factor, following the panel's formula label.
std::optional<double> TfrmpctPrice::priceToStore() const
{
    if (const auto typed = numberOf(edPrice))
        return roundQty(*typed);
    const auto base = numberOf(edJPrice);
    // With neither a price nor both base and factor, there is no price, and save refuses with its
    // price message.
    if (!base || edUD->text().trimmed().isEmpty())
        return std::nullopt;
    return DerivedPrice(*base, ParsePriceFactor(edUD->text()));
}

bool TfrmpctPrice::btnFOKClick()
{
    // The fields are checked here; the focus moves of the messages run no
    // further checks.
    const QScopedValueRollback<bool> checking(m_checking, true);
    if (Tag == Find)
        return find();
    // In Idle mode nothing runs and false is returned.
    if ((Tag == Add || Tag == Modify) && save()) {
        markClean();  // the add panel stays for the next price
        return true;
    }
    return false;
}

bool TfrmpctPrice::isEditing() const
{
    return (Tag == Add || Tag == Modify) && panelShown();
}

QVariantList TfrmpctPrice::workValues() const
{
    // The base price is left out because the checks fill it from the goods; it is not typed work.
    return FieldValues({edPNo, edPName, edType, edPrice, chkAllpct, edUD});
}

bool TfrmpctPrice::saveWork()
{
    return btnFOKClick();
}

bool TfrmpctPrice::save()
{
    // Each branch calls busy.restore() before any message, so no dialog appears under a busy
    // cursor.
    BusyCursor busy;
    auto refuse = [&](const QString& text, TLabeledEdit* field) {
        busy.restore();
        ShowInfo(text, this);
        if (field)
            focusEdit(field);
        return false;
    };
    // The command can come while a field still has focus, so the price and factor checks run again
    // here.
    if (!edPriceExit() || !edUDExit())
        return false;
    // A number typed and not yet resolved (the command pressed at once).
    if (!chkAllpct->isChecked() && m_gid == 0 && !m_group && !edPNo->text().trimmed().isEmpty() && !edPNoExit())
        return false;
    const QString type = edType->text().trimmed();
    const bool hasFactor = !edUD->text().trimmed().isEmpty();
    if (type.isEmpty())
        return refuse(QStringLiteral("请输入价格类别！"), edType);
    if (m_group && !hasFactor)
        return refuse(QStringLiteral("请输入基本价的上下浮动范围！"), edUD);
    // The all-products case passes this test without a factor and is refused at the group check
    // below.
    if (edPrice->text().trimmed().isEmpty() && !hasFactor && !chkAllpct->isChecked())
        return refuse(QStringLiteral("请输入单价或基本价的上下浮动范围！"), edPrice);
    GoodsPriceStore store(DM().AdoConn);
    const double factor = hasFactor ? ParsePriceFactor(edUD->text()) : 0;

    if (m_group || chkAllpct->isChecked()) {
        if (!hasFactor)
            return refuse(QStringLiteral("请输入基本价的上下浮动范围！"), edUD);
        // The all-products case gives an empty prefix; a group uses the typed number as its
        // prefix.
        const QString prefix = chkAllpct->isChecked() ? QString() : edPNo->text().trimmed();
        if (!RunRefusable(this, [&] { store.saveGroup(prefix, type, factor); }))
            return false;
        busy.restore();
        PriceFilter f;
        f.priceType = type;
        f.gNoPrefix = prefix;
        // The list is reloaded filtered by the saved type and prefix, so it shows the rows just
        // written.
        openList(f);
        // After a group save the panel stays open for the next prefix. After all products in Add
        // mode it stays open for the next type. After all products in Modify mode it closes.
        if (!chkAllpct->isChecked()) {
            ShowInfo(QStringLiteral("新增一类产品价格成功！"), this);
            m_group = false;
            focusEdit(edPNo);
        } else if (Tag == Add) {
            ShowInfo(QStringLiteral("新增所有产品价格成功！"), this);
            for (TLabeledEdit* e : {edType, edPrice, edUD})
                e->setText(QString());
            focusEdit(edType);
        } else {
            ShowInfo(QStringLiteral("修改所有产品价格成功！"), this);
            closePanel();
        }
        return true;
    }

    if (edPNo->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请输入产品编号！"), edPNo);
    // A typed number that did not resolve to one goods, such as a group prefix with no goods, is
    // refused here.
    if (m_gid == 0)
        return refuse(QStringLiteral("请输入正确的产品编号或一类产品(即编号的前几位)！"), edPNo);
    const std::optional<double> price = priceToStore();
    if (!price)
        return refuse(QStringLiteral("请输入单价或基本价的上下浮动范围！"), edPrice);

    // In Add mode the panel stays open with the number and type kept, and price and factor are
    // cleared for the next entry.
    if (Tag == Add) {
        if (!RunRefusable(this, [&] { store.saveOne(m_gid, type, *price); }))
            return false;
        busy.restore();
        ShowInfo(QStringLiteral("新增产品价格成功！"), this);
        edPrice->setText(QString());
        edUD->setText(QString());
        PriceFilter f;
        f.gid = m_gid;
        openList(f);
        focusEdit(edPNo);
        return true;
    }

    // These are copied before closePanel, which resets m_gid to 0; the reselect loop below needs
    // both values.
    const qint64 gid = m_gid;
    const QString oldType = m_oldType;
    if (!RunRefusable(this, [&] { store.modify(gid, oldType, *price); }))
        return false;
    busy.restore();
    ShowInfo(QStringLiteral("修改产品价格成功！"), this);
    closePanel();
    reopenList();
    // After the reload the modified row is found again by rid and its unchanged type, and it is
    // made current.
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        const QSqlRecord& rec = DBGrid1->records()[r];
        if (rec.value(QStringLiteral("rid")).toLongLong() == gid && rec.value(QStringLiteral("pType")).toString() == oldType) {
            DBGrid1->setCurrentRowIndex(r);
            break;
        }
    }
    return true;
}

bool TfrmpctPrice::find()
{
    // Both number fields are checked before the filter is built; unparsable text refuses instead
    // of being silently dropped.
    if (!edJPriceExit() || !edPriceExit())
        return false;
    PriceFilter f;
    f.gNoPrefix = edPNo->text().trimmed();
    f.gName = edPName->text().trimmed();
    f.basePrice = numberOf(edJPrice);
    f.priceType = edType->text().trimmed();
    f.price = numberOf(edPrice);
    // A filter with nothing set lists every price only after the operator confirms.
    if (f.isEmpty() && !Confirm(QStringLiteral("您想查询所有产品价格吗？"), this))
        return false;
    std::vector<QSqlRecord> rows;
    {
        BusyCursor busy;
        try {
            rows = GoodsPriceStore(DM().AdoConn).list(f);
        } catch (const SqlError& e) {
            busy.restore();
            ShowSqlError(e, this);
            return false;
        }
    }
    // With no rows the panel stays open, and the grid and m_filter keep the previous list.
    if (rows.empty()) {
        ShowInfo(QStringLiteral("没有找到记录！"), this);
        return false;
    }
    // The filter is kept only after a successful query, so reopenList repeats the last list that
    // was loaded.
    m_filter = f;
    m_listOpen = true;
    DBGrid1->setRecords(std::move(rows));
    closePanel();
    return true;
}

bool TfrmpctPrice::openList(const PriceFilter& f)
{
    try {
        DBGrid1->setRecords(GoodsPriceStore(DM().AdoConn).list(f));
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return false;
    }
    m_filter = f;
    m_listOpen = true;
    return true;
}

void TfrmpctPrice::reopenList()
{
    // Until a list has been loaded, a reload does nothing and the grid stays empty.
    if (m_listOpen)
        openList(m_filter);
}

void TfrmpctPrice::btnDeleteClick()
{
    if (panelShown() || DBGrid1->isEmpty())
        return;
    if (!Confirm(QStringLiteral("您确定要删除此产品此类价格吗！"), this))
        return;
    const QSqlRecord row = DBGrid1->currentRecord();
    // The row index is kept so the selection stays near its old place. For example, deleting row 4
    // of 5 reloads 4 rows and selects row 3.
    const int at = DBGrid1->currentRowIndex();
    if (!RunRefusable(this, [&] {
            GoodsPriceStore(DM().AdoConn)
                .remove(row.value(QStringLiteral("rid")).toLongLong(), row.value(QStringLiteral("pType")).toString());
        }))
        return;
    reopenList();
    if (!DBGrid1->isEmpty())
        DBGrid1->setCurrentRowIndex(std::min(at, DBGrid1->rowCount() - 1));
}

void TfrmpctPrice::btnDelSortClick()
{
    if (panelShown() || DBGrid1->isEmpty())
        return;
    // The type comes from the current row and is named in the confirmation text.
    const QString type = DBGrid1->currentRecord().value(QStringLiteral("pType")).toString();
    if (!Confirm(QStringLiteral("您确定要删除价格类别为：“%1”类的所有产品吗？").arg(type), this))
        return;
    if (!RunRefusable(this, [&] { GoodsPriceStore(DM().AdoConn).removeType(type); }))
        return;
    reopenList();
    ShowInfo(QStringLiteral("删除此类价格产品成功"), this);
}

report::ListPrint TfrmpctPrice::priceListPrint() const
{
    // The printed columns match the visible grid columns, without the hidden rid column.
    report::ListPrint lp = RecordListPrint(DBGrid1, QStringLiteral("产品价格报表"),
                                           {{QStringLiteral("产品编号"), QStringLiteral("PNo"), 78},
                                            {QStringLiteral("名称"), QStringLiteral("PName"), 151},
                                            {QStringLiteral("单位"), QStringLiteral("pUnit"), 58},
                                            {QStringLiteral("规格"), QStringLiteral("pSpec"), 134},
                                            {QStringLiteral("价格类别"), QStringLiteral("pType"), 71},
                                            {QStringLiteral("销货价"), QStringLiteral("pctPrice"), 94, true}});
    lp.reportTitle = QStringLiteral("产品价格报表");
    return lp;
}

void TfrmpctPrice::btnPrintClick()
{
    if (panelShown() || DBGrid1->isEmpty())
        return;
    ShowRecordListPrint(this, priceListPrint());
}

ListExport TfrmpctPrice::priceExport() const
{
    ListExport x;
    x.title = QStringLiteral("产品价格表");
    x.sheetName = QStringLiteral("产品价格表");
    x.columns = {{QStringLiteral("产品编号"), QStringLiteral("PNo")},   {QStringLiteral("名称"), QStringLiteral("PName")},
                 {QStringLiteral("单位"), QStringLiteral("pUnit")},     {QStringLiteral("规格"), QStringLiteral("pSpec")},
                 {QStringLiteral("价格类别"), QStringLiteral("pType")}, {QStringLiteral("销货价"), QStringLiteral("pctPrice")}};
    x.textColumns = {1, 5};
    return x;
}

void TfrmpctPrice::btnExportClick()
{
    // Export is blocked only while the panel is open; unlike print, it runs on an empty grid too.
    if (panelShown())
        return;
    ExportRecordList(this, DBGrid1, priceExport());
}

}  // namespace qf
