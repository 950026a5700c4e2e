/*
 * Runs the login dialog used at start-up and for switching operators. The constructor connects to
 * the database if no connection is open, then starts a check of whether the initial operator's
 * password is still unchanged. btnOKClick stores the database login, reconnects only when needed,
 * checks the number and password, starts the login session and hands the operator's identity to
 * the database connection. Wrong passwords are counted; once the count reaches kMaxLoginAttempts,
 * refuse ends the program. The overridden done() also ends the program whenever the start-up
 * dialog closes without a login, while in switch mode the previous operator simply stays on.
 */
#include "session/ui/frmlogin.h"

#include "app/datamodule.h"
#include "app/dbsession.h"
#include "app/log.h"
#include "app/schema.h"
#include "common/ui/messages.h"
#include "common/ui/placement.h"
#include "common/ui/background.h"
#include "session/dblogin.h"
#include "session/endprogram.h"
#include "session/login.h"
#include "session/loginsession.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QVBoxLayout>

namespace qf {

namespace {
// Shown by connectDatabase, with the engine's error, if any, on a second line.
const char* const kNoConnection = "不能连接数据库，请检查！";
// These heights are lower bounds only; setDatabaseFieldsShown uses the layout's minimum height
// when that is larger.
constexpr int kCollapsedHeight = 285;
constexpr int kExpandedHeight = 388;
// The exit code after too many wrong passwords; closing the start-up dialog without logging in
// ends the program with 0 instead.
constexpr int kExitRefused = 1;
}  // namespace

TfrmLogin::TfrmLogin(Mode mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(isSwitch() ? QStringLiteral("转换操作员") : QStringLiteral("晴枫进销存管理系统--用户登录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("宋体")));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    buildControls();
    setDatabaseFieldsShown(false);

    m_loggedIn = false;
    // If this connection fails, the note stays hidden, and btnOKClick tries to connect again
    // because the connection is still closed.
    if (DM().isConnected() || connectDatabase())
        checkInitialPassword();
}

TfrmLogin::~TfrmLogin()
{
    // The worker thread is waited for before deletion, because destroying a QThread that is still
    // running is an error in Qt.
    if (m_passwordCheck) {
        m_passwordCheck->wait();
        delete m_passwordCheck;
    }
}

// The database is only read on the dialog's thread, once before the worker starts (the probe) and
// once after it finishes (the match); the worker itself only computes the proof.
void TfrmLogin::checkInitialPassword()
{
    labInfo->setVisible(false);
    InitialPasswordProbe probe;
    try {
        probe = ProbeInitialPassword(DM().AdoConn);
    } catch (const SqlError& e) {
        ShowSqlError(e, this, QStringLiteral("读取操作员资料失败！"));
        // After a read failure no thread is started and initialPasswordChecked is never emitted.
        return;
    }
    m_passwordCheck = QThread::create([this, probe] {
        const QString proof = ProveInitialPassword(probe);
        // Delivered on the dialog's thread; dropped if the dialog is gone.
        QMetaObject::invokeMethod(
            this,
            [this, probe, proof] {
                bool unchanged = false;
                try {
                    // The connection is checked again because it may have been closed or reopened
                    // while the worker ran. A query failure counts as "changed", so the note stays
                    // hidden and the failure is only logged.
                    unchanged = DM().isConnected() && InitialPasswordMatches(DM().AdoConn, probe, proof);
                } catch (const SqlError& e) {
                    qCWarning(lcSql).noquote() << "initial password check failed:" << e.engineMessage();
                }
                labInfo->setVisible(unchanged);
                emit initialPasswordChecked(unchanged);
            },
            Qt::QueuedConnection);
    });
    m_passwordCheck->start();
}

void TfrmLogin::buildControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture is made at the label's fixed size, so setScaledContents has nothing to stretch.
    Image1->setPixmap(QPixmap::fromImage(MakeBackgroundPicture(QSize(120, 250))));
    Image1->setFixedSize(120, 250);
    Image1->setScaledContents(true);

    Label1 = new QLabel(QStringLiteral("用户编号&U"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edUserNo = new QLineEdit(this);
    edUserNo->setObjectName(QStringLiteral("edUserNo"));
    Label1->setBuddy(edUserNo);

    Label3 = new QLabel(QStringLiteral("密    码&P"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    Label3->setBuddy(edPassword);

    // The note stays hidden until checkInitialPassword's result arrives.
    labInfo = new QLabel(QStringLiteral("初始操作员编号为 %1，初始密码为 %2。\n请登录后立即在“修改密码”中修改密码。")
                             .arg(QLatin1String(kInitialOperator), QLatin1String(kInitialPassword)),
                         this);
    labInfo->setObjectName(QStringLiteral("labInfo"));
    labInfo->setStyleSheet(QStringLiteral("color: red;"));
    labInfo->setWordWrap(true);
    labInfo->setVisible(false);

    btnOK = new QPushButton(QStringLiteral(" 确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    BitBtn1 = new QPushButton(QStringLiteral(" 取消"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("↓"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setFixedWidth(28);
    // None of the buttons is a default button, so Enter in a line edit triggers nothing by itself;
    // the returnPressed connections at the end of this method decide what Enter does.
    for (QPushButton* b : {btnOK, BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // The database login fields are hidden at first; BitBtn2 shows and hides them.
    m_dbFields = new QWidget(this);
    m_dbFields->setObjectName(QStringLiteral("DatabaseLogin"));
    ledDBUser = new QLineEdit(m_dbFields);
    ledDBUser->setObjectName(QStringLiteral("ledDBUser"));
    ledDBPass = new QLineEdit(m_dbFields);
    ledDBPass->setObjectName(QStringLiteral("ledDBPass"));
    ledDBPass->setEchoMode(QLineEdit::Password);
    auto* dbForm = new QFormLayout(m_dbFields);
    dbForm->setContentsMargins(0, 8, 0, 0);
    dbForm->addRow(QStringLiteral("数据库用户名："), ledDBUser);
    dbForm->addRow(QStringLiteral("数据库密码："), ledDBPass);

    auto* form = new QFormLayout;
    form->setVerticalSpacing(14);
    form->addRow(Label1, edUserNo);
    form->addRow(Label3, edPassword);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* right = new QVBoxLayout;
    right->addSpacing(18);
    right->addLayout(form);
    right->addSpacing(8);
    right->addWidget(labInfo);
    right->addStretch();
    right->addLayout(buttons);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(right, 1);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(12, 12, 16, 12);
    all->addLayout(top);
    all->addWidget(m_dbFields);

    // Enter in the number field moves to the password field, and Enter in the password field
    // clicks OK.
    connect(edUserNo, &QLineEdit::returnPressed, edPassword, [this] { edPassword->setFocus(); });
    connect(edPassword, &QLineEdit::returnPressed, btnOK, &QPushButton::click);
    connect(btnOK, &QPushButton::clicked, this, &TfrmLogin::btnOKClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmLogin::BitBtn2Click);
}

void TfrmLogin::setDatabaseFieldsShown(bool shown)
{
    m_dbFields->setVisible(shown);
    BitBtn2->setText(shown ? QStringLiteral("↑") : QStringLiteral("↓"));
    // Activating the layout first makes minimumSize reflect the change in visibility. For example,
    // collapsed with a layout minimum of 300, the height is 300; with a minimum of 250, it is 285.
    layout()->activate();
    const int height = qMax(shown ? kExpandedHeight : kCollapsedHeight, layout()->minimumSize().height());
    setFixedSize(qMax(430, layout()->minimumSize().width()), height);
}

bool TfrmLogin::connectDatabase()
{
    QString error;
    // Returns true on success; on failure the error is logged and shown, and false is returned.
    if (DM().ConnectDatabase(&error))
        return true;
    qCWarning(lcApp).noquote() << "database connection failed:" << error;
    ShowInfo(QString::fromUtf8(kNoConnection) + (error.isEmpty() ? QString() : u'\n' + error), this);
    return false;
}

void TfrmLogin::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The dialog is centred only when the program shows it and no visible window owns it.
    if (!e->spontaneous() && !HasVisibleOwner(this))
        CentreOnScreen(this);
    // The database login is refilled from the settings on every show, so edits that were never
    // stored are discarded.
    ledDBUser->setText(iniSettings().UID);
    ledDBPass->setText(iniSettings().PWD);
    if (edUserNo->isEnabled())
        edUserNo->setFocus();
}

void TfrmLogin::BitBtn2Click()
{
    // The arrow's text is the state: "↓" means the fields are collapsed, so a click expands them.
    const bool show = BitBtn2->text() == QStringLiteral("↓");
    setDatabaseFieldsShown(show);
    if (show) {
        ledDBUser->setFocus();
        ledDBUser->selectAll();
    }
}

void TfrmLogin::btnOKClick()
{
    const QString number = edUserNo->text();
    const QString password = edPassword->text();
    // The number is trimmed only for this emptiness check; CheckUser receives it exactly as typed,
    // and the password is never trimmed.
    if (number.trimmed().isEmpty() || password.isEmpty()) {
        ShowInfo(QStringLiteral("用户编号和密码不能为空!"), this);
        return;
    }
    // StoreDatabaseLogin reports whether the login differs from the stored one.
    const bool loginChanged = StoreDatabaseLogin(ledDBUser->text(), ledDBPass->text());
    // An open connection with an unchanged login is kept: reopening it would
    // cut off the screens that are open during a switch.
    if ((loginChanged || !DM().isConnected()) && !connectDatabase())
        return;

    int& attempts = failedLoginAttempts();
    // The counter goes up before the check, so the refusal below counts this attempt too; only a
    // successful login resets it to 0.
    ++attempts;
    const CurrentOperator previous = currentOperator();
    CurrentOperator candidate;
    try {
        if (CheckUser(DM().AdoConn, number, password, candidate)) {
            // The session starts before the identity is set. If either step throws, the catch
            // below runs and currentOperator still holds the previous operator.
            StartLoginSession(DM().AdoConn, candidate, &previous);
            // The database's own records (the audit trail, the movement
            // journal) name this operator from now on.
            SetSessionIdentity({candidate.UNo, candidate.EName, candidate.session});
            ApplySessionIdentity(DM().AdoConn);
            qCInfo(lcApp).noquote() << (isSwitch() ? "operator switched to" : "login:") << candidate.UNo
                                    << "level" << candidate.ULevel;
            currentOperator() = candidate;
            attempts = 0;
            m_loggedIn = true;
            accept();
            return;
        }
    } catch (const SqlError& e) {
        // With a limit of 3, the third wrong password leaves attempts at 3, which is not below the
        // limit, so refuse ends the program.
        --attempts;  // no password was checked
        ShowSqlError(e, this, QStringLiteral("登录失败！"));
        return;
    }
    // The number is logged as typed; the password never is.
    qCWarning(lcApp).noquote() << "login refused for operator" << number.trimmed() << "attempt" << attempts;
    if (attempts < kMaxLoginAttempts) {
        ShowWarning(QStringLiteral("用户名或密码错误，请重输！"), this);
        edPassword->setFocus();
        edPassword->selectAll();
        return;
    }
    refuse(QStringLiteral("对不起，你不能进入本系统！"), kExitRefused);
}

void TfrmLogin::refuse(const QString& message, int exitCode)
{
    // m_ending stops the override of done() from refusing a second time, and QDialog::done is
    // called directly so that override is skipped.
    m_ending = true;
    ShowInfo(message, this);
    QDialog::done(Rejected);
    edUserNo->clear();
    edPassword->clear();
    EndProgram(exitCode);
}

void TfrmLogin::done(int r)
{
    // Cancel, the close button and Esc all land here. Without a login, the start-up dialog ends
    // the program with code 0; the switch dialog simply closes.
    if (r != Accepted && !m_loggedIn && !isSwitch() && !m_ending) {
        refuse(QStringLiteral("对不起，您不能进入本系统！"), 0);
        return;
    }
    // The number and password fields are cleared on every close, whatever the result.
    edUserNo->clear();
    edPassword->clear();
    QDialog::done(r);
}

}  // namespace qf
