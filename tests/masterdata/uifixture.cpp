#include "uifixture.h"

#include "app/datamodule.h"
#include "common/ui/messages.h"
#include "session/currentoperator.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>

namespace mdtest {

namespace {
QMessageBox::StandardButton record(QMessageBox::Icon, const QString&, const QString& text)
{
    UiSession::messages() << text.trimmed();
    return UiSession::answer();
}
}  // namespace

UiSession::UiSession(const qf::Db& db, bool fullRights, QSet<int> rights)
{
    qf::DM().AdoConn = db;
    qf::CurrentOperator& op = qf::currentOperator();
    op.UNo = QStringLiteral("t01");
    op.EName = QStringLiteral("测试员");
    op.ULevel = fullRights ? 0 : 1;
    op.rights = rights;
    op.loggedIn = true;
    messages().clear();
    answer() = QMessageBox::Yes;
    qf::setMessageHook(record);
}

UiSession::~UiSession()
{
    qf::setMessageHook(nullptr);
    qf::currentOperator() = qf::CurrentOperator();
    qf::DM().AdoConn = qf::Db();
}

QStringList& UiSession::messages()
{
    static QStringList m;
    return m;
}

QMessageBox::StandardButton& UiSession::answer()
{
    static QMessageBox::StandardButton a = QMessageBox::Yes;
    return a;
}

QStringList UiSession::take()
{
    QStringList m = messages();
    messages().clear();
    return m;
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
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace mdtest
