// The finder's behaviour: querying, refreshing on showing, the lines of the
// selected document, the criteria helpers and handing over the choice.

#include "app/datamodule.h"
#include "app/log.h"
#include "app/schema.h"
#include "common/ui/busycursor.h"
#include "common/ui/combos.h"
#include "common/ui/messages.h"
#include "documents/documentstore.h"
#include "documents/ui/finderdialog.h"
#include "documents/ui/findermodel.h"
#include "masterdata/ui/codenamefield.h"
#include "masterdata/ui/frmcompanyqry.h"
#include "session/currentoperator.h"
#include "session/rightnumbers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace qf {

namespace {

// Refills a combo and keeps what the operator typed in it.
template <class Fill>
void refill(QComboBox* combo, Fill fill)
{
    // A null combo, for a control the kind lacks, is skipped. The text is read before fill
    // replaces the items, and it is put back only when fill reports success; index -1 keeps any
    // item from showing over it.
    if (!combo)
        return;
    const QString text = combo->currentText();
    if (fill()) {
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
    }
}

QString textOf(const QComboBox* c)
{
    return c ? c->currentText().trimmed() : QString();
}

}  // namespace

// Controls the kind lacks give empty strings. Cash is set only for index 0 or 1, and status only
// when chkTag and one of its buttons are both checked.
FinderCriteria TFinderDialog::criteria() const
{
    FinderCriteria c;
    c.from = dtBDate->date();
    c.to = dtEDate->date();
    c.range = chkTo->isChecked();
    c.orderNo = edOrderNo->text().trimmed();
    c.goodsName = edGName ? edGName->text().trimmed() : QString();
    c.company = textOf(cboCompany);
    c.operatorName = textOf(cboOperator);
    c.remark = edRemark->text().trimmed();
    c.requisitioner = textOf(cboLingLiao);
    if (cboISXJ && (cboISXJ->currentIndex() == 0 || cboISXJ->currentIndex() == 1))
        c.cash = cboISXJ->currentIndex();
    if (chkTag->isChecked() && m_statusButtons->checkedId() >= 0)
        c.status = m_statusButtons->checkedId();
    return c;
}

// The empty selection makes run select the first row found.
bool TFinderDialog::btnFindClick()
{
    edOrderNo->setFocus();
    return run(criteria(), true, {});
}

// If the query fails, the last query and the list are cleared, so the next showing does not rerun
// the failing query. The busy cursor is restored before any message box.
bool TFinderDialog::run(const FinderCriteria& c, bool sayWhenNone, const QString& select)
{
    BusyCursor busy;
    std::vector<FoundDocument> rows;
    try {
        rows = FindDocuments(DM().AdoConn, m_kind, c);
    } catch (const SqlError& e) {
        busy.restore();
        m_lastQuery.reset();
        setResults({}, {});
        ShowSqlError(e, this);
        return false;
    }
    m_lastQuery = c;
    setResults(std::move(rows), select);
    busy.restore();
    // m_lastQuery is kept even when nothing is found, but refresh reruns only a query that listed
    // something.
    if (m_found.empty()) {
        if (sayWhenNone)
            ShowInfo(QStringLiteral("没有找到记录！"), this);
        return false;
    }
    return true;
}

void TFinderDialog::setResults(std::vector<FoundDocument> rows, const QString& select)
{
    m_found = std::move(rows);
    m_headerModel->setDocuments(m_found);
    // Resetting m_linesOf makes showLines reload the lines even when the same number stays
    // selected.
    m_linesOf.reset();
    if (!selectOrder(select) && !m_found.empty())
        selectRow(0);
    showLines();
}

// Takes a proxy row. The current index goes to the first visible column, so scrollTo does not aim
// at a hidden one; the loop stops at the last column even if that column is hidden.
void TFinderDialog::selectRow(int row)
{
    int column = 0;
    while (column < m_headerProxy->columnCount() - 1 && DBGrid1->isColumnHidden(column))
        ++column;
    const QModelIndex at = m_headerProxy->index(row, column);
    DBGrid1->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBGrid1->scrollTo(at);
}

bool TFinderDialog::selectOrder(const QString& orderNo)
{
    if (orderNo.isEmpty())
        return false;
    // m_found is in source order, and the match is mapped to its proxy row because the list may be
    // sorted.
    for (int i = 0; i < int(m_found.size()); ++i) {
        if (m_found[i].orderNo != orderNo)
            continue;
        selectRow(m_headerProxy->mapFromSource(m_headerModel->index(i, 0)).row());
        return true;
    }
    return false;
}

QString TFinderDialog::currentOrderNo() const
{
    const QModelIndex at = DBGrid1->currentIndex();
    if (!at.isValid())
        return {};
    const int row = m_headerProxy->mapToSource(at).row();
    // An empty number means nothing is selected or the row is out of range.
    return row >= 0 && row < int(m_found.size()) ? m_found[row].orderNo : QString();
}

void TFinderDialog::showLines()
{
    const QString no = currentOrderNo();
    // After a reset, the empty optional differs from an empty number, so an empty list still
    // clears DBGrid2 once.
    if (m_linesOf == no)
        return;
    m_linesOf = no;
    if (no.isEmpty()) {
        m_lineModel->clear();
        return;
    }
    try {
        m_lineModel->setLines(FindDocumentLines(DM().AdoConn, m_kind, no));
    } catch (const SqlError& e) {
        m_lineModel->clear();
        ShowSqlError(e, this);
    }
}

