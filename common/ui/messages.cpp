#include "common/ui/messages.h"

#include "app/settings.h"

#include <QApplication>

namespace qf {

namespace {
MessageHook g_hook = nullptr;

QMessageBox::StandardButton show(QMessageBox::Icon icon, const char* suffix, const QString& text,
                                 QMessageBox::StandardButtons buttons, QWidget* parent)
{
    const QString caption = iniSettings().Title + QString::fromUtf8(suffix);
    const QString body = text + QStringLiteral("\r\n\r\n");
    if (g_hook)
        return g_hook(icon, caption, body);
    QMessageBox box(icon, caption, body, buttons, parent ? parent : QApplication::activeWindow());
    return QMessageBox::StandardButton(box.exec());
}
}  // namespace

void setMessageHook(MessageHook hook)
{
    g_hook = hook;
}

void ShowError(const QString& text, QWidget* parent)
{
    show(QMessageBox::Critical, "--出错提示", text, QMessageBox::Ok, parent);
}

void ShowInfo(const QString& text, QWidget* parent)
{
    show(QMessageBox::Information, "--提示信息", text, QMessageBox::Ok, parent);
}

void ShowWarning(const QString& text, QWidget* parent)
{
    show(QMessageBox::Warning, "--警告", text, QMessageBox::Ok, parent);
}

QMessageBox::StandardButton AskYesNo(const QString& text, QWidget* parent)
{
    return show(QMessageBox::Question, "--提示信息", text, QMessageBox::Yes | QMessageBox::No, parent);
}

}  // namespace qf
