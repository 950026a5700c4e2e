// The shipped print layouts filled with anything a document, receipt,
// voucher or list may hold (texts of any length and character, amounts of
// any size, NaN and infinities included, any dates and states), then
// paginated and the first page painted.  The first byte picks the print:
// 0 a stock document of the kind in the next byte, 1 the customer
// statement, 2 a receipt, 3 an expense voucher, 4 a list print whose
// columns (widths, masks, totals) are read from the input too.
#include "common/refusal.h"
#include "documents/documentprint.h"
#include "finance/receiptprint.h"
#include "finance/voucherprint.h"
#include "fuzz/fuzzing.h"
#include "report/listprint.h"
#include "report/renderer.h"

#include <QImage>

using namespace qf;
using qffuzz::Input;

namespace {

// Caps lines, documents and rows. pick(0, 60) reads one byte and takes its value modulo 61.
constexpr int kMaxLines = 60;
// A print longer than this fails the page check below.
constexpr int kMaxPages = 200;

QDate anyDate(Input& in)
{
    // Three bytes make a day offset from 0 to 16777215 past Julian day 2400000. A fourth byte of
    // 0xFF gives an invalid date instead, and any other value keeps the day.
    const int day = int(uint32_t(in.byte()) << 16 | uint32_t(in.byte()) << 8 | in.byte());
    return in.byte() == 0xFF ? QDate() : QDate::fromJulianDay(2400000 + day);
}

std::optional<double> maybeDouble(Input& in)
{
    // A low bit of 1 is followed by eight bytes of double. A 0 leaves the value empty and reads
    // nothing more.
    return in.byte() & 1 ? std::optional<double>(in.anyDouble()) : std::nullopt;
}

// Seven texts, then a byte whose low bit sets viewCost; the seeds' ctx bytes follow this order.
PrintContext context(Input& in)
{
    PrintContext ctx;
    ctx.company.CompName = in.text();
    ctx.company.JianName = in.text();
    ctx.company.Tell = in.text();
    ctx.company.Email = in.text();
    ctx.company.Address = in.text();
    ctx.configCompany = in.text();
    ctx.operatorName = in.text();
    ctx.viewCost = in.byte() & 1;
    return ctx;
}

Document document(Input& in)
{
    Document d;
    d.orderNo = in.text();
    d.orderDate = anyDate(in);
    d.company = in.text();
    d.maker = in.text();
    d.remark = in.text();
    // pick(-1, 2) reads one byte with span 4, so byte 1 gives xjTag 0, and so does byte 5.
    d.xjTag = in.pick(-1, 2);
    d.yunFei = in.anyDouble();
    d.shuiJin = in.anyDouble();
    d.huiKou = in.anyDouble();
    d.qiTa = in.anyDouble();
    d.orderType = in.text();
    d.requisitioner = in.text();
    // Status covers -2 to 3, so byte 3 gives -2 + 3 % 6 = 1.
    d.status = in.pick(-2, 3);
    d.allMoney = in.anyDouble();
    const int lines = in.pick(0, kMaxLines);
    // The loop stops once the input is used up, so a short input cannot produce up to 60 lines of
    // empty fields.
    for (int i = 0; i < lines && !in.atEnd(); ++i) {
        DocumentLine l;
        l.gid = in.byte();
        l.gno = in.text();
        l.gname = in.text();
        l.gcolor = in.text();
        l.gunit = in.text();
        l.gspec = in.text();
        l.typeName = in.text();
        l.remark = in.text();
        l.count = maybeDouble(in);
        l.price = maybeDouble(in);
        l.bookStock = maybeDouble(in);
        d.lines.push_back(l);
    }
    return d;
}

report::Document customerStatement(Input& in)
{
    std::vector<FoundDocument> found;
    // Unlike a stock document, the statement reads its documents first, then the start date, and
    // the context last.
    const int n = in.pick(0, kMaxLines);
    for (int i = 0; i < n && !in.atEnd(); ++i) {
        FoundDocument f;
        f.orderNo = in.text();
        f.orderDate = anyDate(in);
        f.company = in.text();
        f.allMoney = in.anyDouble();
        f.remark = in.text();
        f.status = in.pick(-1, 2);
        found.push_back(f);
    }
    const QDate from = anyDate(in);
    return RenderPrint(BuildCustomerStatement(found, from, context(in)));
}

report::Document receipt(Input& in)
{
    Receipt r;
    r.number = in.text();
    r.orderDate = anyDate(in);
    r.customer = in.text();
    r.handleMan = in.text();
    r.summary1 = in.text();
    r.summary2 = in.text();
    r.allMoney = in.anyDouble();
    r.remark = in.text();
    r.operatorName = in.text();
    r.flag = in.pick(-2, 3);
    return RenderReceipt(r);
}

report::Document voucher(Input& in)
{
    ExpenseVoucher v;
    v.orderNo = in.text();
    v.orderDate = anyDate(in);
    v.company = in.text();
    v.handleMan = in.text();
    v.maker = in.text();
    v.remark = in.text();
    v.xjTag = in.pick(-1, 2);
    v.status = in.pick(-2, 3);
    v.allMoney = in.anyDouble();
    // At most 12 voucher lines, each with an optional amount.
    const int n = in.pick(0, 12);
    for (int i = 0; i < n && !in.atEnd(); ++i) {
        VoucherLine l;
        l.subject = in.text();
        l.summary = in.text();
        l.amount = maybeDouble(in);
        v.lines.push_back(l);
    }
    return RenderVoucher(v);
}

report::Document listPrint(Input& in)
{
    report::ListPrint lp;
    lp.company = in.text();
    lp.title = in.text();
    lp.subtitle = in.text();
    lp.sumLabel = in.text();
    lp.landscape = in.byte() & 1;
    // Zero page columns is possible, as are zero columns below.
    lp.pageColumns = in.pick(0, 4);
    const int columns = in.pick(0, 12);
    QStringList fields;
    for (int c = 0; c < columns; ++c) {
        const QString title = in.text();
        const QString field = in.text();
        // Width is any double, including NaN, negative and infinite values, and the mask text is
        // arbitrary.
        report::ListColumn col(title, field, in.anyDouble(), in.text(), in.byte() & 1 ? report::kRight : report::kLeft,
                               in.byte() & 1);
        col.sumMask = in.text();
        lp.columns.push_back(col);
        fields << field;
    }
    // The row set takes the column fields as names, so empty or repeated names reach the renderer.
    lp.rows = report::RowSet(fields);
    const int rows = in.pick(0, kMaxLines);
    for (int r = 0; r < rows && !in.atEnd(); ++r) {
        QVariantList row;
        for (int c = 0; c < columns; ++c) {
            // Each cell picks its kind from one byte modulo 4, and every row gets one value per
            // column.
            switch (in.byte() % 4) {
            case 0: row << QVariant(in.text()); break;
            case 1: row << QVariant(in.anyDouble()); break;
            case 2: row << QVariant(anyDate(in)); break;
            default: row << QVariant(); break;
            }
        }
        lp.rows.addRow(row);
    }
    return report::RenderListPrint(lp);
}

QList<QByteArray> seeds()
{
    using qffuzz::DoubleBytes;
    using qffuzz::Field;
    // Seven context fields, then byte 1, which sets viewCost.
    const QByteArray ctx = Field(QStringLiteral("晴枫贸易有限公司")) + Field(QStringLiteral("晴枫")) + Field(QStringLiteral("0571-88888888"))
                           + Field(QStringLiteral("a@b.cn")) + Field(QStringLiteral("杭州市")) + Field(QString()) + Field(QStringLiteral("张三"))
                           + QByteArray(1, 1);
    const QByteArray date("\x00\xEC\x10\x01", 4);  // 2024-05-01
    QList<QByteArray> out;
    for (int kind = 0; kind < int(documentKinds().size()); ++kind) {
        // Selector 0 and the kind come first, then the context and the document. char(1) decodes
        // to xjTag -1 + 1 % 4 = 0, char(3) to status -2 + 3 % 6 = 1, and the last char(2) to two
        // lines.
        QByteArray doc = QByteArray(1, 0) + char(kind) + ctx + Field(QStringLiteral("000123")) + date + Field(QStringLiteral("O'Hara 贸易"))
                         + Field(QStringLiteral("t01")) + Field(QStringLiteral("备注")) + char(1) + DoubleBytes(10) + DoubleBytes(0)
                         + DoubleBytes(0) + DoubleBytes(5) + Field(QStringLiteral("外单")) + Field(QString()) + char(3) + DoubleBytes(3379.15)
                         + char(2);
        // Each line has gid 1 and seven texts. Its count of 12.5 and price of 270.33 are each
        // flagged present, and the final 0 leaves bookStock empty.
        for (int i = 0; i < 2; ++i)
            doc += char(1) + Field(QStringLiteral("0012")) + Field(QStringLiteral("不锈钢螺丝 M6")) + Field(QStringLiteral("银"))
                   + Field(QStringLiteral("个")) + Field(QStringLiteral("M6")) + Field(QStringLiteral("五金")) + Field(QString())
                   + char(1) + DoubleBytes(12.5) + char(1) + DoubleBytes(270.33) + char(0);
        out << doc;
    }
    out << QByteArray(1, 1) + char(2) + Field(QStringLiteral("000001")) + date + Field(QStringLiteral("客户")) + DoubleBytes(99.5)
               + Field(QString()) + char(1) + date + ctx;
    // A receipt with a negative amount; its last byte 2 decodes to flag -2 + 2 % 6 = 0.
    out << QByteArray(1, 2) + Field(QStringLiteral("000001")) + date + Field(QStringLiteral("O'Hara 贸易")) + Field(QStringLiteral("李四"))
               + Field(QStringLiteral("货款")) + Field(QString()) + DoubleBytes(-300) + Field(QString()) + Field(QStringLiteral("t01")) + char(2);
    // In this voucher, xjTag byte 1 gives 0 and status byte 1 gives -1. The total follows, then
    // byte 1 for one line, whose amount is flagged present and equals the total.
    out << QByteArray(1, 3) + Field(QStringLiteral("000001")) + date + Field(QStringLiteral("晴枫供应")) + Field(QStringLiteral("李四"))
               + Field(QStringLiteral("t01")) + Field(QString()) + char(1) + char(1) + DoubleBytes(1001.05) + char(1)
               + Field(QStringLiteral("运费")) + Field(QStringLiteral("五月")) + char(1) + DoubleBytes(1001.05);
    // A portrait list (byte 0) with one page column (byte 1) and two columns (byte 2), the second
    // carrying the mask 0.00.
    out << QByteArray(1, 4) + Field(QString()) + Field(QStringLiteral("货物资料报表")) + Field(QStringLiteral("2024-01-01 至 2024-12-31"))
               + Field(QStringLiteral("合计：")) + char(0) + char(1) + char(2) + Field(QStringLiteral("编号")) + Field(QStringLiteral("GNo"))
               + DoubleBytes(25) + Field(QString()) + char(0) + char(0) + Field(QString()) + Field(QStringLiteral("金额"))
               + Field(QStringLiteral("Money")) + DoubleBytes(20) + Field(QStringLiteral("0.00")) + char(1) + char(1) + Field(QString())
               + char(2) + char(0) + Field(QStringLiteral("0012")) + char(1) + DoubleBytes(12.5) + char(0)
               + Field(QStringLiteral("很长的品名规格很长的品名规格很长的品名规格")) + char(3);
    return out;
}

}  // namespace

