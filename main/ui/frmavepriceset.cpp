/*
 * Builds the settings dialog, fills it from the stored system settings, checks and stores what the
 * operator changed, and then copies the new values into the process-wide defaults for the cash
 * flag, scan behaviour and optional modules. The constructor lays out and wires the widgets, then
 * runs FormShow before markClean, so the loaded values become the baseline that UnsavedWork
 * compares workValues against. BitBtn1Click is both the 确定 handler and saveWork, so saving from a
 * guarded close goes through the same checks and storage.
 */
#include "main/ui/frmavepriceset.h"

#include "app/datamodule.h"
#include "common/optionalmodules.h"
#include "common/ui/busycursor.h"
#include "common/ui/editchecks.h"
#include "common/ui/enterkey.h"
#include "common/ui/messages.h"
#include "main/cashdefault.h"
#include "main/systemsettings.h"
#include "session/currentoperator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf {

TfrmAvePriceSet::TfrmAvePriceSet(QWidget* parent) : QDialog(parent), UnsavedWork(this)
{
    setObjectName(QStringLiteral("frmAvePriceSet"));
    setWindowTitle(QStringLiteral("系统设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(675, 245);

    edAvePriceDays = new QLineEdit(this);
    edAvePriceDays->setObjectName(QStringLiteral("edAvePriceDays"));
    edAvePriceDays->setMaximumWidth(120);
    Label3 = new QLabel(QStringLiteral("（说明：系统默认为90天，表示以最近3个月的平均进价当做成本价）"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(QStringLiteral("（设置为0天，表示以最后一次进货价当做成本价）"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    cboISXJ = new QComboBox(this);
    cboISXJ->setObjectName(QStringLiteral("cboISXJ"));
    cboISXJ->addItems({QStringLiteral("否"), QStringLiteral("是")});
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    Button1 = new QPushButton(QStringLiteral("导入原数据"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->hide();
    chkAll = new QCheckBox(QStringLiteral("导入全部单据"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->hide();

    chkModules = new QCheckBox(QStringLiteral("显示扩展功能（材料仓、生产通知单、产品价格、客户导入、工资、财务总表、客户对账单）"), this);
    chkModules->setObjectName(QStringLiteral("chkModules"));
    // Only ULevel 0 sees this box, and BitBtn1Click fills showModules only for that level, so
    // other operators never change the stored choice.
    chkModules->setVisible(currentOperator().ULevel == 0);
    chkScanAddsUp = new QCheckBox(QStringLiteral("扫描条码时，单据中已有的货物在原行数量上加1（不另起一行）"), this);
    chkScanAddsUp->setObjectName(QStringLiteral("chkScanAddsUp"));

    auto* grid = new QGridLayout;
    auto* daysLabel = new QLabel(QStringLiteral("成本价计算天数："), this);
    daysLabel->setBuddy(edAvePriceDays);
    grid->addWidget(daysLabel, 0, 0, Qt::AlignRight);
    auto* days = new QHBoxLayout;
    days->addWidget(edAvePriceDays);
    days->addWidget(new QLabel(QStringLiteral("天"), this));
    days->addStretch();
    grid->addLayout(days, 0, 1);
    grid->addWidget(Label3, 1, 1);
    grid->addWidget(Label4, 2, 1);
    auto* cashLabel = new QLabel(QStringLiteral("系统默认是否现金单:"), this);
    cashLabel->setBuddy(cboISXJ);
    grid->addWidget(cashLabel, 3, 0, Qt::AlignRight);
    auto* cash = new QHBoxLayout;
    cash->addWidget(cboISXJ);
    cash->addStretch();
    grid->addLayout(cash, 3, 1);
    grid->addWidget(chkScanAddsUp, 4, 1);
    grid->addWidget(chkModules, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(chkAll);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addStretch();
    main->addLayout(buttons);

    // The check runs when the operator leaves the edit. BitBtn1Click relies on it having already
    // reported a bad value, so it only refocuses on a non-number.
    connect(edAvePriceDays, &QLineEdit::editingFinished, this,
            [this] { CheckEditNumber(edAvePriceDays, true, true); });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmAvePriceSet::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    EnterMovesFocus(this);
    // FormShow must come before markClean; otherwise the values just loaded would count as unsaved
    // edits.
    FormShow();
    markClean();
}

TfrmAvePriceSet::~TfrmAvePriceSet()
{
    // The edit box loses its focus as the dialog goes; its check must not
    // run in a dialog half destroyed.
    disconnect(edAvePriceDays, nullptr, this, nullptr);
}

// chkScanAddsUp is not in this list, so toggling only that box does not count as a change for
// UnsavedWork.
QVariantList TfrmAvePriceSet::workValues() const
{
    return FieldValues({edAvePriceDays, cboISXJ, chkModules});
}

bool TfrmAvePriceSet::saveWork()
{
    return BitBtn1Click();
}

void TfrmAvePriceSet::FormShow()
{
    try {
        const SysSettings s = LoadSysSettings(DM().AdoConn);
        // The stored day count is kept so that SaveSysSettings receives both the old and the new
        // value.
        m_oldDays = s.aveDays;
        edAvePriceDays->setText(QString::number(s.aveDays));
        // A stored xjTag of 1 selects 是 (index 1); any other stored value shows 否.
        cboISXJ->setCurrentIndex(s.xjTag == 1 ? 1 : 0);
        // showModules is optional; when no value is stored, the box starts unchecked.
        chkModules->setChecked(s.showModules.value_or(false));
        chkScanAddsUp->setChecked(s.scanAddsUp);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
    }
}

bool TfrmAvePriceSet::BitBtn1Click()
{
    if (edAvePriceDays->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入天数！"), this);
        edAvePriceDays->setFocus();
        return false;
    }
    // Leaving the edit has told the operator what is wrong with it.
    bool isNumber = false;
    // Example: " 90 " trims to "90" and gives 90, and "0" is accepted (see Label4). "-5" and "abc"
    // fail and only refocus the edit, with no message here.
    const int days = edAvePriceDays->text().trimmed().toInt(&isNumber);
    if (!isNumber || days < 0) {
        edAvePriceDays->setFocus();
        return false;
    }
    // The fields are, in order: days, the cash-flag index (0 or 1, matching xjTag), showModules
    // left empty, and the scan flag.
    SysSettings s{days, cboISXJ->currentIndex(), std::nullopt, chkScanAddsUp->isChecked()};
    if (currentOperator().ULevel == 0)
        s.showModules = chkModules->isChecked();
    // The busy cursor is restored before each message box, so no box appears under a wait cursor.
    BusyCursor busy;
    try {
        SaveSysSettings(DM().AdoConn, s, m_oldDays);
    } catch (const SqlError& e) {
        busy.restore();
        ShowSqlError(e, this);
        return false;
    }
    // The in-memory defaults change only after the store succeeded; on SqlError they keep their
    // old values. OptionalModulesShown changes only when showModules was filled in, that is, for
    // ULevel 0.
    CashDefault() = s.xjTag;
    ScanAddsUp() = s.scanAddsUp;
    if (s.showModules)
        OptionalModulesShown() = *s.showModules;
    busy.restore();
    ShowInfo(QStringLiteral("设置成功！"), this);
    // Returning true tells saveWork's caller that the settings were stored.
    accept();
    return true;
}

}  // namespace qf
