#pragma once
// The scrambling of passwords kept in SystemSet.INI.  It only keeps a
// password from being read over a shoulder; it is not encryption.

#include <QString>

namespace qf {

constexpr quint16 kIniKeyStart = 0x5A3C;
constexpr quint16 kIniKeyMultiplier = 0x3E21;
constexpr quint16 kIniKeyAddend = 0x1F7B;

// Pairs of upper-case letters -> bytes -> running-key XOR -> UTF-8 text.
QString DecodeIniPassword(const QString& stored);
QString EncodeIniPassword(const QString& plain);

}  // namespace qf
