#include "mail/MailSettings.h"

#include "platform/settings/IniFile.h"

namespace mail {

namespace {
QString data(const char* key, const char* fallback) {
    return GetIniString(settings::sharedIniPath(), QStringLiteral("DATA"), QString::fromLatin1(key), QString::fromLatin1(fallback))
        .trimmed();
}
}  // namespace

QString customerServiceAddress() { return data("CustomerServiceEmail", "customerservice@fendalux.com"); }
QString archiveAddress() { return data("ArchiveEmail", "archive@fendalux.com"); }
QString staffAddress() { return data("StaffEmail", "orderdesk@fendalux.com"); }
QString receivedStockSender() { return data("ReceivedStockSender", "inventory@fendalux.com"); }
QString orderStatusHost() { return data("OrderStatusHost", "www.fendalux.com"); }
QString surveyHost() { return data("SurveyHost", "www.fendalux.com"); }

}  // namespace mail
