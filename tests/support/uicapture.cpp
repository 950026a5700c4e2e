/*
 * Records every message box and every request to end the program for widget tests, through hooks
 * the constructor installs and the destructor removes. The records live in function-local statics
 * shared by all instances, and each new UiCapture clears them and resets the default answer to
 * Yes.
 */
#include "support/uicapture.h"

#include "common/ui/messages.h"
#include "session/endprogram.h"

namespace qftest {

QStringList& UiCapture::messages()
{
    static QStringList m;
    return m;
}

QString UiCapture::lastMessage()
{
    return messages().isEmpty() ? QString() : messages().last();
}

QMessageBox::StandardButton& UiCapture::answer()
{
    static QMessageBox::StandardButton b = QMessageBox::Yes;
    return b;
}

QList<QMessageBox::StandardButton>& UiCapture::answers()
{
    static QList<QMessageBox::StandardButton> a;
    return a;
}

std::vector<int>& UiCapture::endedWith()
{
    static std::vector<int> v;
    return v;
}

UiCapture::UiCapture()
{
    messages().clear();
    endedWith().clear();
    answer() = QMessageBox::Yes;
    answers().clear();
    // Questions use up the queued answers in order; other boxes, and questions once the queue is
    // empty, get answer(). For example, with answers() holding {No}, two questions get No and then
    // Yes.
    qf::setMessageHook([](QMessageBox::Icon icon, const QString& caption, const QString& text) {
        messages() << caption + u'|' + text.trimmed();
        if (icon == QMessageBox::Question && !answers().isEmpty())
            return answers().takeFirst();
        return answer();
    });
    qf::setEndProgramHook([](int code) { endedWith().push_back(code); });
}

UiCapture::~UiCapture()
{
    qf::setMessageHook(nullptr);
    qf::setEndProgramHook(nullptr);
}

}  // namespace qftest
