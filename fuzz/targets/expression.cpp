// The expression language of the prints and the display masks: an
// expression, a mask and a row of fields (texts, numbers of any size, dates,
// nothing) read from the input, evaluated as a band evaluates them, and a
// one-band layout with the expression and a masked field rendered.  The
// seeds are the expressions and masks of the layouts the program ships.
#include "documents/documentkind.h"
#include "documents/documentprint.h"
#include "finance/receiptprint.h"
#include "finance/voucherprint.h"
#include "fuzz/fuzzing.h"
#include "report/datasource.h"
#include "report/expression.h"
#include "report/listprint.h"
#include "report/mask.h"
#include "report/renderer.h"

#include <bit>

using namespace qf;
using namespace qf::report;
using qffuzz::Input;

namespace {

// Caps the fields of the row. pick(0, 8) reads one byte, so 3 gives three fields and 12 gives 12 %
// 9 = 3.
constexpr int kMaxFields = 8;

QVariant anyValue(Input& in)
{
    // One selector byte picks among six kinds, wrapping modulo 6, so 7 gives a double and 5 a null
    // value.
    switch (in.byte() % 6) {
    case 0: return QVariant(in.text());
    case 1: return QVariant(in.anyDouble());
    // The eight bytes are reinterpreted as a 64-bit integer, so every qlonglong can occur, its
    // extremes included.
    case 2: return QVariant(std::bit_cast<qlonglong>(in.anyDouble()));
    // Two bytes give 0 to 65535, and times 64 this spreads Julian days from 0 up to 4194240.
    case 3: return QVariant(QDate::fromJulianDay(qint64(in.pick(0, 0xFFFF)) * 64));
    case 4: return QVariant(QDateTime(QDate(2024, 5, 1), QTime(in.pick(0, 23), in.pick(0, 59))));
    default: return QVariant();
    }
}

// The expressions and masks of every layout the program prints.
QList<QPair<QString, QString>> shippedTerms()
{
    std::vector<Report> layouts;
    qf::Document doc;
    doc.orderNo = QStringLiteral("000001");
    doc.orderDate = QDate(2024, 5, 1);
    doc.lines.push_back(DocumentLine{});
    for (const DocumentKind* k : documentKinds()) {
        // A kind whose layout build throws is skipped, leaving the other kinds' terms as seeds.
        try {
            layouts.push_back(BuildDocumentPrint(*k, doc, PrintContext{}).layout);
        } catch (...) {
        }
    }
    layouts.push_back(BuildCustomerStatement({FoundDocument{}}, QDate(2024, 5, 1), PrintContext{}).layout);
    ListPrint list;
    list.columns = {{QStringLiteral("编号"), QStringLiteral("GNo")},
                    {QStringLiteral("金额"), QStringLiteral("Money"), 20, QStringLiteral("0.00"), kRight, true}};
    layouts.push_back(BuildListReport(list));
    layouts.push_back(ReceiptReport(Receipt{}));
    layouts.push_back(VoucherReport(ExpenseVoucher{}));
    QList<QPair<QString, QString>> terms;
    for (const Report& r : layouts)
        for (const Band& b : r.bands)
            for (const Element& e : b.elements)
                if (e.kind == Element::Kind::Expr || !e.mask.isEmpty()) {
                    // A field element contributes only its mask, with an empty expression, and
                    // contains keeps each pair once.
                    const QPair<QString, QString> term{e.kind == Element::Kind::Expr ? e.text : QString(), e.mask};
                    if (!terms.contains(term))
                        terms.append(term);
                }
    return terms;
}

QList<QByteArray> seeds()
{
    using qffuzz::DoubleBytes;
    using qffuzz::Field;
    // A count byte 3, then name fields, each followed by a selector: 1 with the bytes of 1234.565,
    // 0 with a text, and 3 with 0x9A 0x5E, which case 3 of anyValue turns into Julian day 39518 ×
    // 64 = 2529152.
    const QByteArray fields = char(3) + Field(QStringLiteral("Money")) + char(1) + DoubleBytes(1234.565) + Field(QStringLiteral("GName"))
                              + char(0) + Field(QStringLiteral("螺丝")) + Field(QStringLiteral("OrderDate")) + char(3) + char(0x9A)
                              + char(0x5E);
    QList<QByteArray> out;
    for (const auto& [expr, mask] : shippedTerms())
        out << Field(expr.isEmpty() ? QStringLiteral("Money") : expr) + Field(mask) + DoubleBytes(-0.005) + char(7) + fields;
    out << Field(QStringLiteral("FORMATNUMBER('#,##0.00;(#,##0.00);零', SUM(Money)) + ' 共 ' + COUNT + ' 行'"))
               + Field(QStringLiteral("%12.2f")) + DoubleBytes(1e300) + char(2) + fields;
    return out;
}

}  // namespace

QF_FUZZ_TARGET(expression, seeds)
{
    qffuzz::EnsureApplication();
    Input in(data, size);
    const QString expression = in.text();
    const QString mask = in.text();
    const double number = in.anyDouble();
    ExprContext ctx;
    ctx.count = in.pick(0, 1000);
    ctx.date = QDate(2024, 5, 1);
    ctx.time = QTime(9, 30);
    // The sum callback ignores the field name and returns the input's double, NaN and infinities
    // included.
    ctx.sum = [number](const QString&) { return number; };

    QStringList names;
    QVariantList row;
    const int fields = in.pick(0, kMaxFields);
    for (int i = 0; i < fields; ++i) {
        // Names come from the input too, so they may be empty, repeated or match nothing the
        // expression names.
        names << in.text();
        row << anyValue(in);
    }
    RowSet rows(names, {row});
    rows.next();
    ctx.data = &rows;

    const QVariant value = EvaluateExpr(expression, ctx);
    // Results are discarded: these calls only have to return on any value and mask, since a crash
    // or abort is the finding.
    ResolvePageMarks(FormatValue(value, mask), 3, 12);
    SummedFields(expression);
    FormatFloatMask(number, mask);
    FormatPrintfMask(number, mask);
    for (const QVariant& v : row) {
        FormatValue(v, mask);
        double d;
        NumberOf(v, &d);
    }

    // The same in a band: a footer expression summing a masked field.
    Report r;
    r.page = PageSetup::custom(120, 80);
    Band& detail = r.add(BandKind::Detail, 6);
    for (const QString& name : names)
        detail.field(name, {0, 0, 40, 6}).masked(mask);
    r.add(BandKind::Summary, 6).expr(expression, {0, 0, 100, 6}).masked(mask);
    r.add(BandKind::PageFooter, 6).expr(QStringLiteral("PAGENUMBER+'/'+PAGECOUNT"), {0, 0, 100, 6});
    // reset() is called before Render, after next() moved the set onto its row for evaluation.
    rows.reset();
    const report::Document pages = Render(r, &rows);
    // One row in one detail band must fill exactly one page, whatever the expression and mask
    // produce.
    QF_FUZZ_CHECK(pages.pageCount() == 1, QStringLiteral("%1 pages for one row").arg(pages.pageCount()));
    pages.pageText(0);
}
