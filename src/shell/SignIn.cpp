#include "shell/SignIn.h"

#include "common/Passwords.h"
#include "common/Session.h"
#include "platform/trace/Trace.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "shell/LoginScreen.h"

namespace shell {

Credentials checkCredentials(const QString& userId, const QString& password) {
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                            .arg(data::q(QStringLiteral("Password")), data::q(QStringLiteral("Status")),
                                 data::q(QStringLiteral("Security")), data::q(QStringLiteral("UserId")));
    data::Recordset rs = data::MainConnection().select(sql, {userId.trimmed().toUpper()}, QString(), true);
    if (rs.count() <= 0) return Credentials::NoUser;
    rs.moveFirst();
    if (rs.value(QStringLiteral("Status")).toString().trimmed().compare(QLatin1String("ACTIVE"), Qt::CaseInsensitive) != 0)
        return Credentials::NoUser;
    const QVariant stored = rs.value(QStringLiteral("Password"));
    if (stored.isNull()) return Credentials::WrongPassword;
    switch (matchPassword(password, stored.toString())) {
    case PasswordMatch::No:
        return Credentials::WrongPassword;
    case PasswordMatch::YesScrambled:
        // An old scrambled password is replaced by a hash at its first use.
        storePassword(userId, password);
        return Credentials::Ok;
    case PasswordMatch::Yes:
        return Credentials::Ok;
    }
    return Credentials::WrongPassword;
}

void storePassword(const QString& userId, const QString& password) {
    const QString hash = hashUserPassword(password);
    if (hash.isEmpty()) throw data::DbError(data::ErrorKind::Statement, QStringLiteral("The password cannot be stored."));
    data::MainConnection().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                    .arg(data::q(QStringLiteral("Security")), data::q(QStringLiteral("Password")),
                                         data::q(QStringLiteral("UserId"))),
                                {trace::secretValue(hash), userId.trimmed().toUpper()});
}

bool SignIn(bool showWindow) {
    Session& session = Session::instance();
    const QString user = qEnvironmentVariable("JQ_USER").trimmed().toUpper();
    const QString password = qEnvironmentVariable("JQ_PASS");
    session.setLoginFailed(true);
    if (!user.isEmpty() && checkCredentials(user, password) == Credentials::Ok) {
        session.setCurrentUserId(user);
        session.setLoginFailed(false);
        return true;
    }
    if (!showWindow) return false;
    LoginScreen window;
    ui::ModalRunner::exec(&window);
    return !session.loginFailed();
}

}  // namespace shell
