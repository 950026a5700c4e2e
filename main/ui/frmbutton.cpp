/*
 * Builds the function panel from a static table of five pages. Each page becomes a checkable group
 * button in a left column and a grid of large command buttons in a QStackedWidget. Each command
 * button is matched by objectName, through actionFor, to a main-menu QAction: it follows that
 * action's enabled state and triggers it, and it stays disabled when no action is found.
 * SelectGroup keeps one group button checked, shows its page and moves the speMove marker beside
 * it. applyVisibility redoes group visibility and page layout when the optional modules are
 * switched. A left-button drag on the background moves the parent window.
 */
#include "main/ui/frmbutton.h"

#include "main/menutree.h"
#include "common/ui/background.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qf {

namespace {

// One large button: its objectName, its caption, the objectName of the menu action it runs, and
// the hidden flag that is passed to IsMenuShown.
struct PageButton {
    const char* name;
    const char* caption;
    const char* command;
    bool hidden;
};

// One page with its group button. groupHidden hides the group unless the optional modules are on
// and one of its commands is optional; color tints the glyph icons.
struct Page {
    const char* name;
    const char* groupButton;
    const char* groupCaption;
    bool groupHidden;
    QColor color;
    std::vector<PageButton> buttons;
};

// The table is built once, as a function-local static. Its order sets the stack index, the group
// Tag (index + 1) and the indices into m_groupButtons and m_pageButtons, which the code below
// treats as parallel.
const std::vector<Page>& pages()
{
    static const std::vector<Page> p{
        {"Pan1", "SpeedButton5", "材料仓管理", true, QColor(0x8a, 0x6d, 0x3b),
         {{"SpeedButton9", "材料进仓单", "N7", false},
          {"SpeedButton10", "材料领料单", "N8", false},
          {"SpeedButton11", "材料退货单", "N12", false},
          {"SpeedButton12", "材料盘点单", "N9", false},
          {"SpeedButton25", "材料仓查询", "N13", false}}},
        {"Pan2", "SpeedButton2", "仓库管理", false, QColor(0x2e, 0x7d, 0x32),
         {{"SpeedButton13", "进仓单", "mnuInOrder", false},
          {"SpeedButton14", "销售单", "mnuOutOrder", false},
          {"SpeedButton15", "客户退货单", "mnuBackOrder", false},
          {"SpeedButton39", "供应商退货单", "N39", false},
          {"SpeedButton16", "盘点单", "mnuInvoice", false},
          {"SpeedButton26", "库存查询", "N14", false},
          {"SpeedButton38", "生产通知单", "N38", true}}},
        {"Pan3", "SpeedButton3", " 财务管理", false, QColor(0xc6, 0x28, 0x28),
         {{"SpeedButton27", "收据单管理", "N17", false},
          {"SpeedButton28", "支出单管理", "N19", false},
          {"SpeedButton30", "应收应付账", "N23", false},
          {"SpeedButton32", "客户明细账", "N41", false},
          {"SpeedButton29", "供应商明细账", "N42", false},
          {"SpeedButton31", "计件工资流水账", "N34", true}}},
        {"pan4", "SpeedButton17", " 统计报表", false, QColor(0x15, 0x65, 0xc0),
         {{"SpeedButton19", "销售统计总表", "N5", false},
          {"SpeedButton20", "销售明细表", "N6", false},
          {"SpeedButton40", "客户退货明细表", "N46", false},
          {"SpeedButton35", "进仓统计总表", "mnuInOrderCount", false},
          {"SpeedButton34", "进仓明细表", "N28", false},
          {"SpeedButton18", "货物进出统计表", "N45", false},
          {"SpeedButton33", "收据统计表", "N29", false},
          {"SpeedButton36", "支出统计表", "N30", false}}},
        {"Pan5", "SpeedButton4", " 系统管理", false, QColor(0x6a, 0x1b, 0x9a),
         {{"SpeedButton1", "职员管理", "mnuEmployee", false},
          {"SpeedButton7", "用户管理", "mnuUser", false},
          {"SpeedButton8", "客户管理", "mnuCustomer", false},
          {"SpeedButton37", "供应商管理", "N35", false},
          {"SpeedButton21", "货物管理", "mnuProduct", false},
          {"SpeedButton22", "支出科目设置", "N15", false},
          {"SpeedButton23", "单据抬头设置", "N47", false},
          {"SpeedButton24", "系统设置", "N43", false}}},
    };
    return p;
}

const char* const kSkyBlue = "#87ceeb";

// The stylesheet selects by objectName, so the sky-blue background does not pass down to the
// children. WA_StyledBackground makes a plain QWidget paint it.
QWidget* skyBlueFrame(const char* name, QWidget* inner, QWidget* parent)
{
    auto* frame = new QWidget(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 4px; }")
                             .arg(QLatin1String(name), QLatin1String(kSkyBlue)));
    auto* l = new QVBoxLayout(frame);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(inner);
    return frame;
}

// Draws a 10×16 right-pointing triangle on a transparent pixmap; it is used as the marker of the
// selected group.
QPixmap markerPixmap()
{
    QPixmap pm(10, 16);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0xd8, 0x3a, 0x1f));
    g.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(10, 8), QPointF(0, 16)}));
    return pm;
}

}  // namespace

