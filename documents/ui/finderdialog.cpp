/*
 * Builds the finder's widgets from the document kind's description: a grid of criteria, a column
 * of buttons, and two lists stacked in a splitter. The constructor calls buildCriteria, which uses
 * buildDates, buildCompany, buildCash and buildStatus for the compound fields. It then calls
 * buildList once for each list, giving each its own sort proxy. Optional controls exist only when
 * the kind's flags ask for them; the others stay null, so the behaviour code checks them before
 * use. Changes of the current row in DBGrid1, and double clicks caught on its viewport, drive the
 * lines list and the hand-over of the choice.
 */
#include "documents/ui/finderdialog.h"

#include "common/format.h"
#include "common/ui/enterkey.h"
#include "documents/ui/findermodel.h"
#include "masterdata/ui/codenamefield.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace qf {

namespace {

// The area narrows the customer list; its own message names the province.
const CodeNameSource& finderAreaSource()
{
    // Built once, on the first call, and shared by every finder that has an area filter; the
    // reference stays valid for the rest of the program.
    static const CodeNameSource s{QStringLiteral("Area"), QStringLiteral("ANo"), QStringLiteral("AName"), QString(),
                                  QStringLiteral("请输入正确的省份编号或名称！")};
    return s;
}

// Editable, so a name not in the list can be typed; NoInsert keeps typed text from becoming a new
// item, so the list holds only what a fill put there.
QComboBox* editableCombo(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(20);
    c->setMinimumWidth(130);
    return c;
}

QLineEdit* edit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(130);
    return e;
}

// autoDefault is off, so a button that has focus does not become the dialog's default and is not
// pressed by Enter; the width is the size hint plus 12 pixels.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(b->sizeHint().width() + 12);
    return b;
}

// Each part is reparented onto the new row widget and laid out left to right with no margins; the
// trailing stretch keeps the parts at their natural width on the left.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> parts)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    for (QWidget* p : parts) {
        p->setParent(w);
        h->addWidget(p);
    }
    h->addStretch(1);
    return w;
}

// Pixel widths by field name: 130 for the name, company and remark columns, 86 for number and
// date, and 70 for every other field.
int columnWidth(const QString& field)
{
    if (field == QLatin1String("GName") || field == QLatin1String("Company") || field == QLatin1String("Remark"))
        return 130;
    if (field == QLatin1String("OrderNo") || field == QLatin1String("OrderDate"))
        return 86;
    return 70;
}

}  // namespace

