/*
 * An editable combo that lists a CodeNameSource's names and turns typed text into a code:
 * resolve() looks the text up as a code or name, stores the code and shows the name. Leaving the
 * field, or a key pressed with Alt, resolves when resolve-on-leave is on.
 */
#include "masterdata/ui/codenamefield.h"

#include "app/datamodule.h"
#include "common/ui/combos.h"
#include "common/ui/messages.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace qf {

TCodeNameField::TCodeNameField(const CodeNameSource& source, QWidget* parent)
    : QComboBox(parent), m_source(source)
{
    setEditable(true);
    // Typed text is never added to the list.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
}

void TCodeNameField::fill()
{
    const QString text = currentText();
    if (m_source.levelColumn.isEmpty())
        FillCombo(this, m_source.table, m_source.nameColumn, QStringLiteral("order by ") + m_source.codeColumn);
    else
        FillComboIndented(this, m_source.table, m_source.nameColumn, m_source.levelColumn,
                          QStringLiteral("order by ") + m_source.codeColumn);
    setCurrentIndex(-1);
    // The typed text survives a refill; index -1 keeps any item from replacing it.
    setEditText(text);
}

void TCodeNameField::clearAll()
{
    setCurrentIndex(-1);
    setEditText(QString());
    m_code.clear();
}

bool TCodeNameField::resolve(bool notify)
{
    const QString text = currentText().trimmed();
    // m_resolving stops a second resolve while a message box moves the focus out of the field;
    // that nested call returns true.
    if (text.isEmpty() || m_resolving)
        return true;
    m_resolving = true;
    std::optional<CodeName> found;
    try {
        found = ResolveCodeOrName(DM().AdoConn, m_source, text);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        m_resolving = false;
        return false;
    }
    if (!found) {
        ShowInfo(m_source.notFound, this);
        setFocus();
        lineEdit()->selectAll();
        m_resolving = false;
        return false;
    }
    m_code = found->code;
    setEditText(found->name);
    m_resolving = false;
    if (notify)
        emit resolved(found->code, found->name);
    return true;
}

void TCodeNameField::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // Opening the drop-down moves the focus without leaving the field, so it does not resolve;
    // hidden or disabled fields never resolve.
    if (m_resolveOnLeave && e->reason() != Qt::PopupFocusReason && isEnabled() && isVisible())
        resolve();
}

void TCodeNameField::keyPressEvent(QKeyEvent* e)
{
    QComboBox::keyPressEvent(e);
    if (m_resolveOnLeave && (e->modifiers() & Qt::AltModifier))
        resolve();
}

}  // namespace qf
