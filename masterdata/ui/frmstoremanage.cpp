/*
 * Builds the stock query window: a command bar, a grid of goods with stock, prices and limits, and
 * a floating find panel. The first show loads the booking warehouse's stock; each find builds a
 * StockFilter from the panel, runs QueryStock and, when rows come back, hands them to showRows,
 * which fills the grid and the total value label. A stock cell that crosses a set limit is drawn
 * red or blue, matching the legend. The two setup methods only change the caption, report title,
 * the hidden warehouse box text and, for materials, the name list.
 */
#include "masterdata/ui/frmstoremanage.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/ui/busycursor.h"
#include "common/ui/dragmove.h"
#include "common/ui/enterkey.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "masterdata/codename.h"
#include "masterdata/stock.h"
#include "masterdata/ui/codenamefield.h"
#include "masterdata/ui/recordgrid.h"
#include "masterdata/ui/screenframe.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qf {

namespace {
// A 12 by 12 square filled with the colour and given a thin border, used as a legend key beside
// its text.
QLabel* colourSquare(const QColor& c, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFixedSize(12, 12);
    l->setStyleSheet(QStringLiteral("background:%1; border:1px solid #555;").arg(c.name()));
    return l;
}
}  // namespace

TfrmStoreManage::TfrmStoreManage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStoreManage"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnFind = new QPushButton(QStringLiteral("查询&F"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnPrint = new QPushButton(QStringLiteral("打印预览&P"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExit = new QPushButton(QStringLiteral("退出&X"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    labAllMoney = new QLabel(this);
    labAllMoney->setObjectName(QStringLiteral("labAllMoney"));
    cboStock = new QComboBox(this);
    cboStock->setObjectName(QStringLiteral("cboStock"));
    cboStock->setEditable(true);
    cboStock->setVisible(false);
    auto* legend = new QGroupBox(QStringLiteral("库存量"), this);
    auto* legendLayout = new QHBoxLayout(legend);
    legendLayout->addWidget(colourSquare(Qt::red, legend));
    legendLayout->addWidget(new QLabel(QStringLiteral("表示低于库存下限"), legend));
    legendLayout->addWidget(colourSquare(Qt::blue, legend));
    legendLayout->addWidget(new QLabel(QStringLiteral("表示高于库存上限"), legend));
    bar->addWidget(btnFind);
    bar->addWidget(btnPrint);
    bar->addWidget(btnExit);
    bar->addSpacing(20);
    bar->addWidget(labAllMoney);
    bar->addStretch();
    bar->addWidget(legend);
    layout->addLayout(bar);

    DBGrid1 = new TRecordGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("货物类别"), QStringLiteral("TypeName"), 166},
                         {QStringLiteral("货物编号"), QStringLiteral("GNo"), 81},
                         {QStringLiteral("品名规格"), QStringLiteral("GName"), 237},
                         {QStringLiteral("颜色"), QStringLiteral("GColor"), 44},
                         {QStringLiteral("单位"), QStringLiteral("GUnit"), 43},
                         {QStringLiteral("规格"), QStringLiteral("GSpec"), 60, false},
                         {QStringLiteral("库存量"), QStringLiteral("Stock"), 65},
                         {QStringLiteral("进价"), QStringLiteral("InPrice"), 66, false, UnitPriceCell},
                         {QStringLiteral("售价"), QStringLiteral("Price"), 58, true, UnitPriceCell},
                         {QStringLiteral("备注"), QStringLiteral("Remark"), 292},
                         {QStringLiteral("库存上限"), QStringLiteral("UStock"), 72},
                         {QStringLiteral("库存下限"), QStringLiteral("LStock"), 69}});
    // Only the Stock cell gets a colour, whatever the case of the field name; StockLimitOf weighs
    // it against UStock and LStock of the same row.
    DBGrid1->setTextColour([](const QSqlRecord& r, const QString& field) -> QColor {
        if (field.compare(QStringLiteral("Stock"), Qt::CaseInsensitive) != 0)
            return {};
        switch (StockLimitOf(r.value(QStringLiteral("Stock")), r.value(QStringLiteral("UStock")),
                             r.value(QStringLiteral("LStock")))) {
        case StockLimit::BelowLower:
            return QColor(Qt::red);
        case StockLimit::AboveUpper:
            return QColor(Qt::blue);
        default:
            return {};  // no set limit crossed: drawn as every other cell
        }
    });
    layout->addWidget(DBGrid1);

    // The find panel floats over the grid and can be dragged by its frame.
    panProduct = new QFrame(this);
    panProduct->setObjectName(QStringLiteral("panProduct"));
    panProduct->setFrameShape(QFrame::Panel);
    panProduct->setFrameShadow(QFrame::Raised);
    panProduct->setAutoFillBackground(true);
    auto* panLayout = new QVBoxLayout(panProduct);
    auto* tabs = new QTabWidget(panProduct);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("请输入查找内容"));
    panLayout->addWidget(tabs);
    auto* form = new QVBoxLayout(page);
    auto* typeRow = new QHBoxLayout;
    auto* typeLabel = new QLabel(QStringLiteral("货物类别："), page);
    cboType = new TCodeNameField(goodsCategorySource(), page);
    cboType->setObjectName(QStringLiteral("cboType"));
    typeLabel->setBuddy(cboType);
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(cboType, 1);
    form->addLayout(typeRow);
    edPNo = new TLabeledEdit(QStringLiteral("货物编号："), TLabeledEdit::Left, page);
    edPNo->setObjectName(QStringLiteral("edPNo"));
    edPNo->edit()->setMaxLength(10);
    form->addWidget(edPNo);
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("品名规格："), page);
    cboPName = new QComboBox(page);
    cboPName->setObjectName(QStringLiteral("cboPName"));
    cboPName->setEditable(true);
    cboPName->setInsertPolicy(QComboBox::NoInsert);
    nameLabel->setBuddy(cboPName);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(cboPName, 1);
    form->addLayout(nameRow);
    // Both row labels take the width of edPNo's own label, so the category, number and name fields
    // start at the same x.
    typeLabel->setFixedWidth(edPNo->label()->sizeHint().width());
    nameLabel->setFixedWidth(edPNo->label()->sizeHint().width());
    auto* checks = new QHBoxLayout;
    chkHigh = new QCheckBox(QStringLiteral("高于库存上限"), page);
    chkHigh->setObjectName(QStringLiteral("chkHigh"));
    chkLow = new QCheckBox(QStringLiteral("低于库存下限"), page);
    chkLow->setObjectName(QStringLiteral("chkLow"));
    checks->addWidget(chkHigh);
    checks->addWidget(chkLow);
    form->addLayout(checks);
    auto* buttons = new QHBoxLayout;
    btnFOK = new QPushButton(QStringLiteral("查询[&Q]"), page);
    btnFOK->setObjectName(QStringLiteral("btnFOK"));
    btnFCancel = new QPushButton(QStringLiteral("取消[&C]"), page);
    btnFCancel->setObjectName(QStringLiteral("btnFCancel"));
    buttons->addStretch();
    buttons->addWidget(btnFOK);
    buttons->addWidget(btnFCancel);
    form->addLayout(buttons);
    panProduct->adjustSize();
    panProduct->hide();
    DragMovesPanel(panProduct, panProduct);
    // Besides the frame, the tab bar is a second handle for dragging the panel.
    DragMovesPanel(panProduct, tabs->tabBar(), false);
    // With the widget-with-children context, Escape closes the panel only while focus is inside
    // it; elsewhere in the window this shortcut does not fire.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), panProduct);
    esc->setContext(Qt::WidgetWithChildrenShortcut);

    connect(esc, &QShortcut::activated, this, &TfrmStoreManage::btnFCancelClick);
    connect(btnFind, &QPushButton::clicked, this, &TfrmStoreManage::btnFindClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmStoreManage::btnPrintClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnFOK, &QPushButton::clicked, this, &TfrmStoreManage::btnFOKClick);
    connect(btnFCancel, &QPushButton::clicked, this, &TfrmStoreManage::btnFCancelClick);
    // High and low exclude each other: ticking one clears the other, and that clear arrives as
    // toggled(false), which does nothing, so the two handlers never loop. Both may be left
    // unticked.
    connect(chkHigh, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkLow->setChecked(false);
    });
    connect(chkLow, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chkHigh->setChecked(false);
    });
    EnterMovesFocus(this);
    // The window starts in stock-query form; opening the material query means calling
    // setupMaterialQuery after construction.
    setupStockQuery();
}

