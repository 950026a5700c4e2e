/*
 * Builds the first-run set-up dialog: the company header fields, an optional logo file, the name
 * of warehouse 01, a check box for the starter expense subjects, and a password group shown only
 * when the constructor is asked for it. The constructor fills in the warehouse's present name from
 * the Stock table, and a failed read is only logged. 确定 gathers every field into a FirstRunSetup
 * and stores it through ApplyFirstRunSetup. It then changes the current actor's password if the
 * group is visible and a new password was typed. Any refusal leaves the dialog open. 跳过 and Esc
 * reject without storing anything.
 */
#include "main/ui/frmfirstrun.h"

#include "app/log.h"
#include "common/ui/filedialogs.h"
#include "common/ui/messages.h"
#include "main/firstrun.h"
#include "session/operators.h"
#include "session/ui/passwordedit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace qf {

namespace {

// Gives the edit an object name so it can be found with findChild, and caps what can be typed at
// maxLength characters.
QLineEdit* newEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

}  // namespace

// m_db is a member initialised from db, so the dialog does not depend on the caller's Db object
// outliving it.
TfrmFirstRun::TfrmFirstRun(const Db& db, bool askPassword, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmFirstRun"));
    setWindowTitle(QStringLiteral("初次使用设置"));
    auto* intro = new QLabel(QStringLiteral("欢迎使用！请填写本单位的资料，它们将印在单据的抬头上。\n"
                                            "每一项都可以跳过，以后在“单据抬头设置”、“仓库设置”和“支出科目设置”中修改。"),
                             this);
    intro->setWordWrap(true);

    edCName = newEdit(this, "edCName", 100);
    edJianName = newEdit(this, "edJianName", 20);
    edTell = newEdit(this, "edTell", 100);
    edEMail = newEdit(this, "edEMail", 100);
    edAddress = newEdit(this, "edAddress", 100);
    // The logo field holds a whole file path, hence the larger limit. It may stay empty.
    edLogo = newEdit(this, "edLogo", 1000);
    edLogo->setPlaceholderText(QStringLiteral("（可不选）"));
    btnLogo = new QPushButton(QStringLiteral("打开..."), this);
    btnLogo->setObjectName(QStringLiteral("btnLogo"));
    // Without this, the focused 打开... button would become the dialog's default while focused, and
    // Enter would open the file dialog instead of pressing 确定.
    btnLogo->setAutoDefault(false);
    ledStockName = newEdit(this, "ledStockName", 20);
    chkSubjects = new QCheckBox(QStringLiteral("载入常用支出科目（房租、水电费、工资等）"), this);
    chkSubjects->setObjectName(QStringLiteral("chkSubjects"));
    // Checked from the start, so the starter subjects are loaded unless the operator unticks the
    // box.
    chkSubjects->setChecked(true);

    auto* header = new QGroupBox(QStringLiteral("单据抬头"), this);
    auto* headerForm = new QFormLayout(header);
    headerForm->addRow(QStringLiteral("公司名称："), edCName);
    headerForm->addRow(QStringLiteral("公司简称："), edJianName);
    headerForm->addRow(QStringLiteral("电话传真："), edTell);
    headerForm->addRow(QStringLiteral("网站邮箱："), edEMail);
    headerForm->addRow(QStringLiteral("地    址："), edAddress);
    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(edLogo);
    logoRow->addWidget(btnLogo);
    headerForm->addRow(QStringLiteral("公司Logo："), logoRow);

    auto* shop = new QGroupBox(QStringLiteral("仓库和科目"), this);
    auto* shopForm = new QFormLayout(shop);
    shopForm->addRow(QStringLiteral("01号仓库名称："), ledStockName);
    shopForm->addRow(chkSubjects);

    grpPassword = new QGroupBox(QStringLiteral("修改初始密码"), this);
    grpPassword->setObjectName(QStringLiteral("grpPassword"));
    edOldPW = NewPasswordEdit(grpPassword, "edOldPW");
    edNewPW = NewPasswordEdit(grpPassword, "edNewPW");
    edComfPW = NewPasswordEdit(grpPassword, "edComfPW");
    auto* pwForm = new QFormLayout(grpPassword);
    pwForm->addRow(new QLabel(QStringLiteral("系统管理员仍在使用初始密码，请改为只有您知道的密码（不填则不修改）。"),
                              grpPassword));
    pwForm->addRow(QStringLiteral("原密码："), edOldPW);
    pwForm->addRow(QStringLiteral("新密码："), edNewPW);
    pwForm->addRow(QStringLiteral("确认密码："), edComfPW);
    // A hidden group is never acted on: btnOKClick tests isVisibleTo, so for any operator other
    // than the one asked, the password edits are ignored.
    grpPassword->setVisible(askPassword);

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnSkip = new QPushButton(QStringLiteral("跳过"), this);
    btnSkip->setObjectName(QStringLiteral("btnSkip"));
    btnSkip->setAutoDefault(false);
    // QDialog turns Esc into reject(), the same call 跳过 is connected to, so both leave without
    // storing.
    btnSkip->setToolTip(QStringLiteral("跳过 (Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnSkip);

    auto* main = new QVBoxLayout(this);
    main->addWidget(intro);
    main->addWidget(header);
    main->addWidget(shop);
    main->addWidget(grpPassword);
    main->addLayout(buttons);

    // The warehouse's present name, to keep or change.
    try {
        // The number is a bound parameter. With no row for 01 the field simply stays empty, and
        // the name typed there is passed on as it is.
        QSqlQuery q = m_db.exec(QStringLiteral("select StockName from Stock where StockNo = ?"), {QStringLiteral("01")});
        if (q.next())
            ledStockName->setText(q.value(0).toString());
    } catch (const SqlError& e) {
        // Only logged: the dialog still opens, and the warehouse field starts empty.
        qCWarning(lcSql).noquote() << "first run: warehouse 01 not read:" << e.engineMessage();
    }

    connect(btnOK, &QPushButton::clicked, this, &TfrmFirstRun::btnOKClick);
    connect(btnSkip, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnLogo, &QPushButton::clicked, this, &TfrmFirstRun::btnLogoClick);
}

void TfrmFirstRun::btnLogoClick()
{
    // An empty path means the file dialog was cancelled, so the path already in the field is kept.
    const QString path = AskPictureFileName(this, QStringLiteral("选择Logo图片"));
    if (!path.isEmpty())
        edLogo->setText(path);
}

void TfrmFirstRun::btnOKClick()
{
    // Every text is taken exactly as typed, without trimming, so a skipped field reaches
    // ApplyFirstRunSetup as an empty string.
    FirstRunSetup s;
    s.company.CompName = edCName->text();
    s.company.JianName = edJianName->text();
    s.company.Tell = edTell->text();
    s.company.Email = edEMail->text();
    s.company.Address = edAddress->text();
    s.logoFile = edLogo->text();
    s.warehouseName = ledStockName->text();
    s.starterSubjects = chkSubjects->isChecked();
    // The set-up first: storing it again is harmless, while a password
    // already changed would no longer match the old one typed.
    if (!RunRefusable(this, [&] { ApplyFirstRunSetup(m_db, s); }, QStringLiteral("初次使用设置没有保存：")))
        return;
    qCInfo(lcApp).noquote() << "first-run set-up stored";
    // isVisibleTo reflects the setVisible(askPassword) of the constructor. An empty new password
    // means no change, as the group's own label tells the operator.
    if (grpPassword->isVisibleTo(this) && !edNewPW->text().isEmpty()) {
        if (!RunRefusable(this,
                          [this] {
                              // Old, new and confirmation are passed as typed. A refusal is shown
                              // after the 修改密码出错! text and keeps the dialog open, while the set-up
                              // stored just before stays stored.
                              ChangePassword(m_db, CurrentActor(), edOldPW->text(), edNewPW->text(),
                                             edComfPW->text());
                          },
                          QStringLiteral("修改密码出错!")))
            return;
        qCInfo(lcApp).noquote() << "initial password changed in the first-run set-up";
    }
    ShowInfo(QStringLiteral("设置成功！"), this);
    // accept() emits accepted, which TfrmMain::offerFirstRun uses to reload the company header.
    accept();
}

}  // namespace qf