TfrmButton::TfrmButton(const QImage& background, std::function<QAction*(const QString&)> actionFor,
                       std::function<void()> exitProgram, QWidget* parent)
    : QWidget(parent), m_actionFor(std::move(actionFor)), m_exit(std::move(exitProgram)), m_background(background)
{
    setObjectName(QStringLiteral("frmButton"));
    setWindowTitle(QStringLiteral("功能面板"));
    setFont(QFont(QStringLiteral("宋体")));
    resize(739, 326);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(m_background));
    // The filter is installed on both the image and the panel, so a drag that starts on either one
    // moves the window.
    Image1->installEventFilter(this);
    installEventFilter(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(18);
    row->addWidget(skyBlueFrame("GroupFrame", buildGroups(), this));
    // Stretch 1 gives the extra width to the page frame, while the group column keeps its size.
    row->addWidget(skyBlueFrame("PageFrame", buildPages(), this), 1);
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid transparent; border-radius: 4px; padding: 2px; }"
        "QToolButton:hover { background: #e6f4fb; border-color: %1; }"
        "QToolButton:checked { background: #cfe8f7; border-color: #5aa9d6; }"
        "QToolButton:disabled { color: #9aa5ad; }").arg(QLatin1String(kSkyBlue)));

    speMove = new QLabel(this);
    speMove->setObjectName(QStringLiteral("speMove"));
    speMove->setPixmap(markerPixmap());
    speMove->resize(10, 16);
    // Image1 is not in a layout. Lowering it keeps it behind the frames, and placeMarker raises
    // speMove above everything.
    Image1->lower();
}

QWidget* TfrmButton::buildGroups()
{
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAttribute(Qt::WA_StyledBackground);
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { background: white; }"));
    auto* l = new QVBoxLayout(Panel1);
    l->setContentsMargins(6, 8, 6, 8);
    l->setSpacing(6);
    // Tags start at 1 because SelectGroup shows page Tag − 1 and rejects anything below 1.
    int tag = 1;
    for (const Page& p : pages()) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QLatin1String(p.groupButton));
        b->setText(QString::fromUtf8(p.groupCaption));
        b->setProperty("Tag", tag++);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setMinimumSize(112, 36);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The glyph is the first character of the trimmed caption, because some captions begin
        // with a space.
        b->setIcon(MakeGlyphIcon(QString::fromUtf8(p.groupCaption).trimmed().left(1), p.color));
        b->setVisible(!p.groupHidden);
        m_groupButtons.push_back(b);
        // Clicking an already checked button unchecks it first; SelectGroup then unchecks
        // m_current (the same button) and checks it again, so it stays selected.
        connect(b, &QToolButton::clicked, this, [this, b] { SelectGroup(b); });
        l->addWidget(b);
    }
    auto* exit = new QToolButton(Panel1);
    exit->setObjectName(QStringLiteral("SpeedButton6"));
    exit->setText(QStringLiteral(" 退出系统"));
    exit->setAutoRaise(true);
    exit->setMinimumSize(112, 36);
    exit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exit->setIcon(MakeGlyphIcon(QStringLiteral("退"), QColor(0x60, 0x60, 0x60)));
    // The exit button has no Tag and is not in m_groupButtons. It only calls m_exit when one was
    // given.
    connect(exit, &QToolButton::clicked, this, [this] {
        if (m_exit)
            m_exit();
    });
    l->addWidget(exit);
    l->addStretch();
    return Panel1;
}

QWidget* TfrmButton::buildPages()
{
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("Pages"));
    for (const Page& p : pages()) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(p.name));
        page->setAttribute(Qt::WA_StyledBackground);
        page->setStyleSheet(QStringLiteral("#%1 { background: rgba(255,255,255,215); }").arg(QLatin1String(p.name)));
        auto* grid = new QGridLayout(page);
        grid->setContentsMargins(12, 12, 12, 12);
        grid->setSpacing(10);
        // The page's list is appended before the inner loop, so back() means this page, and
        // layoutPage below gets index size − 1.
        m_pageButtons.emplace_back();
        for (const PageButton& pb : p.buttons) {
            auto* b = new QToolButton(page);
            b->setObjectName(QLatin1String(pb.name));
            b->setText(QString::fromUtf8(pb.caption));
            b->setProperty("menuItem", QLatin1String(pb.command));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setAutoRaise(true);
            b->setIconSize(QSize(40, 40));
            b->setMinimumSize(100, 76);
            b->setIcon(MakeGlyphIcon(QString::fromUtf8(pb.caption).left(1), p.color));
            // Example: for command "mnuInOrder", the action with that objectName is looked up. Its
            // enabled state is copied now and on every changed signal, and a click triggers it.
            // Both connections use the action or the button as context, so they go away when
            // either is destroyed.
            if (QAction* a = m_actionFor ? m_actionFor(QLatin1String(pb.command)) : nullptr) {
                b->setEnabled(a->isEnabled());
                connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
                connect(b, &QToolButton::clicked, a, &QAction::trigger);
            } else {
                b->setEnabled(false);
            }
            m_pageButtons.back().push_back(b);
        }
        m_pages->addWidget(page);
        // The first layout runs with the optional modules off.
        layoutPage(int(m_pageButtons.size()) - 1, false);
    }
    return m_pages;
}

