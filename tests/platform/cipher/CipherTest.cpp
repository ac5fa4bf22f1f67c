// TextCipher with its key file, and the password hashes.

#include "platform/cipher/KeyFile.h"
#include "platform/cipher/PasswordHash.h"
#include "platform/cipher/TextCipher.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

cipher::CipherKey newKey(const QTemporaryDir& dir, const QString& name) {
    const cipher::KeyFileResult made = cipher::createKeyFile(dir.filePath(name));
    EXPECT_TRUE(made.ok) << made.error.toStdString();
    const cipher::KeyFileResult loaded = cipher::loadKeyFile(dir.filePath(name));
    EXPECT_TRUE(loaded.ok) << loaded.error.toStdString();
    return loaded.key;
}

QString writeKeyFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content,
                     QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    f.setPermissions(perms);
    return f.fileName();
}

}  // namespace

TEST(TextCipher, RoundTripsUnderTheKeyFileKeyOnly) {
    QTemporaryDir dir;
    const cipher::CipherKey key = newKey(dir, "a.key");
    EXPECT_EQ(key.keyPhrase.size(), 44);

    const cipher::TextCipher c(key);
    const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    for (const QString& plain : {QStringLiteral("secret"), QStringLiteral(" padded  "), QStringLiteral("Gr\u00fc\u00dfe \u20ac"),
                                 QString(500, 'x')}) {
        const cipher::CipherResult enc = c.Encrypt(plain);
        ASSERT_TRUE(enc.ok);
        EXPECT_TRUE(urlSafe.match(enc.text).hasMatch()) << enc.text.toStdString();
        EXPECT_NE(enc.text, c.Encrypt(plain).text) << "a new nonce for every encryption";
        const cipher::CipherResult dec = cipher::TextCipher(key).Decrypt(enc.text);
        ASSERT_TRUE(dec.ok) << dec.error.toStdString();
        EXPECT_EQ(dec.text, plain);
    }
    EXPECT_EQ(c.Encrypt(QString()).text, QString());
    EXPECT_TRUE(c.Decrypt(QString()).ok);

    // Another key file, or the same phrase under another setting, cannot read it.
    const QString sealed = c.Encrypt(QStringLiteral("secret")).text;
    const cipher::CipherKey other = newKey(dir, "b.key");
    EXPECT_FALSE(cipher::TextCipher(other).Decrypt(sealed).ok);
    cipher::CipherKey shifted = key;
    shifted.setting += 1;
    EXPECT_FALSE(cipher::TextCipher(shifted).Decrypt(sealed).ok);

    // The run's installed key serves a default-built cipher.
    cipher::installKey(key);
    EXPECT_EQ(cipher::TextCipher().Decrypt(sealed).text, "secret");
    cipher::installKey({});
    EXPECT_FALSE(cipher::TextCipher().Encrypt(QStringLiteral("x")).ok);
}

TEST(TextCipher, RefusesTamperedOrForeignText) {
    QTemporaryDir dir;
    const cipher::TextCipher c(newKey(dir, "a.key"));
    const QString sealed = c.Encrypt(QStringLiteral("4111111111111111")).text;
    QString flipped = sealed;
    flipped[20] = flipped[20] == 'A' ? 'B' : 'A';
    for (const QString& bad : {flipped, sealed.left(sealed.size() - 2), sealed + "AA", QStringLiteral("plain text"),
                               QStringLiteral("c2VjcmV0"), sealed.left(30)}) {
        const cipher::CipherResult r = c.Decrypt(bad);
        EXPECT_FALSE(r.ok) << bad.toStdString();
        EXPECT_TRUE(r.text.isEmpty());
        EXPECT_FALSE(r.error.isEmpty());
    }
}

TEST(KeyFile, ExplainsWhatIsWrong) {
    QTemporaryDir dir;
    const QByteArray good = "KeyPhrase=" + QByteArray(44, 'k') + "\nSetting=17\n";
    struct Case {
        QString path;
        QString expected;  // part of the message
    };
    const QList<Case> cases{
        {dir.filePath("missing.key"), "is missing"},
        {writeKeyFile(dir, "loose.key", good, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther),
         "can be used by other users"},
        {writeKeyFile(dir, "group.key", good, QFileDevice::ReadOwner | QFileDevice::ReadGroup), "can be used by other users"},
        {writeKeyFile(dir, "short.key", "KeyPhrase=abc\nSetting=17\n"), "key phrase must be 44"},
        {writeKeyFile(dir, "nosetting.key", "KeyPhrase=" + QByteArray(44, 'k') + "\nSetting=x\n"), "whole number"},
        {QString(), "No key file is named"},
    };
    for (const Case& c : cases) {
        const cipher::KeyFileResult r = cipher::loadKeyFile(c.path);
        EXPECT_FALSE(r.ok) << c.path.toStdString();
        EXPECT_TRUE(r.error.contains(c.expected)) << r.error.toStdString();
    }
    if (::geteuid() != 0) {
        const QString unreadable = writeKeyFile(dir, "unreadable.key", good, QFileDevice::WriteOwner);
        EXPECT_TRUE(cipher::loadKeyFile(unreadable).error.contains("cannot be read"));
    }
    const cipher::KeyFileResult ok = cipher::loadKeyFile(writeKeyFile(dir, "good.key", good));
    ASSERT_TRUE(ok.ok) << ok.error.toStdString();
    EXPECT_EQ(ok.key.setting, 17);
}

TEST(KeyFile, CreatesAnOwnerOnlyFileAndNeverReplacesOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/tessary.key");
    const cipher::KeyFileResult made = cipher::createKeyFile(path);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{44}$").match(made.key.keyPhrase).hasMatch());
    const cipher::KeyFileResult again = cipher::createKeyFile(path);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(cipher::loadKeyFile(path).key.keyPhrase, made.key.keyPhrase);
}

TEST(PasswordHash, VerifiesWithoutRegardToCase) {
    const QString hash = cipher::hashPassword(QStringLiteral("Secret1"), cipher::HashCost::Minimal);
    ASSERT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    EXPECT_TRUE(cipher::isPasswordHash(hash));
    EXPECT_NE(hash, cipher::hashPassword(QStringLiteral("Secret1"), cipher::HashCost::Minimal)) << "salted";
    for (const char* typed : {"Secret1", "SECRET1", "secret1"}) EXPECT_TRUE(cipher::verifyPassword(typed, hash)) << typed;
    for (const char* typed : {"Secret2", "", "Secret1 ", "Secret"}) EXPECT_FALSE(cipher::verifyPassword(typed, hash)) << typed;
    EXPECT_FALSE(cipher::verifyPassword(QStringLiteral("Secret1"), QStringLiteral("SECRET1")));
    EXPECT_FALSE(cipher::isPasswordHash(QStringLiteral("\u00d6\u00c0\u00c6")));
}
