#pragma once
// Answers the message boxes of a test and remembers their texts.

#include "common/ui/messages.h"
#include "printers.h"

#include <QStringList>

namespace qftest {

class MessageSink {
public:
    explicit MessageSink(QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        texts().clear();
        reply() = answer;
        qf::setMessageHook(&MessageSink::hook);
    }
    ~MessageSink() { qf::setMessageHook(nullptr); }
    // The texts shown so far, without the two trailing line breaks.
    static QStringList& texts()
    {
        static QStringList t;
        return t;
    }
    static QMessageBox::StandardButton& reply()
    {
        static QMessageBox::StandardButton r = QMessageBox::Yes;
        return r;
    }

private:
    static QMessageBox::StandardButton hook(QMessageBox::Icon, const QString&, const QString& text)
    {
        texts().append(text.chopped(4));
        return reply();
    }
};

}  // namespace qftest
