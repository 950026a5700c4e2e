/*
 * Points the shared data module at the test database and logs in a test operator for the session's
 * lifetime, then resets both on destruction. take returns the recorded message texts and clears
 * them.
 */
#include "uifixture.h"

#include "app/datamodule.h"
#include "report/pdftext.h"
#include "session/currentoperator.h"

#include <QWidget>

namespace mdtest {

UiSession::UiSession(const qf::Db& db, bool fullRights, QSet<int> rights)
{
    qf::DM().AdoConn = db;
    qf::CurrentOperator& op = qf::currentOperator();
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("测试员");
    op.ULevel = fullRights ? 0 : 1;
    op.rights = rights;
    op.loggedIn = true;
}

UiSession::~UiSession()
{
    qf::currentOperator() = qf::CurrentOperator();
    qf::DM().AdoConn = qf::Db();
}

QStringList UiSession::take()
{
    QStringList texts;
    for (const QString& m : qftest::UiCapture::messages())
        texts << m.mid(m.indexOf(u'|') + 1);
    qftest::UiCapture::messages().clear();
    return texts;
}

QString pdfText(const QString& path)
{
    return reporttest::pdfText(path, true);
}

}  // namespace mdtest
