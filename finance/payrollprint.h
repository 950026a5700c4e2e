#pragma once
// The prints of a month's pay sheet: the pay slips (工资条), one slip per
// employee to cut apart, A4 portrait; and the payroll sheet (工资总表), one
// line per employee with the month's totals, A4 landscape.

#include "finance/payroll.h"
#include "report/renderer.h"
#include "report/reportlayout.h"

namespace qf {

// {company} + {month} + "月份工资表".
QString PayrollTitle(const QString& company, const QDate& month);

report::Report PaySlipReport(const PaySheet& sheet, const QString& company);
report::Document RenderPaySlips(const PaySheet& sheet, const QString& company);

report::Report PayrollSheetReport(const PaySheet& sheet, const QString& company);
report::Document RenderPayrollSheet(const PaySheet& sheet, const QString& company);

}  // namespace qf