// The handler runs before the dialog closes. The result is Accepted only when a number was
// selected, and OpenFinder returns it from exec.
void TFinderDialog::DBGrid1DblClick()
{
    const QString no = currentOrderNo();
    if (!no.isEmpty() && m_onChosen)
        m_onChosen(no);
    done(no.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}

bool TFinderDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick && watched == m_headerViewport) {
        DBGrid1DblClick();
        // Consumed so the view does not also act on the double click.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TFinderDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The rerun comes before the lists are refilled and the cost columns are set.
    refresh();
    fillLists();
    applyCostRight();
}

void TFinderDialog::refresh()
{
    // Reruns only a query that found something, and keeps the currently selected document selected
    // when it is still listed.
    if (m_lastQuery && !m_found.empty())
        run(*m_lastQuery, false, currentOrderNo());
}

void TFinderDialog::fillLists()
{
    const bool withoutAdmin = m_kind.finder.operatorsWithoutAdmin;
    // With operatorsWithoutAdmin, kInitialOperator is left out by a bound parameter. The operator
    // and requisitioner combos share the same employee list.
    const QString operators = withoutAdmin
                                  ? QStringLiteral("where ENo<>? and ENo in (Select UNo from TUser) order by ENo")
                                  : QStringLiteral("where ENo in (Select UNo from TUser) order by ENo");
    const QVariantList params = withoutAdmin ? QVariantList{QString::fromLatin1(kInitialOperator)} : QVariantList{};
    for (QComboBox* c : {cboOperator, cboLingLiao})
        refill(c, [&] { return FillCombo(c, QStringLiteral("Employee"), QStringLiteral("EName"), operators, params); });
    refill(cboCompany, [&] {
        return FillCombo(cboCompany, QStringLiteral("Company"), QStringLiteral("CName"),
                         QStringLiteral("where CTag=? order by CName"), {companyTag()});
    });
}

void TFinderDialog::applyCostRight()
{
    const bool mayView = operatorHasRight(Right::ViewCost);
    // A column is hidden when its own flag says so, or when it is a cost column and the current
    // operator lacks the ViewCost right.
    for (auto [view, model] : {std::pair{DBGrid1, m_headerModel}, std::pair{DBGrid2, m_lineModel}}) {
        const std::vector<FinderColumn>& columns = model->columns();
        for (int i = 0; i < int(columns.size()); ++i)
            view->setColumnHidden(i, columns[i].hidden || (columns[i].cost && !mayView));
    }
}

void TFinderDialog::chkTagClick(bool checked)
{
    rdgTag->setEnabled(checked);
    if (checked) {
        // Checking picks status 1 by default.
        m_statusButtons->button(1)->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is turned
    // off while every button is cleared.
    m_statusButtons->setExclusive(false);
    for (QAbstractButton* b : m_statusButtons->buttons())
        b->setChecked(false);
    m_statusButtons->setExclusive(true);
}

int TFinderDialog::companyTag() const
{
    // Supplier-role kinds list suppliers; every other role lists customers.
    return m_kind.tables->role == CompanyRole::Supplier ? int(CompanyKind::Supplier) : int(CompanyKind::Customer);
}

void TFinderDialog::btnQryCompanyClick()
{
    TfrmCompanyQry picker(this);
    picker.setKind(CompanyKind(companyTag()));
    if (picker.exec() == QDialog::Accepted)
        cboCompany->setEditText(picker.selectedRecord().value(QStringLiteral("CName")).toString());
}

void TFinderDialog::areaResolved(const QString& code)
{
    // Unlike fillLists, this fills without refill, so the list holds only the area's companies and
    // the current choice is cleared.
    FillCombo(cboCompany, QStringLiteral("Company"), QStringLiteral("CName"),
              QStringLiteral("where CTag=? and ANo=? order by CName"), {companyTag(), code});
    cboCompany->setCurrentIndex(-1);
}

TFinderDialog* FinderOf(QWidget* form, const DocumentKind& kind)
{
    // Only direct children of the form are searched, by the kind's finder name.
    return form ? form->findChild<TFinderDialog*>(kind.finder.name, Qt::FindDirectChildrenOnly) : nullptr;
}

int OpenFinder(QWidget* form, const DocumentKind& kind, std::function<void(const Document&)> load)
{
    TFinderDialog* finder = FinderOf(form, kind);
    // A finder freed on close is gone here, so a new one is built under the form.
    if (!finder)
        finder = new TFinderDialog(kind, form);
    // The handler is replaced on each call, so the current load is used. kind is captured by
    // reference and must outlive the finder.
    finder->setOnChosen([finder, &kind, load = std::move(load)](const QString& orderNo) {
        try {
            if (std::optional<Document> doc = DocumentStore(DM().AdoConn, kind).load(orderNo))
                load(*doc);
            else
                qCInfo(lcApp) << "finder: document" << orderNo << "is gone";
        } catch (const SqlError& e) {
            ShowSqlError(e, finder);
        }
    });
    return finder->exec();
}

}  // namespace qf
