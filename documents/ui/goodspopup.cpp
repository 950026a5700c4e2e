/*
 * Builds the floating goods pop-up from a DocumentKind, which is held by reference and must
 * outlive it. Both grids take their columns from the kind; showGoods refills the goods list and
 * showRecent the recent lines. Selection changes in the list are reported through goodsSelected
 * and goodsActivated, and the owning form answers them. eventFilter drags the pop-up by its
 * caption.
 */
#include "documents/ui/goodspopup.h"

#include "documents/linelookup.h"
#include "masterdata/ui/recordgrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

namespace qf {

namespace {
// Recent-line fields in order: the i-th title in kind.recentTitles heads the i-th field here.
const char* const kRecentFields[] = {"OrderNo", "Company", "OrderDate", "GNo", "GName",
                                     "GColor", "GUnit", "GSpec", "GCount", "GPrice"};

// Purchase kinds show the goods' InPrice; all others show Price.
QString priceField(GoodsPrice p)
{
    return p == GoodsPrice::Purchase ? QStringLiteral("InPrice") : QStringLiteral("Price");
}
}  // namespace

TGoodsPopup::TGoodsPopup(const DocumentKind& kind, QWidget* parent)
    : QFrame(parent), m_kind(kind), m_caption(new QLabel(QStringLiteral("货物列表："), this)), m_list(new TRecordGrid(this)),
      m_chkClose(new QCheckBox(QStringLiteral("双击产品后关闭窗口"), this)), m_close(new QPushButton(QStringLiteral("关闭"), this)),
      m_recent(new TRecordGrid(this))
{
    setObjectName(QStringLiteral("panProduct"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    m_list->setObjectName(QStringLiteral("sgProduct"));
    m_chkClose->setObjectName(QStringLiteral("chkClose"));
    m_close->setObjectName(QStringLiteral("BitBtn1"));
    m_recent->setObjectName(QStringLiteral("DBGrid1"));
    m_caption->setCursor(Qt::SizeAllCursor);
    m_caption->installEventFilter(this);

    std::vector<GridColumn> columns;
    for (const LineColumn& c : kind.popupColumns) {
        // GName gets 180, GID gets 0 as a hidden key column, and the rest get 70. The kind's Price
        // column reads the field priceField picks, and a column with an empty title gets false as
        // its last flag.
        const int width = c.field == QLatin1String("GName") ? 180 : c.field == QLatin1String("GID") ? 0 : 70;
        columns.push_back({c.title, c.field == QLatin1String("Price") ? priceField(kind.popupPrice) : c.field, width, !c.title.isEmpty()});
    }
    m_list->setColumns(columns);

    std::vector<GridColumn> recent;
    // Stops at the shorter of the two lists. With 8 titles, for example, the columns run from
    // OrderNo to GSpec, and GCount and GPrice are left out. GSpec always gets false as its last
    // flag.
    for (int i = 0; i < kind.recentTitles.size() && i < int(std::size(kRecentFields)); ++i) {
        const QString field = QLatin1String(kRecentFields[i]);
        recent.push_back({kind.recentTitles[i], field, field == QLatin1String("GName") ? 150 : 75,
                          field != QLatin1String("GSpec")});
    }
    m_recent->setColumns(recent);

    auto* top = new QHBoxLayout;
    top->addWidget(m_caption, 1);
    top->addWidget(m_chkClose);
    top->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(top);
    layout->addWidget(m_list, 3);
    auto* recentCaption = new QLabel(kind.recentCaption, this);
    layout->addWidget(recentCaption);
    layout->addWidget(m_recent, 2);
    // The stocktake's pop-up has no recent lines.
    recentCaption->setVisible(!kind.recentCaption.isEmpty());
    m_recent->setVisible(!kind.recentCaption.isEmpty());
    resize(660, 360);
    hide();

    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    // A row change emits only when the goods number is non-empty. A click always emits, even on
    // the row already current, so clicking again resends the number.
    connect(m_list, &TRecordGrid::currentRowChanged, this, [this] {
        if (!selectedNumber().isEmpty())
            emit goodsSelected(selectedNumber());
    });
    connect(m_list, &QAbstractItemView::clicked, this, [this] { emit goodsSelected(selectedNumber()); });
    connect(m_list, &TRecordGrid::rowActivated, this, &TGoodsPopup::goodsActivated);
}

void TGoodsPopup::showGoods(std::vector<QSqlRecord> rows)
{
    m_list->setRecords(std::move(rows));
    show();
    raise();
}

void TGoodsPopup::showRecent(std::vector<QSqlRecord> rows)
{
    m_recent->setRecords(std::move(rows));
}

void TGoodsPopup::hideCost()
{
    // Only purchase kinds show InPrice; the recent lines' GPrice is hidden for every kind.
    if (m_kind.popupPrice == GoodsPrice::Purchase)
        m_list->setColumnVisible(QStringLiteral("InPrice"), false);
    m_recent->setColumnVisible(QStringLiteral("GPrice"), false);
}

std::optional<DocumentLine> TGoodsPopup::selectedGoods() const
{
    const QSqlRecord r = m_list->currentRecord();
    if (r.isEmpty())
        return std::nullopt;
    // The line is built by GoodsForLine with the kind's price choice; an empty selection gives
    // nullopt.
    return GoodsForLine(r, m_kind.popupPrice);
}

QString TGoodsPopup::selectedNumber() const
{
    return m_list->currentRecord().value(QStringLiteral("GNo")).toString();
}

bool TGoodsPopup::closesOnDoubleClick() const
{
    return m_chkClose->isChecked();
}

bool TGoodsPopup::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == m_caption && (press || event->type() == QEvent::MouseMove)) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (press && me->button() == Qt::LeftButton) {
            // Keeps the offset between the global cursor and pos(). Each move with the left button
            // held then places the pop-up so that offset holds. Both events are consumed so the
            // caption does not handle them.
            m_dragFrom = me->globalPosition().toPoint() - pos();
            return true;
        }
        if (!press && (me->buttons() & Qt::LeftButton)) {
            move(me->globalPosition().toPoint() - m_dragFrom);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace qf