void TfrmStoreManage::setupStockQuery()
{
    setWindowTitle(QStringLiteral("库存查询"));
    qrltitle = QStringLiteral("库存报表");
    cboStock->setEditText(QStringLiteral("02"));
}

void TfrmStoreManage::setupMaterialQuery()
{
    setWindowTitle(QStringLiteral("材料仓查询"));
    qrltitle = QStringLiteral("材料仓库存报表");
    cboStock->setEditText(QStringLiteral("01"));
    // The name list is refilled with material goods while the typed text survives: it is read
    // first, the index is cleared so no list entry is selected, and the text is put back. A failed
    // read shows the error and leaves the list empty.
    try {
        const QString text = cboPName->currentText();
        cboPName->clear();
        cboPName->addItems(MaterialGoodsNames(DM().AdoConn));
        cboPName->setCurrentIndex(-1);
        cboPName->setEditText(text);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
}

void TfrmStoreManage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show loads data; later shows keep the rows already on screen.
    if (m_shown)
        return;
    m_shown = true;
    MaximiseInFrame(this);
    cboType->fill();
    // Without the cost right both the total stock value and the purchase price column stay hidden.
    const bool seePrice = HasRight(Right::ViewCost, true);
    labAllMoney->setVisible(seePrice);
    DBGrid1->setColumnVisible(QStringLiteral("InPrice"), seePrice);
    // The stock of the booking warehouse at once, without asking.
    StockFilter f;
    f.stockNo = QLatin1String(kBookingWarehouse);
    std::vector<QSqlRecord> rows;
    // On a failed read the error is shown and the grid stays empty; a find from the panel still
    // works.
    try {
        BusyCursor busy;
        rows = QueryStock(DM().AdoConn, f);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return;
    }
    showRows(std::move(rows));
}

