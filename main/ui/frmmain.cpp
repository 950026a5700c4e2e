/*
 * Builds the main window around an MDI area: the menus from mainMenuTree, the function panel as a
 * frameless sub-window, three status labels and a timer for the online check. Menu items and panel
 * buttons both go through RunCommand. RunCommand looks the command up in the ScreenRegistry,
 * checks its right, then either runs the registered action or opens a screen through ScreenHost,
 * and afterwards reapplies menu visibility. On first show the window loads the company header,
 * cash default and optional-module setting, and takes the monthly snapshot. Each timer tick runs
 * CheckOnline. Being displaced, or losing the database past one reconnect, discards all unsaved
 * work and ends the program. m_ended then makes closeEvent accept without questions.
 */
#include "main/ui/frmmain.h"

#include "app/companyinfo.h"
#include "app/datamodule.h"
#include "app/log.h"
#include "app/settings.h"
#include "common/ui/messages.h"
#include "common/ui/placement.h"
#include "common/ui/unsavedwork.h"
#include "common/optionalmodules.h"
#include "main/cashdefault.h"
#include "main/firstrun.h"
#include "main/menutree.h"
#include "main/monthsnapshot.h"
#include "common/ui/background.h"
#include "main/ui/frmbutton.h"
#include "main/ui/frmfirstrun.h"
#include "main/ui/helpwindow.h"
#include "main/ui/screenhost.h"
#include "main/ui/screenregistry.h"
#include "session/endprogram.h"
#include "session/login.h"
#include "session/loginsession.h"
#include "session/onlinecheck.h"
#include "session/operators.h"
#include "session/ui/frmlogin.h"
#include "session/ui/rights.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace qf {

namespace {
// Set by the constructor. The destructor clears it only while it still points at that window, so a
// newer main window is not forgotten.
TfrmMain* g_main = nullptr;
const char* const kSupportLine = " 晴枫进销存系统 技术支持：请与本公司系统管理员联系";
// Exit codes handed to EndProgram, one for an operator forced out and one for a lost connection.
constexpr int kExitForcedOut = 2;
constexpr int kExitConnectionLost = 3;
// The program ends after the message, read or not.
constexpr int kEndMessageSeconds = 60;
}  // namespace

TfrmMain* frmMain()
{
    return g_main;
}

TfrmMain::TfrmMain(ScreenRegistry& registry, QWidget* parent) : QMainWindow(parent), m_registry(registry)
{
    g_main = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(iniSettings().Title);
    setWindowIcon(MakeAppIcon());
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    setFont(f);
    resize(928, 562);

    m_area = new TBackgroundArea(this);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    // ScreenHost reports the document kind of each screen it opens, and setTag stores it for
    // Tag().
    m_host = new ScreenHost(m_area, this, [this](int kind) { setTag(kind); });
    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // sub is null when no window is active, and kind 0 marks a window that is no document. In
        // both cases the tag is kept, so activating the function panel does not reset it.
        if (const int kind = sub ? ScreenHost::documentKind(sub->widget()) : 0)
            setTag(kind);
    });
    // Dialogs and previews of every screen open centred on this window.
    CentreDialogsOnOwner();

    // The order matters: own commands must be in the registry before buildMenu, because
    // updateCommandStates enables only the items the registry contains.
    registerOwnCommands();
    buildMenu();
    buildStatusBar();

    // The online check runs from the creation of the main window on.
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(kOnlineCheckInterval);
    connect(m_timer2, &QTimer::timeout, this, &TfrmMain::Timer2Timer);
    m_timer2->start();
}

TfrmMain::~TfrmMain()
{
    if (g_main == this)
        g_main = nullptr;
}

void TfrmMain::registerOwnCommands()
{
    auto own = [this](const char* name, void (*fn)(TfrmMain*)) {
        // RunCommand calls every action with this, so the cast back to TfrmMain holds for these
        // four commands.
        m_registry.regAction(QLatin1String(name), 0, [fn](QWidget* w) { fn(static_cast<TfrmMain*>(w)); });
    };
    own("N18", [](TfrmMain* m) { m->SwitchOperator(); });
    own("menuExit", [](TfrmMain* m) { m->close(); });
    own("N51", [](TfrmMain* m) { m->openOnlineHelp(); });
    own("N52", [](TfrmMain* m) { m->openHelpDocument(); });
}

