#pragma once
// Operator passwords are stored as PBKDF2-HMAC-SHA256 with a random salt:
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".

#include <QByteArray>
#include <QString>

namespace qf {

QString HashPassword(const QString& plain);
bool VerifyPassword(const QString& plain, const QString& stored);
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

}  // namespace qf
