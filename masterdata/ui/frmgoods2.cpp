/*
 * Builds a read-only goods detail dialog and fills it from the database each time it is shown. The
 * constructor stacks labeled edits in one column, then a remark box and a cancel button. showEvent
 * calls fillFromNumber after the base handler. fillFromNumber takes the number the caller already
 * put into ledGNo, fetches that goods' record through GoodsDetail and copies its fields into the
 * edits. The purchase price field is shown and filled only when the operator has the cost-viewing
 * right, and a database error is reported in a message box.
 */
#include "masterdata/ui/frmgoods2.h"

#include "app/datamodule.h"
#include "common/format.h"
#include "common/ui/labelededit.h"
#include "common/ui/messages.h"
#include "masterdata/goods.h"
#include "masterdata/ui/recordgrid.h"
#include "session/rightnumbers.h"
#include "session/ui/rights.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qf {

TfrmGoods2::TfrmGoods2(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("产品详细信息"));
    auto* layout = new QVBoxLayout(this);
    // Each call appends one read-only edit below the previous one; the 70-pixel minimum label
    // width keeps the edit column aligned across all rows.
    auto field = [&](const char* name, const QString& label) {
        auto* e = new TLabeledEdit(label, TLabeledEdit::Left, this);
        e->setObjectName(QLatin1String(name));
        e->edit()->setReadOnly(true);
        e->label()->setMinimumWidth(70);
        layout->addWidget(e);
        return e;
    };
    ledGNo = field("ledGNo", QStringLiteral("产品编号："));
    ledGName = field("ledGName", QStringLiteral("品名规格："));
    ledGColor = field("ledGColor", QStringLiteral("颜色："));
    ledGUnit = field("ledGUnit", QStringLiteral("单位："));
    ledPrice = field("ledPrice", QStringLiteral("售价："));
    ledInPrice = field("ledInPrice", QStringLiteral("进价："));
    ledStock = field("ledStock", QStringLiteral("库存："));
    auto* remarkRow = new QHBoxLayout;
    auto* remarkLabel = new QLabel(QStringLiteral("备注："), this);
    remarkLabel->setMinimumWidth(70);
    meRemark = new QPlainTextEdit(this);
    meRemark->setObjectName(QStringLiteral("meRemark"));
    meRemark->setReadOnly(true);
    meRemark->setFixedHeight(72);
    remarkRow->addWidget(remarkLabel);
    remarkRow->addWidget(meRemark, 1);
    layout->addLayout(remarkRow);
    auto* buttons = new QHBoxLayout;
    btnCancel = new QPushButton(QStringLiteral("取消[&C]"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmGoods2::fillFromNumber()
{
    // The visibility is set before the early returns, so the purchase price stays hidden even when
    // the number is empty or not found.
    const bool seePrice = HasRight(Right::ViewCost, true);
    ledInPrice->setVisible(seePrice);
    const QString gNo = ledGNo->text().trimmed();
    // No query is made for an empty number, and the fields keep whatever text they already had.
    if (gNo.isEmpty())
        return;
    std::optional<QSqlRecord> row;
    try {
        row = GoodsDetail(DM().AdoConn, gNo);
    } catch (const SqlError& e) {
        ShowSqlError(e, this);
        return;
    }
    // A missing record leaves the fields as they are, so text from an earlier showing remains.
    if (!row)
        return;
    auto text = [&row](const char* f) { return TRecordGrid::displayText(row->value(QLatin1String(f))); };
    ledGName->setText(text("GName"));
    ledGColor->setText(text("GColor"));
    ledGUnit->setText(text("GUnit"));
    ledPrice->setText(UnitPriceCell(row->value(QStringLiteral("Price"))));
    ledStock->setText(text("Stock"));
    meRemark->setPlainText(text("Remark"));
    // Without the right the text is cleared as well, so a cost from an earlier fill does not stay
    // in the hidden edit.
    ledInPrice->setText(seePrice ? UnitPriceCell(row->value(QStringLiteral("InPrice"))) : QString());
}

void TfrmGoods2::showEvent(QShowEvent* e)
{
    // The base handler runs first; the fill then repeats on every show, so re-showing the dialog
    // with a new number refreshes it.
    QDialog::showEvent(e);
    fillFromNumber();
}

}  // namespace qf
