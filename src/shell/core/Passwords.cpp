#include "shell/core/Passwords.h"
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

#include <sodium.h>

#include <atomic>
#include <cstring>

namespace {

QString g_keyFilePath;
std::atomic<int> g_argon2Verifications{0};

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Key bytes that are wiped when they go out of scope.
struct SecretKey
{
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    SecretKey() = default;
    SecretKey(const SecretKey &) = delete;
    SecretKey &operator=(const SecretKey &) = delete;
    ~SecretKey() { sodium_memzero(bytes, sizeof bytes); }
};

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
}

bool readKey(const QString &path, SecretKey &key)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.read(crypto_secretbox_KEYBYTES + 1);
    const bool whole = bytes.size() == crypto_secretbox_KEYBYTES;
    if (whole)
        memcpy(key.bytes, bytes.constData(), sizeof key.bytes);
    wipe(bytes);
    return whole;
}

bool createKey(const QString &path, SecretKey &key)
{
    crypto_secretbox_keygen(key.bytes);
    // Owner-only before the key is written, so it is never readable by others.
    return writeFileAtomically(
        path, QByteArray::fromRawData(reinterpret_cast<const char *>(key.bytes), sizeof key.bytes),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The key of the key file, which is created on first use. A key file that
// exists but does not hold a key is never replaced here: a new key would make
// the secrets stored under the old one unreadable even once the file is
// restored. Only the user replaces it (replaceDamagedKeyFile).
bool loadKey(SecretKey &key, bool createIfMissing)
{
    const QString path = Passwords::keyFilePath();
    if (QFileInfo::exists(path))
        return readKey(path, key);
    return createIfMissing && createKey(path, key);
}

} // namespace

namespace Passwords {

QString hashPassword(const QString &password)
{
    if (!sodiumReady())
        return {};
    QByteArray clear = password.toUtf8();
    char hashed[crypto_pwhash_STRBYTES];
    const int result =
        crypto_pwhash_str(hashed, clear.constData(), size_t(clear.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE);
    wipe(clear);
    if (result != 0)
        return {};
    return QString::fromLatin1(hashed);
}

bool costlierThanOurs(const QString &stored)
{
    // The form the hashing library reads: type, an optional version, then the costs.
    static const QRegularExpression parameters(
        QStringLiteral("^\\$argon2[a-z]*\\$(?:v=[0-9]+\\$)?m=([0-9]+),t=([0-9]+),p=([0-9]+)"));
    const QRegularExpressionMatch match = parameters.match(stored);
    if (!match.hasMatch())
        return false; // names no cost the library would spend
    const auto atMost = [&match](int field, qulonglong most) {
        bool ok = false;
        return match.captured(field).toULongLong(&ok) <= most && ok;
    };
    return !atMost(1, crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) ||
           !atMost(2, crypto_pwhash_OPSLIMIT_INTERACTIVE) || !atMost(3, 1);
}

bool verifiable(const QString &stored)
{
    // Length first: the library reads the string whole.
    if (!sodiumReady() || stored.size() >= qsizetype(crypto_pwhash_STRBYTES) ||
        !stored.startsWith(QLatin1String("$argon2id$")) || costlierThanOurs(stored))
        return false;
    for (const QChar c : stored) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    }
    // The library's own reading of the string: -1 when it is not one it can
    // verify against. It takes a buffer of the longest string's size.
    char hashed[crypto_pwhash_STRBYTES] = {};
    const QByteArray latin1 = stored.toLatin1();
    std::memcpy(hashed, latin1.constData(), size_t(latin1.size()));
    return crypto_pwhash_str_needs_rehash(hashed, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

namespace {

// Characters that take no room and show nothing, though Unicode files them
// as letters or marks: fillers, the combining grapheme joiner, variation
// selectors, the blank Braille pattern.
bool invisibleLetter(char32_t c)
{
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
           (c >= 0x180B && c <= 0x180F) || c == 0x2800 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFFA0 || (c >= 0xE0100 && c <= 0xE01EF);
}

} // namespace

bool loginCanMatch(QByteArrayView storedName)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = decoder.decode(storedName);
    if (decoder.hasError())
        return false; // a login's name is typed text, always well-formed
    bool visible = false;
    for (const char32_t c : name.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        case QChar::Other_Format:
        case QChar::Separator_Space:
            break;
        default:
            visible = visible || !invisibleLetter(c);
        }
    }
    return visible;
}

bool verifyPassword(const QString &stored, const QString &typed)
{
    if (!verifiable(stored))
        return false;
    const QByteArray hashed = stored.toLatin1();
    QByteArray clear = typed.toUtf8();
    ++g_argon2Verifications;
    const bool match =
        crypto_pwhash_str_verify(hashed.constData(), clear.constData(), size_t(clear.size())) == 0;
    wipe(clear);
    return match;
}

void verifyAgainstDummy(const QString &typed)
{
    if (!sodiumReady())
        return;
    // Made on first use, of a random password and with the limits of real
    // strings. Making it costs what a verification costs, so that first call
    // does no more.
    bool madeNow = false;
    static const QString dummy = [&madeNow] {
        madeNow = true;
        unsigned char random[16];
        randombytes_buf(random, sizeof random);
        const QByteArray password(reinterpret_cast<const char *>(random), sizeof random);
        return hashPassword(QString::fromLatin1(password.toHex()));
    }();
    if (madeNow)
        ++g_argon2Verifications;
    else
        verifyPassword(dummy, typed);
}

int argon2Verifications()
{
    return g_argon2Verifications;
}

std::optional<QString> encryptSecret(const QString &clear)
{
    SecretKey key;
    if (!sodiumReady() || !loadKey(key, true))
        return std::nullopt;
    QByteArray message = clear.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce, key.bytes);
    wipe(message);
    return QString::fromLatin1(box.toBase64());
}

std::optional<QString> decryptSecret(const QString &stored)
{
    if (stored.isEmpty())
        return QString();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &box = decoded.decoded;
    if (!decoded || box.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    SecretKey key;
    if (!sodiumReady() || !loadKey(key, false))
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const auto *cipher = nonce + crypto_secretbox_NONCEBYTES;
    const qsizetype cipherSize = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray message(cipherSize - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()), cipher,
                                   static_cast<unsigned long long>(cipherSize), nonce, key.bytes) != 0)
        return std::nullopt;
    const QString clear = QString::fromUtf8(message);
    wipe(message);
    return clear;
}

bool keyFileDamaged()
{
    SecretKey key;
    const QString path = keyFilePath();
    return QFileInfo::exists(path) && !readKey(path, key);
}

std::optional<QString> replaceDamagedKeyFile()
{
    if (!sodiumReady() || !keyFileDamaged())
        return std::nullopt;
    const QString path = keyFilePath();
    const QString base = path + QStringLiteral(".damaged");
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = base + QLatin1Char('.') + QString::number(n);
    SecretKey key;
    if (!QFile::rename(path, aside) || !createKey(path, key))
        return std::nullopt;
    return aside;
}

QString keyFilePath()
{
    if (!g_keyFilePath.isEmpty())
        return g_keyFilePath;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("secret.key"));
}

void setKeyFilePath(const QString &path)
{
    g_keyFilePath = path;
}

} // namespace Passwords
