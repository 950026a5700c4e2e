#pragma once
// Footer and summary expressions of the prints, e.g.
//   '第 '+PAGENUMBER+' 页'        '打印日期:  '+DATE
//   PAGENUMBER+'/'+PAGECOUNT       SUM(金额)      FORMATNUMBER('0.00', SUM(Money))
// Terms: texts in single quotes ('' is a quote), numbers, field names,
// PAGENUMBER, PAGECOUNT, DATE (yyyy-MM-dd), TIME (hh:mm:ss), COUNT (rows so
// far), SUM(field), FORMATNUMBER(mask, value), and parentheses.  '+' adds two
// numbers and joins anything else as text.  An expression that does not
// parse prints as it is written, so a slip in a layout shows on the page.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>

namespace qf::report {

class DataSource;

// The page number and page count are known only when a page is painted:
// evaluation leaves these marks in the text and painting replaces them.
inline constexpr char16_t kPageNumberMark = 0xE000;
inline constexpr char16_t kPageCountMark = 0xE001;

struct ExprContext {
    const DataSource* data = nullptr;
    std::function<double(const QString& field)> sum;  // SUM(field) in this band's scope
    int count = 0;                                      // COUNT: rows in this band's scope
    QDate date;
    QTime time;
};

// A number (double), a text (QString) or the raw value of a lone field.
QVariant EvaluateExpr(const QString& expression, const ExprContext& ctx);
// The fields an expression sums.
QStringList SummedFields(const QString& expression);
// Replaces the page marks in a printed text.
QString ResolvePageMarks(QString text, int pageNumber, int pageCount);

}  // namespace qf::report
