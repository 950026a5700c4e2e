/*
 * Checks and makes shop barcodes. It computes EAN check digits and classifies a code by its digit
 * count. It explains in a message why a typed code is refused, and it builds 13-digit EAN codes
 * for in-store goods from a serial number.
 */
#include "common/barcode.h"

namespace qf {

namespace {

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}  // namespace

int EanCheckDigit(const QString& digits)
{
    // Any other length, or any non-digit, gives -1.
    if ((digits.size() != 12 && digits.size() != 7) || !allDigits(digits))
        return -1;
    // From the right, the digits weigh 3, 1, 3, 1 ...
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const int d = digits.at(digits.size() - 1 - i).unicode() - u'0';
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    // For example, 9638507 weighs 7·3+0+5·3+8+3·3+6+9·3 = 86, so the check digit is 4, giving
    // 96385074. The outer % 10 turns a sum ending in 0 into a check digit of 0, not 10.
    return (10 - sum % 10) % 10;
}

BarcodeKind KindOfBarcode(const QString& code)
{
    // Only digits and length are looked at, not the check digit. Anything else, including an empty
    // code, counts as Code128.
    if (allDigits(code) && code.size() == 13)
        return BarcodeKind::Ean13;
    if (allDigits(code) && code.size() == 8)
        return BarcodeKind::Ean8;
    return BarcodeKind::Code128;
}

QString BarcodeRefusal(const QString& raw)
{
    const QString code = raw.trimmed();
    if (code.isEmpty())
        return {};
    // Digit codes of a full EAN length are checked before the general limits, so a wrong check
    // digit is reported instead of letting the code pass.
    if (allDigits(code) && (code.size() == 13 || code.size() == 8)) {
        const QString name = code.size() == 13 ? QStringLiteral("EAN-13") : QStringLiteral("EAN-8");
        const int check = EanCheckDigit(code.left(code.size() - 1));
        if (code.back().unicode() - u'0' != check)
            return QStringLiteral("条码“%1”的校验位不对：%2 条码的最后一位应为 %3，请检查是否输错！")
                .arg(code, name)
                .arg(check);
        return {};
    }
    // For a code one digit short of an EAN length, the message suggests the complete code with its
    // check digit appended.
    if (allDigits(code) && (code.size() == 12 || code.size() == 7)) {
        const QString name = code.size() == 12 ? QStringLiteral("EAN-13") : QStringLiteral("EAN-8");
        return QStringLiteral("条码“%1”的位数不对：%2 条码为 %3 位数字，这里只有 %4 位（若只少了最后的校验位，应为 %1%5）。")
            .arg(code, name)
            .arg(code.size() + 1)
            .arg(code.size())
            .arg(EanCheckDigit(code));
    }
    if (code.size() > kBarcodeMaxLength)
        return QStringLiteral("条码不能超过 %1 个字符！").arg(kBarcodeMaxLength);
    // Only printable ASCII characters, from space to tilde, are allowed.
    for (QChar c : code)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return QStringLiteral("条码只能由数字、英文字母和英文符号组成，“%1”不能用在条码中！").arg(c);
    return {};
}

std::optional<QString> InStoreBarcode(qint64 serial)
{
    // At most eleven digits, so with the leading 2 the body is always twelve digits long.
    if (serial < 1 || serial > 99'999'999'999LL)
        return std::nullopt;
    // Serial 42 gives 200000000042, whose check digit is 8, so the code is 2000000000428.
    const QString twelve = QStringLiteral("2") + QStringLiteral("%1").arg(serial, 11, 10, QChar(u'0'));
    return twelve + QString::number(EanCheckDigit(twelve));
}

}  // namespace qf
