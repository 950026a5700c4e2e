// Line entry of the document form: the goods pop-up while a number or name
// is typed, the goods picker behind the "..." button and the goods detail
// window on a double click.
#include "documents/ui/documentform.h"

#include "app/datamodule.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "documents/linelookup.h"
#include "documents/ui/goodspopup.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"
#include "masterdata/ui/frmgoods2.h"
#include "masterdata/ui/frmgoodsqry.h"

#include <QLineEdit>
#include <algorithm>

namespace qf {

namespace {
using M = DocumentLineModel;
}

void TDocumentForm::connectLines()
{
    connect(m_lines, &DocumentLineModel::linesChanged, this, &TDocumentForm::updateTotals);
    connect(sGrid, &TLineGrid::goodsTextEdited, this, &TDocumentForm::goodsTyped);
    connect(sGrid, &TLineGrid::pickGoods, this, &TDocumentForm::pickGoods);
    connect(sGrid, &TLineGrid::rowDoubleClicked, this, &TDocumentForm::showGoodsDetail);
    sGrid->setGoodsEnterHandler([this](int row) { return takeFromPopup(row); });
    connect(panProduct, &TGoodsPopup::goodsSelected, this, &TDocumentForm::showRecentLines);
    connect(panProduct, &TGoodsPopup::goodsActivated, this, &TDocumentForm::popupActivated);
}

void TDocumentForm::goodsTyped(int row, int col, const QString& text)
{
    if (text.isEmpty())
        return;
    std::vector<QSqlRecord> goods;
    try {
        goods = SearchGoodsForLine(DM().AdoConn, col == M::GNo ? GoodsMatch::NumberPrefix : GoodsMatch::NameContains, text);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return;
    }
    if (goods.empty()) {
        panProduct->hide();
        return;
    }
    // Below the typed cell when there is room, otherwise above it.
    const QRect cell = sGrid->visualRect(m_lines->index(row, col));
    const QPoint under = sGrid->viewport()->mapTo(this, cell.bottomLeft() + QPoint(0, 2));
    const QPoint over = sGrid->viewport()->mapTo(this, cell.topLeft()) - QPoint(0, panProduct->height() + 2);
    QPoint at = under.y() + panProduct->height() <= height() ? under : over;
    at.setX(std::clamp(at.x(), 0, std::max(0, width() - panProduct->width())));
    at.setY(std::max(0, at.y()));
    panProduct->move(at);
    panProduct->showGoods(std::move(goods));
    showRecentLines(panProduct->selectedNumber());
}

void TDocumentForm::showRecentLines(const QString& gno)
{
    try {
        panProduct->showRecent(RecentLinesOfGoods(DM().AdoConn, m_kind, gno, edOrderNo->text().trimmed()));
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
}

bool TDocumentForm::takeFromPopup(int row)
{
    if (!panProduct->isVisible())
        return false;
    const std::optional<DocumentLine> goods = panProduct->selectedGoods();
    if (!goods)
        return false;
    sGrid->discardEditor();
    m_lines->takeGoods(row, *goods);
    panProduct->hide();
    sGrid->focusCell(row, M::GCount);
    return true;
}

void TDocumentForm::popupActivated()
{
    const std::optional<DocumentLine> goods = panProduct->selectedGoods();
    if (!goods || !m_lines->isEditable())
        return;
    const int row = std::max(0, sGrid->currentIndex().row());
    sGrid->discardEditor();
    m_lines->takeGoods(row, *goods);
    m_lines->appendRow();
    if (panProduct->closesOnDoubleClick())
        panProduct->hide();
    sGrid->focusCell(row + 1, M::GNo);
}

void TDocumentForm::pickGoods(int row)
{
    TfrmGoodsQry picker(this);
    if (picker.exec() != QDialog::Accepted || !m_lines->isEditable())
        return;
    sGrid->discardEditor();
    m_lines->takeGoods(row, GoodsForLine(picker.selectedRecord(), m_kind.popupPrice));
    m_lines->appendRow();
    sGrid->focusCell(row, M::GCount);
}

void TDocumentForm::showGoodsDetail(int row)
{
    if (row < 0 || row >= m_lines->rowCount() || m_lines->line(row).gno.trimmed().isEmpty())
        return;
    TfrmGoods2 detail(this);
    detail.ledGNo->setText(m_lines->line(row).gno.trimmed());
    detail.exec();
}

}  // namespace qf
