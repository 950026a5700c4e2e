#pragma once
// Operator passwords are stored as PBKDF2-HMAC-SHA256 with a random salt:
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".

#include <QByteArray>
#include <QString>

namespace qf {

QString HashPassword(const QString& plain);
bool VerifyPassword(const QString& plain, const QString& stored);
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);
// The proof a login sends to the database: the base64 hash part of the
// stored form computed for `plain` with the salt and iterations of
// `saltPart` ("pbkdf2-sha256$<iterations>$<salt base64>").  Empty when
// `saltPart` is malformed.
QString PasswordProof(const QString& plain, const QString& saltPart);
// A PostgreSQL role password as the server stores it (SCRAM-SHA-256), so
// the clear password never reaches the server or its log.
QString ScramSha256Verifier(const QString& plain);

}  // namespace qf
