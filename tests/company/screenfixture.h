#pragma once
// Screens under test: the workstation's connection on a test database, an
// operator logged in, message boxes answered (support/uicapture.h), modal
// dialogs driven from a callback, prints read back from PDF.

#include "masterdata/ui/recordgrid.h"
#include "report/pdftext.h"
#include "session/currentoperator.h"
#include "support/testdb.h"
#include "support/uicapture.h"
#include "support/workstation.h"

#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace companytest {

class ScreenFixture {
public:
    explicit ScreenFixture(qftest::TestDb& t) : m_ws(t) { login(0, {}); }
    ~ScreenFixture() { qf::currentOperator() = qf::CurrentOperator(); }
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
    // The texts of the message boxes shown, oldest first (captions left out).
    static QStringList messages()
    {
        QStringList out;
        for (const QString& m : qftest::UiCapture::messages())
            out << m.section(u'|', 1);
        return out;
    }
    static void clearMessages() { qftest::UiCapture::messages().clear(); }
    static QString lastMessage() { return qftest::UiCapture::lastMessage().section(u'|', 1); }

private:
    qftest::Workstation m_ws;
    qftest::UiCapture m_capture;
};

// The texts a record grid shows in one column, top to bottom.
inline QStringList column(const qf::TRecordGrid* grid, const char* field)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->cellText(r, QLatin1String(field));
    return out;
}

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
    return reporttest::pdfText(path);
}

}  // namespace companytest
