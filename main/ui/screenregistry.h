#pragma once
// The commands of the main menu and the screens behind them.
//
// Every screen reaches the main window through one line in main/ui/screens.cpp,
// keyed by the objectName of its menu action:
//
//   reg("mnuProduct", Right::Goods, [](QWidget* parent) { return new TfrmType(parent); });
//   reg("mnuOutOrder", Right::SalesOrder, [](QWidget* p) { return new TfrmInOutOrder(p); }).tagBefore(6);
//   reg("N21", 0, [](QWidget* p) { return new TfrmModiPassword(p); }).modal();
//   regAction("N40", 0, [](QWidget* mainWindow) { CompactDatabase(mainWindow); });
//
// A command checks its right first (0: not guarded), then opens the screen's
// single instance or brings the open one forward.  A command without an entry
// stays disabled in the menu and on the function panel.

#include <QString>
#include <functional>
#include <map>

class QWidget;

namespace qf {

using ScreenFactory = std::function<QWidget*(QWidget* parent)>;
using ScreenSetup = std::function<void(QWidget* screen)>;
using CommandAction = std::function<void(QWidget* mainWindow)>;

enum class ScreenKind {
    MdiChild,  // child window of the main window; frees itself when closed
    Modal,     // a QDialog created for each use and run with exec()
    Window,    // an ordinary top-level window kept for later use (hides when closed)
};

struct ScreenEntry {
    QString command;          // objectName of the menu action
    int right = 0;            // checked with HasRight before anything else; 0 = none
    ScreenKind kind = ScreenKind::MdiChild;
    ScreenFactory create;     // set for screens
    CommandAction action;     // set for commands that open no screen of their own
    int tag = 0;              // document kind given to the main window's Tag; 0 = none
    bool tagFirst = false;    // Tag set before opening (otherwise after showing)
    bool onlyWhenNotOpen = false;
    QString window;           // single-instance key; commands sharing one window share it
    ScreenSetup setup;        // run on the screen each time the command opens or raises it

    // Document kind for the main window's Tag, set after the screen is shown.
    ScreenEntry& tagAfter(int kind);
    // Document kind set before the screen is opened.
    ScreenEntry& tagBefore(int kind);
    ScreenEntry& modal();
    ScreenEntry& topLevel();
    // The command does nothing while its window is already open.
    ScreenEntry& openOnlyOnce();
    // Commands naming the same key use one window (e.g. "TfrmCompany").
    ScreenEntry& sharedWindow(const QString& key);
    // Set-up applied before the window is shown or brought forward
    // (caption, the kind of data it shows, ...).
    ScreenEntry& prepare(ScreenSetup fn);

    bool isScreen() const { return bool(create); }
};

class ScreenRegistry {
public:
    ScreenEntry& reg(const QString& command, int right, ScreenFactory create);
    ScreenEntry& regAction(const QString& command, int right, CommandAction action);
    const ScreenEntry* find(const QString& command) const;
    bool contains(const QString& command) const { return find(command) != nullptr; }
    void clear() { m_entries.clear(); }

private:
    std::map<QString, ScreenEntry> m_entries;
};

// The registry of the program, filled once by RegisterScreens().
ScreenRegistry& screenRegistry();
// The one file that lists every screen: main/ui/screens.cpp.
void RegisterScreens(ScreenRegistry& r);

}  // namespace qf