void TfrmMain::buildMenu()
{
    for (const MenuDef& m : mainMenuTree()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QLatin1String(m.name));
        // The menu and its menu action carry the menu's name; action() skips such menu actions
        // when a name is looked up.
        menu->menuAction()->setObjectName(QLatin1String(m.name));

        for (const MenuItemDef& item : m.items) {
            if (item.separatorBefore)
                menu->addSeparator();
            QAction* a = menu->addAction(QString::fromUtf8(item.caption));
            const QString name = QLatin1String(item.name);
            a->setObjectName(name);
            // The name is captured by value. Every item goes through RunCommand, so a menu item
            // and a panel button get the same rights check.
            connect(a, &QAction::triggered, this, [this, name] { RunCommand(name); });
        }
    }
    updateCommandStates();
    applyMenuVisibility();
}

void TfrmMain::applyMenuVisibility()
{
    const bool optional = OptionalModulesShown();
    for (const MenuDef& m : mainMenuTree()) {
        if (auto* menu = findChild<QMenu*>(QLatin1String(m.name)))
            menu->menuAction()->setVisible(IsMenuShown(m.name, m.hidden, optional));
        for (const MenuItemDef& item : m.items)
            if (QAction* a = action(QLatin1String(item.name)))
                a->setVisible(IsMenuShown(item.name, item.hidden, optional));
    }
    // m_panel is null until the first show, so the call from buildMenu only sets the menus.
    if (m_panel)
        m_panel->applyVisibility(optional);
}

void TfrmMain::updateCommandStates()
{
    // A menu item whose command is not registered stays in the menu but disabled.
    for (const MenuDef& m : mainMenuTree())
        for (const MenuItemDef& item : m.items)
            if (QAction* a = action(QLatin1String(item.name)))
                a->setEnabled(m_registry.contains(QLatin1String(item.name)));
}

QAction* TfrmMain::action(const QString& name) const
{
    // Several children may share a name, such as a menu's own action. The first action without a
    // submenu wins.
    for (QAction* a : findChildren<QAction*>(name))
        if (!a->menu())
            return a;
    return nullptr;
}

void TfrmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[] = {100, 200, 50};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        // Only the third label gets stretch 1, so it takes the width left over. Its text is the
        // support line, and the second label shows the operator.
        bar->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
}

