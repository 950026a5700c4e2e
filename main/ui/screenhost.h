#pragma once
// Opens the screens of the registry inside the main window: one instance per
// screen, brought forward when it is open already.

#include "main/ui/screenregistry.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace qf {

class ScreenHost : public QObject {
    Q_OBJECT
public:
    // setTag receives the document kind of a document command.
    ScreenHost(QMdiArea* area, QWidget* mainWindow, std::function<void(int)> setTag);

    // Opens the entry's screen (the right has been checked).  Returns the
    // screen, nullptr for a modal dialog (already closed again) or when
    // nothing was done.
    QWidget* open(const ScreenEntry& e);
    // The open window with that single-instance key, nullptr when none.
    QWidget* openScreen(const QString& windowKey) const;
    // Closes every open screen; false when one of them refused to close.
    bool closeAll();

    // The document kind a screen was opened with (0: none); the main
    // window's Tag follows the active document window.
    static int documentKind(const QWidget* screen);

private:
    QMdiSubWindow* subWindowOf(QWidget* w) const;
    QWidget* openChild(const ScreenEntry& e, QWidget* existing);
    QWidget* openWindow(const ScreenEntry& e, QWidget* existing);
    void runModal(const ScreenEntry& e);

    QMdiArea* m_area;
    QWidget* m_main;
    std::function<void(int)> m_setTag;
    QHash<QString, QPointer<QWidget>> m_open;
};

}  // namespace qf
