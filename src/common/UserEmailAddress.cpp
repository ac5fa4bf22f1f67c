#include "common/UserEmailAddress.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/types/Values.h"

QString GetUserEmailAddress() {
    const QVariant address = data::MainConnection().scalar(
        QStringLiteral("SELECT \"EmailAddress\" FROM \"Security\" WHERE \"UserId\" = ?"), {Session::instance().currentUserId()});
    return NullToText(address);
}
