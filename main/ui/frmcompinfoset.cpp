/*
 * Edits the company header lines and the logo printed on documents. FormShow loads the stored
 * record into the edits and the logo preview, and the constructor then marks that state clean. A
 * logo picked through BitBtn3 is read into m_newLogo and previewed, but it is written only when
 * btnOKClick saves. btnOKClick, which is also the UnsavedWork save path, requires a company name,
 * decides whether the logo is replaced, removed or kept, stores the record and reloads the company
 * info. setFileChooser can replace the picture dialog for every instance.
 */
#include "main/ui/frmcompinfoset.h"

#include "app/companyinfo.h"
#include "app/datamodule.h"
#include "common/ui/busycursor.h"
#include "common/ui/enterkey.h"
#include "common/ui/filedialogs.h"
#include "common/refusal.h"
#include "common/ui/messages.h"
#include "main/systemsettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf {

namespace {

// Side of the logo preview in pixels; Panel1 adds a 2 px margin on each side, giving 104.
constexpr int kLogoSize = 100;

// A function-local static shared by every dialog. While it is empty, BitBtn3Click uses the
// picture-file dialog.
TfrmCompInfoSet::FileChooser& fileChooser()
{
    static TfrmCompInfoSet::FileChooser chooser;
    return chooser;
}

QLineEdit* headerEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

}  // namespace

void TfrmCompInfoSet::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

