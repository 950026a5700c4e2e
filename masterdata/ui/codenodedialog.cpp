/*
 * Edits one node of a code tree: its code, its name and, when the texts name one, a numeric extra
 * field that starts hidden. setupAdd or setupModify must run before each showing, since they set
 * the mode, the parent code and the old values that btnOKClick passes to CodeTreeStore. The dialog
 * is not deleted on close and can be set up again. m_checking keeps the space checks run on
 * leaving a field from firing while another message or a save moves the focus.
 */
#include "masterdata/ui/codenodedialog.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/ui/editchecks.h"
#include "common/ui/enterkey.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "masterdata/ui/dialogparts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qf {

TCodeNodeDialog::TCodeNodeDialog(const CodeTreeTable& table, const CodeNodeDialogTexts& texts, QWidget* parent)
    : QDialog(parent), m_table(table), m_texts(texts)
{
    // Kept alive on close so the same instance can be set up and shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(texts.caption);
    auto* layout = new QVBoxLayout(this);
    m_code = new TLabeledEdit(table.codeLabel + QStringLiteral("："), TLabeledEdit::Left, this);
    m_code->setObjectName(table.codeField);
    m_code->edit()->setMaxLength(table.codeMaxLength);
    m_name = new TLabeledEdit(table.nameLabel + QStringLiteral("："), TLabeledEdit::Left, this);
    m_name->setObjectName(table.nameField);
    m_name->edit()->setMaxLength(table.nameMaxLength);
    layout->addWidget(m_code);
    layout->addWidget(m_name);
    if (!texts.extraObjectName.isEmpty()) {
        m_extra = new TLabeledEdit(texts.extraLabel, TLabeledEdit::Left, this);
        m_extra->setObjectName(texts.extraObjectName);
        m_extra->edit()->setMaxLength(20);
        m_extra->setVisible(false);
        layout->addWidget(m_extra);
    }
    const DialogButtons buttons = AddDialogButtons(layout, this, QStringLiteral("btnOK"), texts.okText,
                                                   QStringLiteral("btnCancel"), texts.cancelText);
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    setMinimumWidth(320);

    EnterMovesFocus(this);
    if (texts.enterInNamePressesOk) {
        // With enterInNamePressesOk, Enter in the name field runs btnOKClick.
        KeepEnterKey(m_name);
        connect(m_name, &TLabeledEdit::returnPressed, this, [this] { btnOKClick(); });
    }
    connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_code, &TLabeledEdit::editingFinished, this, [this] { checkSpaces(m_code, m_table.texts.codeHasSpace); });
    connect(m_name, &TLabeledEdit::editingFinished, this, [this] { checkSpaces(m_name, m_table.texts.nameHasSpace); });
}

CodeTreeStore TCodeNodeDialog::store() const
{
    return CodeTreeStore(DM().AdoConn, m_table);
}

void TCodeNodeDialog::setupAdd(const QString& parentCode)
{
    m_mode = Add;
    m_parentCode = parentCode;
    // The parent's code is prefilled and the cursor put after it on show, so typing continues the
    // parent's code.
    m_code->setText(parentCode);
    m_name->setText(QString());
    if (m_extra)
        m_extra->setText(QString());
}

void TCodeNodeDialog::setupModify(const QString& parentCode, const QString& oldCode, const QString& oldName,
                                  double extra)
{
    m_mode = Modify;
    m_parentCode = parentCode;
    m_oldCode = oldCode;
    m_oldName = oldName;
    m_code->setText(oldCode);
    m_name->setText(oldName);
    if (m_extra)
        m_extra->setText(FormatNumber(4, 0, extra));
}

void TCodeNodeDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A zero-delay timer runs after showing; deselecting and moving the cursor to the end keeps
    // the first key typed from replacing the prefilled code.
    QTimer::singleShot(0, this, [this] {
        m_code->edit()->setFocus();
        m_code->edit()->deselect();
        m_code->edit()->setCursorPosition(m_code->text().size());
    });
}

bool TCodeNodeDialog::checkSpaces(TLabeledEdit* edit, const QString& message)
{
    // Only spaces inside the text are refused: "01 02" fails, " 0102 " passes. While a check or a
    // save is running, the check passes.
    if (m_checking || !edit->text().trimmed().contains(u' '))
        return true;
    m_checking = true;
    ShowInfo(message, this);
    edit->edit()->setFocus();
    edit->edit()->selectAll();
    m_checking = false;
    return false;
}

bool TCodeNodeDialog::btnOKClick()
{
    double extra = 0;
    if (m_extra) {
        // A non-number extra value stops the save before the store is touched.
        if (!CheckEditNumber(m_extra, false, true))
            return false;
        ParseNumberText(m_extra->text(), &extra);
    }
    m_checking = true;  // the refusal moves the focus: no second check on leaving a field
    const bool saved = RunRefusable(this, [&] {
        const CodeTreeStore s = store();
        const QString code = m_code->text();
        const QString name = m_name->text();
        // The input is checked against the mode, the parent and the old values before add or
        // modify, all in one RunRefusable call whose result decides whether the dialog closes.
        s.checkInput(m_mode == Add, m_parentCode, m_oldCode, m_oldName, code, name);
        if (m_mode == Add)
            s.add(m_parentCode, code, name, extra);
        else
            s.modify(m_oldCode, code, name, extra);
    });
    // Reset whatever the outcome, so later edits are checked again.
    m_checking = false;
    if (!saved)
        return false;
    // Only an add shows a message; a modify closes without one.
    if (m_mode == Add)
        ShowInfo(m_table.texts.added, this);
    accept();
    return true;
}

}  // namespace qf
