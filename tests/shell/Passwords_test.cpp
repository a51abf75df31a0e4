/*
 * Tests the two jobs of the Passwords module. The first is hashing login passwords with Argon2id
 * and checking a typed password against whatever a password column holds. The second is encrypting
 * other secrets under a 32-byte key kept in a file. The hashing tests check that only the same
 * password verifies and that any other stored form fails. They also check that a string asking for
 * more work than the program's own is refused before any hashing, which argon2Verifications shows
 * by not moving. The secret tests each get a fresh temporary folder: SetUp points the module at a
 * key file there and TearDown clears the path.
 */
#include "shell/core/Passwords.h"

#include "shell/core/Scrambler.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sodium.h>

namespace {

TEST(PasswordHashTest, VerifiesOnlyTheSamePassword)
{
    // The failing attempts below each differ from this password by one character: the accented
    // letter dropped, or the first letter in upper case.
    const QString stored = Passwords::hashPassword(QString::fromUtf8("s\xc3\xa9nha 1"));
    // The stored form is libsodium's Argon2id string, which carries its own parameters and salt,
    // so no other column is needed to verify it.
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_TRUE(Passwords::verifyPassword(stored, QString::fromUtf8("s\xc3\xa9nha 1")));
    EXPECT_FALSE(Passwords::verifyPassword(stored, "senha 1"));
    EXPECT_FALSE(Passwords::verifyPassword(stored, QString::fromUtf8("S\xc3\xa9nha 1")));
    // An empty attempt against a real hash is simply a wrong password.
    EXPECT_FALSE(Passwords::verifyPassword(stored, ""));

    // A fresh salt every time: equal passwords do not give equal strings.
    EXPECT_NE(Passwords::hashPassword("abc"), Passwords::hashPassword("abc"));
}

TEST(PasswordHashTest, EmptyPasswordIsHashedToo)
{
    // An empty password still gets a real salted hash, so it verifies only against empty input and
    // not even against a single space.
    const QString stored = Passwords::hashPassword("");
    EXPECT_TRUE(Passwords::verifyPassword(stored, ""));
    EXPECT_FALSE(Passwords::verifyPassword(stored, " "));
}

// The name is what PrintTo shows, so a failing case is reported by name rather than as the raw
// bytes of its QString.
struct StoredCase
{
    const char *name;
    QString stored;
};

void PrintTo(const StoredCase &c, std::ostream *os)
{
    *os << c.name;
}

class StoredJunkTest : public ::testing::TestWithParam<StoredCase>
{
};

// Whatever else a password column holds (empty, clear, scrambled, other
// algorithms, damaged strings) never lets anyone in, and never throws.
TEST_P(StoredJunkTest, NeverVerifies)
{
    const QString stored = GetParam().stored;
    // Each junk value is also tried as its own password, so clear text in the column cannot match
    // itself.
    EXPECT_FALSE(Passwords::verifyPassword(stored, stored));
    EXPECT_FALSE(Passwords::verifyPassword(stored, ""));
    EXPECT_FALSE(Passwords::verifyPassword(stored, "secret"));
}

// The cases cover a missing value, clear text, the scrambled form from Codificar, another Argon2
// variant, a bare prefix, a damaged parameter list and a 510-character string.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredJunkTest,
    ::testing::Values(
        StoredCase{"Empty", QString()}, StoredCase{"Clear", QStringLiteral("secret")},
        StoredCase{"Scrambled", Codificar("secret")},
        StoredCase{"Argon2i", QStringLiteral("$argon2i$v=19$m=32768,t=4,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNo")},
        StoredCase{"PrefixOnly", QStringLiteral("$argon2id$")},
        StoredCase{"Damaged", QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$junk")},
        StoredCase{"TooLong", QStringLiteral("$argon2id$") + QString(500, u'x')}));

// A stored string that asks for more work than ours (a crafted or merged
// book) is a wrong password without a hash being made, whatever its memory, passes or lanes;
// one that asks for no more still verifies.
TEST(PasswordHashTest, AStringCostlierThanOursIsRefusedAtOnce)
{
    // A well-formed salt and hash part, appended to each parameter list below so that only the
    // parameters decide the outcome.
    const QString salt =
        QStringLiteral("$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");
    // Each entry raises memory (m, in KiB, so 4194304 is 4 GB), passes (t) or lanes (p), or gives
    // a number too large to read or no version. All of them must count as costlier rather than be
    // hashed.
    const struct
    {
        const char *why;
        QString stored;
    } costly[] = {
        {"4 GB of memory", QStringLiteral("$argon2id$v=19$m=4194304,t=2,p=1") + salt},
        {"200 passes", QStringLiteral("$argon2id$v=19$m=65536,t=200,p=1") + salt},
        {"both", QStringLiteral("$argon2id$v=19$m=4194304,t=200,p=1") + salt},
        {"eight lanes", QStringLiteral("$argon2id$v=19$m=65536,t=2,p=8") + salt},
        {"a number beyond any", QStringLiteral("$argon2id$v=19$m=99999999999999999999999,t=2,p=1") + salt},
        {"no version", QStringLiteral("$argon2id$m=4194304,t=2,p=1") + salt},
    };
    // For every string, verification must fail and the counter must stay where it was, which shows
    // that no Argon2 run was started.
    for (const auto &c : costly) {
        SCOPED_TRACE(c.why);
        const int before = Passwords::argon2Verifications();
        EXPECT_TRUE(Passwords::costlierThanOurs(c.stored));
        EXPECT_FALSE(Passwords::verifyPassword(c.stored, QStringLiteral("secret")));
        EXPECT_EQ(Passwords::argon2Verifications(), before) << "the costly string was hashed";
    }

    // The program's own hash is not costlier than itself, so the refusal never fires on the
    // strings the program writes.
    EXPECT_FALSE(Passwords::costlierThanOurs(Passwords::hashPassword(QStringLiteral("secret"))));
    char cheaper[crypto_pwhash_STRBYTES];
    // The 6 is the byte length of "secret". With libsodium's minimum passes and memory, the hash
    // is well below the program's cost and must still verify.
    ASSERT_EQ(crypto_pwhash_str(cheaper, "secret", 6, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN),
              0);
    EXPECT_FALSE(Passwords::costlierThanOurs(QString::fromLatin1(cheaper)));
    EXPECT_TRUE(Passwords::verifyPassword(QString::fromLatin1(cheaper), QStringLiteral("secret")));
}

// The key file sits in a config folder that does not exist yet, so the first encryptSecret must
// make the folder as well as the key.
class SecretTest : public ::testing::Test
{
  protected:
    void SetUp() override { Passwords::setKeyFilePath(keyFile()); }
    // An empty path stops later tests from reaching a key inside a folder that QTemporaryDir
    // removes along with the fixture.
    void TearDown() override { Passwords::setKeyFilePath({}); }