TfrmCompInfoSet::TfrmCompInfoSet(QWidget* parent) : QDialog(parent), UnsavedWork(this)
{
    setObjectName(QStringLiteral("frmCompInfoSet"));
    setWindowTitle(QStringLiteral("单据抬头设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(620, 320);

    edCName = headerEdit(this, "edCName", 100);
    edJianName = headerEdit(this, "edJianName", 20);
    edTell = headerEdit(this, "edTell", 100);
    edFax = headerEdit(this, "edFax", 100);
    edEMail = headerEdit(this, "edEMail", 100);
    edAddress = headerEdit(this, "edAddress", 100);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedSize(kLogoSize + 4, kLogoSize + 4);
    m_emptyText = new QLabel(QStringLiteral("（空）"), Panel1);
    m_emptyText->setAlignment(Qt::AlignCenter);
    Img = new QLabel(Panel1);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setAlignment(Qt::AlignCenter);
    Img->setScaledContents(true);
    Img->hide();
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(m_emptyText);
    panelLayout->addWidget(Img);

    BitBtn3 = new QPushButton(QStringLiteral("打开..."), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    CheckBox1 = new QCheckBox(QStringLiteral("不显示公司Logo"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("公司名称："), edCName);
    form->addRow(QString(), new QLabel(QStringLiteral("(销售单顶部第一行)"), this));
    form->addRow(QStringLiteral("公司简称："), edJianName);
    form->addRow(QStringLiteral("电话传真："), edTell);
    form->addRow(QString(), new QLabel(QStringLiteral("(第二行)"), this));
    form->addRow(QStringLiteral("传    真："), edFax);
    // The fax row is hidden, but its value is still loaded, tracked and saved.
    form->setRowVisible(edFax, false);
    form->addRow(QStringLiteral("网站邮箱："), edEMail);
    form->addRow(QString(), new QLabel(QStringLiteral("(第三行)"), this));
    form->addRow(QStringLiteral("地    址："), edAddress);
    form->addRow(QString(), new QLabel(QStringLiteral("(第四行)"), this));

    auto* logoColumn = new QVBoxLayout;
    logoColumn->addWidget(new QLabel(QStringLiteral("公司Logo："), this));
    logoColumn->addWidget(Panel1);
    logoColumn->addWidget(new QLabel(QStringLiteral("显示大小：100*100"), this));
    logoColumn->addWidget(BitBtn3);
    logoColumn->addWidget(CheckBox1);
    logoColumn->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(form, 1);
    body->addLayout(logoColumn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(body);
    main->addLayout(buttons);

    connect(BitBtn3, &QPushButton::clicked, this, &TfrmCompInfoSet::BitBtn3Click);
    // Ticking the box only hides the preview; a chosen logo stays in m_newLogo, and btnOKClick
    // decides what is stored.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool hide) { Panel1->setVisible(!hide); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmCompInfoSet::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesFocus(this);
    FormShow();
    markClean();
}

QVariantList TfrmCompInfoSet::workValues() const
{
    // A logo chosen counts as a change too.
    return FieldValues({edCName, edJianName, edTell, edFax, edEMail, edAddress, CheckBox1}) << m_newLogo;
}

bool TfrmCompInfoSet::saveWork()
{
    return btnOKClick();
}

void TfrmCompInfoSet::showLogo(const QImage& logo)
{
    // A null image (no stored logo, or data LoadCompanyLogo could not read) shows the "（空）" text
    // instead of the picture.
    const bool has = !logo.isNull();
    Img->setPixmap(has ? QPixmap::fromImage(logo) : QPixmap());
    Img->setVisible(has);
    m_emptyText->setVisible(!has);
}

bool TfrmCompInfoSet::hasLogoPreview() const
{
    // isVisibleTo(Panel1) checks Img's own shown state relative to the panel, so the answer does
    // not depend on whether the dialog or the panel is visible.
    return Img->isVisibleTo(Panel1) && !Img->pixmap().isNull();
}

void TfrmCompInfoSet::FormShow()
{
    // Cleared first, so a reload does not keep an earlier pick as a pending change.
    m_newLogo.clear();
    try {
        const CompanyRecord r = LoadCompanyRecord(DM().AdoConn);
        edCName->setText(r.fields.CompName);
        edJianName->setText(r.fields.JianName);
        edTell->setText(r.fields.Tell);
        edFax->setText(r.fields.Fax);
        edEMail->setText(r.fields.Email);
        edAddress->setText(r.fields.Address);
        showLogo(LoadCompanyLogo(r.logoBlob));
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
}

// A Refusal from ReadLogoFile is shown and leaves m_newLogo and the preview as they were. On
// success, the returned bytes become the pending logo and the preview. Returns whether the file
// was taken.
bool TfrmCompInfoSet::chooseLogoFile(const QString& path)
{
    QByteArray jpeg;
    try {
        jpeg = ReadLogoFile(path);
    } catch (const Refusal& r) {
        ShowError(r.message(), this);
        return false;
    }
    m_newLogo = jpeg;
    showLogo(LoadCompanyLogo(jpeg));
    return true;
}

void TfrmCompInfoSet::BitBtn3Click()
{
    const QString path = fileChooser()
                             ? fileChooser()(this)
                             : AskPictureFileName(this, QStringLiteral("选择Logo图片"));
    // An empty path means the choice was cancelled, and nothing changes.
    if (!path.isEmpty())
        chooseLogoFile(path);
}

bool TfrmCompInfoSet::btnOKClick()
{
    // Only the company name is required, and whitespace alone counts as empty.
    if (edCName->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("公司名称不能为空！"), this);
        edCName->setFocus();
        return false;
    }
    // The fields are saved as typed, without trimming. The logo action that follows: a newly
    // chosen logo gives Replace whatever the box says; with no new logo, a ticked box gives
    // Remove; otherwise Keep, with m_newLogo empty.
    const CompanyFields f{edCName->text(), edJianName->text(), edTell->text(),
                          edFax->text(),   edEMail->text(),    edAddress->text()};
    // A newly chosen logo is stored even with "不显示公司Logo" ticked.
    const LogoChange logo = !m_newLogo.isEmpty() ? LogoChange::Replace
                            : CheckBox1->isChecked() ? LogoChange::Remove
                                                     : LogoChange::Keep;
    BusyCursor busy;
    try {
        SaveCompanyRecord(DM().AdoConn, f, logo, m_newLogo);
        // The company info is reloaded after saving so the cached copy matches what was stored. A
        // SqlError from either call shows the message and keeps the dialog open.
        LoadCompanyInfo(DM().AdoConn);
    } catch (const SqlError& e) {
        busy.restore();
        ShowSqlError(e, this);
        return false;
    }
    busy.restore();
    ShowInfo(QStringLiteral("设置成功！"), this);
    accept();
    return true;
}

}  // namespace qf
