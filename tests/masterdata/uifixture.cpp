#include "uifixture.h"

#include "app/datamodule.h"
#include "report/pdftext.h"
#include "session/currentoperator.h"

#include <QApplication>
#include <QTimer>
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

void whenModal(std::function<void(QWidget* dialog)> fn)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        fn(w);
    });
    timer->start();
}

QString pdfText(const QString& path)
{
    return reporttest::pdfText(path, true);
}

}  // namespace mdtest
