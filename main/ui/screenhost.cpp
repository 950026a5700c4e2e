#include "main/ui/screenhost.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace qf {

namespace {
const char* const kDocumentKind = "qfDocumentKind";
}

ScreenHost::ScreenHost(QMdiArea* area, QWidget* mainWindow, std::function<void(int)> setTag)
    : QObject(mainWindow), m_area(area), m_main(mainWindow), m_setTag(std::move(setTag))
{
    // Left to itself the area keeps one maximised window: activating another
    // restores the maximised one to its old place and maximises the new one,
    // a fixed-size screen included (which then loses its title bar and keeps
    // its small size).  Every window keeps the state it was given instead.
    m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
}

int ScreenHost::documentKind(const QWidget* screen)
{
    return screen ? screen->property(kDocumentKind).toInt() : 0;
}

QWidget* ScreenHost::openScreen(const QString& windowKey) const
{
    return m_open.value(windowKey).data();
}

QMdiSubWindow* ScreenHost::subWindowOf(QWidget* w) const
{
    for (QMdiSubWindow* s : m_area->subWindowList())
        if (s->widget() == w)
            return s;
    return nullptr;
}

QWidget* ScreenHost::open(const ScreenEntry& e)
{
    if (!e.isScreen())
        return nullptr;
    QWidget* existing = openScreen(e.window);
    if (existing && e.onlyWhenNotOpen)
        return nullptr;
    if (e.tag && e.tagFirst)
        m_setTag(e.tag);
    QWidget* w = nullptr;
    switch (e.kind) {
    case ScreenKind::Modal:
        runModal(e);
        break;
    case ScreenKind::Window:
        w = openWindow(e, existing);
        break;
    case ScreenKind::MdiChild:
        w = openChild(e, existing);
        break;
    }
    if (w && e.tag)
        w->setProperty(kDocumentKind, e.tag);
    if (e.tag && !e.tagFirst)
        m_setTag(e.tag);
    return w;
}

QWidget* ScreenHost::openChild(const ScreenEntry& e, QWidget* w)
{
    if (!w) {
        w = e.create(nullptr);
        if (!w)
            return nullptr;
        w->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow* sub = m_area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(w->windowIcon());
        // A screen that closes itself takes its frame with it.
        connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
        m_open.insert(e.window, w);
        if (e.setup)
            e.setup(w);
        sub->show();
        w->show();
        m_area->setActiveSubWindow(sub);
        return w;
    }
    if (e.setup)
        e.setup(w);
    if (QMdiSubWindow* sub = subWindowOf(w)) {
        if (sub->isMinimized())
            sub->showNormal();
        m_area->setActiveSubWindow(sub);
        sub->raise();
    }
    return w;
}

QWidget* ScreenHost::openWindow(const ScreenEntry& e, QWidget* w)
{
    if (!w) {
        w = e.create(m_main);
        if (!w)
            return nullptr;
        w->setWindowFlag(Qt::Window);
        m_open.insert(e.window, w);
    }
    if (e.setup)
        e.setup(w);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void ScreenHost::runModal(const ScreenEntry& e)
{
    QWidget* w = e.create(m_main);
    if (!w)
        return;
    if (e.setup)
        e.setup(w);
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->exec();
        delete d;
        return;
    }
    // Not a dialog: shown as an application-modal window that frees itself.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowFlag(Qt::Window);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

bool ScreenHost::closeAll()
{
    for (const QPointer<QWidget>& p : std::as_const(m_open)) {
        if (!p)
            continue;
        if (QMdiSubWindow* sub = subWindowOf(p)) {
            if (!sub->close())
                return false;
        } else if (p->isVisible() && !p->close()) {
            return false;
        }
    }
    return true;
}

}  // namespace qf
