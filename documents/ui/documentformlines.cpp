// Line entry of the document form: scanned codes, the goods pop-up while a
// number or name is typed (or, in the material forms, the exact look-up on
// Enter), the goods picker behind the "..." button and the goods detail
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

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

namespace qf {

namespace {
using M = DocumentLineModel;
}

void TDocumentForm::connectLines()
{
    connect(m_lines, &DocumentLineModel::linesChanged, this, &TDocumentForm::updateTotals);
    connect(sGrid, &TLineGrid::goodsTextEdited, this, &TDocumentForm::goodsTyped);
    connect(sGrid, &TLineGrid::pickGoods, this, [this](int row) { pickGoods(row); });
    connect(sGrid, &TLineGrid::rowDoubleClicked, this, &TDocumentForm::showGoodsDetail);
    // Enter takes a scan, the pop-up's choice, or else the goods of exactly
    // the text typed; text that names no goods is refused there and then.
    sGrid->setGoodsEnterHandler([this](int row) { return takeScan(row) || takeFromPopup(row) || lookUpExactly(row); });
    connect(sGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) { goodsCellLeft(previous); });
    connect(panProduct, &TGoodsPopup::goodsSelected, this, &TDocumentForm::showRecentLines);
    connect(panProduct, &TGoodsPopup::goodsActivated, this, &TDocumentForm::popupActivated);
}

