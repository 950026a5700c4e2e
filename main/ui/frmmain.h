#pragma once
// TfrmMain: the main window.  An MDI frame over the background picture with
// the main menu, the function panel, a status bar of three panels and the
// online check of the logged-in operator.

#include "main/ui/helpwindow.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMdiSubWindow;
class QTimer;

namespace qf {

class ScreenHost;
class ScreenRegistry;
class TBackgroundArea;
class TfrmButton;
class TfrmLogin;
class TfrmFirstRun;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(ScreenRegistry& registry, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The document kind of the last stock or expense document command.
    int Tag() const { return m_tag; }
    void setTag(int kind) { m_tag = kind; }

    // Runs a menu command as its menu item does.
    void RunCommand(const QString& command);
    // Shows the menus, commands and panel buttons the setting of the optional
    // modules allows (main/menutree.h IsMenuShown).
    void applyMenuVisibility();
    QAction* action(const QString& name) const;
    ScreenHost& screens() { return *m_host; }
    TfrmButton* functionPanel() const { return m_panel; }
    QMdiSubWindow* functionPanelWindow() const { return m_panelWindow; }
    QString statusPanelText(int panel) const;
    // Status panel 1: the current operator.
    void ShowOperator();
    const QImage& backgroundPicture() const;

    // The online check of one tick of Timer2.
    void Timer2Timer();
    QTimer* Timer2() const { return m_timer2; }

    // "转换操作员": first the windows holding unsaved work, each in turn (保存,
    // 不保存 closes it, 取消 stops), then the login dialog in switch mode.
    void SwitchOperator();
    // The help commands: the user guide beside the program, read in the
    // program's own help window (no browser needed), and the web page of
    // HelpUrl.
    void openHelpDocument();
    void openOnlineHelp();
    // After a login: the first-run set-up (main/ui/frmfirstrun.h), opened
    // window-modal, when the operator has full rights and the firm has no
    // name yet; t01 is asked for a new password too.  The dialog, or null
    // when none is needed.
    TfrmFirstRun* offerFirstRun();
    // The help window while it is open.
    THelpWindow* helpWindow() const { return m_help; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenu();
    void buildStatusBar();
    void registerOwnCommands();
    void updateCommandStates();
    void FormShow();
    void showFunctionPanel();
    // Normal state and its own size; centred in the area when asked.
    void placeFunctionPanel(bool centre);
    void stopChecking();
    // Forced out: the work of every window holding unsaved changes is given
    // up; the text naming those windows for the message (empty: none).
    QString discardedWork();

    ScreenRegistry& m_registry;
    TBackgroundArea* m_area = nullptr;
    ScreenHost* m_host = nullptr;
    TfrmButton* m_panel = nullptr;
    QMdiSubWindow* m_panelWindow = nullptr;
    QPointer<TfrmLogin> m_switchDialog;
    QPointer<THelpWindow> m_help;
    QLabel* m_panels[3] = {};
    QTimer* m_timer2 = nullptr;
    int m_tag = 0;
    bool m_shown = false;
    bool m_checking = false;
    bool m_ended = false;
};

// The main window of the program while it exists.
TfrmMain* frmMain();

// Name of the user guide beside the program.
constexpr const char* kHelpDocument = "晴枫进销存帮助文档.html";

}  // namespace qf
