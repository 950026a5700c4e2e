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
#include <QLabel>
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
    sGrid->setGoodsEnterHandler([this](int row) {
        return takeScan(row) || (m_kind.exactLookup == LineGoods::Any ? takeFromPopup(row) : lookUpExactly(row));
    });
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
    const QString text = m_lines->text(row, col).trimmed();
    // Typing empties the row, goods id included: a row that still has its
    // goods shows what was looked up before, and Enter just moves on.
    if (text.isEmpty() || m_lines->line(row).gid != 0)
        return false;
    m_lines->clearRowExcept(row, col);
    const bool byNumber = m_lines->fieldAt(col) == M::GNo;
    std::vector<QSqlRecord> found;
    try {
        found = FindGoodsExactly(DM().AdoConn, m_kind.exactLookup, byNumber ? GoodsKey::Number : GoodsKey::Name, text);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return true;
    }
    if (found.size() != 1) {
        // Several materials of one name: the number tells them apart.
        ShowInfo(found.empty() ? QStringLiteral("请输入正确的%1！").arg(m_lines->title(col))
                               : QStringLiteral("名称为“%1”的有%2个，请输入%3！")
                                     .arg(text)
                                     .arg(found.size())
                                     .arg(m_lines->title(m_lines->col(M::GNo))),
                 this);
        sGrid->focusCell(row, col);
        return true;
    }
    m_lines->takeGoods(row, GoodsForLine(found.front(), m_kind.popupPrice), true);
    sGrid->focusCell(row, m_lines->col(M::GCount));
    return true;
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

void TDocumentForm::pickGoods(int row)
{
    TfrmGoodsQry picker(this);
    picker.setMaterialsOnly(m_kind.picksMaterials);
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
