/*
 * Label printing in two dialogs: TfrmLabelPrint turns a LabelSource into label requests and
 * previews the rendered labels, and TfrmLabelLayouts edits the stored label sheets through
 * LabelLayoutStore. The print dialog reads the price types and the layouts from the database, and
 * it recounts the labels from requests() whenever the copy choice changes. On 预览 it renders
 * BuildLabelReport of the chosen layout over LabelRows. Its 标签格式... button runs the layouts dialog
 * modally and then re-reads the layouts, keeping the editor's current choice or else the previous
 * one. lastLayout carries the sheet last previewed over to print dialogs opened later in the same
 * run.
 */
#include "masterdata/ui/labelprint.h"

#include "app/companyinfo.h"
#include "common/format.h"
#include "common/ui/busycursor.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "report/ui/reportpreview.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qf {

namespace {

// More labels than this are previewed after a question.
constexpr int kManyLabels = 500;

// btnPreviewClick writes this before rendering, and each new TfrmLabelPrint reads it to preselect
// that sheet. It lasts only as long as the process.
QString lastLayout;  // the sheet chosen last in this session

// Returns a millimetre spin box ranging from 0 to max, with one decimal and 0.5 steps; its object
// name is taken from the given C string.
QDoubleSpinBox* millimetres(QWidget* parent, const char* name, double max)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, max);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" 毫米"));
    return s;
}

}  // namespace

// Makes one line per number, each with quantity 1. fromDocument stays false, so the print dialog
// hides the per-unit choice.
LabelSource GoodsLabels(const QStringList& goodsNumbers)
{
    LabelSource s;
    for (const QString& n : goodsNumbers)
        s.lines.push_back({n, 1});
    return s;
}

// Both names are trimmed, and the short name is used unless it is blank or only spaces.
QString LabelFirmName()
{
    const CompanyHeader& h = companyHeader();
    return h.JianName.trimmed().isEmpty() ? h.CompName.trimmed() : h.JianName.trimmed();
}

// Setting fromDocument makes the print dialog show rbUnits and check it by default.
LabelSource DocumentLabels(std::vector<LineUnits> lines)
{
    LabelSource s;
    s.lines = std::move(lines);
    s.fromDocument = true;
    return s;
}

// ---------------------------------------------------------------- print

