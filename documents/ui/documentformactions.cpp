// The buttons of the document form: 增加, 修改, 保存, 取消, 删除, and the
// posting actions 入帐, 冲销, 反入账.
#include "documents/ui/documentform.h"

#include "app/datamodule.h"
#include "app/log.h"
#include "common/numbering.h"
#include "common/refusal.h"
#include "common/ui/busycursor.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "documents/documentstore.h"
#include "documents/posting.h"
#include "documents/ui/goodspopup.h"
#include "documents/ui/linegrid.h"
#include "documents/ui/linemodel.h"
#include "session/currentoperator.h"
#include "session/ui/rights.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qf {

// Asks about unsaved work first, then clears the form for a new document: the current operator
// becomes the maker, the state becomes 1, and the kind's next number is filled in when GetOrderNo
// gives one (otherwise the cleared number stays). A database error is shown and the form stays in
// adding with no number.
void TDocumentForm::btnAddClick()
{
    if (!resolveUnsaved())
        return;
    m_maker = currentOperator().EName;
    labZhiBiao->setText(QStringLiteral("制单：") + m_maker);
    setEditState(EditState::Adding);
    SetEditMode(true, true);
    m_status = DocStatus::Saved;  // the status label stays empty until it is saved
    try {
        if (const std::optional<QString> no = GetOrderNo(DM().AdoConn, m_kind.code))
            edOrderNo->setText(*no);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
    m_originalNo.clear();
    m_loaded.reset();
    if (m_kind.focusNumberOnAdd)
        edOrderNo->setFocus();
    else
        dtDate->setFocus();
    // Marked clean only after the number, date and defaults are filled in, so only what the
    // operator types afterwards makes closing, 增加 or 查询 ask first.
    markClean();
}

// Only a document shown from the finder (3) or just saved (11) can be edited, and only while its
// status is 0. A posted or reversed document gets the kind's notEditable text. m_originalNo keeps
// the number as it was, so a save can still find the stored row after the number field is changed.
void TDocumentForm::btnEditClick()
{
    if (m_state != EditState::Loaded && m_state != EditState::Saved)
        return;
    if (m_status != DocStatus::Saved) {
        ShowInfo(m_kind.notEditable, this);
        return;
    }
    SetEditMode(true, false);
    m_originalNo = edOrderNo->text().trimmed();
    setEditState(EditState::Editing);
    markClean();
}

void TDocumentForm::btnSaveClick()
{
    if (m_state != EditState::Adding && m_state != EditState::Editing)
        return;
    // A cell editor whose text is refused keeps the focus, and nothing is saved.
    if (!sGrid->commitEditor())
        return;
    sGrid->hidePickButton();
    panProduct->hide();
    // Empty lines are dropped before the document is read from the form, so the blank line at the
    // end is never stored.
    m_lines->removeEmptyRows();
    Document doc = documentFromForm();
    const bool adding = m_state == EditState::Adding;
    BusyCursor busy;
    const DocumentStore store(DM().AdoConn, m_kind);
    try {
        // An empty original number means insert. When editing, the number captured at 修改 tells the
        // store which row to replace.
        const QString no = store.save(doc, currentOperator(), adding ? QString() : m_originalNo);
        busy.restore();
        edOrderNo->setText(no);
        cboCompany->setEditText(doc.company);
        cboLingLiao->setEditText(doc.requisitioner);
        ShowInfo(adding ? m_kind.savedNew : m_kind.savedEdit, this);
    } catch (const Refusal& r) {
        busy.restore();
        showRefusal(r);
        if (!adding)
            showStoredStatus(store);  // posted or deleted meanwhile
        return;
    } catch (const SqlError& e) {
        busy.restore();
        ShowSqlError(e, this, QStringLiteral("无法保存此单,请重试！"));
        return;
    }
    m_maker = currentOperator().EName;
    labZhiBiao->setText(QStringLiteral("制单：") + m_maker);
    // The number as saved becomes the original for a later 修改. The stored document is read back,
    // and this copy is what 删除 acts on.
    m_originalNo = edOrderNo->text();
    rememberStored(m_originalNo);
    setEditState(EditState::Saved);
    SetEditMode(false, false);
    btnFocus->setFocus();
    setStatus(DocStatus::Saved);
    labTag->setText(m_kind.savedLabel);
}

void TDocumentForm::btnCancelClick()
{
    SetEditMode(false, true);
    setEditState(EditState::Idle);
    setStatus(DocStatus::None);
    m_loaded.reset();
}

// The checks run in this order: idle does nothing; an unsaved new document is only cleared; a
// document that was not read back is refused; a posted (1) or reversed (2) document is refused
// with the kind's text. Only then is the operator asked to confirm.
void TDocumentForm::btnDelClick()
{
    if (m_state == EditState::Idle)
        return;
    // A document never saved is only cleared away: no stored row is its own,
    // whatever number the form shows.
    if (m_state == EditState::Adding) {
        if (Confirm(QStringLiteral("确定要删除此单吗？"), this))
            btnCancelClick();
        return;
    }
    // Saved, but not read back: what would be deleted is not known here.
    if (!m_loaded) {
        ShowInfo(QStringLiteral("此单没有读取成功，不能删除！请重新查询后再操作。"), this);
        return;
    }
    if (m_status > DocStatus::Saved) {
        ShowInfo(m_kind.notDeletable, this);
        return;
    }
    if (!Confirm(QStringLiteral("确定要删除此单吗？"), this))
        return;
    try {
        BusyCursor busy;
        DocumentStore(DM().AdoConn, m_kind).remove(*m_loaded);
    } catch (const Refusal& r) {
        ShowRefusal(r, this);
        return;
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return;
    }
    ShowInfo(QStringLiteral("此单删除成功！"), this);
    btnCancelClick();
}

void TDocumentForm::btnInClick()
{
    runAction(PostAction::Post);
}

void TDocumentForm::btnOutClick()
{
    runAction(PostAction::Reverse);
}

void TDocumentForm::btnUnpostClick()
{
    runAction(PostAction::Unpost);
}

// The checks run in a fixed order: the right, the edit state, unsaved work, the status, the
// level-two operator, then the confirmation. For example, with status 1 and a rule whose
// fromStatus differs, rule.wrongStatus[1] is shown if it is non-empty; otherwise the action ends
// silently.
void TDocumentForm::runAction(PostAction action)
{
    const ActionRule& rule = m_kind.rule(action);
    if (!rule.right || !HasRight(rule.right, false, this))
        return;
    if (m_state == EditState::Idle)
        return;
    if ((m_state == EditState::Adding || m_state == EditState::Editing) && !rule.notSavedYet.isEmpty()) {
        ShowInfo(rule.notSavedYet, this);
        return;
    }
    if (m_status != rule.fromStatus) {
        // The range check keeps -1 (no document) from indexing wrongStatus.
        if (m_status >= 0 && m_status <= 2 && !rule.wrongStatus[m_status].isEmpty())
            ShowInfo(rule.wrongStatus[m_status], this);
        return;
    }
    if (action == PostAction::Post && m_kind.levelTwoCannotPost && currentOperator().ULevel == 2) {
        ShowInfo(m_kind.levelTwoRefusal, this);
        return;
    }
    if (!Confirm(rule.question, this))
        return;
    const QString no = edOrderNo->text().trimmed();
    try {
        BusyCursor busy;
        const PostOutcome done = PostDocument(DM().AdoConn, m_kind, no, action, currentOperator());
        busy.restore();
        ShowInfo(done.message, this);
        setStatus(done.status);
        labTag->setText(done.label);
        // Read back after the status change, so 删除 sees the document as it is now.
        rememberStored(no);
    } catch (const Refusal& r) {
        // The form is reloaded before the refusal is shown, so the row the refusal names matches
        // the lines as stored.
        reloadFromStore();
        showRefusal(r);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
}

void TDocumentForm::showStoredStatus(const DocumentStore& store)
{
    try {
        // None means no stored row under that number, and the label is left as it is.
        const int now = store.status(m_originalNo);
        if (now != DocStatus::None)
            setStatus(now);
    } catch (const SqlError& e) {
        qCWarning(lcSql).noquote() << "reading the status of" << m_originalNo << e.engineMessage();
    }
}

// After a refused posting: when another workstation changed the document
// meanwhile, or the lines are shown in another order than they are stored,
// the form shows it again as it is stored.
void TDocumentForm::reloadFromStore()
{
    const QString no = edOrderNo->text().trimmed();
    try {
        const DocumentStore store(DM().AdoConn, m_kind);
        if (store.status(no) == m_status && !m_lines->isSorted())
            return;
        if (const std::optional<Document> doc = store.load(no)) {
            // loadDocument sets the state to 3; the state from before is put back afterwards.
            const int state = m_state;
            loadDocument(*doc);
            setEditState(state);
        }
    } catch (const SqlError& e) {
        qCWarning(lcSql).noquote() << "reloading" << no << e.engineMessage();
    }
}

void TDocumentForm::rememberStored(const QString& orderNo)
{
    try {
        m_loaded = DocumentStore(DM().AdoConn, m_kind).load(orderNo);
    } catch (const SqlError& e) {
        // 删除 then refuses and asks for the document to be read again.
        m_loaded.reset();
        qCWarning(lcSql).noquote() << "reading" << orderNo << "back" << e.engineMessage();
    }
}

void TDocumentForm::showRefusal(const Refusal& r)
{
    ShowRefusal(r, this);
    // The focus moves only for a refusal that names the line grid and a row that exists. When the
    // field has no column, the goods number column gets the focus.
    if (r.field() != sGrid->objectName() || r.row() < 0 || r.row() >= m_lines->rowCount())
        return;
    const int col = m_lines->columnOfField(r.column());
    sGrid->focusCell(r.row(), col < 0 ? m_lines->col(DocumentLineModel::GNo) : col);
}

}  // namespace qf
