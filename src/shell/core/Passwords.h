#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Security services for the two kinds of password the program keeps.
// User passwords are only ever compared, so they are stored as one-way
// Argon2id strings. Mail-account passwords must be sent to the mail server,
// so they are encrypted under a random key kept in a key file readable by the
// owner only, never in the database.
namespace Passwords {

// An Argon2id string (algorithm, limits and salt inside) for the password;
// empty when hashing failed (out of memory), which no password ever verifies.
QString hashPassword(const QString &password);

// True when the typed password matches the stored Argon2id string; false for
// anything else stored there (an empty or old-style value included), and at
// once for a string whose cost is beyond ours.
bool verifyPassword(const QString &stored, const QString &typed);

// Whether the stored Argon2 string asks for more memory, passes or lanes
// than the strings hashPassword makes. Such a string (from a merged or
// crafted book) would hold the program for minutes and gigabytes. False for
// anything that names no such costs.
bool costlierThanOurs(const QString &stored);

// Whether some typed password can verify against the stored string: an
// Argon2id string of this program's form, as the hashing library reads it,
// shorter than the longest it makes and no costlier than ours. Anything else
// (empty, old-style, malformed, overlong, costlier) is a user nobody can log
// in as.
bool verifiable(const QString &stored);

// Whether a login can match a user of this name as stored (UTF-8, byte for
// byte): it is well-formed UTF-8, holds no control character (NUL, a line
// break, a tab...) nor line or paragraph separator, and at least one visible
// character (not only blanks, zero-width or other format characters). A user
// of any other name could never log in, whatever his password: no such user
// is created or renamed to it, by hand or by a merge.
bool loginCanMatch(QByteArrayView storedName);

// Does the work of one verifyPassword against a fixed Argon2id string that no
// password matches, so that a name with no row is answered no sooner than a
// wrong password for a real name.
void verifyAgainstDummy(const QString &typed);

// Argon2id checks of a typed password against a real or the dummy string
// made so far in this run (the making of the dummy counts as its first check).
int argon2Verifications();

// The base64 text of a fresh nonce followed by the encrypted secret; nothing
// when the key file cannot be read or created (a damaged key file included),
// so a secret is never stored empty by mistake.
std::optional<QString> encryptSecret(const QString &clear);

// True when the key file is there but holds no key: nothing stored under it
// can be read, and encryptSecret never replaces it by itself.
bool keyFileDamaged();

// Renames a damaged key file aside (its name with ".damaged" added, and a
// number when that is taken) and creates a new key in its place; returns the
// name it was put aside under. Nothing when the key file is not damaged, or
// it cannot be moved or the new key cannot be written.
std::optional<QString> replaceDamagedKeyFile();

// The clear secret; "" for an empty stored text (no password); nothing when
// the stored text is not ours, is damaged, or cannot be decrypted with the
// key file's key.
std::optional<QString> decryptSecret(const QString &stored);

// The key file, created with owner-only permissions on first use;
// setKeyFilePath("") goes back to the default in the user's config folder.
QString keyFilePath();
void setKeyFilePath(const QString &path);

} // namespace Passwords
