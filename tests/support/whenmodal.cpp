/*
 * Polls every 5 ms, from the event loop the caller's click enters, until a visible modal widget
 * exists, then hands it to fn.
 */
#include "support/whenmodal.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace qftest {

void whenModal(std::function<void(QWidget* dialog)> fn)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        // The timer stops before fn runs, so a dialog that fn opens does not trigger fn again.
        timer->stop();
        timer->deleteLater();
        fn(w);
    });
    timer->start();
}

}  // namespace qftest