QString TfrmMain::statusPanelText(int panel) const
{
    // Out-of-range numbers such as -1 or 3 give an empty string instead of indexing past m_panels.
    return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

void TfrmMain::ShowOperator()
{
    m_panels[1]->setText(OperatorStatusText(currentOperator()));
}

const QImage& TfrmMain::backgroundPicture() const
{
    return m_area->picture();
}

void TfrmMain::RunCommand(const QString& command)
{
    const ScreenEntry* e = m_registry.find(command);
    if (!e)
        return;
    // A command with no right recorded runs without a check. A denied right simply ends the
    // command.
    if (e->right && !HasRight(e->right, false, this))
        return;
    // The command may delete this window while it runs; the QPointer turns null then, and the
    // visibility update below is skipped.
    const QPointer<TfrmMain> self(this);
    if (e->action)
        e->action(this);
    else
        m_host->open(*e);
    // 系统设置 (a modal dialog) may have turned the optional modules on or off.
    if (self)
        applyMenuVisibility();
}

void TfrmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // showEvent also fires when the window is restored or shown again; m_shown keeps FormShow to
    // the first time.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TfrmMain::FormShow()
{
    const Db& db = DM().AdoConn;
    // Each try stands alone, so a failed header load still lets the panel and status texts appear.
    // A failed LoadCashDefault, however, skips LoadOptionalModules, since both share one try.
    try {
        LoadCompanyInfo(db);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
    setWindowTitle(iniSettings().Title);
    showFunctionPanel();
    m_panels[2]->setText(QString::fromUtf8(kSupportLine));
    ShowOperator();
    try {
        LoadCashDefault(db);
        LoadOptionalModules(db);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
    // Visibility is reapplied here because LoadOptionalModules has only now read the setting.
    applyMenuVisibility();
    try {
        // A failed snapshot is reported with a warning that the goods statistics will lack their
        // opening stock, and the window carries on.
        TakeMonthlySnapshot(db, QDate::currentDate());
    } catch (const SqlError& e) {
        ShowSqlError(e, this, QStringLiteral("上月库存快照没有保存，货物进出统计将缺少期初库存："));
    }
}

void TfrmMain::showFunctionPanel()
{
    if (!m_panel) {
        // The panel finds its buttons' commands through action() by name, and its close callback
        // closes the main window.
        m_panel = new TfrmButton(backgroundPicture(), [this](const QString& n) { return action(n); },
                                 [this] { close(); });
        m_panelWindow = m_area->addSubWindow(m_panel, Qt::FramelessWindowHint);
        m_panelWindow->setObjectName(QStringLiteral("frmButtonWindow"));
        m_panelWindow->resize(m_panel->size());
        // Deferred to the next event-loop turn, so that the area's viewport has its final size
        // before the panel is centred.
        QTimer::singleShot(0, this, [this] { placeFunctionPanel(true); });
        // The panel lies beneath every window, even when clicked (the area
        // raises the window it activates after telling so).
        connect(m_area, &QMdiArea::subWindowActivated, m_panelWindow, [w = m_panelWindow] {
            // The connection's context is the panel window, so it ends when that window is
            // destroyed.
            QTimer::singleShot(0, w, [w] { w->lower(); });
        });
        // The MDI area maximises the window it activates when a maximised
        // child closes; the panel keeps its own size and place.
        connect(m_panelWindow, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates, Qt::WindowStates now) {
                    // Deferred so that the state change finishes before placeFunctionPanel calls
                    // showNormal. Without centring, the panel goes back to the place it had.
                    if (now & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
                        QTimer::singleShot(0, this, [this] { placeFunctionPanel(false); });
                });
    }
    m_panelWindow->show();
    m_panel->show();
}

void TfrmMain::placeFunctionPanel(bool centre)
{
    if (!m_panelWindow)
        return;
    // Back to the place it had (showNormal restores it) and its own size.
    if (m_panelWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        m_panelWindow->showNormal();
    m_panelWindow->resize(m_panel->size());
    if (!centre)
        return;
    // Example: a viewport of 900x500 and a panel of 600x400 leave 300x100, so the panel moves to
    // (150, 50). A panel larger than the viewport gives a negative difference, which is clamped to
    // 0.
    const QSize free = m_area->viewport()->size() - m_panelWindow->size();
    m_panelWindow->move(qMax(0, free.width() / 2), qMax(0, free.height() / 2));
}

void TfrmMain::stopChecking()
{
    // m_ended makes later ticks return at once and makes closeEvent accept without asking.
    m_ended = true;
    m_timer2->stop();
}

void TfrmMain::Timer2Timer()
{
    // m_checking keeps a tick from starting while another is still running, for instance while
    // that tick's message box spins the event loop.
    if (m_checking || m_ended)
        return;
    m_checking = true;
    switch (CheckOnline(DM().AdoConn, currentOperator())) {
    case OnlineState::Displaced:
        stopChecking();
        qCWarning(lcApp).noquote() << "operator" << currentOperator().UNo << "logged in elsewhere: forced out";
        // discardedWork runs before the message is built, so the message names the windows whose
        // work was given up.
        ShowError(QStringLiteral("有其他用户登录你的账号，你将被迫退出！") + discardedWork(), this, kEndMessageSeconds);
        EndProgram(kExitForcedOut);
        break;
    case OnlineState::Unreachable:
        qCWarning(lcApp) << "database connection lost; reconnecting";
        // One reconnect per lost check. If it succeeds, the next tick simply checks again.
        if (!DM().ConnectDatabase()) {
            stopChecking();
            qCWarning(lcApp) << "reconnecting failed: the program ends";
            ShowInfo(QStringLiteral("连结数据库失败，请检查网络是否正常！") + discardedWork(), this, kEndMessageSeconds);
            EndProgram(kExitConnectionLost);
        }
        break;
    case OnlineState::Ok:
    case OnlineState::Skipped:
        break;
    }
    m_checking = false;
}

QString TfrmMain::discardedWork()
{
    // Nothing can be saved for an operator who is out: no question, the
    // work is given up and named, so the operator knows what to type again.
    const QStringList titles = UnsavedWorkTitles();
    if (titles.isEmpty())
        return {};
    qCWarning(lcApp).noquote() << "unsaved work discarded in" << titles.join(QStringLiteral(", "));
    // Every registered UnsavedWork is told to discard, not only the ones whose titles were listed.
    for (UnsavedWork* w : UnsavedWork::all())
        w->discardWork();
    // Example: titles A and B give two blank lines, the heading, then A and B on lines of their
    // own.
    return QStringLiteral("\n\n以下窗口中未保存的数据已放弃：\n") + titles.join(u'\n');
}

void TfrmMain::SwitchOperator()
{
    // What the operator typed is saved (or given up) as the operator who
    // typed it; 取消 keeps everything and the operator.
    if (!ResolveAllUnsavedWork(true))
        return;
    // Created once and reused; the QPointer goes null if the dialog is ever destroyed, and a new
    // one is made.
    if (!m_switchDialog)
        m_switchDialog = new TfrmLogin(TfrmLogin::Mode::Switch, this);
    if (m_switchDialog->exec() == QDialog::Accepted) {
        ShowOperator();
        // The new operator may be the one the first-run set-up is meant for.
        offerFirstRun();
    }
}

TfrmFirstRun* TfrmMain::offerFirstRun()
{
    const Db& db = DM().AdoConn;
    if (currentOperator().ULevel != kLevelFull)
        return nullptr;
    try {
        // A read error is logged and no dialog is offered, so the switch or login still completes.
        if (!FirstRunNeeded(db))
            return nullptr;
    } catch (const SqlError& e) {
        qCWarning(lcSql).noquote() << "first run: company header not read:" << e.engineMessage();
        return nullptr;
    }
    // Only the system operator is asked for a new password.
    auto* dialog = new TfrmFirstRun(db, IsSystemOperator(currentOperator().UNo), this);
    // open() shows it window-modal and returns at once. With WA_DeleteOnClose, the returned
    // pointer is valid only until the dialog closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // accepted is emitted only after 确定 stores successfully; 跳过 reloads nothing.
    connect(dialog, &QDialog::accepted, this, [this] {
        // The prints use the new header at once.
        try {
            LoadCompanyInfo(DM().AdoConn);
        } catch (const SqlError& e) {
            ShowSqlError(e, this);
        }
    });
    dialog->open();
    return dialog;
}

void TfrmMain::openHelpDocument()
{
    // The guide is looked for in guideDir if set, otherwise in programDir, otherwise in the
    // executable's own directory.
    const QString dir = !DM().guideDir.isEmpty() ? DM().guideDir
                        : DM().programDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                                    : DM().programDir;
    const QString path = QDir(dir).absoluteFilePath(QString::fromUtf8(kHelpDocument));
    if (!QFileInfo::exists(path)) {
        ShowInfo(QStringLiteral("找不到帮助文档：") + path, this);
        return;
    }
    if (!m_help) {
        m_help = new THelpWindow(this);
        // Qt::Window makes it a top-level window despite its parent. After it closes and deletes
        // itself, m_help turns null, and the next call builds it anew.
        m_help->setWindowFlag(Qt::Window);
        m_help->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (!m_help->openGuide(path)) {
        // Closing deletes the window (WA_DeleteOnClose), so a failed guide leaves no half-open
        // window behind.
        m_help->close();
        ShowInfo(QStringLiteral("不能打开帮助文档：") + path, this);
        return;
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void TfrmMain::openOnlineHelp()
{
    const QString address = iniSettings().HelpUrl.trimmed();
    if (address.isEmpty()) {
        ShowInfo(QStringLiteral("没有设置在线帮助网址（SystemSet.INI 中的 HelpUrl）。"), this);
        return;
    }
    // fromUserInput accepts an address typed without a scheme and adds one.
    if (!QDesktopServices::openUrl(QUrl::fromUserInput(address)))
        ShowInfo(QStringLiteral("不能打开在线帮助：") + address, this);
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // Forced out by the online check: no question, and the LoginUser row,
    // which belongs to the other login now, stays.
    if (m_ended) {
        e->accept();
        return;
    }
    // Each step runs only after the previous one passed: confirm, resolve unsaved work, close the
    // screens. Any refusal ignores the close, and the online check keeps running.
    if (!Confirm(QStringLiteral("确定要退出系统吗？"), this) || !ResolveAllUnsavedWork(false) || !m_host->closeAll()) {
        e->ignore();
        return;
    }
    // The timer stops first, so no tick runs while the session is being ended.
    stopChecking();
    try {
        EndLoginSession(DM().AdoConn, currentOperator());
    } catch (const SqlError& err) {
        qCWarning(lcSql).noquote() << "LoginUser row not removed:" << err.engineMessage() << "|" << err.sql();
    }
    currentOperator().loggedIn = false;
    if (m_panel)
        m_panel->setClosable(true);
    e->accept();
}

}  // namespace qf
