#pragma once
// The print of an employee's piece-rate month: A4 landscape, the lines
// flowing in two columns side by side, the total of the wages at the end.

#include "finance/piecework.h"
#include "report/listprint.h"

namespace qf {

report::ListPrint PieceworkPrint(const WageSheet& sheet, const QString& company);
report::Document RenderPiecework(const WageSheet& sheet, const QString& company);

}  // namespace qf
