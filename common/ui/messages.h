#pragma once
// The four message boxes of the system.  Captions are the configured Title
// followed by a fixed suffix; the text is followed by two line breaks.

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace qf {

// With closeAfterSeconds the box closes itself after that long (a message
// the program must not wait on forever, e.g. before it ends).
void ShowError(const QString& text, QWidget* parent = nullptr, int closeAfterSeconds = 0);
void ShowInfo(const QString& text, QWidget* parent = nullptr, int closeAfterSeconds = 0);
void ShowWarning(const QString& text, QWidget* parent = nullptr);
// Returns QMessageBox::Yes or QMessageBox::No.
QMessageBox::StandardButton AskYesNo(const QString& text, QWidget* parent = nullptr);
inline bool Confirm(const QString& text, QWidget* parent = nullptr)
{
    return AskYesNo(text, parent) == QMessageBox::Yes;
}

// The question asked before typed work would go (kUnsavedQuestion, or a
// text that names the window): 保存, 不保存 or 取消.  Esc answers 取消.  A
// message hook answers it with QMessageBox::Save, Discard or Cancel; any
// other button counts as 不保存.
inline const QString kUnsavedQuestion = QStringLiteral("数据已修改，是否保存？");
enum class SaveAnswer { Save, Discard, Cancel };
SaveAnswer AskSaveChanges(const QString& text = kUnsavedQuestion, QWidget* parent = nullptr);

// Tests answer the boxes without showing them: the hook gets the icon,
// caption and text and returns the button pressed.
using MessageHook = QMessageBox::StandardButton (*)(QMessageBox::Icon, const QString& caption,
                                                    const QString& text);
void setMessageHook(MessageHook hook);

}  // namespace qf

namespace qf {
class Refusal;
class SqlError;

// The one way a screen reports what a service said: a refusal as an
// information (or warning) box with its message, with the focus put on the
// named child control of `parent` when there is one (its text selected); a
// failing statement as an error box with the engine's message and the
// statement, also written to the log.  `context` prefixes the error text
// ("保存用户失败！").  Every error box (ShowError too) is logged.
void ShowRefusal(const Refusal& r, QWidget* parent = nullptr);
void ShowSqlError(const SqlError& e, QWidget* parent = nullptr, const QString& context = {});

// Runs a user action that a service may refuse: a Refusal is shown with
// ShowRefusal, an SqlError with ShowSqlError (prefixed by failureContext).
// True when the action ran through.
bool RunRefusable(QWidget* parent, const std::function<void()>& action, const QString& failureContext = {});

}  // namespace qf
