#include "platform/cipher/KeyFile.h"

#include "platform/files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cipher {
namespace {

KeyFileResult failure(const QString& error) {
    KeyFileResult r;
    r.error = error;
    return r;
}

QString displayPath(const QString& path) { return QDir::toNativeSeparators(path); }

// Owner-only access, checked on the file itself (a symbolic link's target counts).
QString permissionProblem(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    if (!S_ISREG(st.st_mode)) return QStringLiteral("The key file %1 is not a regular file.").arg(displayPath(path));
    if (st.st_uid != ::geteuid())
        return QStringLiteral("The key file %1 does not belong to this user.").arg(displayPath(path));
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return QStringLiteral("The key file %1 can be used by other users. Allow its owner only (chmod 600 %1).")
            .arg(displayPath(path));
#else
    Q_UNUSED(path);
#endif
    return {};
}

bool validPhrase(const QString& phrase) {
    if (phrase.size() != kKeyPhraseLength) return false;
    for (const QChar c : phrase)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) return false;
    return true;
}

}  // namespace

KeyFileResult loadKeyFile(const QString& path) {
    if (path.trimmed().isEmpty()) return failure(QStringLiteral("No key file is named in the settings file."));
    const QFileInfo info(path);
    if (!info.exists()) return failure(QStringLiteral("The key file %1 is missing.").arg(displayPath(path)));
    if (const QString problem = permissionProblem(path); !problem.isEmpty()) return failure(problem);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return failure(QStringLiteral("The key file %1 cannot be read: %2").arg(displayPath(path), f.errorString()));
    KeyFileResult r;
    bool haveSetting = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const qsizetype eq = line.indexOf('=');
        const QString name = line.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (name.compare(QLatin1String("KeyPhrase"), Qt::CaseInsensitive) == 0) {
            r.key.keyPhrase = value;
        } else if (name.compare(QLatin1String("Setting"), Qt::CaseInsensitive) == 0) {
            r.key.setting = value.toLongLong(&haveSetting);
        }
    }
    if (!validPhrase(r.key.keyPhrase))
        return failure(QStringLiteral("The key file %1 is not valid: the key phrase must be %2 characters without blanks.")
                           .arg(displayPath(path))
                           .arg(kKeyPhraseLength));
    if (!haveSetting)
        return failure(QStringLiteral("The key file %1 is not valid: the setting must be a whole number.")
                           .arg(displayPath(path)));
    r.ok = true;
    return r;
}

KeyFileResult createKeyFile(const QString& path) {
    if (path.trimmed().isEmpty()) return failure(QStringLiteral("No key file is named in the settings file."));
    if (sodium_init() < 0) return failure(QStringLiteral("The random number source is not available."));
    if (QFileInfo::exists(path))
        return failure(QStringLiteral("The key file %1 already exists and is kept.").arg(displayPath(path)));
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    KeyFileResult r;
    for (int i = 0; i < kKeyPhraseLength; ++i) r.key.keyPhrase += QLatin1Char(alphabet[randombytes_uniform(64)]);
    r.key.setting = static_cast<qint64>(randombytes_uniform(2000000000U)) + 1;

    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray content = "# Tessary cipher key. Readable by its owner only; losing it loses the enciphered values.\n"
                               "KeyPhrase=" + r.key.keyPhrase.toLatin1() + "\nSetting=" +
                               QByteArray::number(r.key.setting) + '\n';
    // Written whole and synced before it takes its name, owner-only; a key file that another
    // start wrote meanwhile is never replaced.
    files::WholeFile f(path);
    f.setNewFilePermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.setKeepExisting(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit())
        return failure(QStringLiteral("The key file %1 cannot be written: %2").arg(displayPath(path), f.errorString()));
    r.ok = true;
    return r;
}

}  // namespace cipher