void TfrmStoreManage::showRows(std::vector<QSqlRecord> rows)
{
    // The value is summed before the rows are moved into the grid, because after the move the
    // vector no longer holds them.
    const double value = StockValue(rows);
    DBGrid1->setUpdatesEnabled(false);
    DBGrid1->setRecords(std::move(rows));
    DBGrid1->setUpdatesEnabled(true);
    labAllMoney->setText(QStringLiteral("库存金额：") + FormatNumber(2, 2, value));
}

void TfrmStoreManage::showPanel(bool on)
{
    if (on) {
        panProduct->adjustSize();
        // The panel is placed only while it sits at the origin, as it does before its first
        // showing, so a position the operator dragged it to is kept. It is centred across and one
        // third down: a 800 by 600 window and a 300 by 240 panel give (250, 120). std::max keeps
        // it at 0 when the window is smaller than the panel.
        if (panProduct->pos().isNull())
            panProduct->move(std::max(0, (width() - panProduct->width()) / 2),
                             std::max(0, (height() - panProduct->height()) / 3));
        panProduct->show();
        panProduct->raise();
        cboType->setFocus();
    } else {
        panProduct->hide();
    }
    // The grid is disabled while the panel is up, so the list cannot be worked behind it.
    DBGrid1->setEnabled(!on);
}

void TfrmStoreManage::btnFindClick()
{
    // A second click while the panel is open does nothing, keeping what was typed.
    if (!panProduct->isVisible())
        showPanel(true);
}

void TfrmStoreManage::btnFCancelClick()
{
    showPanel(false);
}

bool TfrmStoreManage::btnFOKClick()
{
    // A category text that does not resolve stops the find before any query.
    if (!cboType->resolve())
        return false;
    StockFilter f;
    f.category = cboType->currentText().trimmed();
    f.gNo = edPNo->text();
    f.gName = cboPName->currentText();
    f.high = chkHigh->isChecked();
    f.low = chkLow->isChecked();
    // With an empty filter the query runs only after the operator confirms listing everything.
    if (f.isEmpty() && !Confirm(QStringLiteral("您想查询所有记录吗？"), this))
        return false;
    std::vector<QSqlRecord> rows;
    {
        BusyCursor busy;
        try {
            rows = QueryStock(DM().AdoConn, f);
        } catch (const SqlError& e) {
            busy.restore();
            ShowSqlError(e, this);
            return false;
        }
    }
    // No rows keeps the panel open and the grid as it was, so the operator can change the
    // conditions and try again.
    if (rows.empty()) {
        ShowInfo(QStringLiteral(" 没有找到记录！    "), this);
        return false;
    }
    showRows(std::move(rows));
    showPanel(false);
    return true;
}

report::ListPrint TfrmStoreManage::stockListPrint() const
{
    // The print uses its own seven columns in its own order; qrltitle goes in as the list title,
    // while reportTitle is set to 库存报表 for both queries.
    report::ListPrint lp = RecordListPrint(DBGrid1, qrltitle,
                                           {{QStringLiteral("货物编号"), QStringLiteral("GNo"), 81},
                                            {QStringLiteral("品名规格"), QStringLiteral("GName"), 200},
                                            {QStringLiteral("单位"), QStringLiteral("GUnit"), 43},
                                            {QStringLiteral("备注"), QStringLiteral("Remark"), 150},
                                            {QStringLiteral("库存量"), QStringLiteral("Stock"), 65, true},
                                            {QStringLiteral("售价"), QStringLiteral("Price"), 58, true},
                                            {QStringLiteral("颜色"), QStringLiteral("GColor"), 44}});
    lp.reportTitle = QStringLiteral("库存报表");
    return lp;
}

void TfrmStoreManage::btnPrintClick()
{
    if (DBGrid1->isEmpty() || panProduct->isVisible())
        return;
    // The grid itself is sorted by goods number before printing, so it stays in that order
    // afterwards.
    DBGrid1->sortByField(QStringLiteral("GNo"));
    ShowRecordListPrint(this, stockListPrint());
}

}  // namespace qf