QF_FUZZ_TARGET(layout, seeds)
{
    qffuzz::EnsureApplication();
    Input in(data, size);
    report::Document pages;
    try {
        // The selector wraps modulo 5, so 7 picks the receipt.
        switch (in.byte() % 5) {
        case 0: {
            const auto& kinds = documentKinds();
            // pick keeps the index inside the kind list; with up to 256 kinds it reads one byte.
            const DocumentKind& kind = *kinds[size_t(in.pick(0, int(kinds.size()) - 1))];
            const PrintContext ctx = context(in);
            const Document doc = document(in);
            // A document that CheckPrintable refuses ends the input without rendering or checks.
            if (!CheckPrintable(kind, false, doc))
                return;
            pages = RenderPrint(BuildDocumentPrint(kind, doc, ctx));
            break;
        }
        case 1: pages = customerStatement(in); break;
        case 2: pages = receipt(in); break;
        case 3: pages = voucher(in); break;
        default: pages = listPrint(in); break;
        }
    } catch (const Refusal& r) {
        QF_FUZZ_CHECK(!r.message().trimmed().isEmpty(), QStringLiteral("a refusal without a reason"));
        return;
    }
    // Every print needs at least one page, even with no lines, rows or columns.
    QF_FUZZ_CHECK(pages.pageCount() >= 1, QStringLiteral("a print without pages"));
    QF_FUZZ_CHECK(pages.pageCount() <= kMaxPages, QStringLiteral("%1 pages").arg(pages.pageCount()));
    // The text of every page is produced and discarded; only returning matters.
    for (int i = 0; i < pages.pageCount(); ++i)
        pages.pageText(i);
    const QImage first = report::PageImage(pages, 0, 12);
    // A null image means painting the first page failed.
    QF_FUZZ_CHECK(!first.isNull(), QStringLiteral("the first page does not paint"));
}
