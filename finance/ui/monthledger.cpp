/*
 * Builds the year and month controls that the month ledgers share, checks the chosen month before
 * a ledger is computed, and turns what a results window shows into the month ledger print.
 * NewMonthControls only creates and names the widgets; the caller places them and wires the
 * buttons. MonthPrintOfResults reads the same model the operator sees, so the print follows its
 * column order and its shown rows.
 */
#include "finance/ui/monthledger.h"

#include "common/format.h"
#include "common/ui/messages.h"
#include "common/ui/resultswindow.h"
#include "finance/ledger.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

namespace qf {

MonthControls NewMonthControls(QWidget* parent)
{
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    const QDate today = QDate::currentDate();
    MonthControls c;
    c.cboYear = named(new QComboBox(parent), "cboYear");
    c.cboYear->setEditable(true);
    c.cboYear->setInsertPolicy(QComboBox::NoInsert);
    // The list holds last year and then this year, so index 1 selects this year. Because the combo
    // is editable with NoInsert, a typed year is read from the text but never added to the list.
    c.cboYear->addItems({QString::number(today.year() - 1), QString::number(today.year())});
    c.cboYear->setCurrentIndex(1);
    c.cboMonth = named(new QComboBox(parent), "cboMonth");
    for (int m = 1; m <= 12; ++m)
        c.cboMonth->addItem(QString::number(m));
    // Items run from 1 to 12, so month m is at index m − 1; for example, month 3 selects index 2.
    c.cboMonth->setCurrentIndex(today.month() - 1);
    c.edJieCun = named(new QLineEdit(parent), "edJieCun");
    c.edJieCun->setReadOnly(true);
    c.edJieCun->setMaximumWidth(120);
    c.btnRefresh = named(new QPushButton(QStringLiteral("统计[&C]"), parent), "btnRefresh");
    c.Button1 = named(new QPushButton(QStringLiteral("打印[&P]"), parent), "Button1");
    c.BitBtn1 = named(new QPushButton(QStringLiteral("退出[&X]"), parent), "BitBtn1");
    return c;
}

std::optional<ChosenMonth> CheckChosenMonth(QComboBox* cboYear, const QComboBox* cboMonth, QWidget* parent)
{
    bool yearOk = false;
    const int year = cboYear->currentText().trimmed().toInt(&yearOk);
    const int month = cboMonth->currentText().toInt();
    // A year that does not parse or lies outside 1900–9999 is refused. A month with no valid first
    // day is also refused; a month text that fails to parse becomes 0, which QDate rejects.
    if (!yearOk || year < 1900 || year > 9999 || !QDate(year, month, 1).isValid()) {
        ShowInfo(QStringLiteral("请输入正确的年月！"), parent);
        cboYear->setFocus();
        return std::nullopt;
    }
    return ChosenMonth{year, month};
}

MonthLedgerPrint MonthPrintOfResults(const TResultsWindow* results, const QString& lastTotal)
{
    const TResultModel* model = results->model();
    MonthLedgerPrint p;
    for (int i = 0; i < model->columnCount(); ++i) {
        const ResultColumn& col = model->columns()[size_t(i)];
        p.columns.push_back({col.title, double(col.width), col.type == ResultType::Money});
        // Only columns with a sum label get a formatted sum; every other column gets an empty
        // entry, so `totals` stays aligned with `columns`.
        p.totals << (col.sumLabel.isEmpty() ? QString() : FormatMoney(FromCents(model->sumCents(i))));
    }
    // The last entry is overwritten even when that column has its own sum. With no columns there
    // is no entry, and `lastTotal` is dropped.
    if (!p.totals.isEmpty())
        p.totals.last() = lastTotal;
    p.rows = results->shownRows();
    return p;
}

}  // namespace qf
