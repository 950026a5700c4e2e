#include "app/inipassword.h"

#include <QByteArray>
#include <QStringDecoder>

namespace qf {

QString DecodeIniPassword(const QString& stored)
{
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2) {
        const int hi = stored.at(i).unicode() - 'A';
        const int lo = stored.at(i + 1).unicode() - 'A';
        bytes.append(char((hi * 26 + lo) & 0xFF));
    }
    quint16 key = kIniKeyStart;
    QByteArray out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const quint8 b = quint8(c);
        out.append(char(b ^ quint8(key >> 8)));
        key = quint16((b + key) * kIniKeyMultiplier + kIniKeyAddend);
    }
    // A password may begin with U+FEFF: it is a character here, not a byte
    // order mark to drop.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(out);
}

QString EncodeIniPassword(const QString& plain)
{
    const QByteArray in = plain.toUtf8();
    quint16 key = kIniKeyStart;
    QString out;
    out.reserve(in.size() * 2);
    for (char c : in) {
        const quint8 b = quint8(quint8(c) ^ quint8(key >> 8));
        out += QChar(u'A' + b / 26);
        out += QChar(u'A' + b % 26);
        key = quint16((b + key) * kIniKeyMultiplier + kIniKeyAddend);
    }
    return out;
}

}  // namespace qf
