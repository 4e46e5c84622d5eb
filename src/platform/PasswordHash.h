#pragma once
#include <QString>

namespace platform {

// Salted PBKDF2-HMAC-SHA256 of a password, as "pbkdf2-sha256$<iterations>$<salt b64>$<hash b64>".
QString hashPassword(const QString& password);

// True when the password matches the stored text. A stored text that is not in the
// hash form is compared as it stands (a value written before hashing was used).
bool verifyPassword(const QString& password, const QString& stored);

bool isPasswordHash(const QString& stored);

} // namespace platform