void TDocumentForm::goodsTyped(int row, int col, const QString& text)
{
    if (text.isEmpty() || m_kind.exactLookup != LineGoods::Any)
        return;
    std::vector<QSqlRecord> goods;
    try {
        goods = SearchGoodsForLine(DM().AdoConn, m_lines->fieldAt(col) == M::GNo ? GoodsMatch::NumberPrefix : GoodsMatch::NameContains,
                                   text);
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
    if (m_kind.recentCaption.isEmpty())
        return;
    try {
        panProduct->showRecent(RecentLinesOfGoods(DM().AdoConn, m_kind, gno, edOrderNo->text().trimmed()));
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
}

bool TDocumentForm::takeScan(int row)
{
    const QString code = sGrid->editorText().trimmed();
    if (code.isEmpty() || !m_session.database)
        return false;
    // Typed by hand, only a whole barcode is a scan; the number is the pop-up's.
    const bool scanned = sGrid->isScanned();
    const int col = sGrid->currentIndex().column();
    std::optional<QSqlRecord> goods;
    try {
        // Made again when the session's connection is another one.
        const Db& db = m_session.database();
        if (!m_codeLookup || m_codeLookup->db().connectionName() != db.connectionName())
            m_codeLookup = std::make_unique<CodeLookup>(db, m_kind.exactLookup);
        goods = m_codeLookup->find(code, scanned ? CodeMatch::BarcodeThenNumber : CodeMatch::BarcodeOnly);
    } catch (const SqlError& e) {
        m_codeLookup.reset();
        ShowSqlError(e, this);
        return true;
    }
    if (!goods && !scanned)
        return false;
    sGrid->discardEditor();
    panProduct->hide();
    if (!goods) {
        // Nothing is added: the cell waits, marked, for the next scan.
        QApplication::beep();
        m_lines->clearRowExcept(row, -1);
        m_lines->markCell(row, col);
        labScan->setText(QStringLiteral("条码不存在：") + code);
        sGrid->focusCell(row, col);
        return true;
    }
    m_lines->clearMark();
    labScan->clear();
    const bool addsUp = !m_session.scanAddsUp || m_session.scanAddsUp();
    const int at = m_lines->addScanned(row, GoodsForLine(*goods, m_kind.popupPrice), addsUp, m_kind.zerosWhenPicked);
    // The next scan goes into 编号 of the empty line at the end; a line
    // emptied because its goods went onto another one goes.
    if (at != row && row < m_lines->rowCount() - 1)
        m_lines->removeRowAt(row);
    if (!m_lines->line(m_lines->rowCount() - 1).isEmpty())
        m_lines->appendRow();
    sGrid->focusCell(m_lines->rowCount() - 1, m_lines->col(M::GNo));
    return true;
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
    sGrid->focusCell(row, m_lines->col(M::GCount));
    return true;
}

bool TDocumentForm::lookUpExactly(int row)
{
    const int col = sGrid->currentIndex().column();
    if (!sGrid->commitEditor())
        return true;
    switch (resolveTypedGoods(row, col)) {
    case TypedGoods::Nothing:
        return false;
    case TypedGoods::Taken:
        sGrid->focusCell(row, m_lines->col(M::GCount));
        return true;
    case TypedGoods::Refused:
        break;
    }
    return true;
}

TDocumentForm::TypedGoods TDocumentForm::resolveTypedGoods(int row, int col)
{
    const QString text = m_lines->text(row, col).trimmed();
    // Typing empties the row, goods id included: a row that still has its
    // goods shows what was looked up before.
    const DocumentLine& line = m_lines->line(row);
    if (text.isEmpty() || line.gid != 0)
        return TypedGoods::Nothing;
    const bool byNumber = m_lines->fieldAt(col) == M::GNo;
    // Typing a number or name empties the rest of the line; a line that
    // shows more (one read from a document stored without its goods ids)
    // keeps what it shows, and 保存 finds its goods or refuses it.
    if (!(byNumber ? line.gname : line.gno).trimmed().isEmpty())
        return TypedGoods::Nothing;
    m_lines->clearRowExcept(row, col);
    std::vector<QSqlRecord> found;
    try {
        found = FindGoodsExactly(DM().AdoConn, m_kind.exactLookup, byNumber ? GoodsKey::Number : GoodsKey::Name, text);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return TypedGoods::Refused;
    }
    if (found.size() != 1) {
        // Several goods of one name: the number tells them apart.
        refuseGoods(row, col,
                    found.empty() ? QStringLiteral("请输入正确的%1！\n没有找到“%2”，请在货物列表中选择。").arg(m_lines->title(col), text)
                                  : QStringLiteral("名称为“%1”的有%2个，请输入%3！")
                                        .arg(text)
                                        .arg(found.size())
                                        .arg(m_lines->title(m_lines->col(M::GNo))));
        return TypedGoods::Refused;
    }
    m_lines->takeGoods(row, GoodsForLine(found.front(), m_kind.popupPrice),
                       m_kind.exactLookup != LineGoods::Any || m_kind.zerosWhenPicked);
    return TypedGoods::Taken;
}

void TDocumentForm::refuseGoods(int row, int col, const QString& message)
{
    panProduct->hide();
    m_lines->markCell(row, col);
    ShowInfo(message, this);
    sGrid->focusCell(row, col);
    pickGoods(row, m_lines->text(row, col).trimmed());
}

// Leaving a goods cell for another cell by any way but Enter (an arrow key,
// a click, Tab) checks it as Enter would.  A cell refused before waits for
// the operator (or for 保存, which refuses it again).
void TDocumentForm::goodsCellLeft(const QModelIndex& cell)
{
    if (!cell.isValid() || !m_lines->isEditable() || cell.row() >= m_lines->rowCount() ||
        m_lines->isMarked(cell.row(), cell.column()))
        return;
    const int field = m_lines->fieldAt(cell.column());
    if ((field != M::GNo && field != M::GName) || m_lines->line(cell.row()).gid != 0 ||
        m_lines->text(cell.row(), cell.column()).trimmed().isEmpty())
        return;
    // The pop-up offered goods for that cell only.
    panProduct->hide();
    // Once the grid has finished moving.
    QTimer::singleShot(0, this, [this, at = QPersistentModelIndex(cell)] {
        if (at.isValid() && m_lines->isEditable())
            resolveTypedGoods(at.row(), at.column());
    });
}

void TDocumentForm::popupActivated()
{
    const std::optional<DocumentLine> goods = panProduct->selectedGoods();
    if (!goods || !m_lines->isEditable())
        return;
    const int row = std::max(0, sGrid->currentIndex().row());
    sGrid->discardEditor();
    m_lines->takeGoods(row, *goods, m_kind.zerosWhenPicked);
    m_lines->appendRow();
    if (panProduct->closesOnDoubleClick())
        panProduct->hide();
    sGrid->focusCell(row + 1, m_lines->col(M::GNo));
}

void TDocumentForm::pickGoods(int row, const QString& text)
{
    TfrmGoodsQry picker(this);
    picker.setMaterialsOnly(m_kind.picksMaterials);
    picker.setSearchText(text);
    if (picker.exec() != QDialog::Accepted || !m_lines->isEditable())
        return;
    sGrid->discardEditor();
    m_lines->takeGoods(row, GoodsForLine(picker.selectedRecord(), m_kind.popupPrice), m_kind.zerosWhenPicked);
    m_lines->appendRow();
    sGrid->focusCell(row, m_lines->col(M::GCount));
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
