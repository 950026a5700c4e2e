#pragma once
// Screens under test: the workstation's connection on a test database, an
// operator logged in, message boxes answered and remembered, modal dialogs
// driven from a callback, prints read back from PDF.

#include "common/ui/messages.h"
#include "session/currentoperator.h"
#include "support/testdb.h"
#include "support/workstation.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace companytest {

class ScreenFixture {
public:
    explicit ScreenFixture(qftest::TestDb& t) : m_ws(t)
    {
        login(0, {});
        messages().clear();
        answer() = QMessageBox::Yes;
        qf::setMessageHook([](QMessageBox::Icon, const QString&, const QString& text) {
            messages() << text.trimmed();
            return answer();
        });
    }
    ~ScreenFixture()
    {
        qf::setMessageHook(nullptr);
        qf::currentOperator() = qf::CurrentOperator();
    }
    bool ok() const { return m_ws.ok(); }
    // Level 0 has every right; level 1 only those given.
    static void login(int level, const QSet<int>& rights)
    {
        qf::CurrentOperator& op = qf::currentOperator();
        op = qf::CurrentOperator();
        op.UNo = QStringLiteral("t01");
        op.EName = QStringLiteral("系统管理员");
        op.ULevel = level;
        op.rights = rights;
        op.loggedIn = true;
    }
    static QStringList& messages()
    {
        static QStringList m;
        return m;
    }
    static QString lastMessage() { return messages().isEmpty() ? QString() : messages().last(); }
    static QMessageBox::StandardButton& answer()
    {
        static QMessageBox::StandardButton a = QMessageBox::Yes;
        return a;
    }

private:
    qftest::Workstation m_ws;
};

// Runs `open` (which shows a modal dialog) and, once the dialog is up,
// `drive` with it; a dialog the callback leaves open is cancelled.
template <class Dialog>
void WithModal(const std::function<void()>& open, const std::function<void(Dialog*)>& drive)
{
    QTimer::singleShot(0, [drive] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        drive(d);
        if (d->isVisible())
            static_cast<QDialog*>(d)->reject();
    });
    open();
}

// The text of a PDF file as poppler reads it (raw: "第 1 页" keeps its spaces).
inline QString PdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace companytest
