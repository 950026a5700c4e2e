/*
 * Shows the program's message boxes through one helper that builds the caption from the configured
 * Title and a fixed suffix, appends two line breaks to the text, and then either hands both to the
 * installed hook or runs a modal box. The public functions only choose the icon, suffix and
 * buttons. ShowRefusal and ShowSqlError turn a service's exceptions into boxes, and RunRefusable
 * catches those exceptions around an action. g_hook, set by setMessageHook, is the only state
 * shared between calls, and error boxes are logged before they are shown.
 */
#include "common/ui/messages.h"

#include "app/db.h"
#include "app/log.h"
#include "app/settings.h"
#include "common/refusal.h"
#include "common/ui/placement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>

namespace qf {

namespace {
// Null means real boxes are shown; once set, show returns the hook's answer without creating any
// widget.
MessageHook g_hook = nullptr;

// A box whose owner is not on screen (a message while the login dialog is
// being made) is centred on the screen instead of on the hidden owner.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        // The base handler runs first; spontaneous show events, which come from the window system,
        // leave the box where it is.
        if (!e->spontaneous() && !HasVisibleOwner(this))
            CentreOnScreen(this);
    }
};

QMessageBox::StandardButton show(QMessageBox::Icon icon, const char* suffix, const QString& text,
                                 QMessageBox::StandardButtons buttons, QWidget* parent, int closeAfterSeconds = 0)
{
    const QString caption = iniSettings().Title + QString::fromUtf8(suffix);
    const QString body = text + QStringLiteral("\r\n\r\n");
    // The hook sees neither buttons, parent nor timeout, so closeAfterSeconds does nothing while a
    // hook is installed.
    if (g_hook)
        return g_hook(icon, caption, body);
    // With no parent and no active window the box has no owner, and showEvent then centres it on
    // the screen.
    MessageBox box(icon, caption, body, buttons, parent ? parent : QApplication::activeWindow());
    // The three answers of the question about unsaved work, in Chinese
    // whatever translation is loaded.
    const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Save, "保存"}, {QMessageBox::Discard, "不保存"}, {QMessageBox::Cancel, "取消"}};
    // box.button returns null for buttons this box lacks, so only the buttons present are renamed.
    for (const auto& [button, text] : texts)
        if (QAbstractButton* b = box.button(button))
            b->setText(QString::fromUtf8(text));
    if (buttons & QMessageBox::Save)
        box.setDefaultButton(QMessageBox::Save);
    if (closeAfterSeconds > 0)
        QTimer::singleShot(closeAfterSeconds * 1000, &box, [&box] { box.done(QMessageBox::Ok); });
    return QMessageBox::StandardButton(box.exec());
}
}  // namespace

void setMessageHook(MessageHook hook)
{
    g_hook = hook;
}

namespace {
void showErrorBox(const QString& text, QWidget* parent, int closeAfterSeconds = 0)
{
    show(QMessageBox::Critical, "--出错提示", text, QMessageBox::Ok, parent, closeAfterSeconds);
}

// The control a refusal names, focused with its text selected.
void focusField(QWidget* parent, const QString& field)
{
    // findChild searches all descendants by objectName and takes the first match; an unknown name
    // does nothing.
    auto* w = parent->findChild<QWidget*>(field);
    if (!w)
        return;
    w->setFocus();
    // Selects the text of the widget the focus is passed on to, for a control that forwards its
    // focus.
    QWidget* target = w->focusProxy() ? w->focusProxy() : w;
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}
}  // namespace

void ShowError(const QString& text, QWidget* parent, int closeAfterSeconds)
{
    qCWarning(lcApp).noquote() << text;
    showErrorBox(text, parent, closeAfterSeconds);
}

void ShowInfo(const QString& text, QWidget* parent, int closeAfterSeconds)
{
    show(QMessageBox::Information, "--提示信息", text, QMessageBox::Ok, parent, closeAfterSeconds);
}

void ShowWarning(const QString& text, QWidget* parent)
{
    show(QMessageBox::Warning, "--警告", text, QMessageBox::Ok, parent);
}

QMessageBox::StandardButton AskYesNo(const QString& text, QWidget* parent)
{
    return show(QMessageBox::Question, "--提示信息", text, QMessageBox::Yes | QMessageBox::No, parent);
}

SaveAnswer AskSaveChanges(const QString& text, QWidget* parent)
{
    switch (show(QMessageBox::Question, "--提示信息", text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                 parent)) {
    case QMessageBox::Save:
        return SaveAnswer::Save;
    case QMessageBox::Cancel:
        return SaveAnswer::Cancel;
    // Discard and any other button a hook returns, for example Yes, both mean "don't save".
    default:
        return SaveAnswer::Discard;
    }
}

void ShowRefusal(const Refusal& r, QWidget* parent)
{
    if (r.isWarning())
        ShowWarning(r.message(), parent);
    else
        ShowInfo(r.message(), parent);
    // Without a parent there is no tree to search for the named control.
    if (parent && !r.field().isEmpty())
        focusField(parent, r.field());
}

void ShowSqlError(const SqlError& e, QWidget* parent, const QString& context)
{
    // The log line holds the context, the engine's message, "|" and the statement, while the box
    // shows e.text().
    qCWarning(lcSql).noquote() << (context.isEmpty() ? QString() : context + u' ') + e.engineMessage() << "|"
                               << e.sql();
    showErrorBox(context.isEmpty() ? e.text() : context + QStringLiteral("\n") + e.text(), parent);
}

bool RunRefusable(QWidget* parent, const std::function<void()>& action, const QString& failureContext)
{
    try {
        action();
        return true;
    } catch (const Refusal& r) {
        ShowRefusal(r, parent);
    } catch (const SqlError& e) {
        ShowSqlError(e, parent, failureContext);
    }
    // Reached only after a box has been shown; exceptions of any other type pass through to the
    // caller.
    return false;
}

}  // namespace qf