// Removes every button of the page, then adds back only those that IsMenuShown allows, four per
// row in table order, so hidden buttons leave no gaps. Example: 7 buttons with one hidden fill
// (0,0)–(0,3), (1,0) and (1,1), and the stretch goes on row (6+3)/4 = 2, which pushes them to the
// top. All row stretches are reset first to clear the one set by the previous layout.
void TfrmButton::layoutPage(int index, bool optionalModules)
{
    const Page& p = pages()[size_t(index)];
    auto* grid = static_cast<QGridLayout*>(m_pages->widget(index)->layout());
    for (QToolButton* b : m_pageButtons[size_t(index)])
        grid->removeWidget(b);
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowStretch(r, 0);
    int i = 0;
    for (size_t k = 0; k < p.buttons.size(); ++k) {
        const PageButton& pb = p.buttons[k];
        QToolButton* b = m_pageButtons[size_t(index)][k];
        const bool shown = IsMenuShown(pb.command, pb.hidden, optionalModules);
        b->setVisible(shown);
        if (shown) {
            grid->addWidget(b, i / 4, i % 4);
            ++i;
        }
    }
    grid->setRowStretch((i + 3) / 4, 1);
}

void TfrmButton::applyVisibility(bool optionalModules)
{
    const std::vector<Page>& all = pages();
    for (size_t index = 0; index < all.size(); ++index) {
        const Page& p = all[index];
        bool optionalGroup = false;
        for (const PageButton& pb : p.buttons)
            optionalGroup = optionalGroup || IsOptionalModule(pb.command);
        // A group shows when it is not hidden by default, or when the optional modules are on and
        // at least one of its commands passes IsOptionalModule.
        const bool shown = !p.groupHidden || (optionalModules && optionalGroup);
        m_groupButtons[index]->setVisible(shown);
        // If the selected group gets hidden, the selection moves to group 0, or to group 1 when
        // group 0 is the one hidden. SelectGroup does not check visibility itself.
        if (!shown && m_current == m_groupButtons[index])
            SelectGroup(m_groupButtons[index == 0 ? 1 : 0]);
        layoutPage(int(index), optionalModules);
    }
}

void TfrmButton::SelectGroup(QToolButton* b)
{
    if (!b)
        return;
    // A Tag outside 1..page count is ignored and leaves the selection as it was; a button without
    // a Tag reads as 0.
    const int page = b->property("Tag").toInt();
    if (page < 1 || page > m_pages->count())
        return;
    if (m_current)
        m_current->setChecked(false);
    m_current = b;
    b->setChecked(true);
    m_pages->setCurrentIndex(page - 1);
    placeMarker();
}

int TfrmButton::currentPage() const
{
    // Page numbers are 1-based; an empty stack gives 0, because currentIndex is −1.
    return m_pages->currentIndex() + 1;
}

void TfrmButton::placeMarker()
{
    if (!m_current)
        return;
    // The marker goes 6 px right of Panel1's right edge, centred on the current button. For
    // example, a 36 px button at y 100 with the 16 px marker gives y 110. It is recomputed on
    // resize because the layout moves the buttons.
    const QPoint topLeft = m_current->mapTo(this, QPoint(0, 0));
    const QPoint panelRight = Panel1->mapTo(this, QPoint(Panel1->width(), 0));
    speMove->move(panelRight.x() + 6, topLeft.y() + (m_current->height() - speMove->height()) / 2);
    speMove->raise();
}

void TfrmButton::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Image1->setPixmap(QPixmap::fromImage(m_background));
    // Every show reloads the background and reselects the group of SpeedButton2, so the panel
    // always reopens on that page.
    SelectGroup(findChild<QToolButton*>(QStringLiteral("SpeedButton2")));
}

void TfrmButton::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Image1->setGeometry(rect());
    placeMarker();
}

void TfrmButton::closeEvent(QCloseEvent* e)
{
    // Closing is refused until setClosable(true), so the operator cannot close the panel by
    // itself.
    if (m_closable)
        e->accept();
    else
        e->ignore();
}

bool TfrmButton::eventFilter(QObject* o, QEvent* e)
{
    if (o != Image1 && o != this)
        return QWidget::eventFilter(o, e);
    // The drag moves the parent window when there is one, and the panel itself otherwise.
    QWidget* frame = parentWidget() ? parentWidget() : this;
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            m_dragging = true;
            m_dragFrom = me->globalPosition().toPoint();
            // Only the left button starts a drag, and that press is consumed so the image and the
            // panel never receive it.
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const QPoint now = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            // Moves by the change between successive global positions. Global coordinates are used
            // because the widget under the cursor moves with the window.
            frame->move(frame->pos() + (now - m_dragFrom));
            m_dragFrom = now;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // Any release ends the drag, but the release is not consumed.
        m_dragging = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace qf