TfrmLabelPrint::TfrmLabelPrint(const Db& db, LabelSource source, QString firm, QWidget* parent)
    : QDialog(parent), m_db(db), m_source(std::move(source)), m_firm(std::move(firm))
{
    setObjectName(QStringLiteral("frmLabelPrint"));
    setWindowTitle(QStringLiteral("打印标签"));
    cboLayout = new QComboBox(this);
    cboLayout->setObjectName(QStringLiteral("cboLayout"));
    cboLayout->setMinimumWidth(240);
    btnLayouts = new QPushButton(QStringLiteral("标签格式..."), this);
    btnLayouts->setObjectName(QStringLiteral("btnLayouts"));
    cboPriceType = new QComboBox(this);
    cboPriceType->setObjectName(QStringLiteral("cboPriceType"));
    rbUnits = new QRadioButton(QStringLiteral("每件一张（按单据数量）"), this);
    rbUnits->setObjectName(QStringLiteral("rbUnits"));
    rbCopies = new QRadioButton(QStringLiteral("每种货物"), this);
    rbCopies->setObjectName(QStringLiteral("rbCopies"));
    spnCopies = new QSpinBox(this);
    spnCopies->setObjectName(QStringLiteral("spnCopies"));
    spnCopies->setRange(1, 999);
    spnCopies->setSuffix(QStringLiteral(" 张"));
    labCount = new QLabel(this);
    labCount->setObjectName(QStringLiteral("labCount"));
    btnPreview = new QPushButton(QStringLiteral("预览"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPreview->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* form = new QFormLayout;
    auto* layoutRow = new QHBoxLayout;
    layoutRow->addWidget(cboLayout, 1);
    layoutRow->addWidget(btnLayouts);
    form->addRow(QStringLiteral("标签纸："), layoutRow);
    form->addRow(QStringLiteral("价格类别："), cboPriceType);
    auto* copies = new QHBoxLayout;
    copies->addWidget(rbCopies);
    copies->addWidget(spnCopies);
    copies->addStretch();
    auto* how = new QVBoxLayout;
    how->addWidget(rbUnits);
    how->addLayout(copies);
    form->addRow(QStringLiteral("张数："), how);
    form->addRow(QString(), labCount);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPreview);
    buttons->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);

    // For goods, rbUnits is hidden and rbCopies is checked, so requests() always takes the
    // spinner's count.
    rbUnits->setVisible(m_source.fromDocument);
    (m_source.fromDocument ? rbUnits : rbCopies)->setChecked(true);
    // The group keeps the two choices mutually exclusive.
    auto* group = new QButtonGroup(this);
    group->addButton(rbUnits);
    group->addButton(rbCopies);

    // A failed price-type query is reported and leaves the combo empty, but the dialog still
    // opens.
    try {
        cboPriceType->addItems(LabelPriceTypes(m_db));
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
    // The last sheet is looked up by its name. An empty or unknown name selects the first sheet
    // instead.
    fillLayouts(lastLayout);
    updateCount();
    connect(rbUnits, &QRadioButton::toggled, this, &TfrmLabelPrint::updateCount);
    // Changing the spinner implies the per-goods choice, so the handler checks rbCopies before
    // recounting.
    connect(spnCopies, &QSpinBox::valueChanged, this, [this] {
        rbCopies->setChecked(true);
        updateCount();
    });
    connect(btnLayouts, &QPushButton::clicked, this, &TfrmLabelPrint::editLayouts);
    connect(btnPreview, &QPushButton::clicked, this, &TfrmLabelPrint::btnPreviewClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmLabelPrint::fillLayouts(const QString& select)
{
    try {
        // On a query error the list is cleared, so cboLayout and m_layouts keep the same length.
        // labels() relies on this when it indexes m_layouts by the combo index.
        m_layouts = LabelLayoutStore(m_db).list();
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        m_layouts.clear();
    }
    cboLayout->clear();
    for (const LabelLayout& l : m_layouts)
        cboLayout->addItem(l.name);
    const int at = cboLayout->findText(select);
    // findText returns -1 for a missing name, and index 0 then selects the first item. If the
    // combo is empty, it has no current item.
    cboLayout->setCurrentIndex(at >= 0 ? at : 0);
}

std::vector<LabelRequest> TfrmLabelPrint::requests() const
{
    // In per-unit mode the copy count passed is 0; otherwise it is the spinner's value, from 1 to
    // 999.
    return LabelsOfLines(m_source.lines, rbUnits->isChecked() ? 0 : spnCopies->value());
}

void TfrmLabelPrint::updateCount()
{
    labCount->setText(QStringLiteral("共 %1 张标签").arg(LabelCount(requests())));
}

void TfrmLabelPrint::editLayouts()
{
    TfrmLabelLayouts editor(m_db, this);
    editor.exec();
    // If the editor ends with no current layout, for example after a delete or when no layouts
    // exist, the sheet shown before is kept by name if it still exists.
    fillLayouts(editor.current().isEmpty() ? cboLayout->currentText() : editor.current());
}

report::Document TfrmLabelPrint::labels() const
{
    // A combo index outside m_layouts (no layouts, or none selected) yields an empty document
    // instead of indexing out of range.
    const int at = cboLayout->currentIndex();
    if (at < 0 || at >= int(m_layouts.size()))
        return {};
    // The row set is built from the current requests, the price-type text and the firm name, then
    // rendered through the chosen layout. A SqlError raised here reaches the caller.
    report::RowSet rows = LabelRows(m_db, requests(), cboPriceType->currentText(), m_firm);
    return report::Render(BuildLabelReport(m_layouts[size_t(at)]), &rows);
}

void TfrmLabelPrint::btnPreviewClick()
{
    // The checks run in this order: no sheet, then zero labels, then the question above
    // kManyLabels. For example, 501 labels ask first and 500 do not.
    if (cboLayout->currentIndex() < 0) {
        ShowInfo(QStringLiteral("请先设置标签格式！"), this);
        return;
    }
    const int count = LabelCount(requests());
    if (count == 0) {
        ShowInfo(QStringLiteral("没有要打印的标签！"), this);
        return;
    }
    if (count > kManyLabels && !Confirm(QStringLiteral("共 %1 张标签，确定要打印吗？").arg(count), this))
        return;
    // The sheet is remembered before rendering, so a render that fails still changes the next
    // dialog's default.
    lastLayout = cboLayout->currentText();
    report::Document doc;
    {
        BusyCursor busy;
        try {
            doc = labels();
        } catch (const SqlError& e) {
            busy.restore();
            ShowSqlError(e, this);
            return;
        }
    }
    ShowPreview(doc, this);
}

// ---------------------------------------------------------------- layouts

TfrmLabelLayouts::TfrmLabelLayouts(const Db& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    // The layout fields are filled from the stored list: the first layout is shown at start, or
    // default values when none are stored.
    setObjectName(QStringLiteral("frmLabelLayouts"));
    setWindowTitle(QStringLiteral("标签格式"));
    lstLayouts = new QListWidget(this);
    lstLayouts->setObjectName(QStringLiteral("lstLayouts"));
    lstLayouts->setMinimumWidth(220);
    ledName = new TLabeledEdit(QStringLiteral("名称："), TLabeledEdit::Left, this);
    ledName->setObjectName(QStringLiteral("ledName"));
    ledName->edit()->setMaxLength(40);
    rbSheet = new QRadioButton(QStringLiteral("整张纸（行×列）"), this);
    rbSheet->setObjectName(QStringLiteral("rbSheet"));
    rbRoll = new QRadioButton(QStringLiteral("卷筒标签纸（每张一个标签）"), this);
    rbRoll->setObjectName(QStringLiteral("rbRoll"));
    // Page sizes go up to 1000 mm and margins and gaps up to 500 mm. The column count is capped by
    // kMostLabelsAcross.
    ledPageWidth = millimetres(this, "ledPageWidth", 1000);
    ledPageHeight = millimetres(this, "ledPageHeight", 1000);
    ledRows = new QSpinBox(this);
    ledRows->setObjectName(QStringLiteral("ledRows"));
    ledRows->setRange(1, 50);
    ledColumns = new QSpinBox(this);
    ledColumns->setObjectName(QStringLiteral("ledColumns"));
    ledColumns->setRange(1, kMostLabelsAcross);
    ledMarginLeft = millimetres(this, "ledMarginLeft", 500);
    ledMarginTop = millimetres(this, "ledMarginTop", 500);
    ledMarginRight = millimetres(this, "ledMarginRight", 500);
    ledMarginBottom = millimetres(this, "ledMarginBottom", 500);
    ledGapX = millimetres(this, "ledGapX", 500);
    ledGapY = millimetres(this, "ledGapY", 500);
    labSize = new QLabel(this);
    labSize->setObjectName(QStringLiteral("labSize"));
    btnNew = new QPushButton(QStringLiteral("新增"), this);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(rbSheet);
    kinds->addButton(rbRoll);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(ledName, row++, 0, 1, 4);
    grid->addWidget(rbSheet, row, 0, 1, 2);
    grid->addWidget(rbRoll, row++, 2, 1, 2);
    // pair places two captioned fields on one grid row and then advances row. It captures row by
    // reference, so the calls must run in the order the rows should appear.
    auto pair = [&](const QString& a, QWidget* wa, const QString& b, QWidget* wb) {
        grid->addWidget(new QLabel(a, this), row, 0);
        grid->addWidget(wa, row, 1);
        grid->addWidget(new QLabel(b, this), row, 2);
        grid->addWidget(wb, row++, 3);
    };
    pair(QStringLiteral("纸宽："), ledPageWidth, QStringLiteral("纸高："), ledPageHeight);
    pair(QStringLiteral("行数："), ledRows, QStringLiteral("列数："), ledColumns);
    pair(QStringLiteral("左边距："), ledMarginLeft, QStringLiteral("右边距："), ledMarginRight);
    pair(QStringLiteral("上边距："), ledMarginTop, QStringLiteral("下边距："), ledMarginBottom);
    pair(QStringLiteral("左右间距："), ledGapX, QStringLiteral("上下间距："), ledGapY);
    grid->addWidget(labSize, row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnNew);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* right = new QVBoxLayout;
    right->addLayout(grid);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(lstLayouts);
    top->addLayout(right, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);

    // Every size field, the row and column counts and the roll choice refresh the size line as
    // they change, including while showLayout fills them.
    for (QDoubleSpinBox* s : {ledPageWidth, ledPageHeight, ledMarginLeft, ledMarginTop, ledMarginRight, ledMarginBottom,
                              ledGapX, ledGapY})
        connect(s, &QDoubleSpinBox::valueChanged, this, &TfrmLabelLayouts::updateSize);
    for (QSpinBox* s : {ledRows, ledColumns})
        connect(s, &QSpinBox::valueChanged, this, &TfrmLabelLayouts::updateSize);
    connect(rbRoll, &QRadioButton::toggled, this, &TfrmLabelLayouts::updateSize);
    // Choosing a list row shows that layout and makes its name m_current, which save and remove
    // are given.
    connect(lstLayouts, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0 && r < int(m_layouts.size())) {
            showLayout(m_layouts[size_t(r)]);
            m_current = m_layouts[size_t(r)].name;
        }
    });
    // 新增 clears the selection and m_current, so the next save is made with an empty current name.
    // The fields show a default LabelLayout with its name emptied; the row-change handler ignores
    // row -1.
    connect(btnNew, &QPushButton::clicked, this, [this] {
        lstLayouts->setCurrentRow(-1);
        m_current.clear();
        LabelLayout fresh;
        fresh.name.clear();
        showLayout(fresh);
        ledName->setFocus();
    });
    connect(btnSave, &QPushButton::clicked, this, &TfrmLabelLayouts::btnSaveClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmLabelLayouts::btnDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    reload(QString());
}

void TfrmLabelLayouts::reload(const QString& select)
{
    try {
        m_layouts = LabelLayoutStore(m_db).list();
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        m_layouts.clear();
    }
    // Signals are blocked while the list is refilled, so clearing and re-adding rows does not run
    // the row-change handler. The chosen row is shown explicitly below instead.
    const QSignalBlocker block(lstLayouts);
    lstLayouts->clear();
    // at starts at 0, so an empty or unknown select name picks the first layout. When names
    // repeat, the last match wins.
    int at = 0;
    for (size_t i = 0; i < m_layouts.size(); ++i) {
        lstLayouts->addItem(m_layouts[i].name);
        if (m_layouts[i].name == select)
            at = int(i);
    }
    // With no layouts, the fields show a default LabelLayout and m_current is empty, so delete
    // does nothing.
    if (m_layouts.empty()) {
        m_current.clear();
        showLayout(LabelLayout{});
        return;
    }
    lstLayouts->setCurrentRow(at);
    showLayout(m_layouts[size_t(at)]);
    m_current = m_layouts[size_t(at)].name;
}

LabelLayout TfrmLabelLayouts::shownLayout() const
{
    LabelLayout l;
    // The name is trimmed. A roll layout still carries the rows, columns and gaps shown, even
    // though those fields are disabled.
    l.name = ledName->text().trimmed();
    l.roll = rbRoll->isChecked();
    l.pageWidth = ledPageWidth->value();
    l.pageHeight = ledPageHeight->value();
    l.rows = ledRows->value();
    l.columns = ledColumns->value();
    l.marginLeft = ledMarginLeft->value();
    l.marginTop = ledMarginTop->value();
    l.marginRight = ledMarginRight->value();
    l.marginBottom = ledMarginBottom->value();
    l.gapX = ledGapX->value();
    l.gapY = ledGapY->value();
    return l;
}

void TfrmLabelLayouts::showLayout(const LabelLayout& l)
{
    ledName->setText(l.name);
    (l.roll ? rbRoll : rbSheet)->setChecked(true);
    ledPageWidth->setValue(l.pageWidth);
    ledPageHeight->setValue(l.pageHeight);
    ledRows->setValue(l.rows);
    ledColumns->setValue(l.columns);
    ledMarginLeft->setValue(l.marginLeft);
    ledMarginTop->setValue(l.marginTop);
    ledMarginRight->setValue(l.marginRight);
    ledMarginBottom->setValue(l.marginBottom);
    ledGapX->setValue(l.gapX);
    ledGapY->setValue(l.gapY);
    // This call is made explicitly because setValue emits nothing when a value is unchanged, which
    // would leave the size line stale.
    updateSize();
}

void TfrmLabelLayouts::updateSize()
{
    // Rows, columns and gaps apply only to whole sheets, so they are disabled for rolls.
    const bool sheet = !rbRoll->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ledRows, ledColumns, ledGapX, ledGapY})
        w->setEnabled(sheet);
    const QSizeF s = shownLayout().labelSize();
    // A negative width or height from labelSize() shows as 0.
    labSize->setText(QStringLiteral("每张标签 %1×%2 毫米")
                         .arg(FormatNumber(1, 0, std::max(0.0, s.width())), FormatNumber(1, 0, std::max(0.0, s.height()))));
}

bool TfrmLabelLayouts::btnSaveClick()
{
    const LabelLayout l = shownLayout();
    // When RunRefusable returns false, nothing is reloaded and the fields keep the edits.
    // Otherwise the list is re-read and the saved name is selected.
    if (!RunRefusable(this, [&] { LabelLayoutStore(m_db).save(l, m_current); }))
        return false;
    reload(l.name);
    return true;
}

void TfrmLabelLayouts::btnDeleteClick()
{
    // Nothing happens for a new, unsaved layout (empty m_current) or when the user declines.
    if (m_current.isEmpty() || !Confirm(QStringLiteral("确定要删除标签格式“%1”吗？").arg(m_current), this))
        return;
    // After removal the list is reloaded with no name given, which selects the first remaining
    // layout.
    if (RunRefusable(this, [&] { LabelLayoutStore(m_db).remove(m_current); }))
        reload(QString());
}

}  // namespace qf