    QString keyFile() const { return dir.filePath("config/secret.key"); }

    QTemporaryDir dir;
};

TEST_F(SecretTest, RoundTripsUnderTheKeyFile)
{
    // The empty secret, plain ASCII and multi-byte UTF-8 must each come back exactly. Even the
    // empty secret must give a non-empty stored form.
    for (const QString &clear :
         {QString(), QStringLiteral("pop3 pass"), QString::fromUtf8("p\xc3\xa1ss\xe2\x82\xac")}) {
        const std::optional<QString> stored = Passwords::encryptSecret(clear);
        ASSERT_TRUE(stored && !stored->isEmpty());
        EXPECT_EQ(Passwords::decryptSecret(*stored), clear);
    }
    // A fresh nonce every time.
    EXPECT_NE(Passwords::encryptSecret("same"), Passwords::encryptSecret("same"));
}

TEST_F(SecretTest, KeyFileIsOwnerOnly)
{
    ASSERT_TRUE(Passwords::encryptSecret("x"));
    QFile file(keyFile());
    ASSERT_TRUE(file.exists());
    // 32 bytes is the key written by the first encryptSecret.
    EXPECT_EQ(file.size(), 32);
    // Every group, other and owner-execute bit must be clear, leaving only owner read and write.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                        QFileDevice::ExeOwner;
    EXPECT_EQ(file.permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(file.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

TEST_F(SecretTest, OtherKeyCannotDecrypt)
{
    const QString stored = Passwords::encryptSecret("pop3 pass").value();
    // The new path names a file that does not exist, so the next encryptSecret makes a different
    // random key there.
    Passwords::setKeyFilePath(dir.filePath("other.key"));
    ASSERT_TRUE(Passwords::encryptSecret("x")); // creates the other key
    EXPECT_EQ(Passwords::decryptSecret(stored), std::nullopt);
}

TEST_F(SecretTest, NoKeyFileDecryptsNothingAndCreatesNone)
{
    const QString stored = Passwords::encryptSecret("pop3 pass").value();
    // With the key gone, decryption fails and must not make a fresh key in its place.
    QFile::remove(keyFile());
    EXPECT_EQ(Passwords::decryptSecret(stored), std::nullopt);
    EXPECT_FALSE(QFile::exists(keyFile()));
}

TEST_F(SecretTest, DamagedKeyFileIsKeptAndReportedAsAFailure)
{
    const QString stored = Passwords::encryptSecret("pop3 pass").value();
    QFile file(keyFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Five bytes instead of 32 make the key file damaged.
    file.write("short");
    file.close();

    // A damaged key is neither used nor overwritten: both calls fail and the file keeps its five
    // bytes.
    EXPECT_EQ(Passwords::encryptSecret("new"), std::nullopt);
    EXPECT_EQ(Passwords::decryptSecret(stored), std::nullopt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "short");
}

TEST_F(SecretTest, OnlyADamagedKeyFileIsReplacedAndItIsKeptAside)
{
    // A missing key file and a sound one are not damaged and stay as they are.
    EXPECT_FALSE(Passwords::keyFileDamaged());
    // With no key file yet, there is nothing to replace, so the call returns nullopt.
    EXPECT_EQ(Passwords::replaceDamagedKeyFile(), std::nullopt);
    const QString sound = Passwords::encryptSecret("pop3 pass").value();
    EXPECT_FALSE(Passwords::keyFileDamaged());
    EXPECT_EQ(Passwords::replaceDamagedKeyFile(), std::nullopt);
    EXPECT_EQ(Passwords::decryptSecret(sound), "pop3 pass");

    // Each damaged file goes aside under a name of its own.
    for (const QByteArray &junk : {QByteArray("short"), QByteArray(33, 'x')}) {
        QFile file(keyFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk);
        file.close();
        EXPECT_TRUE(Passwords::keyFileDamaged());
        // The returned path names where the damaged file now lies; its bytes must be unchanged
        // there.
        const std::optional<QString> aside = Passwords::replaceDamagedKeyFile();
        ASSERT_TRUE(aside);
        QFile kept(*aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << aside->toStdString();
        EXPECT_EQ(kept.readAll(), junk);
        EXPECT_FALSE(Passwords::keyFileDamaged());
        EXPECT_EQ(QFileInfo(keyFile()).size(), 32);
        EXPECT_EQ(QFileInfo(keyFile()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
        const QString stored = Passwords::encryptSecret("new pass").value();
        EXPECT_EQ(Passwords::decryptSecret(stored), "new pass");
    }
    // The first damaged file takes the .damaged name; the second finds that name taken and gets
    // .damaged.2.
    EXPECT_TRUE(QFile::exists(keyFile() + ".damaged"));
    EXPECT_TRUE(QFile::exists(keyFile() + ".damaged.2"));
}

TEST_F(SecretTest, JunkIsNotASecret)
{
    // An empty stored value means no secret at all and gives an empty string, not a failure.
    EXPECT_EQ(Passwords::decryptSecret(QString()), QString()); // no password stored
    const QByteArray box = QByteArray::fromBase64(Passwords::encryptSecret("pop3 pass").value().toLatin1());
    QByteArray tampered = box;
    // Flipping the lowest bit of the last byte must make decryption fail.
    tampered[tampered.size() - 1] = char(tampered.at(tampered.size() - 1) ^ 1);

    // Clear text, non-Base64 text, the scrambled form, the real box cut to 39 and to 40 bytes, and
    // the tampered box must all be refused.
    for (const QString &junk :
         {QStringLiteral("pop3 pass"), QStringLiteral("not base64 at all!"), Codificar("pop3 pass"),
          QString::fromLatin1(box.left(39).toBase64()), QString::fromLatin1(box.left(40).toBase64()),
          QString::fromLatin1(tampered.toBase64())})
        EXPECT_EQ(Passwords::decryptSecret(junk), std::nullopt) << junk.toStdString();
}

} // namespace