// The object name is the kind's finder name, which FinderOf uses to find a kept finder among the
// form's children.
TFinderDialog::TFinderDialog(const DocumentKind& kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(kind.finder.name);
    setWindowTitle(kind.findCaption);
    // A kept finder survives closing, so OpenFinder finds it again with its criteria and results;
    // otherwise closing frees it, and the next use builds a new one.
    setAttribute(Qt::WA_DeleteOnClose, !kind.finder.kept);
    setSizeGripEnabled(false);

    auto* criteria = new QGridLayout;
    criteria->setHorizontalSpacing(6);
    criteria->setVerticalSpacing(6);
    buildCriteria(criteria);

    btnFind = button(QStringLiteral("btnFind"), QStringLiteral("查询&F"), this);
    btnExit = button(QStringLiteral("btnExit"), QStringLiteral("退出&X"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnFind);
    // Without printsStatement, btnPrint stays null and is never connected.
    if (kind.finder.printsStatement) {
        btnPrint = button(QStringLiteral("btnPrint"), QStringLiteral("打印客户对账单&P"), this);
        connect(btnPrint, &QPushButton::clicked, this, &TFinderDialog::btnPrintClick);
        buttons->addWidget(btnPrint);
    }
    buttons->addWidget(btnExit);
    buttons->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(criteria, 1);
    top->addLayout(buttons);

    // The views show these models through sort proxies, so a view row is a proxy row and must be
    // mapped to the source before it indexes m_found.
    m_headerModel = new FinderListModel(kind, kind.finder.headerColumns, this);
    m_lineModel = new FinderListModel(kind, kind.finder.lineColumns, this);
    DBGrid1 = buildList(QStringLiteral("DBGrid1"), m_headerModel, &m_headerProxy);
    DBGrid2 = buildList(QStringLiteral("DBGrid2"), m_lineModel, &m_lineProxy);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(DBGrid1);
    splitter->addWidget(DBGrid2);
    // The document list gets three parts of extra height for every two given to the lines.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(splitter, 1);

    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Moving the current document reloads DBGrid2 through showLines, which does nothing when the
    // number is the one already shown.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLines(); });
    // Double clicks reach the viewport, not the table view, so the filter goes there; the pointer
    // lets eventFilter recognise it.
    m_headerViewport = DBGrid1->viewport();
    m_headerViewport->installEventFilter(this);

    EnterMovesFocus(this);
    resize(1080, 640);
}

// Fields are collected as caption and widget pairs in display order, then placed three to a row,
// with each label in an even column and its widget in the next odd one. With eight fields, field 4
// lands in row 1, label column 2 and widget column 3.
void TFinderDialog::buildCriteria(QGridLayout* grid)
{
    const FinderLayout& f = m_kind.finder;
    std::vector<std::pair<QString, QWidget*>> fields;
    fields.emplace_back(QStringLiteral("日期："), buildDates());
    edOrderNo = edit(QStringLiteral("edOrderNo"), this);
    fields.emplace_back(QStringLiteral("单号："), edOrderNo);
    // Kinds with exactTexts offer no goods-name criterion, and edGName stays null.
    if (!f.exactTexts) {
        edGName = edit(QStringLiteral("edGName"), this);
        fields.emplace_back(QStringLiteral("品名规格："), edGName);
    }
    if (m_kind.tradeHeader)
        fields.emplace_back(m_kind.companyLabel, buildCompany());
    if (f.areaFilter) {
        cboArea = new TCodeNameField(finderAreaSource(), this);
        cboArea->setObjectName(QStringLiteral("cboArea"));
        cboArea->setMinimumWidth(130);
        // Filled once here; its resolved code narrows the company list through areaResolved.
        cboArea->fill();
        connect(cboArea, &TCodeNameField::resolved, this, [this](const QString& code) { areaResolved(code); });
        fields.emplace_back(QStringLiteral("区域："), cboArea);
    }
    if (m_kind.hasRequisitioner) {
        cboLingLiao = editableCombo(QStringLiteral("cboLingLiao"), this);
        fields.emplace_back(QStringLiteral("领料人："), cboLingLiao);
    }
    cboOperator = editableCombo(QStringLiteral("cboOperator"), this);
    fields.emplace_back(QStringLiteral("操作员："), cboOperator);
    edRemark = edit(QStringLiteral("edRemark"), this);
    fields.emplace_back(QStringLiteral("备注："), edRemark);
    if (m_kind.tradeHeader)
        fields.emplace_back(QStringLiteral("是否现结单："), buildCash());

    constexpr int perRow = 3;
    int i = 0;
    for (const auto& [caption, widget] : fields) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(widget);
        grid->addWidget(label, i / perRow, 2 * (i % perRow), Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(widget, i / perRow, 2 * (i % perRow) + 1);
        ++i;
    }
    // Rounds up so the status row always starts a new row: eight fields give (8 + 2) / 3 = 3,
    // below rows 0 to 2.
    const int statusRow = (i + perRow - 1) / perRow;
    // chkTag must exist before buildStatus, which connects to it.
    chkTag = new QCheckBox(QStringLiteral("状态"), this);
    chkTag->setObjectName(QStringLiteral("chkTag"));
    grid->addWidget(chkTag, statusRow, 0, Qt::AlignRight | Qt::AlignVCenter);
    // The status group spans the five columns to the right of the check box.
    grid->addWidget(buildStatus(), statusRow, 1, 1, 2 * perRow - 1);
    // Only the widget columns stretch, so the labels keep their width.
    for (int c = 1; c < 2 * perRow; c += 2)
        grid->setColumnStretch(c, 1);
}

QWidget* TFinderDialog::buildDates()
{
    auto dateEdit = [this](const QString& name, const QDate& day) {
        auto* d = new QDateEdit(day, this);
        d->setObjectName(name);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(false);
        return d;
    };
    // The end date is enabled only while chkTo is checked; criteria() still reads dtEDate and
    // reports the check box as range.
    dtBDate = dateEdit(QStringLiteral("dtBDate"), MonthStart(true));
    dtEDate = dateEdit(QStringLiteral("dtEDate"), MonthStart(false));
    chkTo = new QCheckBox(QStringLiteral("至"), this);
    chkTo->setObjectName(QStringLiteral("chkTo"));
    chkTo->setChecked(true);
    connect(chkTo, &QCheckBox::toggled, dtEDate, &QWidget::setEnabled);
    return row(this, {dtBDate, chkTo, dtEDate});
}

QWidget* TFinderDialog::buildCompany()
{
    cboCompany = editableCombo(QStringLiteral("cboCompany"), this);
    cboCompany->setMinimumWidth(160);
    if (!m_kind.finder.picksCompany)
        return cboCompany;
    btnQryCompany = button(QStringLiteral("btnQryCompany"), QStringLiteral("..."), this);
    btnQryCompany->setFixedWidth(28);
    connect(btnQryCompany, &QPushButton::clicked, this, [this] { btnQryCompanyClick(); });
    QWidget* w = row(this, {cboCompany, btnQryCompany});
    static_cast<QHBoxLayout*>(w->layout())->setStretch(0, 1);
    return w;
}

QWidget* TFinderDialog::buildCash()
{
    cboISXJ = new QComboBox(this);
    cboISXJ->setObjectName(QStringLiteral("cboISXJ"));
    // Index 0 is 否 and index 1 is 是, so criteria() can pass the index itself as the cash value;
    // index 2 is empty, and it is the default.
    cboISXJ->addItems({QStringLiteral("否"), QStringLiteral("是"), QString()});
    cboISXJ->setCurrentIndex(2);
    cboISXJ->setMinimumWidth(60);
    auto* hint = new QLabel(QStringLiteral("(0为非现结单，1为现结单)"), this);
    hint->setObjectName(QStringLiteral("labISXJ"));
    return row(this, {cboISXJ, hint});
}

QGroupBox* TFinderDialog::buildStatus()
{
    rdgTag = new QGroupBox(this);
    rdgTag->setObjectName(QStringLiteral("rdgTag"));
    rdgTag->setFlat(true);
    auto* h = new QGridLayout(rdgTag);
    h->setContentsMargins(4, 0, 4, 0);
    m_statusButtons = new QButtonGroup(rdgTag);
    // A kind that cannot reverse has no reversed documents to look for.
    const int count = m_kind.reverse.right != 0 ? 3 : 2;
    const QString items[3] = {QStringLiteral("未入帐(0)"), QStringLiteral("已入帐(1)"), QStringLiteral("已冲销(2)")};
    for (int i = 0; i < count; ++i) {
        auto* b = new QRadioButton(items[i], rdgTag);
        b->setObjectName(QStringLiteral("rdgTag%1").arg(i));
        m_statusButtons->addButton(b, i);
        h->addWidget(b, 0, i);
    }
    // Column 3 takes the spare width, even with two buttons, keeping them at the left.
    h->setColumnStretch(3, 1);
    // Disabled until chkTag is checked; chkTagClick enables it.
    rdgTag->setEnabled(false);
    connect(chkTag, &QCheckBox::toggled, this, [this](bool on) { chkTagClick(on); });
    return rdgTag;
}

// The proxy compares the raw values under SortRole, not the display text, so dates and amounts
// sort by value; text is compared locale-aware. The proxy is returned through the out-parameter so
// the member is set before the view uses it.
QTableView* TFinderDialog::buildList(const QString& name, FinderListModel* model, QSortFilterProxyModel** proxy)
{
    *proxy = new QSortFilterProxyModel(this);
    (*proxy)->setSourceModel(model);
    (*proxy)->setSortRole(FinderListModel::SortRole);
    (*proxy)->setSortLocaleAware(true);
    auto* view = new QTableView(this);
    view->setObjectName(name);
    view->setModel(*proxy);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->setFixedWidth(14);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(true);
    // Rows stay in the order found until a title is clicked.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    const std::vector<FinderColumn>& columns = model->columns();
    // These hidden flags are only the start; applyCostRight recomputes them on every showing.
    for (int i = 0; i < int(columns.size()); ++i) {
        view->setColumnWidth(i, columnWidth(columns[i].field));
        view->setColumnHidden(i, columns[i].hidden);
    }
    return view;
}

}  // namespace qf
